/*
 * Builds the sACN output with keepAlive switched on.
 */
#include "CSACNInterface.h"

CSACNInterface::CSACNInterface()
{
    keepAlive = true;
}

CSACNInterface::~CSACNInterface() = default;

bool CSACNInterface::send (const juce::uint8*, int)
{
    return false;
}
