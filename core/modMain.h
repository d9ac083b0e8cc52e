#pragma once
#include "appstate.h"

#include <functional>

// The characters allowed in administrator, user and verification passwords.
inline const QString PasswordCharsText = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ01234567890 ");

// Upper-cases each character on its own, so positions match the typed text.
QString UpperCaseEachChar(const QString &text);

// The command line as one text: the arguments joined by blanks.
QString JoinCommandLine(const QStringList &arguments);

// Sets the folder paths from the program folder. When the program folder is not
// writable, the folders the program writes move below writableBase.
void SetFolderPaths(AppState &s, const QString &appPath, const QString &writableBase = QString());

// Where the files the program writes go when the program folder cannot be written: the given
// per-user folder; empty while the program folder is writable.
QString WritableBaseFor(const QString &appPath, const QString &perUserFolder);

// Creates UserData, the default folder of the settings files that hold secrets, owner-only
// with any missing folder above it, and narrows one made with wider rights. Returns an empty
// text on success, else what failed.
[[nodiscard]] QString PrepareUserDataFolder(const AppState &s);

// The fixed strings that start-up sets after the main window's load.
void SetFixedStrings(AppState &s);

// Applies "-ROPSF" found in the command line to the three output toggles.
void ApplyRedirectSwitch(AppState &s, const QString &typedCommandLine);

// The program's start-up sequence. createMainForm creates and loads the main window and
// returns false when the load ended the program; afterMainForm runs once the shared state
// is complete (the main window shows the toggles then).
struct MainHooks {
    std::function<bool(AppContext &)> createMainForm;
    std::function<void(AppContext &)> afterStartUp;
};
bool Main(AppContext &ctx, const QStringList &arguments, const QString &appPath, const MainHooks &hooks,
          const QString &writableBase = QString());
