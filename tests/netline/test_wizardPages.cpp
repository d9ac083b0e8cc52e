// The wizard's page registry and its nested steps, with small pages of the test's own.
#include "doubles.h"
#include "netlineRunState.h"
#include "netlineWindows.h"
#include "SettingsWindow.h"
#include "wizardPages.h"

#include <gtest/gtest.h>
#include <map>
#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace {

QString pageName(WizardPage page)
{
    switch (page) {
    case WizardPage::Start:
        return QStringLiteral("start");
    case WizardPage::Sequential:
        return QStringLiteral("sequential");
    case WizardPage::Email:
        return QStringLiteral("email");
    case WizardPage::Network:
        return QStringLiteral("network");
    case WizardPage::SaveUpdate:
        return QStringLiteral("save");
    }
    return {};
}

// Back and Next of each page; Start has no Back, SaveUpdate no Next.
const std::map<WizardPage, std::pair<WizardPage, WizardPage>> Chain = {
    {WizardPage::Start, {WizardPage::Start, WizardPage::Sequential}},
    {WizardPage::Sequential, {WizardPage::Start, WizardPage::Email}},
    {WizardPage::Email, {WizardPage::Sequential, WizardPage::Network}},
    {WizardPage::Network, {WizardPage::Email, WizardPage::SaveUpdate}},
    {WizardPage::SaveUpdate, {WizardPage::Network, WizardPage::SaveUpdate}},
};

// What the pages did, in order: "email unload saved wizard-off" and the like.
QStringList journal;

// The wizard behaviour of a page: Back, Next and Cancel by the step rule, and a close handler that
// ends the wizard as the real pages' do (so the handlers call each other in a cycle).
class PageBehaviour : public IWizardPage {
public:
    PageBehaviour(AppContext &ctx, WizardPage id) : ctx(ctx), id(id) {}
    void WizardUnload() override
    {
        ++unloads;
        QString line = pageName(id) + QStringLiteral(" unload");
        if (auto *w = dynamic_cast<SettingsWindow *>(self()))
            line += w->FileSaved ? QStringLiteral(" saved") : QStringLiteral(" unsaved");
        if (!ctx.run.get<NetlineRunState>().isFromWizard)
            line += QStringLiteral(" wizard-off");
        journal << line;
        EndWizard(ctx);
    }
    void back() { WizardStep(ctx, self(), Chain.at(id).first); }
    void next() { WizardStep(ctx, self(), Chain.at(id).second); }
    void cancel()
    {
        EndWizard(ctx);
        if (id == WizardPage::Start)
            ctx.run.get<WizardPages>().unload(WizardPage::Start);
    }

    AppContext &ctx;
    const WizardPage id;
    int unloads = 0;

protected:
    void addButtons(QDialog *page)
    {
        page->setObjectName(pageName(id));
        for (auto [name, fn] : {std::pair{"btnBack", &PageBehaviour::back}, std::pair{"btnNext", &PageBehaviour::next},
                                std::pair{"btnCancel", &PageBehaviour::cancel}}) {
            auto *b = new QPushButton(QString::fromLatin1(name), page);
            b->setObjectName(QString::fromLatin1(name));
            QObject::connect(b, &QPushButton::clicked, page, [this, fn = fn] { (this->*fn)(); });
        }
    }

private:
    QDialog *self() { return dynamic_cast<QDialog *>(this); }
};

class PlainPage : public QDialog, public PageBehaviour {
public:
    PlainPage(AppContext &ctx, WizardPage id) : PageBehaviour(ctx, id) { addButtons(this); }
    ~PlainPage() override
    {
        if (id == WizardPage::Start)
            ctx.run.get<WizardPages>().leaveStart(this);
    }
};

// The sequential and e-mail pages are settings windows (EndWizard marks them saved).
class SettingsPage : public SettingsWindow, public PageBehaviour {
public:
    SettingsPage(const LoadKey &key, AppContext &ctx, WizardPage id)
        : SettingsWindow(key, ctx, SettingsWindowParams{}), PageBehaviour(ctx, id)
    {
        addButtons(this);
    }
};

template <WizardPage P>
class TypedPage : public SettingsPage {
public:
    static constexpr WizardPage ThisPage = P;
    TypedPage(const LoadKey &key, AppContext &ctx) : SettingsPage(key, ctx, P) {}
};

QPushButton *button(QDialog *page, const char *name)
{
    return page->findChild<QPushButton *>(QString::fromLatin1(name));
}

class WizardRegistry : public ::testing::Test {
protected:
    void SetUp() override
    {
        journal.clear();
        settingsFactory<WizardPage::Sequential>();
        settingsFactory<WizardPage::Email>();
        for (WizardPage p : {WizardPage::Network, WizardPage::SaveUpdate})
            WizardPages::setFactory(p, [this, p](AppContext &ctx) -> QDialog * {
                ++made[p];
                return new PlainPage(ctx, p);
            });
        start = std::make_unique<PlainPage>(t.ctx, WizardPage::Start);
        pages().announceStart(start.get());
        t.ctx.run.get<NetlineRunState>().isFromWizard = true;
    }
    void TearDown() override
    {
        start.reset();
        for (WizardPage p : {WizardPage::Sequential, WizardPage::Email, WizardPage::Network, WizardPage::SaveUpdate})
            WizardPages::setFactory(p, {});
        RegisterNetlineWindows();  // the program's own factories again
    }
    template <WizardPage P>
    void settingsFactory()
    {
        WizardPages::setFactory(P, [this](AppContext &ctx) -> QDialog * {
            ++made[P];
            auto *w = new Loaded<TypedPage<P>>(ctx);
            w->FileSaved = false;  // as after typing
            return w;
        });
    }
    WizardPages &pages() { return t.ctx.run.get<WizardPages>(); }
    static void runDeferredDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    QStringList nestedShows() const
    {
        QStringList shown;
        for (const auto &r : t.dialogs.log)
            if (r.kind == QLatin1String("nested"))
                shown << r.objectName;
        return shown;
    }

    TestContext t;
    std::unique_ptr<PlainPage> start;
    std::map<WizardPage, int> made;
};

TEST_F(WizardRegistry, APageIsMadeOnFirstReferenceOnly)
{
    EXPECT_EQ(pages().loaded(WizardPage::Email), nullptr);
    EXPECT_EQ(pages().loadedAs<TypedPage<WizardPage::Email>>(), nullptr);
    auto *email = pages().get<TypedPage<WizardPage::Email>>(t.ctx);
    ASSERT_NE(email, nullptr);
    EXPECT_EQ(pages().page(t.ctx, WizardPage::Email), email);
    EXPECT_EQ(pages().loadedAs<TypedPage<WizardPage::Email>>(), email);
    EXPECT_EQ(made[WizardPage::Email], 1);
    EXPECT_EQ(made[WizardPage::Sequential], 0);

    // The start page is never made here: only the one that announced itself is known.
    EXPECT_EQ(pages().page(t.ctx, WizardPage::Start), start.get());
    start.reset();
    EXPECT_EQ(pages().page(t.ctx, WizardPage::Start), nullptr);
    EXPECT_EQ(made[WizardPage::Start], 0);
}

TEST_F(WizardRegistry, EndingTheWizardUnloadsEachLoadedPageOnceInOrderThroughTheCycle)
{
    QList<QPointer<QDialog>> four;
    for (WizardPage p : {WizardPage::SaveUpdate, WizardPage::Network, WizardPage::Email, WizardPage::Sequential})
        four << pages().page(t.ctx, p);
    for (auto &w : four)
        w->show();

    EndWizard(t.ctx);  // each close handler ends the wizard again

    EXPECT_EQ(journal, QStringList({"sequential unload saved wizard-off", "email unload saved wizard-off",
                                    "network unload wizard-off", "save unload wizard-off"}));
    EXPECT_FALSE(t.ctx.run.get<NetlineRunState>().isFromWizard);
    for (WizardPage p : {WizardPage::Sequential, WizardPage::Email, WizardPage::Network, WizardPage::SaveUpdate})
        EXPECT_EQ(pages().loaded(p), nullptr) << pageName(p).toStdString();
    for (auto &w : four) {
        ASSERT_TRUE(w) << "deleted later, not at once";
        EXPECT_FALSE(w->isVisible());
    }
    EXPECT_EQ(pages().loaded(WizardPage::Start), start.get()) << "the pages' handlers leave the start page";
    EXPECT_TRUE(journal.filter(QStringLiteral("start")).isEmpty());

    runDeferredDeletes();
    for (auto &w : four)
        EXPECT_FALSE(w);

    // A page not loaded, unloaded again, is not made and runs nothing.
    journal.clear();
    pages().unload(WizardPage::Network);
    EndWizard(t.ctx);
    EXPECT_TRUE(journal.isEmpty());
    EXPECT_EQ(made[WizardPage::Network], 1);
    // The next reference makes a fresh page.
    EXPECT_NE(pages().page(t.ctx, WizardPage::Network), nullptr);
    EXPECT_EQ(made[WizardPage::Network], 2);
}

TEST_F(WizardRegistry, TheStartPageIsOnlyHiddenAndForgotten)
{
    start->show();
    const QPointer<QDialog> alive(start.get());
    start->cancel();
    EXPECT_EQ(journal, QStringList({"start unload wizard-off"})) << "its close handler ran once";
    EXPECT_EQ(start->unloads, 1);
    EXPECT_FALSE(start->isVisible());
    EXPECT_EQ(pages().loaded(WizardPage::Start), nullptr);
    runDeferredDeletes();
    EXPECT_TRUE(alive) << "the main window's command deletes it";
    pages().unload(WizardPage::Start);
    EXPECT_EQ(start->unloads, 1);
}

// The scripted nested show stands for a page's modal loop: what the test does in its handler after
// a click returns is what that loop does next, deferred deletions included.
TEST_F(WizardRegistry, AnUnloadedPageIsDeletedOnlyOnceNoneOfItsStepsIsOnTheStack)
{
    QPointer<QDialog> seq, email;
    t.dialogs.answerNested([&](QDialog *w) {  // sequential page, level 1
        seq = w;
        EXPECT_FALSE(start->isVisible());
        EXPECT_TRUE(w->isVisible());
        button(w, "btnNext")->click();
        EXPECT_TRUE(seq) << "its own handler's step is over, so it may go now";
    });
    t.dialogs.answerNested([&](QDialog *w) {  // e-mail page, level 2
        email = w;
        EXPECT_FALSE(seq->isVisible());
        button(w, "btnBack")->click();
    });
    t.dialogs.answerNested([&](QDialog *w) {  // sequential page again, level 3
        EXPECT_EQ(w, seq.data()) << "the same page, with what was typed in it";
        EXPECT_FALSE(email->isVisible());
        button(w, "btnCancel")->click();
        EXPECT_EQ(pages().loaded(WizardPage::Sequential), nullptr);
        EXPECT_EQ(pages().loaded(WizardPage::Email), nullptr);
        runDeferredDeletes();
        EXPECT_TRUE(seq) << "its Next handler at level 1 is still on the stack";
        EXPECT_TRUE(email) << "its Back handler at level 2 is still on the stack";
    });

    button(start.get(), "btnNext")->click();

    EXPECT_EQ(nestedShows(), QStringList({"sequential", "email", "sequential"}));
    EXPECT_TRUE(t.dialogs.allAnswersUsed());
    EXPECT_EQ(journal, QStringList({"sequential unload saved wizard-off", "email unload saved wizard-off"}));
    EXPECT_FALSE(t.ctx.run.get<NetlineRunState>().isFromWizard);
    runDeferredDeletes();
    EXPECT_FALSE(seq);
    EXPECT_FALSE(email);
    EXPECT_EQ(pages().loaded(WizardPage::Start), start.get()) << "loaded and hidden until the next run";
    EXPECT_FALSE(start->isVisible());
}

TEST_F(WizardRegistry, AStepToAPageThatCannotBeMadeLeavesThePageShown)
{
    WizardPages::setFactory(WizardPage::Network, {});
    QDialog *email = pages().page(t.ctx, WizardPage::Email);
    email->show();
    button(email, "btnNext")->click();
    EXPECT_TRUE(email->isVisible());
    EXPECT_TRUE(nestedShows().isEmpty());
}

// Every warning Qt gives while the real loops run, but the offscreen platform's note that it
// cannot size a window from its hints.
QStringList qtMessages;
void collectMessages(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type != QtDebugMsg && type != QtInfoMsg &&
        text != QLatin1String("This plugin does not support propagateSizeHints()"))
        qtMessages << text;
}

TEST_F(WizardRegistry, RealNestedShowsStackSixLevelsAndOneCancelEndsThemAll)
{
    t.dialogs.realNestedShow = true;
    qtMessages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collectMessages);

    // Each click is posted before the one ahead of it, so it runs inside the loop that click starts.
    struct Click {
        WizardPage on;
        const char *button;
    };
    const QList<Click> clicks = {{WizardPage::Start, "btnNext"},  {WizardPage::Sequential, "btnNext"},
                                 {WizardPage::Email, "btnBack"},  {WizardPage::Sequential, "btnBack"},
                                 {WizardPage::Start, "btnNext"},  {WizardPage::Sequential, "btnNext"},
                                 {WizardPage::Email, "btnCancel"}};
    QStringList shown;  // the visible page at each click
    QList<QPointer<QDialog>> visited;
    int done = 0;
    std::function<void()> clickNext = [&] {
        const Click c = clicks.at(done++);
        if (done < clicks.size())
            QTimer::singleShot(0, clickNext);
        QStringList visible;
        for (WizardPage p : {WizardPage::Start, WizardPage::Sequential, WizardPage::Email})
            if (QDialog *w = pages().loaded(p); w && w->isVisible())
                visible << pageName(p);
        shown << visible.join(QLatin1Char('+'));
        QDialog *page = pages().loaded(c.on);
        if (c.on != WizardPage::Start)
            visited << page;
        ASSERT_TRUE(page && page->isVisible()) << pageName(c.on).toStdString();
        EXPECT_EQ(QApplication::activeModalWidget(), page);
        button(page, c.button)->click();
    };
    QTimer::singleShot(0, clickNext);
    // If a loop were left running, the test would hang: hide everything and fail instead.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] {
        ADD_FAILURE() << "a nested loop did not end";
        for (QWidget *w : QApplication::topLevelWidgets())
            w->hide();
    });
    watchdog.start(10000);

    start->exec();  // as the main window's command runs it

    watchdog.stop();
    qInstallMessageHandler(previous);
    EXPECT_EQ(done, clicks.size());
    EXPECT_EQ(shown, QStringList({"start", "sequential", "email", "sequential", "start", "sequential", "email"}));
    EXPECT_EQ(nestedShows(), QStringList({"sequential", "email", "sequential", "start", "sequential", "email"}));
    EXPECT_TRUE(qtMessages.isEmpty()) << qtMessages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(journal, QStringList({"sequential unload saved wizard-off", "email unload saved wizard-off"}));
    for (WizardPage p : {WizardPage::Sequential, WizardPage::Email})
        EXPECT_EQ(pages().loaded(p), nullptr);
    EXPECT_FALSE(start->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    runDeferredDeletes();
    for (const auto &w : visited)
        EXPECT_FALSE(w);
}

// A page is handed out only as what it is: get<T> and the parts' accessors check the type, and
// the log names the page and the type asked for.
TEST_F(WizardRegistry, APageIsHandedOutOnlyAsWhatItIs)
{
    WizardPages::setFactory(WizardPage::Email, [](AppContext &ctx) -> QDialog * {
        return new Loaded<TypedPage<WizardPage::Sequential>>(ctx);
    });
    qtMessages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collectMessages);

    EXPECT_EQ(pages().get<TypedPage<WizardPage::Email>>(t.ctx), nullptr);
    EXPECT_NE(pages().loaded(WizardPage::Email), nullptr) << "made and loaded all the same";
    EXPECT_EQ(pages().loadedAs<TypedPage<WizardPage::Email>>(), nullptr);
    EXPECT_NE(pages().get<TypedPage<WizardPage::Sequential>>(t.ctx), nullptr);
    // The network page here holds no part of a profile.
    EXPECT_EQ(pages().profilePart<NetworkProfilePart>(t.ctx), NetworkProfilePart{});
    NetworkProfilePart part;
    part.ipAddress = QStringLiteral("10.0.0.1");
    pages().applyProfile(t.ctx, part);

    qInstallMessageHandler(previous);
    ASSERT_EQ(qtMessages.size(), 4) << qtMessages.join(QLatin1Char('\n')).toStdString();
    for (int i : {0, 1}) {
        EXPECT_TRUE(
            qtMessages[i].startsWith(QStringLiteral("The wizard's page 2 (\"sequential\", a SettingsWindow) is not "
                                                    "the ")))
            << qtMessages[i].toStdString();
        EXPECT_TRUE(qtMessages[i].contains(QStringLiteral("TypedPage<(WizardPage)2>"))) << qtMessages[i].toStdString();
    }
    for (int i : {2, 3})
        EXPECT_EQ(qtMessages[i], QStringLiteral("The wizard's page 3 (\"network\", a QDialog) is not the "
                                                "IProfilePart<NetworkProfilePart> asked for."));
}

}  // namespace
