#pragma once
// Makes the windows of the security library known to the main window (see windowRegistry.h).
void RegisterSecurityWindows();
