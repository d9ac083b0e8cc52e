// The monotonic waits, above all the one that keeps the window painting but takes no input.
#include "clock.h"
#include "doubles.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <ctime>
#include <gtest/gtest.h>

namespace {

// Counts paint events, so a test can tell whether the window still repaints during a wait that
// drops input.
class PaintCounter : public QWidget {
public:
    using QWidget::QWidget;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override { ++paints; }
};

// A shown, active dialog with a button, a focused line edit, a paint counter and a Ctrl+K
// shortcut. Each click and each shortcut is counted, so any input that gets through shows up in
// the counters or in the edit's text.
class WaitWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto *layout = new QVBoxLayout(&window);
        button = new QPushButton(QStringLiteral("Update Printer"), &window);
        box = new QLineEdit(&window);
        canvas = new PaintCounter(&window);
        canvas->setMinimumSize(40, 20);
        layout->addWidget(button);
        layout->addWidget(box);
        layout->addWidget(canvas);
        auto *shortcut = new QAction(&window);
        shortcut->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
        window.addAction(shortcut);
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
        QObject::connect(shortcut, &QAction::triggered, [this] { ++shortcuts; });
        window.show();
        QApplication::setActiveWindow(&window);
        // Key and mouse events sent before the window is active could miss it, so the fixture
        // fails here instead.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        box->setFocus();
    }

    // What a user does while the window waits.
    void actOnTheWindow()
    {
        QTest::mouseClick(button, Qt::LeftButton);
        QTest::keyClicks(box, QStringLiteral("abc"));
        QTest::keyClick(box, Qt::Key_K, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Space);  // would press a focused button
        // Posted rather than sent, so this key press stays queued until events are processed next.
        // expectNothingActed then shows that it was dropped, not just delayed.
        QCoreApplication::postEvent(box, new QKeyEvent(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x")));
        QTest::keyClick(box, Qt::Key_Escape);
        window.close();
    }

    // Several rounds of event processing deliver anything still queued from the wait. None of it
    // may have acted, and the close attempt must have left the window shown.
    void expectNothingActed()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        EXPECT_EQ(clicks, 0);
        EXPECT_EQ(shortcuts, 0);
        EXPECT_EQ(box->text(), QString());
        EXPECT_TRUE(window.isVisible());
    }

    QDialog window;
    QPushButton *button = nullptr;
    QLineEdit *box = nullptr;
    PaintCounter *canvas = nullptr;
    int clicks = 0, shortcuts = 0;
};

// CPU time of the whole process in milliseconds; for example, 1 s and 500000 ns give 1000.5.
// Comparing it before and after a wait shows whether the wait kept the CPU busy.
double cpuMilliseconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

}  // namespace

TEST_F(WaitWindow, NoInputWaitPaintsRunsTimersAndDropsInputForGood)
{
    SteadyClock clock;
    bool timerRan = false;
    int paintsBefore = -1;
    // Fires 20 ms into the 300 ms wait. It records the paint count, forces a repaint and then
    // tries every kind of input on the window.
    QTimer::singleShot(20, [&] {
        timerRan = true;
        paintsBefore = canvas->paints;
        canvas->repaint();
        actOnTheWindow();
    });
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_FALSE(clock.waitWithoutInput(300, &window));
    EXPECT_GE(elapsed.elapsed(), 300);
    EXPECT_TRUE(timerRan);
    // A count above the one taken in the timer means the repaint was served while the wait ran.
    EXPECT_GT(canvas->paints, paintsBefore);
    expectNothingActed();

    // Afterwards the window takes input again.
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::keyClicks(box, QStringLiteral("ok"));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(box->text(), QStringLiteral("ok"));
}

// Each case closes the window 20 ms into a 400 ms wait, by close() or by Escape. reported is the
// wait's expected return and early whether it ended before 300 ms; the window must stay visible in
// every case.
TEST_F(WaitWindow, ClosePolicies)
{
    struct Case {
        ClosePolicy policy;
        bool byEsc;
        bool reported, early;
    };
    const Case cases[] = {
        {ClosePolicy::Drop, false, false, false},
        {ClosePolicy::Drop, true, false, false},
        {ClosePolicy::Note, false, true, false},
        {ClosePolicy::Note, true, true, false},
        {ClosePolicy::End, false, true, true},
    };
    SteadyClock clock;
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.policy) << " esc " << c.byEsc);
        QTimer::singleShot(20, [&] { c.byEsc ? QTest::keyClick(box, Qt::Key_Escape) : void(window.close()); });
        QElapsedTimer elapsed;
        elapsed.start();
        EXPECT_EQ(clock.waitWithoutInput(400, &window, c.policy), c.reported);
        // Only End cuts the wait short; Drop and Note run the full 400 ms.
        EXPECT_EQ(elapsed.elapsed() < 300, c.early);
        QCoreApplication::processEvents();
        EXPECT_TRUE(window.isVisible());
    }
}

// For each mode, a 300 ms wait must take at least 300 ms of wall time but under 150 ms of process
// CPU time.
TEST(SteadyClock, WaitsSleepInsteadOfSpinning)
{
    SteadyClock clock;
    QWidget window;
    for (const WaitMode mode : {WaitMode::Frozen, WaitMode::Events, WaitMode::NoInput}) {
        SCOPED_TRACE(int(mode));
        const double cpu = cpuMilliseconds();
        QElapsedTimer elapsed;
        elapsed.start();
        if (mode == WaitMode::NoInput)
            clock.waitWithoutInput(300, &window);
        else
            clock.wait(300, mode == WaitMode::Events);
        EXPECT_GE(elapsed.elapsed(), 300);
        EXPECT_LT(cpuMilliseconds() - cpu, 150.0);
    }
}

TEST_F(WaitWindow, FakeClockRecordsTheWaitAndDropsWhatTheCheckDoes)
{
    FakeClock clock;
    bool visibleDuring = false;
    // The fake clock calls this for each recorded wait. Only the no-input wait records whether the
    // window was visible and acts on it.
    clock.during = [&](const FakeClock::Wait &w) {
        if (w.mode != WaitMode::NoInput)
            return;
        visibleDuring = w.window && w.window->isVisible();
        actOnTheWindow();
    };
    EXPECT_TRUE(clock.waitWithoutInput(30000, &window, ClosePolicy::Note));
    clock.wait(2000, true);
    ASSERT_EQ(clock.waits.size(), 2);
    EXPECT_EQ(clock.waits.at(0), (FakeClock::Wait{30000, WaitMode::NoInput, ClosePolicy::Note, &window}));
    EXPECT_EQ(clock.waits.at(1).mode, WaitMode::Events);
    // The fake adds up the requested durations without sleeping: 30000 + 2000 gives 32000.
    EXPECT_EQ(clock.elapsed, 32000);
    EXPECT_TRUE(visibleDuring);
    expectNothingActed();
}
