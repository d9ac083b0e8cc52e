#pragma once
#include "printers.h"
#include "runstate.h"
#include "services.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <array>

class frmMain;

// The program's shared state: what every window reads by name.
struct AppState {
    // Start-up and command line
    QString CommandLine;  // the arguments, upper-cased character by character
    frmMain *MainForm = nullptr;

    // Folders and fixed strings
    QString AppPath, AppDataDir, UserDataDir, HelpDir, ZorvDataDir, FontDataDir, OutputDir, BinaryTempFile;
    QString PatternSampleExt, WebURL;
    QString PasswordChars, AdminUser, AdminPassword, InvalidFileChars, FoldersSection;

    // Fixed characters, and the framing texts (jobs take their frames from modConstants.h)
    QByteArray CR, LF, CRLF, ESC;
    QString NoChange;
    QByteArray JobHeader, JobTrailer, SettingsOpen, SettingsClose;
    QStringList NetworkServicesEnableCommands, NetworkServicesDisableCommands;

    // The job being built
    QByteArray CommandBuffer;

    // Selection
    QList<PrinterInfo> Printers;  // the system's printer list, in the system's order
    qint16 PrinterIndex = 0;
    QString PrinterPort;
    qint16 ProductCode = 0;
    bool UseLogin = false;
    QList<QPair<QString, QString>> SavedProductTypes;
    bool ProductTypesChanged = false;
    QString ProductTypeSection;
    // Entries 1 to 8: the printer index behind each output of an automatic switch, -1 for none
    // (the load fills them only with the manufacturing keyword).
    std::array<qint16, 9> SwitchPrinter{-1, -1, -1, -1, -1, -1, -1, -1, -1};
    qint16 TestPrinterIndex = 0;

    // Redirect Output toggles: printer, screen, file
    std::array<bool, 3> RedirectOutput{true, false, false};

    QString HelpTopic;
    QString FontID, MacroID, DataID;
};

enum RedirectToggle { RedirectPrinter = 0, RedirectScreen = 1, RedirectFile = 2 };

// State and services together; every window and routine works through one of these.
struct AppContext {
    AppState state;
    Platform platform;
    RunState run;  // what libraries keep for the whole run (runstate.h)
};

inline const QString AppTitle = QStringLiteral("ZORV Printer Utility");
inline constexpr int VersionMajor = 3, VersionMinor = 3, VersionRevision = 17;
QString VersionText();  // "3.3.17"
