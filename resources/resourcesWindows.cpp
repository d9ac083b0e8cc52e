#include "resourcesWindows.h"

#include "windowRegistry.h"

void RegisterResourcesWindows()
{
}
