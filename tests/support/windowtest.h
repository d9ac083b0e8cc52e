#pragma once
// What window tests do over and over: act on controls as a user does, and know the bytes of
// the settings jobs that windows send.
#include <QByteArray>
#include <QString>
#include <memory>

class QAbstractButton;
class QComboBox;
class QLineEdit;
class TestContext;
class frmMain;

// A user's choice of a list entry: it is selected and `activated` raised, as a click does.
void choose(QComboBox *list, int index);
// The entry with this caption; a list without it fails the test.
void choose(QComboBox *list, const QString &caption);
// A user's typing: the box's text is selected and replaced key by key, through its filters.
void type(QLineEdit *box, const QString &text);

// A job text with "~" standing for the escape character.
QByteArray E(const char *text);
// The universal exit, and the job head and tail around it, as the printer gets them: written
// here once, independent of the program's framing code.
inline const QByteArray UniversalExit = E("~%-12345X");
inline const QByteArray JobHead = UniversalExit + E("@PJL ENTER LANGUAGE=PCL\r\n~E");
inline const QByteArray JobTail = E("~E") + UniversalExit;
// The head and tail of a settings job without login.
inline const QByteArray SettingsHead = JobHead + "\x1b%v1D";
inline const QByteArray SettingsTail = "\x1b%v0D" + JobTail;
// The settings job around body: the job head, the login when user is given, the settings
// bracket, the logout and the job tail, as the printer gets them.
QByteArray SettingsJobBytes(const QByteArray &body, const QString &user = {}, const QString &password = {});
// The command job around command: the job head, the login when user is given, the command,
// the logout and the job tail (no settings bracket).
QByteArray CommandJobBytes(const QByteArray &command, const QString &user = {}, const QString &password = {});
// The plain job around body: the job head, the body and the job tail.
QByteArray PlainJobBytes(const QByteArray &body);

// Clicks the button, answers the confirmation message when one is given, and returns the job
// the spooler double took. Fails the test unless exactly one job went out and, with a
// confirmation, the last message is that text.
QByteArray sendAndTakeJob(TestContext &t, QAbstractButton *button, const QString &confirmation = {});

// The main window as the program loads it, on the test context's doubles, with one printer
// "Check Printer" and the product type chosen through the product popup by its caption, so the
// Settings menus are gated for it. MainForm points at it while it lives; the window registry
// is emptied when it goes.
class MainWindowUnderTest {
public:
    MainWindowUnderTest(TestContext &t, const QString &productCaption);
    ~MainWindowUnderTest();
    MainWindowUnderTest(const MainWindowUnderTest &) = delete;
    MainWindowUnderTest &operator=(const MainWindowUnderTest &) = delete;
    frmMain *operator->() const { return m_form.get(); }
    frmMain *get() const { return m_form.get(); }

private:
    TestContext &m_t;
    std::unique_ptr<frmMain> m_form;
};
