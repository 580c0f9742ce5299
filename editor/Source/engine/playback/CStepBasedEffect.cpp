/*
 * Builds steps of a step-based effect from the engine programmer's current changes.
 */
#include "CStepBasedEffect.h"

#include "CEngine.h"

bool CStepBasedEffect::addStep()
{
    auto& programmer = CEngine::getInstance()->getProgrammer();
    if (! programmer.hasModifiedFixtures())
        return false;

    auto* step = new CEffectStep();
    step->data.copyFrom (programmer.collectChanges());
    steps.add (step);
    return true;
}
