/*
 * Helpers for tests that drive the main window. They select combo entries and type into line edits
 * as a user would, build the job bytes a test expects the spooler to receive, and click a button
 * and take the one job it spooled. MainWindowUnderTest loads frmMain against the test context,
 * picks a product type through the popup, and unregisters the form and windows again when
 * destroyed.
 */
#include "windowtest.h"

#include "doubles.h"
#include "frmMain.h"
#include "windowRegistry.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

void choose(QComboBox *list, int index)
{
    list->setCurrentIndex(index);
    // setCurrentIndex alone does not emit activated, which Qt emits only for user choices, so it
    // is emitted here to reach the handlers tied to it.
    Q_EMIT list->activated(index);
}

void choose(QComboBox *list, const QString &caption)
{
    const int k = list->findText(caption, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (k < 0) {
        // A missing caption fails the test but does not stop it; nothing is chosen.
        ADD_FAILURE() << list->objectName().toStdString() << " has no entry \"" << caption.toStdString() << '"';
        return;
    }
    choose(list, k);
}

void type(QLineEdit *box, const QString &text)
{
    // Selecting first makes the typed text replace what the box held.
    box->selectAll();
    QTest::keyClicks(box, text);
}

QByteArray E(const char *text)
{
    // Lets expected bytes be written with '~' for the escape byte 0x1B.
    return QByteArray(text).replace('~', '\x1b');
}

namespace {
// Head, login (when user is given), inner, logout, tail.
QByteArray framedJob(const QByteArray &inner, const QString &user, const QString &password)
{
    if (user.isEmpty())
        return JobHead + inner + JobTail;
    const QByteArray u = user.toLatin1(), p = password.toLatin1();
    // Each value is prefixed by its byte count and 'W': user "ab" gives "~%u" "2W" "ab".
    const QByteArray login = E("~%u") + QByteArray::number(u.size()) + 'W' + u + E("~%p") +
                             QByteArray::number(p.size()) + 'W' + p + E("~%u1S");
    return JobHead + login + inner + E("~%u0S") + JobTail;
}
}  // namespace

QByteArray SettingsJobBytes(const QByteArray &body, const QString &user, const QString &password)
{
    return framedJob(E("~%v1D") + body + E("~%v0D"), user, password);
}

QByteArray CommandJobBytes(const QByteArray &command, const QString &user, const QString &password)
{
    return framedJob(command, user, password);
}

QByteArray PlainJobBytes(const QByteArray &body) { return framedJob(body, {}, {}); }

QByteArray sendAndTakeJob(TestContext &t, QAbstractButton *button, const QString &confirmation)
{
    if (!confirmation.isEmpty())
        t.dialogs.answerMessage(MsgResult::Ok);
    const qsizetype before = t.spooler.jobs.size();
    button->click();
    EXPECT_EQ(t.spooler.jobs.size(), before + 1);
    if (!confirmation.isEmpty()) {
        const QStringList texts = t.dialogs.messageTexts();
        EXPECT_EQ(texts.isEmpty() ? QString() : texts.last(), confirmation);
    }
    // An empty array when the click did not add exactly one job.
    return t.spooler.jobs.size() == before + 1 ? t.spooler.jobs.last().data : QByteArray();
}

MainWindowUnderTest::MainWindowUnderTest(TestContext &t, const QString &productCaption) : m_t(t)
{
    t.printers.add(QStringLiteral("Check Printer"), QStringLiteral("socket://10.0.0.9"), QStringLiteral("PCL"), true);
    m_form = std::make_unique<frmMain>(t.ctx);
    t.state().MainForm = m_form.get();
    // A no-op, so nothing the form does can end the test program.
    m_form->endProgram = [] {};
    if (!m_form->Form_Load()) {
        ADD_FAILURE() << "the main window did not load";
        return;
    }
    const int item = int(frmMain::ProductCaptions().indexOf(productCaption));
    if (item < 0) {
        ADD_FAILURE() << "no product type \"" << productCaption.toStdString() << '"';
        return;
    }
    frmMain *form = m_form.get();
    // Replaces the popup menu with one that triggers the chosen product's action at once.
    form->runPopup = [form, item](QMenu *, const QPoint &) {
        QAction *a = form->mnuProductList[size_t(item)];
        a->trigger();
        return a;
    };
    form->txtProduct_Click();
    // Cleared so tests see only the messages their own steps raise.
    t.dialogs.log.clear();
}

MainWindowUnderTest::~MainWindowUnderTest()
{
    // Cleared before the form is destroyed, so the context holds no pointer to it.
    m_t.state().MainForm = nullptr;
    ClearWindowRegistry();
}
