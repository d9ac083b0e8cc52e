// One rebuild of the product script window's production data (tree search, firmware index, flat
// search) over the default layout under a folder, timed warm: prints the median in ms.
//
//   bench_scripts <ZORVdata folder> [rounds]
#include "productScripts.h"

#include <algorithm>
#include <cstdio>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <vector>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_scripts <ZORVdata folder> [rounds]\n");
        return 2;
    }
    QString data = QString::fromLocal8Bit(argv[1]);
    if (!data.endsWith(QLatin1Char('/')))
        data += QLatin1Char('/');
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    ProductScriptData d;
    d.SetDefaultLocations(data);
    d.Products_Refresh();  // warm the caches
    std::vector<double> ms;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer t;
        t.start();
        d.Products_Refresh();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    std::printf("products %lld firmware %lld rebuild_ms %.1f\n", qlonglong(d.productList().size()),
                qlonglong(d.firmwareIndex().size()), ms[ms.size() / 2]);
    return 0;
}
