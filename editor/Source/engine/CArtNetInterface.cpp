/*
 * Asks for keep-alive sends, yet its send reports every packet as not sent.
 */
#include "CArtNetInterface.h"

CArtNetInterface::CArtNetInterface()
{
    keepAlive = true;
}

CArtNetInterface::~CArtNetInterface() = default;

bool CArtNetInterface::send (const juce::uint8*, int)
{
    return false;
}
