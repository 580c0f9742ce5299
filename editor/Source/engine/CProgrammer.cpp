/*
 * Turns the programmer's modified-fixture ids into fixture references, copying the ids under the
 * array's lock first.
 */
#include "CProgrammer.h"

#include "CEngine.h"

juce::Array<juce::WeakReference<CFixture>> CProgrammer::getModifiedFixtures() const
{
    juce::Array<int> ids;
    {
        const juce::ScopedLock sl (modifiedFixtures.getLock());
        ids.addArray (modifiedFixtures);
    }
    return CEngine::getInstance()->getFixturesByIDs (ids);
}
