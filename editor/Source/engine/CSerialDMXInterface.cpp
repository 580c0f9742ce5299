/*
 * Builds the serial DMX output with keepAlive switched off.
 */
#include "CSerialDMXInterface.h"

CSerialDMXInterface::CSerialDMXInterface()
{
    keepAlive = false;
}

CSerialDMXInterface::~CSerialDMXInterface() = default;

bool CSerialDMXInterface::send (const juce::uint8*, int)
{
    return false;
}
