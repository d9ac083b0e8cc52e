// The printer list from untrusted spooler texts. The input is split at NUL bytes into the
// name, instance, device URI and make and model of one queue (a missing field is a missing
// text); the port text is read for a switch output; the input's lines are sorted as the grid
// sorts printer names, and the order must be a strict weak order.
#include "frmMain.h"
#include "printers.h"

#include <QByteArrayList>
#include <algorithm>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray in(reinterpret_cast<const char *>(data), qsizetype(size));
    const QByteArrayList f = in.split('\0');
    auto field = [&f](int i) { return i < f.size() ? f.at(i).constData() : nullptr; };
    const PrinterInfo p = PrinterFromDest(field(0), field(1), field(2), field(3), size & 1);
    if (field(0) && p.name.isEmpty() && !f.at(0).isEmpty())
        std::abort();
    const int k = SwitchOutputOfPort(p.port);
    if (k < 0 || k > 8)
        std::abort();
    (void)SwitchOutputOfPort(QString::fromUtf8(in));

    // Up to 2,000 names (a large print server), each of any length.
    QStringList names = QString::fromUtf8(in).split(QLatin1Char('\n'));
    if (names.size() > 2000)
        names.resize(2000);
    std::stable_sort(names.begin(), names.end(), PrinterListLess);
    // A few names against each other: irreflexive, asymmetric, transitive, and names that
    // neither precedes are alike towards every other.
    const int n = int(std::min<qsizetype>(names.size(), 12));
    for (int a = 0; a < n; ++a) {
        const QString &x = names.at(a);
        if (PrinterListLess(x, x))
            std::abort();
        for (int b = 0; b < n; ++b) {
            const QString &y = names.at(b);
            const bool xy = PrinterListLess(x, y), yx = PrinterListLess(y, x);
            if (xy && yx)
                std::abort();
            for (int c = 0; c < n; ++c) {
                const QString &z = names.at(c);
                if (xy && PrinterListLess(y, z) && !PrinterListLess(x, z))
                    std::abort();
                if (!xy && !yx && (PrinterListLess(x, z) != PrinterListLess(y, z)))
                    std::abort();
            }
        }
    }
    return 0;
}
