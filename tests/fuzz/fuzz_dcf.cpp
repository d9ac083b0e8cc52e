// The ".dcf" reader on untrusted bytes: the lines, then the ten fields checked against a font list.
#include "dataCapture.h"
#include "settingsfiles.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    static const QStringList fonts = {QStringLiteral("(no font selected)"), QStringLiteral("Alpha"),
                                      QStringLiteral("Zorv Messaging (no print)")};
    LineSettingsText lines;
    if (lines.parse(bytes, datacapture::FileTag) != ReadStatus::Ok)
        return 0;
    const std::optional<CaptureSettings> s = ReadCaptureLines(lines, fonts);
    if (!s)
        return 0;
    for (int k = 0; k < datacapture::FieldCount; ++k) {
        const QString &font = s->fonts[size_t(k)];
        if (!fonts.contains(font))
            std::abort();  // only the list's own names are kept
        if (font == fonts.first())
            for (bool flag : s->flags[size_t(k)])
                if (flag)
                    std::abort();  // no flag without a font
    }
    // What was read writes and reads back the same.
    LineSettingsText out;
    WriteCaptureLines(out, *s);
    LineSettingsText again;
    if (again.parse(out.toBytes(datacapture::FileTag), datacapture::FileTag) != ReadStatus::Ok ||
        ReadCaptureLines(again, fonts) != s)
        std::abort();
    return 0;
}
