/*
 * Runs start-up: it records the typed command line in upper case, builds the fixed texts, lets a
 * hook create the main window, then sets folder paths, fixed strings, the web address and the
 * crypt table, applies the redirect switch and calls a second hook. UpperCaseEachChar keeps every
 * character in its place, so a position found in s.CommandLine also points into the typed text,
 * which ApplyRedirectSwitch relies on. A false from the window hook stops the sequence before any
 * path or string is set.
 */
#include "modMain.h"

#include "files.h"
#include "modConstants.h"
#include "modUtilCrypt.h"
#include "settingsstore.h"

#include <QDir>
#include <QFileInfo>

QString UpperCaseEachChar(const QString &text)
{
    QString out = text;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out.at(i);
        if (c.isSurrogate())
            continue;
        const char32_t u = QChar::toUpper(c.unicode());
        if (u <= 0xFFFF)
            out[i] = QChar(char16_t(u));
    }
    return out;
}

QString JoinCommandLine(const QStringList &arguments) { return arguments.join(QLatin1Char(' ')); }

void SetFolderPaths(AppState &s, const QString &appPath, const QString &writableBase)
{
    QString base = QDir::fromNativeSeparators(appPath);
    // Trailing slashes are dropped, but a lone "/" is kept: "/opt/app//" becomes "/opt/app".
    while (base.size() > 1 && base.endsWith(QLatin1Char('/')))
        base.chop(1);
    // Without a writable base, the folders the program writes stay below the program folder.
    QString writable = base;
    if (!writableBase.isEmpty()) {
        writable = QDir::fromNativeSeparators(writableBase);
        while (writable.size() > 1 && writable.endsWith(QLatin1Char('/')))
            writable.chop(1);
    }
    s.AppPath = base;
    s.AppDataDir = base + QStringLiteral("/AppData/");
    s.UserDataDir = writable + QStringLiteral("/UserData");
    s.HelpDir = base + QStringLiteral("/HelpData/");
    s.ZorvDataDir = base + QStringLiteral("/ZORVdata/");
    s.FontDataDir = base + QStringLiteral("/FontData/");
    s.OutputDir = writable + QStringLiteral("/output");
    s.BinaryTempFile = writable + QStringLiteral("/~binary.tmp");
}

QString WritableBaseFor(const QString &appPath, const QString &perUserFolder)
{
    return QFileInfo(appPath).isWritable() ? QString() : perUserFolder;
}

QString PrepareUserDataFolder(const AppState &s) { return MakeOwnerOnlyFolder(s.UserDataDir); }

void SetFixedStrings(AppState &s)
{
    s.PatternSampleExt = QStringLiteral(".zmf");
    s.PasswordChars = PasswordCharsText;
    s.AdminUser = QStringLiteral("ADMIN");
    s.AdminPassword.clear();
    s.InvalidFileChars = QStringLiteral("/*?<>|\"");
    s.FoldersSection = QStringLiteral("Folders Last");
}

void ApplyRedirectSwitch(AppState &s, const QString &typedCommandLine)
{
    const qsizetype pos = s.CommandLine.indexOf(QLatin1String("-ROPSF"));
    if (pos < 0)
        return;
    // pos + 3 skips "-RO"; for "app -ROPSF" pos is 4 and the letters are "PSF", so all three
    // toggles go on.
    const QString letters = typedCommandLine.mid(pos + 3, 3);
    s.RedirectOutput[RedirectPrinter] = letters.contains(QLatin1Char('P'));
    s.RedirectOutput[RedirectScreen] = letters.contains(QLatin1Char('S'));
    s.RedirectOutput[RedirectFile] = letters.contains(QLatin1Char('F'));
}

bool Main(AppContext &ctx, const QStringList &arguments, const QString &appPath, const MainHooks &hooks,
          const QString &writableBase)
{
    AppState &s = ctx.state;
    const QString typed = JoinCommandLine(arguments);
    s.CommandLine = UpperCaseEachChar(typed);
    InitConstants(s);
    if (hooks.createMainForm && !hooks.createMainForm(ctx))
        return false;
    SetFolderPaths(s, appPath, writableBase);
    SetFixedStrings(s);
    // Without a settings store, WebURL keeps its earlier value.
    if (ctx.platform.settings)
        s.WebURL = ctx.platform.settings->get(QStringLiteral("Deployment"), QStringLiteral("WebURL"));
    InitCryptTable();
    ApplyRedirectSwitch(s, typed);
    if (hooks.afterStartUp)
        hooks.afterStartUp(ctx);
    return true;
}
