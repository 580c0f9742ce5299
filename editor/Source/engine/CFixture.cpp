/*
 * setPatch stores the numbers without range checks, the profile is looked up in the engine by id
 * on each call, and writeDMX leaves the image unchanged.
 */
#include "CFixture.h"

#include "CEngine.h"
#include "CProfile.h"

void CFixture::setPatch (int newUniverse, int newAddress)
{
    universe = newUniverse;
    address = newAddress;
}

juce::WeakReference<CProfile> CFixture::getProfile() const
{
    return CEngine::getInstance()->getProfile (profileID);
}

void CFixture::writeDMX (juce::uint8*, juce::int64) {}
