// The data-capture fonts window driven headlessly on a font folder the tests write: the font
// list, switching fields, the flags, files and "Create Metrics".
#include "dataCapture.h"
#include "doubles.h"
#include "frmDataCapture.h"
#include "windowtest.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

using namespace datacapture;

// Exercises a frmDataCapture window on a font folder SetUp fills with small templates whose lines
// are a marker and two placeholders. This lets the bytes Create Metrics writes be predicted
// exactly with fixtureEntry and le32. The tests check the font list built from the .pfm files and
// each field keeping its own font and four flags while another field is shown. They also cover
// .dcf files saved, reopened and refused, and the metrics file's header, size field and entries.
// PrintTo is declared so that gtest can print CaptureSettings when an equality check fails.
void PrintTo(const CaptureSettings &s, std::ostream *os);  // test_dataCapture.cpp

namespace {

// The first list entry, also stored as the font of every field with no font, as the saved file
// shows.
const QString NoFontEntry = QStringLiteral("(no font selected)");

// A template of the fixture: its marker, then the two placeholders.
QByteArray fixtureTemplate(const QByteArray &marker)
{
    // The marker lets the expected entry name which template was used. Create Metrics replaces the
    // two placeholders, as fixtureEntry's output shows.
    return "<" + marker + ">" + NamePlaceholder + "|" + CodePlaceholder + "\n";
}

// The entry that template becomes.
QByteArray fixtureEntry(const QByteArray &marker, const char *windowsFont, const char *code = "%m0000T")
{
    QByteArray name(windowsFont);
    // The name is padded with zero bytes to 29 bytes; "Zorv - Date" has 11, so 18 zero bytes
    // follow. The default code is the one a field without any flag gets.
    name.append(29 - name.size(), '\0');
    return "<" + marker + ">" + name + "|" + code + "\n";
}

// Create Metrics fills the size placeholder. The expected size is this header's length plus the
// entries' length, as the metrics test computes.
const QByteArray Header = QByteArray("HEAD") + SizePlaceholder + "END\n";

// A size field's bytes, least significant first.
QByteArray le32(quint32 v)
{
    // Least significant byte first, so 0x01020304 gives the bytes 04 03 02 01.
    QByteArray out;
    for (int i = 0; i < 4; ++i)
        out += char(uchar(v >> (8 * i)));
    return out;
}

// fonts is joined to file names with no separator added, so every path built from it relies on
// FontDataDir ending in one.
class DataCaptureWindow : public ::testing::Test {
protected:
    TestContext t;
    std::unique_ptr<Loaded<frmDataCapture>> w;
    QString fonts;  // the font folder

    void SetUp() override
    {
        fonts = t.state().FontDataDir;
        // A header, the default in upper case in both forms, fonts in both forms, one that must not
        // print, one with an upper-case extension, a file that is no font, names a ".dcf" cannot keep.
        const QList<QPair<const char *, QByteArray>> files = {
            {"header.bin", Header},
            {"DEFAULT.PFM", fixtureTemplate("default pfm")},
            {"Default.met", fixtureTemplate("default met")},
            {"Alpha.pfm", fixtureTemplate("alpha pfm")},
            {"Alpha.met", fixtureTemplate("alpha met")},
            {"beta.PFM", fixtureTemplate("beta pfm")},
            {"beta.met", fixtureTemplate("beta met")},
            {"!early.pfm", fixtureTemplate("early pfm")},
            {"!early.met", fixtureTemplate("early met")},
            {"Msg (no print).pfm", fixtureTemplate("msg pfm")},
            {"Msg (no print).met", fixtureTemplate("msg met")},
            {"readme.txt", "not a font"},
            {"Comma, Font.pfm", fixtureTemplate("comma")},
            {"Quote \"Font\".pfm", fixtureTemplate("quote")},
        };
        // An ASSERT in SetUp stops the setup at the first failed write, and the test body does not
        // run.
        for (const auto &[name, bytes] : files)
            ASSERT_TRUE(writeFile(fonts + QLatin1String(name), bytes));
        // The metrics target defaults into the user data folder, and several tests count the files
        // there.
        ASSERT_TRUE(QDir().mkpath(t.state().UserDataDir));
    }
    // Unlike the audit window, no printer or login is set, because this window sends no job.
    void open(int productCode = 2)
    {
        t.state().ProductCode = qint16(productCode);
        w = std::make_unique<Loaded<frmDataCapture>>(t.ctx);
    }
    void TearDown() override
    {
        if (w)
            w->FileSaved = true;  // no save question when the fixture ends
    }
    QStringList listEntries() const
    {
        QStringList out;
        for (int i = 0; i < w->cboPrinterFontName->count(); ++i)
            out << w->cboPrinterFontName->itemText(i);
        return out;
    }
    // The order matches the flags array of each field; Audit and Invisible checked give {true,
    // false, false, true}.
    QList<QCheckBox *> boxes() const { return {w->chkAudit, w->chkZORVmark, w->chkSeal, w->chkInvisible}; }
    // A click, not a setChecked, so the window's switch handlers run as they would for a user.
    void showField(int i) { w->optField[size_t(i)]->click(); }
    // An empty initializer means all four boxes unchecked.
    void expectBoxes(bool enabled, std::array<bool, 4> checked)
    {
        for (int j = 0; j < 4; ++j) {
            EXPECT_EQ(boxes()[j]->isEnabled(), enabled) << j;
            EXPECT_EQ(boxes()[j]->isChecked(), checked[size_t(j)]) << j;
        }
    }
    // "Create Metrics" answered with this target; returns the message shown, if any.
    std::optional<MessageSpec> createMetrics(const QString &target)
    {
        const qsizetype before = t.dialogs.messages().size();
        t.dialogs.answerSave(target);
        // A cancelled save dialog shows no message, so Ok is queued only when a target is given;
        // otherwise allAnswersUsed() would fail.
        if (!target.isEmpty())
            t.dialogs.answerMessage(MsgResult::Ok);
        w->cmdCreatePCM->click();
        const QList<MessageSpec> m = t.dialogs.messages();
        // Only a message added by this click counts. A count that did not grow means nothing was
        // shown.
        return m.size() > before ? std::optional<MessageSpec>(m.last()) : std::nullopt;
    }
};

}  // namespace

TEST_F(DataCaptureWindow, LoadsWithTheFontListUnderEveryProductType)
{
    // Only .pfm files are listed, the extension matched in any case, and the default template is
    // left out. The list is ordered without regard to case, since beta comes before Msg.
    for (int code = 0; code <= 5; ++code) {
        SCOPED_TRACE(code);
        open(code);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Data Capture Fonts"));
        EXPECT_EQ(t.state().HelpTopic, QStringLiteral("3"));
        EXPECT_EQ(w->mnuHelp->isEnabled(), code != 0 && code != 4);
        EXPECT_EQ(listEntries(), QStringList({NoFontEntry, "!early", "Alpha", "beta", "Msg (no print)"}));
        EXPECT_EQ(w->cboPrinterFontName->currentText(), NoFontEntry);
        EXPECT_TRUE(w->optField[0]->isChecked());
        EXPECT_EQ(w->fraSettings->title(), QStringLiteral("Settings for Check Date"));
        EXPECT_EQ(w->txtWindowsFontName->text(), QStringLiteral("Zorv - Date"));
        expectBoxes(false, {});
        EXPECT_FALSE(w->cbxWizard->isChecked());
        EXPECT_TRUE(w->FileSaved);
        // A fresh window's settings equal NewCaptureSettings built from its list.
        EXPECT_EQ(w->Settings(), NewCaptureSettings(listEntries()));
        w.reset();
    }
    open();
    // No Print, no "Update Printer"; the File menu as the window has it.
    EXPECT_EQ(w->cmdDownload, nullptr);
    EXPECT_EQ(w->mnuFilePrint, nullptr);
    QStringList items;
    for (QAction *a : w->mnuFile->actions())
        items << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(items, QStringList({"&New", "&Open", "-", "&Save", "Save &As...", "-", "E&xit"}));
    // Each radio button carries its field's caption from Fields in the same order.
    for (int i = 0; i < FieldCount; ++i)
        EXPECT_EQ(w->optField[size_t(i)]->text(), QLatin1String(Fields[size_t(i)].caption));
}

TEST_F(DataCaptureWindow, FontChoiceGatesTheAttributeBoxes)
{
    open();
    choose(w->cboPrinterFontName, QStringLiteral("Alpha"));
    // Choosing a font enables the four boxes unchecked and marks the window unsaved.
    expectBoxes(true, {});
    EXPECT_FALSE(w->FileSaved);
    w->chkAudit->click();
    w->chkInvisible->click();
    EXPECT_EQ(w->Settings().flags[0], (std::array<bool, 4>{true, false, false, true}));
    EXPECT_EQ(w->Settings().fonts[0], QStringLiteral("Alpha"));

    // Back to no font: the boxes clear, store "0" and are disabled.
    w->FileSaved = true;
    choose(w->cboPrinterFontName, NoFontEntry);
    expectBoxes(false, {});
    EXPECT_EQ(w->Settings().flags[0], (std::array<bool, 4>{}));
    EXPECT_EQ(w->Settings().fonts[0], NoFontEntry);
    EXPECT_FALSE(w->FileSaved);

    // A box click alone marks unsaved; the legacy box never does.
    choose(w->cboPrinterFontName, QStringLiteral("beta"));
    w->FileSaved = true;
    w->chkSeal->click();
    EXPECT_FALSE(w->FileSaved);
    w->FileSaved = true;
    w->cbxWizard->click();
    // The legacy box changes Settings().legacyDriver but leaves the saved flag alone.
    EXPECT_TRUE(w->FileSaved);
    EXPECT_TRUE(w->Settings().legacyDriver);
    EXPECT_TRUE(t.dialogs.messages().isEmpty());
}

TEST_F(DataCaptureWindow, SwitchingFieldsShowsEachFieldAndRunsTheHandlersOnRealChanges)
{
    open();
    choose(w->cboPrinterFontName, QStringLiteral("Alpha"));
    w->chkZORVmark->click();
    // Field 2 shows its own values: no font, so its boxes are disabled and clear.
    showField(2);
    EXPECT_EQ(w->CurrentField(), 2);
    EXPECT_EQ(w->fraSettings->title(), QStringLiteral("Settings for Convenience Amount"));
    EXPECT_EQ(w->txtWindowsFontName->text(), QStringLiteral("Zorv - Amount"));
    EXPECT_EQ(w->cboPrinterFontName->currentText(), NoFontEntry);
    expectBoxes(false, {});
    // Field 0 kept its values while field 2 was shown.
    EXPECT_EQ(w->Settings().fonts[0], QStringLiteral("Alpha"));
    EXPECT_EQ(w->Settings().flags[0], (std::array<bool, 4>{false, true, false, false}));
    EXPECT_EQ(w->Settings().fonts[2], NoFontEntry);

    // Saved, then shown again: the list and a box change, so the window is unsaved although
    // nothing was chosen.
    const QString file = t.tempDir + QStringLiteral("/switch.dcf");
    t.dialogs.answerSave(file);
    w->mnuFileSaveAs_Click();
    ASSERT_TRUE(w->FileSaved);
    showField(0);
    // Showing field 0 again restores Alpha and its one box, which counts as a change.
    EXPECT_EQ(w->cboPrinterFontName->currentText(), QStringLiteral("Alpha"));
    expectBoxes(true, {false, true, false, false});
    EXPECT_FALSE(w->FileSaved);

    // Between two fields with the same values nothing changes, so nothing is marked.
    showField(5);
    w->FileSaved = true;
    // Fields 5 and 6 both have no font and no flags, so the switch changes no control.
    showField(6);
    EXPECT_TRUE(w->FileSaved);
    EXPECT_EQ(w->txtWindowsFontName->text(), QStringLiteral("Zorv - Account Number"));

    // The unload then asks the save question.
    showField(0);
    // Field 0 differs from field 6, so switching back marks unsaved again and the close asks; No
    // is queued for that.
    t.dialogs.answerMessage(MsgResult::No);
    w->show();
    w->close();
    ASSERT_EQ(t.dialogs.messages().size(), 1);
    EXPECT_EQ(t.dialogs.messages().at(0).text, QStringLiteral("Do you want to save changes to Data Capture Settings?"));
    EXPECT_EQ(t.dialogs.messages().at(0).buttons, MsgButtons::YesNo);
}

TEST_F(DataCaptureWindow, NoPrintFontWarnsOnChoiceAndEachTimeItsFieldIsShown)
{
    open();
    showField(1);
    // The warning comes as the font is chosen, so its answer is queued first.
    t.dialogs.answerMessage(MsgResult::Ok);
    choose(w->cboPrinterFontName, QStringLiteral("Msg (no print)"));
    ASSERT_EQ(t.dialogs.messages().size(), 1);
    const MessageSpec m = t.dialogs.messages().at(0);
    EXPECT_EQ(m.text, QStringLiteral("The Zorv - Messaging font was designed for Audit / ZORVmark use only.\n"
                                     "The data / text printed in this font will NOT appear on the printed document.\n"
                                     "Use caution when selecting this font for the Date, Payee or Amount fields."));
    EXPECT_EQ(m.title, QStringLiteral("Notification"));
    EXPECT_EQ(m.icon, MsgIcon::None);
    EXPECT_EQ(m.buttons, MsgButtons::Ok);
    // The no-print font still enables the boxes.
    expectBoxes(true, {});

    // Leaving the field raises no warning, but showing it again does, once per real change.
    showField(3);
    EXPECT_EQ(t.dialogs.messages().size(), 1);
    t.dialogs.answerMessage(MsgResult::Ok);
    showField(1);
    EXPECT_EQ(t.dialogs.messages().size(), 2);
    showField(1);  // already shown: nothing changes, no warning
    EXPECT_EQ(t.dialogs.messages().size(), 2);
    EXPECT_TRUE(t.dialogs.allAnswersUsed());
}

TEST_F(DataCaptureWindow, SaveWritesTheSixtyTwoLinesAndOpenRestoresThem)
{
    open();
    choose(w->cboPrinterFontName, QStringLiteral("beta"));
    w->chkAudit->click();
    w->chkSeal->click();
    showField(9);
    choose(w->cboPrinterFontName, QStringLiteral("!early"));
    w->chkInvisible->click();
    w->cbxWizard->click();
    const CaptureSettings saved = w->Settings();

    const QString file = t.tempDir + QStringLiteral("/fields.dcf");
    t.dialogs.answerSave(file);
    w->mnuFileSave_Click();
    EXPECT_EQ(t.dialogs.log.last().file.title, QStringLiteral("Save File"));
    EXPECT_TRUE(t.dialogs.log.last().file.filter.startsWith(QStringLiteral("Data Capture Fonts (*.dcf)")));
    EXPECT_TRUE(w->FileSaved);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Data Capture Fonts - fields.dcf"));
    // One tag line, six lines per field (caption, font, four flags), then the legacy line. Ten
    // fields give 1 + 60 + 1 = 62 lines.
    QByteArray want = "[ZORVZDC,v2.0]\r\n";
    for (int k = 0; k < FieldCount; ++k) {
        want += "\"" + QByteArray(Fields[size_t(k)].caption) + "\"\r\n";
        want += "\"" + saved.fonts[size_t(k)].toLatin1() + "\"\r\n";
        for (bool f : saved.flags[size_t(k)])
            want += f ? "\"1\"\r\n" : "\"0\"\r\n";
    }
    // The last line is "1" because the legacy box was clicked.
    want += "\"1\"\r\n";
    EXPECT_EQ(readFile(file), want);
    EXPECT_EQ(readFile(file).count("\r\n"), 62);
    // Field 0 holds beta with Audit and Seal, written as 1, 0, 1, 0.
    EXPECT_TRUE(want.contains("\"Check Date\"\r\n\"beta\"\r\n\"1\"\r\n\"0\"\r\n\"1\"\r\n\"0\"\r\n"));
    EXPECT_TRUE(want.contains("\"Payee Name\"\r\n\"(no font selected)\"\r\n"));

    // New: every field without font, untitled; Save then asks for a name.
    w->mnuFileNew_Click();
    // The save left nothing pending, so New asks no question.
    EXPECT_EQ(w->Settings(), NewCaptureSettings(listEntries()));
    EXPECT_TRUE(w->CurrentFile.isEmpty());
    EXPECT_EQ(w->CurrentField(), 0);
    EXPECT_TRUE(w->optField[0]->isChecked());
    // An empty answer cancels the dialog that Save raises for an untitled window.
    t.dialogs.answerSave(QString());
    w->mnuFileSave_Click();
    EXPECT_EQ(t.dialogs.log.last().kind, QStringLiteral("save"));

    // Open in a fresh window ends clean, on field 0.
    w.reset();
    open();
    // The window is on field 4 before Open, and Open must return it to field 0.
    showField(4);
    t.dialogs.answerOpen(file);
    w->mnuFileOpen_Click();
    EXPECT_EQ(w->Settings(), saved);
    EXPECT_TRUE(w->FileSaved);
    EXPECT_EQ(w->CurrentFile, file);
    EXPECT_EQ(w->CurrentField(), 0);
    EXPECT_TRUE(w->optField[0]->isChecked());
    EXPECT_EQ(w->cboPrinterFontName->currentText(), QStringLiteral("beta"));
    expectBoxes(true, {true, false, true, false});
    EXPECT_TRUE(w->cbxWizard->isChecked());
    // The opened file's folder, with a trailing slash, is remembered under "Data Capture".
    EXPECT_EQ(t.settings.get(t.state().FoldersSection, QStringLiteral("Data Capture"), QString()),
              t.tempDir + QLatin1Char('/'));
    EXPECT_TRUE(t.dialogs.allAnswersUsed());
}

TEST_F(DataCaptureWindow, OpenAsksItsOwnQuestionAndRefusesWhatItCannotRead)
{
    open();
    choose(w->cboPrinterFontName, QStringLiteral("Alpha"));
    w->chkAudit->click();
    const QString good = t.tempDir + QStringLiteral("/good.dcf");
    t.dialogs.answerSave(good);
    w->mnuFileSaveAs_Click();
    const QByteArray goodBytes = readFile(good);
    showField(7);
    choose(w->cboPrinterFontName, QStringLiteral("beta"));
    // A valid file is saved, then field 7 gets beta. The window is unsaved with settings unlike
    // the file, and every refusal must keep them.
    const CaptureSettings before = w->Settings();

    // A valid file followed by 17 MiB is refused with the path named, not the wrong-file text.
    QByteArray huge = goodBytes;
    huge.append(17 * 1024 * 1024, 'x');
    // Since 131 is odd, the 4096 bytes cycle through every value sixteen times.
    QByteArray binary;
    for (int i = 0; i < 4096; ++i)
        binary += char((i * 131) & 0xff);
    // The sixty-line cut has as many lines as a file without its legacy line (see other.dcf
    // below), so only its contents make it wrong.
    QByteArray taggedLines = "[ZORVZDC,v2.0]\r\n";
    for (int i = 0; i < 200; ++i)
        taggedLines += "\"line " + QByteArray::number(i) + "\"\r\n";
    struct Case {
        const char *what;
        QByteArray bytes;
        bool folder;
        bool wrongFile;  // the wrong-file message, else an error naming the file
    };
    const Case cases[] = {
        {"empty", QByteArray(), false, true},
        {"binary", binary, false, true},
        {"wrong tag", QByteArray(goodBytes).replace("[ZORVZDC,v2.0]", "[ZORVZDC,v1.0]"), false, true},
        {"truncated", goodBytes.left(goodBytes.size() / 2), false, true},
        {"tag and garbage", "[ZORVZDC,v2.0]\r\n\x01\x02\xff garbage\r\n", false, true},
        {"tag and sixty lines of anything", taggedLines.first(taggedLines.indexOf("\"line 60\"")), false, true},
        {"tag and many lines of anything", taggedLines, false, true},
        {"huge", huge, false, false},
        {"folder", QByteArray(), true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = t.tempDir + QStringLiteral("/bad-") + QString::number(&c - cases) + QStringLiteral(".dcf");
        if (c.folder)
            ASSERT_TRUE(QDir().mkpath(path));
        else
            ASSERT_TRUE(writeFile(path, c.bytes));
        t.dialogs.log.clear();
        t.dialogs.answerMessage(MsgResult::No);  // the save question
        t.dialogs.answerOpen(path);
        t.dialogs.answerMessage(MsgResult::Ok);
        w->mnuFileOpen_Click();
        const QList<MessageSpec> m = t.dialogs.messages();
        ASSERT_EQ(m.size(), 2);
        EXPECT_EQ(m.at(0).text, QStringLiteral("Do you want to save changes to Data Capture Fonts?"));
        // Open asks with Yes, No and Cancel and a text of its own, unlike the Yes/No question on
        // close.
        EXPECT_EQ(m.at(0).buttons, MsgButtons::YesNoCancel);
        EXPECT_EQ(m.at(1).title, QStringLiteral("Data Capture Fonts"));
        if (c.wrongFile)
            EXPECT_EQ(m.at(1).text, QStringLiteral("Incorrect file type or file contains corrupt information."));
        else
            EXPECT_TRUE(m.at(1).text.contains(QDir::toNativeSeparators(path))) << m.at(1).text.toStdString();
        EXPECT_EQ(w->Settings(), before);
        // The shown field and its list are unchanged after each refusal.
        EXPECT_EQ(w->CurrentField(), 7);
        EXPECT_EQ(w->cboPrinterFontName->currentText(), QStringLiteral("beta"));
        EXPECT_EQ(w->CurrentFile, good);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Data Capture Fonts - good.dcf"));
        EXPECT_FALSE(w->FileSaved);
        EXPECT_TRUE(t.dialogs.allAnswersUsed());
    }

    // A file written with another font folder: unknown fonts read as no font, without flags.
    QByteArray other = goodBytes;
    // A font not in this folder's list is read as no font, and its Audit flag is dropped with it.
    other.replace("\"Alpha\"", "\"Gone Font\"");
    other.chop(QByteArray("\"0\"\r\n").size());  // and no legacy line
    const QString otherPath = t.tempDir + QStringLiteral("/other.dcf");
    ASSERT_TRUE(writeFile(otherPath, other));
    t.dialogs.answerMessage(MsgResult::No);
    // OpenSettingsFile is called directly, and No answers the save question for the changes still
    // pending.
    ASSERT_TRUE(w->OpenSettingsFile(otherPath));
    EXPECT_EQ(w->Settings(), NewCaptureSettings(listEntries()));
    EXPECT_TRUE(w->FileSaved);
}

TEST_F(DataCaptureWindow, CreateMetricsWritesTheFileByteForByte)
{
    open();
    choose(w->cboPrinterFontName, QStringLiteral("Alpha"));
    w->chkAudit->click();
    w->chkZORVmark->click();  // 768 + 5
    showField(1);
    choose(w->cboPrinterFontName, QStringLiteral("beta"));
    w->chkSeal->click();  // 1024 + 3
    showField(2);
    choose(w->cboPrinterFontName, QStringLiteral("Alpha"));  // no flag
    showField(8);
    choose(w->cboPrinterFontName, QStringLiteral("!early"));
    w->chkInvisible->click();  // 4096 + 12

    const QString target = t.state().UserDataDir + QStringLiteral("/ZORV.pcm");
    std::optional<MessageSpec> m = createMetrics(target);
    // The save dialog is second to last in the log, with the message last.
    const ScriptedDialogs::Record dlg = t.dialogs.log.at(t.dialogs.log.size() - 2);
    EXPECT_EQ(dlg.kind, QStringLiteral("save"));
    EXPECT_EQ(dlg.file.title, QStringLiteral("Save File"));
    EXPECT_EQ(dlg.file.fileName, target);
    EXPECT_EQ(dlg.file.directory, t.state().UserDataDir);
    EXPECT_EQ(dlg.file.filter, QStringLiteral("Printer Cartridge Metrics (*.pcm);;All Files (*)"));
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->text, QStringLiteral("The Printer Metrics file has been created.\n\n") + target +
                           QStringLiteral("\n\nPlease see Help for installation information."));
    EXPECT_EQ(m->title, QStringLiteral("Notification"));
    EXPECT_EQ(m->icon, MsgIcon::Information);

    // One entry per field, each built from its chosen template. A field without a font takes the
    // default template and the code with no flags.
    QByteArray entries = fixtureEntry("alpha pfm", "Zorv - Date", "%m0773T") +
                         fixtureEntry("beta pfm", "Zorv - Amount", "%m1027T") +
                         fixtureEntry("alpha pfm", "Zorv - Payee") + fixtureEntry("default pfm", "Zorv - Custom 1") +
                         fixtureEntry("default pfm", "Zorv - Custom 2") + fixtureEntry("default pfm", "Zorv - Custom 3") +
                         fixtureEntry("default pfm", "Zorv - Account Number") +
                         fixtureEntry("default pfm", "Zorv - Bank Number") +
                         fixtureEntry("early pfm", "Zorv - Check Number", "%m4108T") +
                         fixtureEntry("default pfm", "Zorv - Transaction Number");
    // The size covers the header and all the entries.
    const quint32 size = quint32(Header.size() + entries.size());
    QByteArray want = "HEAD" + le32(size) + "END\n" + entries;
    EXPECT_EQ(readFile(target), want);
    EXPECT_EQ(w->MetricsTarget(), target);

    // With the legacy box the ".met" templates are taken, found without regard to case; the
    // font list is still the ".pfm" one. A read-only target is replaced too.
    ASSERT_TRUE(QFile::setPermissions(target, QFileDevice::ReadOwner));
    w->cbxWizard->click();
    m = createMetrics(target);
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->icon, MsgIcon::Information) << m->text.toStdString();
    // Only the markers change, from the .pfm templates to the .met ones; the size stays the same.
    entries.replace(" pfm>", " met>");
    want = "HEAD" + le32(size) + "END\n" + entries;
    EXPECT_EQ(readFile(target), want);
    // The list still holds the five entries from the .pfm files.
    EXPECT_EQ(listEntries().size(), 5);

    // The dialog offers the default target again, whatever was chosen before; a typed name
    // keeps its own ending.
    const QString elsewhere = t.tempDir + QStringLiteral("/metrics");
    m = createMetrics(elsewhere);
    // The dialog offered the default target even though the last target was elsewhere.
    EXPECT_EQ(t.dialogs.log.at(t.dialogs.log.size() - 2).file.fileName, target);
    EXPECT_TRUE(QFileInfo(elsewhere).isFile());
    EXPECT_TRUE(m->text.contains(elsewhere));

    // Cancel: nothing written, nothing shown.
    const qsizetype files = QDir(t.state().UserDataDir).entryList(QDir::Files).size();
    EXPECT_FALSE(createMetrics(QString()).has_value());
    EXPECT_EQ(QDir(t.state().UserDataDir).entryList(QDir::Files).size(), files);
    EXPECT_TRUE(t.dialogs.allAnswersUsed());
    // Nothing of this marks the window unsaved or changes its file.
    EXPECT_TRUE(w->CurrentFile.isEmpty());
}

TEST_F(DataCaptureWindow, CreateMetricsFailuresAreToldAndKeepTheOldTarget)
{
    open();
    const QString target = t.state().UserDataDir + QStringLiteral("/ZORV.pcm");
    ASSERT_TRUE(writeFile(target, "old metrics"));
    struct Case {
        const char *what;
        std::function<void()> arrange;
        const char *named;  // in the message
        const char *reason;
    };
    // Each case breaks one input, and the message must name the target, the faulty file and the
    // reason. The old target's bytes must stay.
    const Case cases[] = {
        {"missing template", [&] { QFile::remove(fonts + QStringLiteral("beta.met")); }, "beta.met", "does not exist"},
        {"empty template", [&] { writeFile(fonts + QStringLiteral("beta.met"), ""); }, "beta.met", "is empty"},
        {"huge template",
         [&] { writeFile(fonts + QStringLiteral("beta.met"), QByteArray(MaxTemplateSize + 1, 'x')); }, "beta.met",
         "too large"},
        {"missing header", [&] { QFile::remove(fonts + QStringLiteral("header.bin")); }, "header.bin", "does not exist"},
        {"empty header", [&] { writeFile(fonts + QStringLiteral("header.bin"), ""); }, "header.bin", "is empty"},
        {"header is a folder",
         [&] {
             QFile::remove(fonts + QStringLiteral("header.bin"));
             QDir().mkpath(fonts + QStringLiteral("header.bin"));
         },
         "header.bin", "does not exist"},
    };
    // Beta with the legacy box on makes beta.met the template read.
    choose(w->cboPrinterFontName, QStringLiteral("beta"));
    w->cbxWizard->click();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        const std::optional<MessageSpec> m = createMetrics(target);
        ASSERT_TRUE(m.has_value());
        EXPECT_EQ(m->icon, MsgIcon::Exclamation);
        EXPECT_TRUE(m->text.contains(target)) << m->text.toStdString();
        EXPECT_TRUE(m->text.contains(QLatin1String(c.named))) << m->text.toStdString();
        EXPECT_TRUE(m->text.contains(QLatin1String(c.reason))) << m->text.toStdString();
        EXPECT_EQ(readFile(target), QByteArray("old metrics"));
        // beta.met is restored after every case so that each beta fault stands alone. header.bin
        // is not restored, as each header case sets it anew.
        ASSERT_TRUE(writeFile(fonts + QStringLiteral("beta.met"), fixtureTemplate("beta met")));
    }

    // A target that cannot be written: the message names it; nothing is left beside it.
    QDir(fonts + QStringLiteral("header.bin")).removeRecursively();
    ASSERT_TRUE(writeFile(fonts + QStringLiteral("header.bin"), Header));
    const QString folder = t.state().UserDataDir + QStringLiteral("/taken.pcm");
    ASSERT_TRUE(QDir().mkpath(folder));
    // The target path is a folder, so the write must fail.
    const std::optional<MessageSpec> m = createMetrics(folder);
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->icon, MsgIcon::Exclamation);
    EXPECT_TRUE(m->text.contains(folder)) << m->text.toStdString();
    EXPECT_EQ(QDir(t.state().UserDataDir).entryList(QDir::Files), QStringList{QStringLiteral("ZORV.pcm")});
    EXPECT_TRUE(t.dialogs.allAnswersUsed());
}

TEST_F(DataCaptureWindow, WithoutAnyFontFileTheWindowStaysUsable)
{
    QDir(fonts).removeRecursively();
    ASSERT_TRUE(writeFile(fonts + QStringLiteral("header.bin"), Header));
    open();
    // With no font file the list has no entry at all, not even the no-font one.
    EXPECT_EQ(w->cboPrinterFontName->count(), 0);
    expectBoxes(false, {});
    showField(3);
    expectBoxes(false, {});
    EXPECT_TRUE(w->FileSaved);
    const std::optional<MessageSpec> m = createMetrics(t.state().UserDataDir + QStringLiteral("/ZORV.pcm"));
    ASSERT_TRUE(m.has_value());
    // Create Metrics fails, naming default.pfm, and writes no target.
    EXPECT_TRUE(m->text.contains(QStringLiteral("default.pfm"))) << m->text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(t.state().UserDataDir + QStringLiteral("/ZORV.pcm")));

    // Its files save and read back.
    const QString file = t.tempDir + QStringLiteral("/empty.dcf");
    t.dialogs.answerSave(file);
    w->mnuFileSaveAs_Click();
    // The font line is written empty because the list has no entry to store.
    EXPECT_TRUE(readFile(file).startsWith("[ZORVZDC,v2.0]\r\n\"Check Date\"\r\n\"\"\r\n\"0\"\r\n"));
    t.dialogs.answerOpen(file);
    w->mnuFileOpen_Click();
    EXPECT_TRUE(w->FileSaved);
    EXPECT_EQ(w->CurrentFile, file);
}

TEST_F(DataCaptureWindow, LegacyBoxAloneClosesWithoutAQuestion)
{
    open();
    w->show();
    w->cbxWizard->click();
    w->close();
    EXPECT_FALSE(w->isVisible());
    // The legacy box alone never marks the window unsaved, so close() hides it without asking.
    EXPECT_TRUE(t.dialogs.messages().isEmpty());
}

// A picture of the window; written where ZORV_SCREENSHOT_DIR points, if set.
TEST_F(DataCaptureWindow, Screenshot)
{
    open();
    choose(w->cboPrinterFontName, QStringLiteral("Alpha"));
    w->chkAudit->click();
    w->show();
    const QPixmap shot = w->grab();
    // The window is 408 by 342 plus whatever height the menu bar takes on this platform.
    EXPECT_EQ(shot.size(), QSize(408, 342 + w->menuBar->height()));
    const QString dir = qEnvironmentVariable("ZORV_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        shot.save(dir + QStringLiteral("/frmDataCapture.png"));
}
