// Times the wizard's client list of 10,000 clients: the start page's load (the list read and put
// into its client box), and one profile save with its list rewrite (the save page's "OK" with only
// "Save" ticked: the pages' values and the start page's entries taken, the profile scrambled and
// written, the list rewritten), each against the same lines read with QFile into a bare
// QComboBox, or written with QFile and synced once per file, in the same run, the sides taking
// turns at going first.
//
// usage: bench_profiles [CLIENTS [ROUNDS [FOLDER]]]   (QT_QPA_PLATFORM=offscreen without a display)
// FOLDER: where the program folder is made (default: the system's temporary folder).
#include "benchsupport.h"
#include "clientProfiles.h"
#include "clock.h"
#include "dialogs.h"
#include "frmKVBWizard.h"
#include "frmSaveUpdate.h"
#include "modConstants.h"
#include "modMain.h"
#include "modUtilCrypt.h"
#include "netlineWindows.h"
#include "platform.h"
#include "random.h"
#include "tcp.h"
#include "wizardPages.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <unistd.h>

using namespace bench;
using namespace clientprofiles;

namespace {

QString clientName(int i) { return QStringLiteral("Client %1, Savings & Loan").arg(i, 5, 10, QLatin1Char('0')); }

ClientProfile someProfile()
{
    ClientProfile p;
    p.field = QStringLiteral("4");
    p.position = QStringLiteral("12");
    p.length = QStringLiteral("6");
    p.prevCheckNum = QStringLiteral("100234");
    p.savePeriod = QStringLiteral("2");
    p.emailServer = QStringLiteral("pop.example.com");
    p.accountUser = QStringLiteral("checks");
    p.accountPassword = QStringLiteral("pop-pass");
    p.portNumber = QStringLiteral("110");
    p.ipAddress = QStringLiteral("10.0.0.7");
    p.userName = QStringLiteral("admin");
    p.setOptions(false, true);
    return p;
}

// The yardstick's write: the bytes with QFile, synced once when `sync` (as durable as the
// program's save, without its temporary and rename).
bool writeWithQFile(const QString &path, const QByteArray &bytes, bool sync)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size() && f.flush() &&
           (!sync || ::fsync(f.handle()) == 0);
}

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int clients = argc > 1 ? QByteArray(argv[1]).toInt() : 10000;
    const int rounds = argc > 2 ? QByteArray(argv[2]).toInt() : 7;
    const QString base = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QDir::tempPath();

    QTemporaryDir dir(base + QStringLiteral("/bench_profiles-XXXXXX"));
    if (!dir.isValid()) {
        std::fprintf(stderr, "cannot make a folder in %s\n", qPrintable(base));
        return 1;
    }
    NoDialogs dialogs;
    NoWaitClock clock;
    StdRandom random;
    QtTcpFactory tcp;  // the save page's card session; "Save" alone connects nowhere
    AppContext ctx;
    ctx.platform.tcp = &tcp;
    ctx.platform.dialogs = &dialogs;
    ctx.platform.random = &random;
    ctx.platform.clock = &clock;
    InitConstants(ctx.state);
    SetFolderPaths(ctx.state, dir.path());
    SetFixedStrings(ctx.state);
    InitCryptTable();
    RegisterNetlineWindows();
    dialogs.quietTitle = QStringLiteral("Notification");  // the save's confirmation
    const QString userData = ctx.state.UserDataDir;

    QStringList entries{NewClient};
    for (int i = 1; i <= clients; ++i)
        entries << clientName(i);
    const QString saved = clientName(clients / 2);
    if (const QString e = MakeOwnerOnlyFolder(userData); !e.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(e));
        return 1;
    }
    // The client's profile, then the list naming it once.
    const ClientProfile profile = someProfile();
    {
        QStringList list = entries;
        if (const ProfileWriteResult r = WriteClientProfile(userData, saved, profile, list, true, random);
            !r.profileError.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(r.profileError));
            return 1;
        }
    }
    if (const QString e = WriteClientList(userData, entries); !e.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(e));
        return 1;
    }
    const QString listPath = ClientListPath(userData);
    const QString yardList = dir.filePath(QStringLiteral("yardstick.lst"));
    const QString yardProfile = dir.filePath(QStringLiteral("yardstick.profile"));
    if (!QFile::copy(listPath, yardList)) {
        std::fprintf(stderr, "cannot copy the list\n");
        return 1;
    }
    const QByteArray plainProfile = ClientProfilePlain(profile);

    // The start page as the menu item makes it: its load reads the list into cboBank.
    const auto pageLoad = [&]() -> qint64 {
        QElapsedTimer t;
        t.start();
        auto page = std::make_unique<Loaded<frmKVBWizard>>(ctx);
        const qint64 ns = t.nsecsElapsed();
        if (page->cboBank->count() != clients + 1 || !page->listReadWhole() || dialogs.messages) {
            std::fprintf(stderr, "the start page listed %d entries\n", page->cboBank->count());
            return -1;
        }
        return ns;
    };
    const auto bareLoad = [&]() -> qint64 {
        QElapsedTimer t;
        t.start();
        auto box = std::make_unique<QComboBox>();
        box->setEditable(true);
        QFile f(yardList);
        if (!f.open(QIODevice::ReadOnly))
            return -1;
        QStringList lines;
        for (QByteArray line : f.readAll().split('\n')) {
            if (line.endsWith('\r'))
                line.chop(1);
            lines << QString::fromLatin1(line);
        }
        if (lines.size() > 1 && lines.constLast().isEmpty())
            lines.removeLast();
        box->addItems(lines);
        const qint64 ns = t.nsecsElapsed();
        if (box->count() != clients + 1)
            std::fprintf(stderr, "the bare box listed %d entries\n", int(box->count()));
        return box->count() == clients + 1 ? ns : -1;
    };

    // The save: "OK" on the save page with "Save" ticked and the client's name, the start page
    // behind it, every page loaded beforehand.
    std::unique_ptr<frmKVBWizard> start;  // made once the load rounds are over
    frmSaveUpdate *savePage = nullptr;
    const auto pageSave = [&]() -> qint64 {
        const int before = dialogs.messages;
        QElapsedTimer t;
        t.start();
        savePage->btnOK_Click();
        const qint64 ns = t.nsecsElapsed();
        if (dialogs.messages != before + 1 || start->cboBank->count() != clients + 1) {
            std::fprintf(stderr, "the save did not go as it should\n");
            return -1;
        }
        return ns;
    };
    QComboBox bareBox;
    bareBox.addItems(entries);
    const auto bareSaveWith = [&](bool sync) -> qint64 {
        QElapsedTimer t;
        t.start();
        QStringList list;
        list.reserve(bareBox.count());
        for (int i = 0; i < bareBox.count(); ++i)
            list << bareBox.itemText(i);
        QByteArray bytes;
        for (const QString &line : std::as_const(list))
            bytes += line.toLatin1() + "\r\n";
        const bool ok =
            writeWithQFile(yardProfile, plainProfile + "\r\n", sync) && writeWithQFile(yardList, bytes, sync);
        const qint64 ns = t.nsecsElapsed();
        return ok ? ns : -1;
    };
    const auto bareSave = [&]() -> qint64 { return bareSaveWith(true); };

    // Each round runs both, taking turns at going first.
    const auto measure = [&](const auto &ours, const auto &yardstick, QList<qint64> &a, QList<qint64> &b) {
        for (int r = 0; r < rounds; ++r) {
            const qint64 x = r % 2 ? yardstick() : ours();
            const qint64 y = r % 2 ? ours() : yardstick();
            const qint64 o = r % 2 ? y : x, s = r % 2 ? x : y;
            if (o < 0 || s < 0)
                return false;
            a << o;
            b << s;
        }
        return true;
    };
    QList<qint64> load, loadBare, save, saveBare, saveUnsynced;
    bool ok = measure(pageLoad, bareLoad, load, loadBare);
    if (ok) {
        start = std::make_unique<Loaded<frmKVBWizard>>(ctx);
        auto &pages = ctx.run.get<WizardPages>();
        for (const WizardPage p : {WizardPage::Sequential, WizardPage::Email, WizardPage::Network})
            pages.page(ctx, p);
        savePage = pages.get<frmSaveUpdate>(ctx);
        savePage->cboxSave->setChecked(true);
        savePage->cboxSave_Click();
        savePage->edtBankName->setText(saved);
        const int before = dialogs.messages;
        // The save, the yardstick and, for comparison, the yardstick without its syncs, each
        // round starting with the next of the three.
        const std::function<qint64()> sides[] = {pageSave, bareSave, [&] { return bareSaveWith(false); }};
        QList<qint64> *const figures[] = {&save, &saveBare, &saveUnsynced};
        for (int r = 0; ok && r < rounds; ++r)
            for (int k = 0; ok && k < 3; ++k) {
                const int side = (r + k) % 3;
                const qint64 ns = sides[side]();
                ok = ns >= 0;
                *figures[side] << ns;
            }
        ok = ok && dialogs.messages == before + rounds;
    }
    if (!ok) {
        std::fprintf(stderr, "a run failed\n");
        return 1;
    }
    const double l = median(load) / 1e6, lb = median(loadBare) / 1e6;
    const double s = median(save) / 1e6, sb = median(saveBare) / 1e6;
    std::printf("list: %d clients, %.1f KiB, in %s\n", clients, double(QFile(listPath).size()) / 1024,
                qPrintable(dir.path()));
    std::printf("start page load (median of %d): %.2f ms; QFile + bare QComboBox: %.2f ms; ratio %.2f (target <= 1.5)\n",
                rounds, l, lb, l / lb);
    std::printf("save page OK: profile + list rewrite (median of %d): %.2f ms; QFile + one fsync per file: %.2f ms; "
                "ratio %.2f (target <= 1.5)\n",
                rounds, s, sb, s / sb);
    std::printf("  (QFile without fsync, median of %d: %.2f ms)\n", rounds, median(saveUnsynced) / 1e6);
    return 0;
}
