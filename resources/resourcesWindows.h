#pragma once
// Makes the windows of the resources library known to the main window (see windowRegistry.h).
void RegisterResourcesWindows();
