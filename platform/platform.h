#pragma once
#include "clock.h"
#include "dialogs.h"
#include "helpviewer.h"
#include "pageprinter.h"
#include "printers.h"
#include "random.h"
#include "settingsstore.h"
#include "shell.h"
#include "spooler.h"

// The services the program uses of the system, one interface each.
// The app wires the real ones; tests wire doubles.
struct Platform {
    ISpooler *spooler = nullptr;
    IPrinterList *printers = nullptr;
    ISettingsStore *settings = nullptr;
    IDialogs *dialogs = nullptr;
    IPagePrinter *pagePrinter = nullptr;
    IHelpViewer *help = nullptr;
    IShell *shell = nullptr;
    IClock *clock = nullptr;
    IRandom *random = nullptr;
};
