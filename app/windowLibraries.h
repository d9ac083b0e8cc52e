#pragma once
// Every window library registers its windows under their names, for the main window to open.
#include "featuresWindows.h"
#include "netlineWindows.h"
#include "resourcesWindows.h"
#include "securityWindows.h"

inline void RegisterWindowLibraries()
{
    RegisterSecurityWindows();
    RegisterFeaturesWindows();
    RegisterResourcesWindows();
    RegisterNetlineWindows();
}
