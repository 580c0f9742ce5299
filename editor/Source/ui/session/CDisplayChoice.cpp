#include "CDisplayChoice.h"

#include <cstdlib>
#include <cstring>

bool CDisplayChoice::isNamed()
{
    const char* name = std::getenv ("DISPLAY");
    return name != nullptr && *name != '\0' && std::strcmp (name, none) != 0;
}

void CDisplayChoice::onlyTheNamedDisplay()
{
    if (! isNamed())
        noDisplay();
}

void CDisplayChoice::noDisplay()
{
    // Also what child processes inherit: a tool started from here opens none either.
    setenv ("DISPLAY", none, 1);
}
