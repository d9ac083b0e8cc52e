// Every settings window, on a write that fails: the message names the file and says why, and
// the window keeps its file, caption, folder and unsaved state. And where the writer's first
// route cannot be taken (no /proc), the save goes the other way and writes the whole file.
#include "SettingsWindow.h"
#include "doubles.h"
#include "frmMain.h"
#include "tmpfs.h"
#include "windowLibraries.h"
#include "windowRegistry.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>

namespace {

struct Kept;

QString systemText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

class SaveFailures : public ::testing::Test {
protected:
    TestContext t;

    void SetUp() override
    {
        t.setPrinters({QStringLiteral("MICR-1")});
        t.state().ProductCode = 2;
        RegisterWindowLibraries();
        t.dialogs.acceptUnscriptedMessages = true;  // what a window's load may say
    }
    void TearDown() override { ClearWindowRegistry(); }

    // Each settings window the main window opens, by name.
    std::vector<std::pair<QString, std::unique_ptr<SettingsWindow>>> windows()
    {
        std::vector<std::pair<QString, std::unique_ptr<SettingsWindow>>> out;
        for (const frmMain::WindowItem &item : frmMain::WindowItems()) {
            const QString name = QLatin1String(item.window);
            if (std::any_of(out.begin(), out.end(), [&](const auto &w) { return w.first == name; }))
                continue;
            std::unique_ptr<QDialog> d(CreateWindow(name, t.ctx, nullptr));
            if (auto *w = qobject_cast<SettingsWindow *>(d.get())) {
                d.release();
                out.emplace_back(name, std::unique_ptr<SettingsWindow>(w));
            }
        }
        return out;
    }

    // The one message of the last command.
    MessageSpec onlyMessage()
    {
        const QList<MessageSpec> m = t.dialogs.messages();
        EXPECT_EQ(m.size(), 1);
        t.dialogs.log.clear();
        return m.value(0);
    }

    // Save, then Save As to saveAsTarget, both failing for reason: each told once, the window's
    // file kept.
    void saveAndSaveAsFail(SettingsWindow &w, const Kept &kept, const QString &saveAsTarget, const QString &reason);
};

struct Kept {
    QString file, caption, folder;
    QByteArray bytes;
};

Kept keptOf(TestContext &t, SettingsWindow &w)
{
    return {w.CurrentFile, w.windowTitle(), t.settings.get(t.state().FoldersSection, w.Tag, QString()),
            readFile(w.CurrentFile)};
}

// The window saved as path: what a failed save afterwards must keep.
Kept savedAs(TestContext &t, SettingsWindow &w, const QString &path)
{
    t.dialogs.log.clear();
    t.dialogs.answerSave(path);
    EXPECT_EQ(w.SaveSettingsAs(), SettingsWindow::SaveOutcome::Saved);
    const Kept kept = keptOf(t, w);
    EXPECT_FALSE(kept.bytes.isEmpty());
    t.dialogs.log.clear();
    return kept;
}

// The window after a failed save: the message names target and reason; file, caption, folder,
// old bytes and the unsaved state are as they were, and nothing is left at target.
void expectKept(TestContext &t, SettingsWindow &w, const Kept &kept, const MessageSpec &m, const QString &target,
                const QString &reason)
{
    EXPECT_EQ(m.text, QStringLiteral("The settings could not be saved to \"%1\".\n%2.")
                          .arg(QDir::toNativeSeparators(target), reason));
    EXPECT_EQ(m.icon, MsgIcon::Exclamation);
    EXPECT_EQ(w.CurrentFile, kept.file);
    EXPECT_EQ(w.windowTitle(), kept.caption);
    EXPECT_EQ(t.settings.get(t.state().FoldersSection, w.Tag, QString()), kept.folder);
    EXPECT_EQ(readFile(kept.file), kept.bytes);
    EXPECT_FALSE(w.FileSaved);
    if (target != kept.file) {
        EXPECT_FALSE(QFileInfo::exists(target));
    }
}

}  // namespace

void SaveFailures::saveAndSaveAsFail(SettingsWindow &w, const Kept &kept, const QString &saveAsTarget,
                                     const QString &reason)
{
    w.FileSaved = false;
    w.mnuFileSave->trigger();
    expectKept(t, w, kept, onlyMessage(), kept.file, reason);
    t.dialogs.answerSave(saveAsTarget);
    w.mnuFileSaveAs->trigger();
    expectKept(t, w, kept, onlyMessage(), saveAsTarget, reason);
}

TEST_F(SaveFailures, SaveAsToAReadOnlyFolderKeepsTheWindowsFile)
{
    ReadOnlyFolder locked;
    ASSERT_TRUE(locked.ok());
    // A read-only mount as root, a folder without write permission otherwise.
    const QString reason = systemText(SmallTmpfs::canMount() ? EROFS : EACCES);
    const auto all = windows();
    ASSERT_GE(all.size(), 14u);
    for (const auto &[name, w] : all) {
        SCOPED_TRACE(name.toStdString());
        t.dialogs.log.clear();
        const QString first = t.tempDir + QStringLiteral("/kept/") + name + QStringLiteral(".set");
        QDir().mkpath(t.tempDir + QStringLiteral("/kept"));
        t.dialogs.answerSave(first);
        ASSERT_EQ(w->SaveSettingsAs(), SettingsWindow::SaveOutcome::Saved);
        ASSERT_EQ(w->CurrentFile, first);
        const Kept kept = keptOf(t, *w);
        t.dialogs.log.clear();

        w->FileSaved = false;
        const QString target = locked.path() + QLatin1Char('/') + name + QStringLiteral(".set");
        t.dialogs.answerSave(target);
        w->mnuFileSaveAs->trigger();
        expectKept(t, *w, kept, onlyMessage(), target, reason);

        // The next dialog starts at the kept file; Save writes there.
        t.dialogs.answerSave(QString());
        w->mnuFileSaveAs->trigger();
        ASSERT_EQ(t.dialogs.log.size(), 1);
        EXPECT_EQ(t.dialogs.log.at(0).file.fileName, first);
        EXPECT_EQ(t.dialogs.log.at(0).file.directory, kept.folder);
        t.dialogs.log.clear();
        w->mnuFileSave->trigger();
        EXPECT_TRUE(t.dialogs.messages().isEmpty());
        EXPECT_TRUE(w->FileSaved);
        EXPECT_EQ(w->CurrentFile, first);
    }
    EXPECT_TRUE(t.dialogs.allAnswersUsed());
}

TEST_F(SaveFailures, SaveAndSaveAsOnAFullDiskSayWhyAndKeepTheOldFile)
{
    ZORV_REQUIRE_TMPFS(fs, 256);
    const QString full = systemText(ENOSPC);
    for (const auto &[name, w] : windows()) {
        SCOPED_TRACE(name.toStdString());
        const QString first = fs.path() + QLatin1Char('/') + name + QStringLiteral(".set");
        const Kept kept = savedAs(t, *w, first);

        ASSERT_TRUE(fs.fillLeaving(0));
        saveAndSaveAsFail(*w, kept, fs.path() + QStringLiteral("/second-") + name + QStringLiteral(".set"), full);
        fs.release();
        w->FileSaved = true;
    }
    EXPECT_TRUE(t.dialogs.allAnswersUsed());
}

TEST_F(SaveFailures, SaveOverAFileOnAReadOnlyMountNamesThePathOnceWithTheSystemsReason)
{
    ZORV_REQUIRE_TMPFS(fs, 1024);
    const QString reason = systemText(EROFS);
    for (const auto &[name, w] : windows()) {
        SCOPED_TRACE(name.toStdString());
        const QString file = fs.path() + QLatin1Char('/') + name + QStringLiteral(".set");
        const Kept kept = savedAs(t, *w, file);

        ASSERT_TRUE(fs.setReadOnly(true));
        saveAndSaveAsFail(*w, kept, file, reason);  // Save As onto the same file
        ASSERT_TRUE(fs.setReadOnly(false));
        w->FileSaved = true;
    }
    EXPECT_TRUE(t.dialogs.allAnswersUsed());
}

TEST_F(SaveFailures, WhereProcCannotBeUsedSaveAndSaveAsWriteTheWholeFileAndNoTemporary)
{
    const QString usual = t.tempDir + QStringLiteral("/usual"), noProc = t.tempDir + QStringLiteral("/no-proc");
    ASSERT_TRUE(QDir().mkpath(usual) && QDir().mkpath(noProc));
    QStringList names;
    for (const auto &[name, w] : windows()) {
        SCOPED_TRACE(name.toStdString());
        const QByteArray bytes = savedAs(t, *w, usual + QLatin1Char('/') + name + QStringLiteral(".set")).bytes;
        const QString target = noProc + QLatin1Char('/') + name + QStringLiteral(".set");
        const ScopedDescriptorFolder none(QFile::encodeName(t.tempDir) + "/proc/self/fd/");
        t.dialogs.answerSave(target);
        w->mnuFileSaveAs->trigger();
        EXPECT_TRUE(t.dialogs.messages().isEmpty());
        EXPECT_EQ(w->CurrentFile, target);
        EXPECT_EQ(readFile(target), bytes);
        ASSERT_TRUE(QFile::remove(target));
        w->FileSaved = false;
        w->mnuFileSave->trigger();
        EXPECT_TRUE(t.dialogs.messages().isEmpty());
        EXPECT_TRUE(w->FileSaved);
        EXPECT_EQ(readFile(target), bytes);
        t.dialogs.log.clear();
        names << name + QStringLiteral(".set");
    }
    names.sort();
    EXPECT_EQ(QDir(noProc).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name), names);
    EXPECT_TRUE(t.dialogs.allAnswersUsed());
}
