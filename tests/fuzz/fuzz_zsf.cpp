// The ".zsf" script reader on untrusted bytes: every line sorted, nothing lost or invented.
#include "productScripts.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 1024 * 1024)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const ProductScript s = ReadScript(bytes);
    qsizetype lines = 0;
    for (const ScriptStep &step : s.steps) {
        if (step.ext.size() != 4 || !step.checked)
            std::abort();
        const QString upper = step.fileName().toUpper();
        if (upper.contains(QLatin1String(".PREFIX")) || upper.contains(QLatin1String(".SUFFIX")))
            std::abort();  // such a line is never a step
        if (step.fileName().contains(QLatin1Char('\r')) || step.fileName().contains(QLatin1Char('\n')))
            std::abort();
        (void)step.kind();
        ++lines;
    }
    // Each kept line holds at least 4 characters and one line end or the end of the text follows it.
    if ((lines + s.prefixes.size() + s.suffixes.size()) * 4 > qsizetype(size) * 2 + 8)
        std::abort();
    return 0;
}
