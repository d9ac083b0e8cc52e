// The wizard's client list reader on untrusted bytes: no entry holds a line end, and a list
// rewritten from the entries reads back as the same entries.
#include "clientProfiles.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QStringList entries = ParseClientList(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    for (const QString &entry : entries) {
        if (entry.contains(QLatin1Char('\r')) || entry.contains(QLatin1Char('\n')))
            std::abort();
        (void)IsValidClientName(entry);
    }
    const QByteArray bytes = ClientListBytes(entries);
    if (ParseClientList(bytes) != entries)
        std::abort();  // a rewrite would change the list
    if (ClientListBytes(ParseClientList(bytes)) != bytes)
        std::abort();
    return 0;
}
