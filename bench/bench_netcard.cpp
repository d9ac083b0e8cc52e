// Connect against a card that floods during the pause, against a quiet one in the same run:
// Connect must return within 1.1 x the quiet time, and peak memory grow by less than twice the
// client's receive bound. Run by hand: build/bench/bench_netcard (exit status 1 when not met).
#include "NetworkCardSession.h"
#include "appstate.h"
#include "benchsupport.h"
#include "clock.h"
#include "tcp.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <cstdio>

namespace {

// Greets, then either stays quiet or sends as fast as the connection takes it.
void serve(QTcpServer &server, bool flood)
{
    QObject::connect(&server, &QTcpServer::newConnection, &server, [&server, flood] {
        while (QTcpSocket *s = server.nextPendingConnection()) {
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
}

qint64 timeConnect(AppContext &ctx, quint16 port, ConnectResult *result)
{
    NetworkCardSession session(ctx);
    session.setPort(port);
    QElapsedTimer timer;
    timer.start();
    *result = session.Connect(QStringLiteral("127.0.0.1"), false);
    return timer.elapsed();
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    SteadyClock clock;
    QtTcpFactory tcp;
    AppContext ctx;
    ctx.platform.clock = &clock;
    ctx.platform.tcp = &tcp;
    QTcpServer quiet, flood;
    serve(quiet, false);
    serve(flood, true);
    if (!quiet.listen(QHostAddress::LocalHost) || !flood.listen(QHostAddress::LocalHost)) {
        std::fprintf(stderr, "bench_netcard: cannot listen on 127.0.0.1\n");
        return 2;
    }
    ConnectResult r1, r2;
    const qint64 quietMs = timeConnect(ctx, quiet.serverPort(), &r1);
    // The first flood pays for what any first connection to a server costs; the second shows
    // what the flood itself costs.
    qint64 before = bench::peakRssKiB();
    const qint64 firstFloodMs = timeConnect(ctx, flood.serverPort(), &r2);
    const qint64 firstGrowthKiB = bench::peakRssKiB() - before;
    before = bench::peakRssKiB();
    const qint64 floodMs = timeConnect(ctx, flood.serverPort(), &r2);
    const qint64 growthKiB = bench::peakRssKiB() - before;
    std::printf("first flood: %lld ms, peak memory +%lld KiB\n", firstFloodMs, firstGrowthKiB);
    const qint64 boundKiB = TcpReceiveLimit / 1024;
    std::printf("quiet card: %lld ms (%s)\nflooding card: %lld ms (%s), peak memory +%lld KiB (bound %lld KiB)\n",
                quietMs, r1 == ConnectResult::Connected ? "connected" : "not connected", floodMs,
                r2 == ConnectResult::Connected ? "connected" : "not connected", growthKiB, boundKiB);
    const bool ok = floodMs <= quietMs * 11 / 10 && growthKiB < 2 * boundKiB;
    std::printf("%s\n", ok ? "ok" : "NOT MET");
    return ok ? 0 : 1;
}
