// The ".tml" reader on untrusted bytes. A map that is taken holds 75 values of 0 to 99, so its
// job is always the one 76-byte command, and it writes back as the tag and 75 lines.
#include "settingsfiles.h"
#include "trayMap.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    LineSettingsText lines;
    if (lines.parse(bytes, traymap::FileTag) != ReadStatus::Ok)
        return 0;
    const std::optional<TrayMapList> map = ReadTrayMapLines(lines);
    if (!map)
        return 0;
    if (lines.lineCount() < traymap::TrayCount || map->size() != traymap::TrayCount + 1)
        std::abort();
    for (int id = 1; id <= traymap::TrayCount; ++id) {
        bool ok = false;
        const int v = map->at(id).toInt(&ok);
        if (!ok || v < 0 || v > traymap::MaxValue || map->at(id) != QString::number(v))
            std::abort();
    }
    const QByteArray body = TrayMapJobBody(*map);
    if (body.size() != 6 + 76 || !body.startsWith(QByteArray("\x1b%i76W\0", 7)))
        std::abort();
    LineSettingsText out;
    WriteTrayMapLines(out, *map);
    if (out.lineCount() != traymap::TrayCount || !out.validate().isEmpty())
        std::abort();
    return 0;
}
