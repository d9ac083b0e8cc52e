// The tests' scripted network card for a demo by hand: listens on 127.0.0.1 and prints each line
// it receives (passwords masked).
//
//   fake_card <scenario> [user] [password] [port]
//   scenarios: open (no login), login, silent (greets with nothing), hangup (closes at once),
//              reject-close ("Password incorrect." and hangs up on a wrong login)
#include "fakecard.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

QByteArray shown(const QByteArray &line, bool passwordLine)
{
    if (passwordLine)
        return "(a password of " + QByteArray::number(line.size()) + " characters)";
    if (line.startsWith("passwd: "))
        return "passwd: (a new password, twice)";
    return line;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const QString name = args.value(0, QStringLiteral("open"));
    CardScenario scenario;
    if (name == QLatin1String("login") || name == QLatin1String("reject-close")) {
        scenario = CardScenario::withLogin(args.value(1, QStringLiteral("admin")), args.value(2));
        if (name == QLatin1String("reject-close"))
            scenario.rejection = CardScenario::Rejection::IncorrectThenClose;
    } else if (name == QLatin1String("silent"))
        scenario = CardScenario::silent();
    else if (name == QLatin1String("hangup"))
        scenario = CardScenario::hangsUp();
    else if (name != QLatin1String("open")) {
        std::fprintf(stderr, "fake_card: unknown scenario %s\n", qPrintable(name));
        return 2;
    }
    FakeNetworkCard card;
    card.play(scenario);
    QHash<int, int> lineCount;
    card.onLine = [&](int connection, const QByteArray &line) {
        const int n = lineCount[connection]++;
        const bool passwordLine = scenario.login && n == 1;
        std::printf("[%d] %s\n", connection, shown(line, passwordLine).constData());
        std::fflush(stdout);
    };
    if (!card.start(QHostAddress::LocalHost, quint16(args.value(3, QStringLiteral("0")).toUShort()))) {
        std::fprintf(stderr, "fake_card: cannot listen on 127.0.0.1\n");
        return 1;
    }
    std::printf("port %u\n", unsigned(card.port()));
    std::fflush(stdout);
    return app.exec();
}
