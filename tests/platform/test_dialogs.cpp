// The Qt dialogs behind the dialog service, driven as a user would.
#include "dialogs.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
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
