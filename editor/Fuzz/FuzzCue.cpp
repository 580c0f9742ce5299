// A cue as a project stores it, then a whole cue list with its cues; the list lives in the engine as it
// does when a project loads.
#include "CCue.h"
#include "CCueList.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& engine = FuzzSupport::engine();
    const auto json = FuzzSupport::json (data, size);

    {
        CCue cue (1, 1, json);
        cue.toJSON();
        CCue copy (cue);
        copy.toJSON();
    }

    constexpr int listID = 1;
    engine.addCueList (new CCueList (listID));
    if (auto* list = engine.getCueList (listID).get())
    {
        list->fromJSON (json);
        list->toJSON();
        // A list read from a file must play without faults: through its cues and back.
        list->go();
        engine.tick (0);
        list->go();
        engine.tick (100000);
        list->off (true, false);
    }
    engine.removeCueList (listID);
    return 0;
}
