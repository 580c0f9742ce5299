/*
 * Keeps the render tick's steps in one vector: rebuild refills it from the fixtures and marks it
 * valid; render walks it in order, clearing footprints and letting each value write its bytes.
 */
#include "CRenderPlan.h"

#include "CFixture.h"
#include "CParameterValue.h"

#include <algorithm>

void CRenderPlan::rebuild (CFixture* const* fixtures, int count)
{
    steps.clear();
    for (int i = 0; i < count; ++i)
        if (fixtures[i] != nullptr)
            fixtures[i]->appendRenderSteps (steps);
    valid = true;
}

bool CRenderPlan::render (juce::uint8* image, juce::int64 nowMs, juce::uint64 cueListState)
{
    // Bound by memory latency along value, change list and changes: each step's chain is asked for in
    // stages, a few steps before it is rendered.
    constexpr size_t valueAhead = 8;
    constexpr size_t listAhead = 5;
    constexpr size_t changesAhead = 2;

    const size_t count = steps.size();
    const Step* const first = steps.data();
    bool running = false;

    for (size_t k = 0; k < count; ++k)
    {
        // Steps 0 to 7 never get stage 0 prefetched, steps 0 to 4 never get stage 1, and steps 0
        // to 1 never get stage 2.
        if (k + valueAhead < count && first[k + valueAhead].value != nullptr)
            first[k + valueAhead].value->prefetchForRender (0);
        if (k + listAhead < count && first[k + listAhead].value != nullptr)
            first[k + listAhead].value->prefetchForRender (1);
        if (k + changesAhead < count && first[k + changesAhead].value != nullptr)
            first[k + changesAhead].value->prefetchForRender (2);

        const Step& step = first[k];
        // An offset of -1 gives a null target: the clear is skipped, but the value is still asked
        // to write.
        juce::uint8* target = step.offset >= 0 ? image + step.offset : nullptr;
        if (step.clearsFootprint && target != nullptr)
            std::fill (target, target + step.length, (juce::uint8) 0);
        if (step.value != nullptr)
            running = step.value->writeDMX (target, step.length, nowMs, cueListState) || running;
    }
    return running;
}
