#pragma once
// The services the program uses of the system, one interface each, bundled. The app wires the
// real ones; tests wire doubles. Only declared here: a file that calls a service includes its
// header (spooler.h, dialogs.h, ...), or platform.h for all of them.
class IClock;
class IDialogs;
class IHelpViewer;
class IPagePrinter;
class IPrinterList;
class IRandom;
class ISettingsStore;
class IShell;
class ISpooler;
class ITcpFactory;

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
    ITcpFactory *tcp = nullptr;  // each owner creates its own client
};
