// One rebuild of the product script window's production data (tree search, firmware index, flat
// search) over the default layout under a folder, timed warm, against the plain find runs over the
// same locations (one find per walk). The two take turns round by round; prints their medians and
// their ratio.
//
//   bench_scripts <ZORVdata folder> [rounds]
#include "benchsupport.h"
#include "productScripts.h"

#include <algorithm>
#include <cstdio>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <vector>

namespace {

// The finds of one round, one after another; the milliseconds, or a negative value after saying why.
double timeFinds(const QString &data)
{
    const QList<QStringList> finds{
        {data + QStringLiteral("Products/"), QStringLiteral("-iname"), QStringLiteral("*.zsf")},
        {data, QStringLiteral("-iname"), QStringLiteral("*.cfs")},
        {data + QStringLiteral("Scripts/"), QStringLiteral("-maxdepth"), QStringLiteral("1"), QStringLiteral("-iname"),
         QStringLiteral("*.zsf")},
    };
    QElapsedTimer t;
    t.start();
    for (const QStringList &args : finds) {
        QProcess find;
        find.setStandardOutputFile(QProcess::nullDevice());
        find.start(QStringLiteral("find"), args);
        if (!find.waitForFinished(-1) || find.exitStatus() != QProcess::NormalExit || find.exitCode() != 0) {
            std::fprintf(stderr, "find %s failed\n", qPrintable(args.join(QLatin1Char(' '))));
            return -1;
        }
    }
    return t.nsecsElapsed() / 1e6;
}

}  // namespace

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
    // Warm the caches for both.
    d.Products_Refresh();
    if (timeFinds(data) < 0)
        return 1;

    const auto rebuild = [&] {
        QElapsedTimer t;
        t.start();
        d.Products_Refresh();
        return t.nsecsElapsed() / 1e6;
    };
    // Each round runs both, taking turns at going first.
    std::vector<double> rebuildMs, findMs;
    for (int r = 0; r < rounds; ++r) {
        const double a = r % 2 ? timeFinds(data) : rebuild();
        const double b = r % 2 ? rebuild() : timeFinds(data);
        rebuildMs.push_back(r % 2 ? b : a);
        findMs.push_back(r % 2 ? a : b);
        if (findMs.back() < 0)
            return 1;
        std::printf("round %d: rebuild %.0f ms, find %.0f ms\n", r + 1, rebuildMs.back(), findMs.back());
        std::fflush(stdout);
    }
    const double rebuilt = bench::median(rebuildMs), found = bench::median(findMs);
    std::printf("products %lld firmware %lld, %d rounds (medians)\n", qlonglong(d.productList().size()),
                qlonglong(d.firmwareIndex().size()), rounds);
    std::printf("rebuild %.1f ms, find %.1f ms, ratio %.2f (target <= 2.5)\n", rebuilt, found, rebuilt / found);
    return rebuilt / found <= 2.5 ? 0 : 3;
}
