#pragma once

#include "CEngine.h"

// Holds the value edits made during its life back from the render, so that they all begin on the same
// render tick: one Go, release, programmer action or recall moves its fixtures together even while the
// render thread ticks between its edits. Nested batches join the outermost one.
class CChangeBatch
{
public:
    explicit CChangeBatch (CEngine& engineToHold = *CEngine::getInstance()) : engine (engineToHold)
    {
        engine.openChangeBatch();
    }
    ~CChangeBatch() { engine.closeChangeBatch(); }

private:
    CEngine& engine;

    JUCE_DECLARE_NON_COPYABLE (CChangeBatch)
};
