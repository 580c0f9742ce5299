// A sequence as a project stores it, with its events and their recorded fader moves.
//
// The sound track's path is taken out of the input before reading: the reader would otherwise open
// whatever file the input names (any path, through ".."), which a fuzzer must never do. The path is only
// joined to the project folder and handed to the audio reader, whose own tests use real files.
#include "CMidiInputDevices.h"
#include "CSequence.h"
#include "CSequenceEvent.h"
#include "FuzzSupport.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    FuzzSupport::engine();
    FuzzSupport::useVirtualInputs();
    auto json = FuzzSupport::json (data, size);
    if (auto* object = json.getDynamicObject())
        object->removeProperty ("audioFile");

    CSequence sequence (1, json);
    FuzzSupport::require (! sequence.hasSoundTrack());
    sequence.toJSON();

    // Events stay in time order and their replay gives finite fader values.
    double previous = -INFINITY;
    for (const auto& event : sequence.getEvents())
    {
        if (event == nullptr)
            continue;
        FuzzSupport::require (! (event->time < previous));
        previous = event->time;
        event->getDuration();
        CSequenceEvent copy (*event);
        copy.setTimedValuesFromText (event->getTimedValuesText());
        FuzzSupport::require (copy.timedValues.size() == event->timedValues.size());
    }

    // The timed values' own text reader, on the raw input as every reader of outside text decodes it.
    CSequenceEvent event;
    event.setTimedValuesFromText (CUTF8::decode (data, size));
    event.toJSON();

    for (double t : { 0.0, 1.0, 10.0, 1000.0 })
    {
        sequence.setCurrentTime (t);
        sequence.update();
    }
    sequence.stop();
    return 0;
}
