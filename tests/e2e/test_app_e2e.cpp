// The real program against the private spooler: its printer list holds the spooler's queues.
#include "e2e.h"
#include "settingsstore.h"

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>

namespace {

QStringList spoolerQueues(const E2eSpooler &s)
{
    QProcess lpstat;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CUPS_SERVER"), s.server);
    lpstat.setProcessEnvironment(env);
    lpstat.start(QStringLiteral("lpstat"), {QStringLiteral("-e")});
    if (!lpstat.waitForFinished(15000))
        return {};
    return QString::fromUtf8(lpstat.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

TEST(AppE2e, ProgramListsTheSpoolersQueuesAndSavesTheirTypes)
{
    ZORV_REQUIRE_SPOOLER(s);
    const QString exe = QStringLiteral(ZORV_PROGRAM_DIR "/zorv-printer-utility");
    ASSERT_TRUE(QFileInfo(exe).isExecutable()) << "build the zorv-printer-utility target first: " << exe.toStdString();
    const QStringList queues = spoolerQueues(s);
    ASSERT_TRUE(queues.contains(s.queue)) << queues.join(' ').toStdString();

    // A fresh per-user settings store holding one known and one vanished printer.
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString ini = home.path() + QStringLiteral("/config/zorv-printer-utility/zorv-printer-utility.ini");
    {
        QSettingsStore seed(ini);
        ASSERT_TRUE(seed.save(QStringLiteral("Product Type"), s.queue, QStringLiteral("MICR Secure Printer")));
        ASSERT_TRUE(seed.save(QStringLiteral("Product Type"), QStringLiteral("Gone Printer"), QStringLiteral("MICR Printer")));
    }

    QProcess app;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CUPS_SERVER"), s.server);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_QPA_PLATFORMTHEME"), QString());
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/data"));
    app.setProcessEnvironment(env);
    app.setProcessChannelMode(QProcess::MergedChannels);
    app.start(exe, {});
    ASSERT_TRUE(app.waitForStarted(10000));
    // Up and past the splash; a termination request during the load would wait for its end anyway.
    EXPECT_FALSE(app.waitForFinished(3500)) << app.readAll().toStdString();
    ASSERT_EQ(app.state(), QProcess::Running);

    // Terminating closes the window the normal way, which saves one product type per listed printer.
    ::kill(pid_t(app.processId()), SIGTERM);
    ASSERT_TRUE(app.waitForFinished(15000));
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit) << app.readAll().toStdString();
    EXPECT_EQ(app.exitCode(), 0);

    QSettingsStore saved(ini);
    const QList<QPair<QString, QString>> types = saved.getAll(QStringLiteral("Product Type"));
    QStringList listed;
    for (const auto &kv : types) {
        listed << kv.first;
        EXPECT_EQ(kv.second, kv.first == s.queue ? QStringLiteral("MICR Secure Printer") : QStringLiteral("Other Printer"))
            << kv.first.toStdString();
    }
    QStringList expected = queues;
    expected.sort();
    listed.sort();
    EXPECT_EQ(listed, expected);
    EXPECT_FALSE(listed.contains(QStringLiteral("Gone Printer")));
}
