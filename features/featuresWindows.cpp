#include "featuresWindows.h"

#include "windowRegistry.h"

void RegisterFeaturesWindows()
{
}
