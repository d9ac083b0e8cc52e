#pragma once
// Makes the windows of the networked-line library known to the main window (see windowRegistry.h).
void RegisterNetlineWindows();
