/*
 * Drives a real QLineEdit in a shown dialog through the routes listed in Act (typed keys with
 * modifiers, Ctrl+V, the context menu's Paste, drag and drop, input-method commits, Backspace and
 * Delete) and checks the text that the attached KeyFilter lets through. Each Case sets the
 * starting text and selection, and apply() turns its Act into the events a user would cause, so
 * the filter is reached through the widget's own handlers. Further tests check that keys which
 * type nothing still reach the box and the dialog, and that entering the box selects its text only
 * on real focus moves. They also check that FocusHandlers run queued, and only for those moves.
 */
#include "FocusFilter.h"
#include "KeyFilter.h"
#include "modMain.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Rule fields are positional, and the cases show what they do: Offset's third field lets a minus
// stand first and counts it toward the limit of 4, Password's fourth upper-cases text before it is
// checked, and Address's sixth trims blanks from pasted and dropped text.
const KeyFilterRule Pin{KeyChars::Digits, 4};
const KeyFilterRule Offset{KeyChars::Digits, 4, QStringLiteral("-")};
const KeyFilterRule Password{PasswordCharsText, 8, {}, true};
const KeyFilterRule Address{KeyChars::Digits + QStringLiteral(":."), 15, {}, false, false, true};
const KeyFilterRule Template{KeyChars::Letters + KeyChars::Digits + QStringLiteral(": ._-"), 80};

enum class Act { Type, Paste, MenuPaste, Drop, InputMethod, Backspace, Delete };

struct Case {
    const char *what;
    KeyFilterRule rule;
    QString text;
    int selStart, selLength;  // selLength 0: the cursor at selStart
    Act act;
    QString input;  // the typed character, pasted, dropped or committed text
    Qt::KeyboardModifiers mods;
    QString expected;
};

// A key press as the keyboard sends it: key code, modifiers and text.
void typeKey(QLineEdit *box, const QString &ch, Qt::KeyboardModifiers mods)
{
    const QChar c = ch.at(0);
    // Qt's key codes for A to Z and 0 to 9 equal the ASCII upper-case codes, so 'a' gives
    // Qt::Key_A. Anything else goes out as Key_unknown carrying only its text: 'é' because it is
    // above 127, and the control character 0x02 because it is neither letter nor digit.
    const int key = c.isLetterOrNumber() && c.unicode() < 128 ? int(c.toUpper().unicode()) : int(Qt::Key_unknown);
    QKeyEvent press(QEvent::KeyPress, key, mods, ch);
    QApplication::sendEvent(box, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, ch);
    QApplication::sendEvent(box, &release);
}

void triggerMenuPaste()
{
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    // ASSERT_* may only be used in a function returning void; on failure it returns from this
    // helper, and the test's own text check still reports the case.
    ASSERT_NE(menu, nullptr) << "no context menu";
    for (QAction *a : menu->actions())
        if (a->text().startsWith(QLatin1String("&Paste")))
            a->trigger();
    menu->close();
}

void apply(QLineEdit *box, const Case &c)
{
    // The text is set first because setText moves the cursor to the end and drops the selection.
    // It also bypasses the filter, which is how texts longer than the rule's limit are set up.
    box->setText(c.text);
    if (c.selLength > 0)
        box->setSelection(c.selStart, c.selLength);
    else
        box->setCursorPosition(c.selStart);
    switch (c.act) {
    case Act::Type: typeKey(box, c.input, c.mods); break;
    case Act::Paste:
        QApplication::clipboard()->setText(c.input);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        break;
    case Act::MenuPaste: {
        QApplication::clipboard()->setText(c.input);
        // Sending the event at a point inside the box opens the standard context menu as the
        // active popup that triggerMenuPaste looks for.
        QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(2, 2), box->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(box, &menu);
        triggerMenuPaste();
        break;
    }
    case Act::Drop: {
        QMimeData data;
        data.setText(c.input);
        const QPoint at(box->width() - 4, box->height() / 2);  // after the text
        // A drop reaches the widget that took the drag when it entered.
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box, &enter);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box, &drop);
        break;
    }
    case Act::InputMethod: {
        QInputMethodEvent im;
        im.setCommitString(c.input);
        QApplication::sendEvent(box, &im);
        break;
    }
    case Act::Backspace: QTest::keyClick(box, Qt::Key_Backspace); break;
    case Act::Delete: QTest::keyClick(box, Qt::Key_Delete); break;
    }
}

class KeyFilterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(300, 80);
        auto *layout = new QVBoxLayout(&window);
        box = new QLineEdit(&window);
        other = new QLineEdit(&window);
        // The widget's own limit of 80 is at least each rule's limit (4, 4, 8, 15 and 80), so any
        // refusal in the cases comes from the filter.
        box->setMaxLength(80);
        layout->addWidget(box);
        layout->addWidget(other);
        window.show();
        // Focus and key events only behave as they do for a user in an active window; the wait
        // fails the test early if the window never becomes active.
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    QDialog window;
    QLineEdit *box = nullptr, *other = nullptr;
};

}  // namespace

TEST_F(KeyFilterTest, EveryWayTextGetsIntoTheBoxIsFiltered)
{
    const auto none = Qt::NoModifier;
    // 11 characters, longer than Pin's limit of 4. Selected whole as (0, 11), it is replaced by a
    // typed 7. With the cursor at 11 and no selection, the 7 is refused. A Backspace there removes
    // the ')' and leaves '(no change'.
    const QString noChange = QStringLiteral("(no change)");
    // Paste is all or nothing. After '123' with a limit of 4, pasting '45' would make 5
    // characters, so nothing is inserted, not even the '4'; '2a' is refused whole because of its
    // letter. For Offset, '-123' already holds 4 characters, so a typed 4 is refused.
    const QList<Case> cases = {
        // Typed keys, whatever the modifiers
        {"digit", Pin, "", 0, 0, Act::Type, "5", none, "5"},
        {"letter", Pin, "12", 2, 0, Act::Type, "a", none, "12"},
        {"Alt+letter", Pin, "12", 2, 0, Act::Type, "a", Qt::AltModifier, "12"},
        {"Ctrl+Alt+letter", Pin, "12", 2, 0, Act::Type, "a", Qt::ControlModifier | Qt::AltModifier, "12"},
        {"Super+letter", Pin, "12", 2, 0, Act::Type, "a", Qt::MetaModifier, "12"},
        {"Alt+digit types the digit", Pin, "12", 2, 0, Act::Type, "3", Qt::AltModifier, "123"},
        {"Ctrl+letter types nothing", Pin, "12", 2, 0, Act::Type, "b", Qt::ControlModifier, "12"},
        {"Ctrl control character", Pin, "12", 2, 0, Act::Type, "\x02", Qt::ControlModifier, "12"},
        {"full box", Pin, "1234", 4, 0, Act::Type, "5", none, "1234"},
        {"typing replaces a selection", Pin, "1234", 1, 1, Act::Type, "9", none, "1934"},
        {"replaces the selected idle text", Pin, noChange, 0, 11, Act::Type, "7", none, "7"},
        {"longer than the limit unselected", Pin, noChange, 11, 0, Act::Type, "7", none, noChange},
        {"a typed key replaces part of a long text", Pin, "123456", 0, 1, Act::Type, "9", none, "923456"},
        {"non-ASCII letter", Template, "ab", 2, 0, Act::Type, "\u00e9", none, "ab"},
        {"letter in a letter box", Template, "ab", 2, 0, Act::Type, "Z", none, "abZ"},
        {"upper-cased before the check", Password, "A", 1, 0, Act::Type, "b", none, "AB"},
        {"upper-cased and refused", Password, "A", 1, 0, Act::Type, "!", none, "A"},
        // Leading minus
        {"minus first", Offset, "12", 0, 0, Act::Type, "-", none, "-12"},
        {"minus later", Offset, "12", 2, 0, Act::Type, "-", none, "12"},
        {"nothing before the minus", Offset, "-12", 0, 0, Act::Type, "5", none, "-12"},
        {"replacing the minus", Offset, "-12", 0, 1, Act::Type, "5", none, "512"},
        {"minus counts toward the limit", Offset, "-123", 4, 0, Act::Type, "4", none, "-123"},
        // Paste: all or nothing
        {"paste digits", Pin, "", 0, 0, Act::Paste, "12", none, "12"},
        {"paste over the idle text", Pin, noChange, 0, 11, Act::Paste, "99", none, "99"},
        {"paste too long", Pin, "", 0, 0, Act::Paste, "12345", none, ""},
        {"paste too long for the rest", Pin, "123", 3, 0, Act::Paste, "45", none, "123"},
        {"paste with a letter", Pin, "1", 1, 0, Act::Paste, "2a", none, "1"},
        {"paste with a line break", Pin, "", 0, 0, Act::Paste, "12\n", none, ""},
        {"paste a leading minus", Offset, "", 0, 0, Act::Paste, "-720", none, "-720"},
        {"paste a minus inside", Offset, "", 0, 0, Act::Paste, "7-20", none, ""},
        {"paste upper-cased", Password, "", 0, 0, Act::Paste, "ab 1", none, "AB 1"},
        {"paste trimmed in an address box", Address, "", 0, 0, Act::Paste, "  10.0.0.1 ", none, "10.0.0.1"},
        {"control character refused whole", Address, "", 0, 0, Act::Paste, "10.0.0.1\r\n", none, ""},
        {"digits include the colon", Address, "10", 2, 0, Act::Type, ":", none, "10:"},
        {"paste from the context menu", Pin, "1", 1, 0, Act::MenuPaste, "2", none, "12"},
        {"context menu paste refused", Pin, "1", 1, 0, Act::MenuPaste, "x", none, "1"},
        // Drop and input method
        {"drop digits", Pin, "12", 2, 0, Act::Drop, "34", none, "1234"},
        {"drop a letter", Pin, "12", 2, 0, Act::Drop, "3x", none, "12"},
        {"drop trimmed", Address, "", 0, 0, Act::Drop, " 1.2 ", none, "1.2"},
        {"input method digit", Pin, "1", 1, 0, Act::InputMethod, "2", none, "12"},
        {"input method letter", Pin, "1", 1, 0, Act::InputMethod, "x", none, "1"},
        {"input method upper-cased", Password, "", 0, 0, Act::InputMethod, "x", none, "X"},
        // Deleting always works
        {"backspace on the idle text", Pin, noChange, 11, 0, Act::Backspace, "", none, "(no change"},
        {"delete on a long text", Pin, "123456", 0, 0, Act::Delete, "", none, "23456"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        KeyFilter::attach(box, c.rule);
        // Focus is given before apply(), so the selection that apply() sets is the one in place
        // when the event arrives, whatever entering the box did.
        box->setFocus(Qt::OtherFocusReason);
        apply(box, c);
        EXPECT_EQ(box->text(), c.expected);
    }
}

TEST_F(KeyFilterTest, KeysThatTypeNothingReachTheBoxAndTheWindow)
{
    KeyFilter::attach(box, Pin);
    box->setFocus();
    // The spy must exist before the key is sent, because it only counts signals emitted after it
    // is made.
    QSignalSpy returns(box, &QLineEdit::returnPressed);
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(returns.size(), 1);
    box->setText(QStringLiteral("12"));
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);  // select all, a shortcut
    EXPECT_EQ(box->selectedText(), QStringLiteral("12"));
    // 'other' was created and laid out after 'box', so it is next in the tab order.
    QTest::keyClick(box, Qt::Key_Tab);
    EXPECT_TRUE(other->hasFocus());
    QSignalSpy rejected(&window, &QDialog::rejected);
    box->setFocus();
    // Escape rejects the QDialog only if the filter passed the key on.
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_EQ(rejected.size(), 1);
}

TEST_F(KeyFilterTest, EnteringTheBoxSelectsItsTextAlsoAfterAClick)
{
    // Both settings run on the same widget, so the second pass expects the newly attached rule's
    // setting to be the one in force.
    for (const bool selectAll : {true, false}) {
        SCOPED_TRACE(selectAll);
        KeyFilterRule rule = Template;
        rule.selectAllOnEntry = selectAll;
        KeyFilter::attach(box, rule);
        box->setText(QStringLiteral("(no change)"));
        other->setFocus();
        box->deselect();
        // The click lands at x = 4 near the start, where it would normally place the cursor; with
        // select-all on, the whole text must still end up selected.
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(4, box->height() / 2));
        ASSERT_TRUE(box->hasFocus());
        EXPECT_EQ(box->selectedText(), selectAll ? box->text() : QString());
        // By Tab as well; without select-all the cursor stays where it was.
        box->setCursorPosition(2);
        other->setFocus();
        // Backtab from 'other' moves back to 'box', the earlier widget in the tab order.
        QTest::keyClick(other, Qt::Key_Backtab, Qt::ShiftModifier);
        // Entry handling runs queued after the focus change (see the FocusHandlers test), so
        // pending events are run before checking.
        QApplication::processEvents();
        ASSERT_TRUE(box->hasFocus());
        EXPECT_EQ(box->selectedText(), selectAll ? box->text() : QString());
        if (!selectAll) {
            EXPECT_EQ(box->cursorPosition(), 2);
        }
        // Focus given back by a message box or a popup is no entry.
        box->setCursorPosition(3);
        for (const Qt::FocusReason r : {Qt::ActiveWindowFocusReason, Qt::PopupFocusReason}) {
            QFocusEvent in(QEvent::FocusIn, r);
            QApplication::sendEvent(box, &in);
            EXPECT_EQ(box->selectedText(), QString());
        }
    }
}

TEST(KeyFilterShown, AWindowShownWithTheFocusInTheBoxSelectsItsText)
{
    QDialog window;
    auto *box = new QLineEdit(QStringLiteral("(no change)"), &window);
    // A limit of 1 shows that the typed 7 replaces the 11-character text instead of being refused.
    KeyFilter::attach(box, {KeyChars::Digits, 1});
    const auto activate = [](QWidget *w) {
        w->show();
        QApplication::setActiveWindow(w);
        return QTest::qWaitForWindowActive(w);
    };
    ASSERT_TRUE(activate(&window));
    // The box is the window's only child, so it takes the focus when the window is activated.
    ASSERT_TRUE(box->hasFocus());
    EXPECT_EQ(box->selectedText(), "(no change)");
    QTest::keyClicks(box, QStringLiteral("7"));
    EXPECT_EQ(box->text(), "7");

    // The focus given back when another window closes is no entry.
    box->setText(QStringLiteral("(no change)"));
    box->setCursorPosition(3);
    {
        QDialog message;
        ASSERT_TRUE(activate(&message));
    }
    ASSERT_TRUE(activate(&window));
    ASSERT_TRUE(box->hasFocus());
    EXPECT_EQ(box->selectedText(), QString());

    // Hidden and shown again, as a wizard page is: an entry again.
    window.hide();
    // Setting the cursor clears the selection, so a selection seen after showing comes from the
    // new entry.
    box->setCursorPosition(3);
    ASSERT_TRUE(activate(&window));
    ASSERT_TRUE(box->hasFocus());
    EXPECT_EQ(box->selectedText(), "(no change)");
}

TEST(FocusHandlers, RunOnlyForRealFocusMoves)
{
    QLineEdit box;
    int got = 0, lost = 0;
    FocusHandlers::attach(&box, [&] { ++got; }, [&] { ++lost; });
    const QList<QPair<Qt::FocusReason, bool>> reasons = {
        {Qt::TabFocusReason, true},        {Qt::BacktabFocusReason, true},
        {Qt::MouseFocusReason, true},      {Qt::ShortcutFocusReason, true},
        {Qt::OtherFocusReason, true},      {Qt::ActiveWindowFocusReason, false},
        {Qt::PopupFocusReason, false},     {Qt::MenuBarFocusReason, false},
    };
    for (const auto &[reason, counts] : reasons) {
        SCOPED_TRACE(int(reason));
        got = lost = 0;
        QFocusEvent in(QEvent::FocusIn, reason), out(QEvent::FocusOut, reason);
        QApplication::sendEvent(&box, &in);
        QApplication::sendEvent(&box, &out);
        EXPECT_EQ(got + lost, 0) << "queued until the focus change is over";
        // Running the event loop delivers the queued handler calls. Each handler runs once for
        // Tab, Backtab, mouse, shortcut and other focus, and not at all for window activation,
        // popup or menu-bar focus.
        QCoreApplication::processEvents();
        EXPECT_EQ(got, counts ? 1 : 0);
        EXPECT_EQ(lost, counts ? 1 : 0);
    }
}
