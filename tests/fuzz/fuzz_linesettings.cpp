// LineSettingsText read from untrusted bytes; every line read as a value and as a list.
#include "settingsfiles.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    LineSettingsText t;
    if (t.parse(bytes, QStringLiteral("[ZORVTML,v1.0]")) != ReadStatus::Ok)
        return 0;
    for (int n = -1; n <= t.lineCount(); ++n) {
        const QString v = t.value(n);
        const QStringList l = t.list(n);
        if (n >= 0 && n < t.lineCount() && l.isEmpty())
            std::abort();  // a present line is at least one (possibly empty) field
        if ((n < 0 || n >= t.lineCount()) && (!v.isEmpty() || !l.isEmpty()))
            std::abort();
    }
    return 0;
}
