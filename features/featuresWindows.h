#pragma once
// Makes the windows of the print-feature library known to the main window (see windowRegistry.h).
void RegisterFeaturesWindows();
