#include "netlineWindows.h"

#include "windowRegistry.h"

void RegisterNetlineWindows()
{
}
