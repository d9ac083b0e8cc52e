#pragma once
// Every platform service's interface, and the bundle of them.
#include "clock.h"
#include "dialogs.h"
#include "helpviewer.h"
#include "pageprinter.h"
#include "printers.h"
#include "random.h"
#include "services.h"
#include "settingsstore.h"
#include "shell.h"
#include "spooler.h"
#include "tcp.h"
