#pragma once
// What the networked line's windows keep for the whole run (the main window makes a new window
// at every opening): ctx.run.get<NetlineRunState>().
#include <QString>

struct NetlineRunState {
    // The network services window.
    bool settingsSent = false;   // the card got settings not yet followed by "save"
    QString lastSetPassword;     // the new-password box's text at the last "Set"
    QString userNameCopy;        // the last non-empty text of the user-name box
    QString devicePasswordCopy;  // the last non-empty text of the device-password box
    bool enableCopy = false, disableCopy = false;  // the options at the last click on either

    // The settings wizard: true from the start page's load until a wizard window is cancelled or
    // closed; its client and that client's profile file.
    bool isFromWizard = false;
    QString clientName;
    QString profilePath;
};
