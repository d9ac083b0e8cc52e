// The Qt dialogs behind the dialog service, driven as a user would.
#include "dialogs.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Runs fn on the modal dialog that the next call opens.
void onNextModal(std::function<void(QWidget *)> fn)
{
    QTimer::singleShot(0, [fn = std::move(fn)] {
        QWidget *w = QApplication::activeModalWidget();
        if (!w) {
            ADD_FAILURE() << "no modal dialog";
            return;
        }
        fn(w);
    });
}

QStringList listedNames(QFileDialog *dlg)
{
    QStringList names;
    for (auto *view : dlg->findChildren<QAbstractItemView *>(QStringLiteral("listView"))) {
        const QModelIndex root = view->rootIndex();
        for (int i = 0; i < view->model()->rowCount(root); ++i)
            names << view->model()->index(i, 0, root).data().toString();
    }
    return names;
}

}  // namespace

TEST(QtDialogs, MessageShowsALoneCrAsALineBreakAndNoMarkup)
{
    QtDialogs dialogs;
    QString shown;
    Qt::TextFormat format = Qt::AutoText;
    onNextModal([&](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        ASSERT_NE(box, nullptr);
        shown = box->text();
        format = box->textFormat();
        box->button(QMessageBox::Ok)->click();
    });
    const MessageSpec spec{QStringLiteral("<b>Card</b> said:\rline two\r\nline three"), QStringLiteral("Notification"),
                           MsgIcon::Information, MsgButtons::Ok, MsgResult::Ok};
    EXPECT_EQ(dialogs.message(nullptr, spec), MsgResult::Ok);
    EXPECT_EQ(shown, QStringLiteral("<b>Card</b> said:\nline two\nline three"));
    EXPECT_EQ(format, Qt::PlainText);
}

// A line that fits on the screen keeps its own breaks: no word is left alone before one.
TEST(QtDialogs, MessageLinesThatFitAreNotBrokenAgain)
{
    QtDialogs dialogs;
    int lines = 0, linesUnbroken = 0, labelWidth = 0, longest = 0;
    onNextModal([&](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        ASSERT_NE(box, nullptr);
        auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        const int line = label->fontMetrics().lineSpacing();
        lines = label->heightForWidth(label->width()) / line;
        linesUnbroken = label->heightForWidth(100000) / line;
        labelWidth = label->width();
        for (const QString &l : box->text().split(QLatin1Char('\n')))
            longest = std::max(longest, label->fontMetrics().horizontalAdvance(l));
        // A picture of the box, written where ZORV_SCREENSHOT_DIR points, if set.
        if (const QString dir = qEnvironmentVariable("ZORV_SCREENSHOT_DIR"); !dir.isEmpty())
            box->grab().save(dir + QStringLiteral("/message.png"));
        box->button(QMessageBox::Ok)->click();
    });
    const MessageSpec spec{QStringLiteral("Prior to selecting the ADMIN password, review the important information on \n"
                                          "advanced security features located in your printer's documentation."),
                           QStringLiteral("Notification"), MsgIcon::Information, MsgButtons::Ok, MsgResult::Ok};
    EXPECT_EQ(dialogs.message(nullptr, spec), MsgResult::Ok);
    EXPECT_EQ(linesUnbroken, 2);
    EXPECT_EQ(lines, 2);
    EXPECT_GE(labelWidth, longest);

    // A line too long for the screen is still broken.
    int longLines = 0;
    onNextModal([&](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        ASSERT_NE(box, nullptr);
        auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        longLines = label->heightForWidth(label->width()) / label->fontMetrics().lineSpacing();
        EXPECT_LE(box->width(), box->screen()->availableGeometry().width());
        box->button(QMessageBox::Ok)->click();
    });
    QString tooLong;
    for (int i = 0; i < 40; ++i)
        tooLong += QStringLiteral("word%1 ").arg(i);
    tooLong += QStringLiteral("\nand a second line");
    EXPECT_EQ(dialogs.message(nullptr, {tooLong, QStringLiteral("Notification"), MsgIcon::Information, MsgButtons::Ok,
                                        MsgResult::Ok}),
              MsgResult::Ok);
    EXPECT_GE(longLines, 3);
}

// A command to type, on a line of its own indented by four spaces, is not broken beside a
// paragraph that is.
TEST(QtDialogs, AnIndentedCommandIsKeptWholeBesideLinesThatAreBroken)
{
    const QString command = QStringLiteral("    lpstat -h /tmp/zorv-spool.AbCdEf/run/cups.sock -W not-completed -o "
                                           "ZORV_Virtual_1");
    QString paragraph;
    for (int i = 0; i < 40; ++i)
        paragraph += QStringLiteral("word%1 ").arg(i);
    QtDialogs dialogs;
    int labelWidth = 0, commandWidth = 0;
    onNextModal([&](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        ASSERT_NE(box, nullptr);
        auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        labelWidth = label->width();
        commandWidth = label->fontMetrics().horizontalAdvance(command);
        box->button(QMessageBox::Ok)->click();
    });
    EXPECT_EQ(dialogs.message(nullptr, {paragraph + QStringLiteral("\n") + command + QStringLiteral("\nand after it"),
                                        QStringLiteral("Notification"), MsgIcon::Exclamation, MsgButtons::Ok,
                                        MsgResult::Ok}),
              MsgResult::Ok);
    EXPECT_GT(commandWidth, 0);
    EXPECT_GE(labelWidth, commandWidth);
}

TEST(QtDialogs, OpenForSeveralFilesGivesThemInOrderOrNothing)
{
    QTemporaryDir dir;
    for (const char *name : {"FONT.SFP", "b.sfp", "a.sfp", "notes.txt"}) {
        QFile f(dir.filePath(QLatin1String(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QtDialogs dialogs;
    const FileDialogSpec spec{QStringLiteral("Open File"), dir.path(), QString(),
                              QStringLiteral("Soft Fonts (*.sfp);;All Files (*)")};
    QStringList listed;
    onNextModal([&](QWidget *w) {
        auto *dlg = qobject_cast<QFileDialog *>(w);
        ASSERT_NE(dlg, nullptr);
        QTimer::singleShot(300, dlg, [&, dlg] {  // the folder is read in the background
            listed = listedNames(dlg);
            EXPECT_EQ(dlg->selectedNameFilter(), QStringLiteral("Soft Fonts (*.sfp)"));
            dlg->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("\"b.sfp\" \"a.sfp\""));
            QMetaObject::invokeMethod(dlg, "accept");
        });
    });
    EXPECT_EQ(dialogs.openFiles(nullptr, spec), QStringList({dir.filePath("b.sfp"), dir.filePath("a.sfp")}));
    listed.sort();
    EXPECT_EQ(listed, QStringList({"FONT.SFP", "a.sfp", "b.sfp"}));  // the filter ignores letter case

    onNextModal([](QWidget *w) { qobject_cast<QDialog *>(w)->reject(); });
    EXPECT_EQ(dialogs.openFiles(nullptr, spec), QStringList());
}

// A window shown again while its first nested show is on the stack, then destroyed: both end.
TEST(QtDialogs, NestedShowOfTheSameWindowTwiceEndsWhenTheWindowIsDestroyed)
{
    QtDialogs dialogs;
    auto *window = new QDialog;
    int innerReturned = 0;
    QTimer::singleShot(0, [&] {
        window->hide();  // as a step from it does
        QTimer::singleShot(0, [&] { delete window; });
        dialogs.showNested(window);
        ++innerReturned;
    });
    dialogs.showNested(window);
    EXPECT_EQ(innerReturned, 1);
}

// The application quitting ends every loop at once: nested shows of two windows return, and their
// windows close, instead of starting their loops again while the windows are visible.
TEST(QtDialogs, NestedShowsEndAndCloseWhenTheApplicationQuits)
{
    QtDialogs dialogs;
    QDialog outer, inner;
    bool innerReturned = false;
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        dialogs.showNested(&inner);
        innerReturned = true;
        EXPECT_FALSE(inner.isVisible());
    });
    dialogs.showNested(&outer);
    EXPECT_TRUE(innerReturned);
    EXPECT_FALSE(outer.isVisible());
    // The application's loop takes its quit back, for the tests that follow.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}
