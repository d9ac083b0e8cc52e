// Connect against a card that floods during the pause, against a quiet one, each card a process
// of its own: Connect must return within 1.1 x the quiet time (medians of the rounds, the two
// taking turns at going first), and the flood make the heap hold less than twice the client's
// receive bound more than a quiet Connect does (the heap looked at every millisecond; the peak
// RSS growth, in the allocator's steps, is printed beside it). Run by hand:
// build/bench/bench_netcard [ROUNDS] (exit status 1 when not met).
#include "NetworkCardSession.h"
#include "appstate.h"
#include "benchsupport.h"
#include "clock.h"
#include "tcp.h"

#include <cstdio>
#include <malloc.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <signal.h>
#include <sys/prctl.h>

namespace {

const char ServeOption[] = "--serve";

// The card: greets, then stays quiet or sends as fast as the connection takes it. Says its
// port on a line of its own and runs until it is ended (or its parent is).
int serve(bool flood)
{
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    QTcpServer server;
    QObject::connect(&server, &QTcpServer::newConnection, &server, [&server, flood] {
        while (QTcpSocket *s = server.nextPendingConnection()) {
            QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            s->write("\r\nZORV network card\r\n> ");
            if (!flood)
                continue;
            const QByteArray chunk(16 * 1024, 'x');
            QObject::connect(s, &QTcpSocket::bytesWritten, s, [s, chunk] {
                if (s->bytesToWrite() == 0)
                    s->write(chunk);
            });
            s->write(chunk);
        }
    });
    if (!server.listen(QHostAddress::LocalHost))
        return 2;
    std::printf("%u\n", unsigned(server.serverPort()));
    std::fflush(stdout);
    return QCoreApplication::exec();
}

// Starts this program as a card; its port, or 0.
quint16 startCard(QProcess &card, bool flood)
{
    card.start(QCoreApplication::applicationFilePath(),
               {QLatin1String(ServeOption), flood ? QStringLiteral("flood") : QStringLiteral("quiet")});
    if (!card.waitForStarted(10000) || !card.waitForReadyRead(10000))
        return 0;
    return quint16(card.readLine().trimmed().toUInt());
}

qint64 heapInUse() { return qint64(mallinfo2().uordblks); }

// The time of one Connect; *heapKiB: the most the heap held above its start meanwhile, looked at
// every millisecond of the pause.
qint64 timeConnect(AppContext &ctx, quint16 port, ConnectResult *result, qint64 *heapKiB)
{
    const qint64 start = heapInUse();
    qint64 most = start;
    QTimer sample;
    QObject::connect(&sample, &QTimer::timeout, [&] { most = std::max(most, heapInUse()); });
    sample.start(1);
    NetworkCardSession session(ctx);
    session.setPort(port);
    QElapsedTimer timer;
    timer.start();
    *result = session.Connect(QStringLiteral("127.0.0.1"), false);
    const qint64 ms = timer.elapsed();
    *heapKiB = (std::max(most, heapInUse()) - start) / 1024;
    return ms;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], ServeOption) == 0)
        return serve(qstrcmp(argv[2], "flood") == 0);
    const int rounds = argc > 1 ? QByteArray(argv[1]).toInt() : 7;
    if (rounds < 1) {
        std::fprintf(stderr, "usage: bench_netcard [ROUNDS]\n");
        return 2;
    }
    SteadyClock clock;
    QtTcpFactory tcp;
    AppContext ctx;
    ctx.platform.clock = &clock;
    ctx.platform.tcp = &tcp;
    QProcess quietCard, floodCard;
    const quint16 quietPort = startCard(quietCard, false), floodPort = startCard(floodCard, true);
    if (!quietPort || !floodPort) {
        std::fprintf(stderr, "bench_netcard: the cards did not start on 127.0.0.1\n");
        return 2;
    }

    // The first connection pays for what any first connection costs; from then on the peak
    // memory grows by what the flood costs.
    ConnectResult result;
    qint64 heapKiB = 0, floodHeapKiB = 0, quietHeapKiB = 0;
    (void)timeConnect(ctx, quietPort, &result, &heapKiB);
    bool allConnected = result == ConnectResult::Connected;
    const long before = bench::peakRssKiB();
    QList<qint64> quiet, flood;
    for (int r = 0; r < rounds; ++r)
        for (int k = 0; k < 2; ++k) {
            const bool flooding = (r + k) % 2;
            (flooding ? flood : quiet) << timeConnect(ctx, flooding ? floodPort : quietPort, &result, &heapKiB);
            qint64 &most = flooding ? floodHeapKiB : quietHeapKiB;
            most = std::max(most, heapKiB);
            allConnected = allConnected && result == ConnectResult::Connected;
        }
    const long growthKiB = bench::peakRssKiB() - before;
    for (QProcess *card : {&quietCard, &floodCard}) {
        card->terminate();
        card->waitForFinished(10000);
    }
    const qint64 boundKiB = TcpReceiveLimit / 1024;
    const qint64 q = bench::median(quiet), f = bench::median(flood);
    const qint64 floodCostKiB = floodHeapKiB - quietHeapKiB;
    std::printf("quiet card (median of %d): %lld ms; the heap holds at most +%lld KiB during Connect\n", rounds, q,
                quietHeapKiB);
    std::printf("flooding card (median of %d): %lld ms; the heap holds at most +%lld KiB during Connect\n", rounds, f,
                floodHeapKiB);
    std::printf("ratio %.3f (target <= 1.1); the flood's own heap %+lld KiB (target < %lld KiB, twice the receive "
                "bound); peak RSS over the rounds +%ld KiB\n",
                double(f) / double(q), floodCostKiB, 2 * boundKiB, growthKiB);
    std::printf("every Connect %s\n", allConnected ? "connected" : "DID NOT connect");
    const bool ok = allConnected && f * 10 <= q * 11 && floodCostKiB < 2 * boundKiB;
    std::printf("%s\n", ok ? "ok" : "NOT MET");
    return ok ? 0 : 1;
}
