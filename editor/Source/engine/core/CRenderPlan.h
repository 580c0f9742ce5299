#pragma once

#include <juce_core/juce_core.h>

#include <vector>

class CFixture;
class CParameterValue;

// The render tick's flat walk over every value of every patched fixture, in fixture order, with each
// fixture's place in the DMX image worked out beforehand. Walking it reaches each value straight from a
// contiguous list rather than through its fixture and the fixture's value list.
//
// Built on the message thread after every structural edit (fixtures added, removed, renumbered,
// repatched or rebuilt); each such edit makes it invalid under the render lock before anything it points
// at can go, and the tick walks the fixtures themselves until it is built again.
class CRenderPlan
{
public:
    struct Step
    {
        CParameterValue* value = nullptr; // null: the step only clears its fixture's footprint
        int offset = -1;                  // of the fixture's footprint in the image; -1 when not patched
        int length = 0;                   // of the footprint within the image
        bool clearsFootprint = false;     // the fixture's values leave bytes of its footprint unwritten
    };

    CRenderPlan() = default;

    // Message thread, under the render lock.
    void rebuild (CFixture* const* fixtures, int count);
    void invalidate() { valid = false; }
    bool isValid() const { return valid; }

    // Renders every step into the image, as CFixture::render does fixture by fixture. Render thread,
    // under the render lock, on a valid plan only. True while a change still runs.
    bool render (juce::uint8* image, juce::int64 nowMs, juce::uint64 cueListState);

private:
    std::vector<Step> steps;
    bool valid = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CRenderPlan)
};
