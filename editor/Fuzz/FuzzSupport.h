#pragma once

#include "CDisplayChoice.h"
#include "CEngine.h"
#include "CJSONText.h"
#include "CMidiInputDevices.h"
#include "CMidiInputPort.h"
#include "CUTF8.h"
#include "ScratchFolder.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <cstdlib>

// What every harness needs once per process: a HOME of its own in a temporary folder of its own (the engine
// reads the per-user settings, which must never be the operator's), JUCE's message manager and the engine
// with its timer stopped, so that nothing runs but the harness.
namespace FuzzSupport
{
// A harness that builds views would otherwise draw on whatever X server DISPLAY names (or runs at ":0"),
// and die with it: every harness stays headless.
inline const bool headless = [] { CDisplayChoice::noDisplay(); return true; }();

// A broken property: stop here, so that the fuzzer keeps the input.
inline void require (bool condition)
{
    if (! condition)
        std::abort();
}

inline CEngine& engine()
{
    // Removed when the process ends, with the settings and files the inputs made.
    static const ScratchFolder scratch ("tavlo-fuzz", "home");
    require (scratch.isValid());

    // Never shut down: JUCE's shutdown at exit would run after statics it relies on are gone.
    static auto* juceInitialiser = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (juceInitialiser);
    static CEngine* instance = [] {
        // Headless, whatever display the harness was started on.
        require (headless && juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr);
        auto* e = CEngine::getInstance();
        e->stopTimer();
        return e;
    }();
    return *instance;
}

// The input as JSON, through the reader every outside JSON goes through; void when it refuses.
inline juce::var json (const uint8_t* data, size_t size)
{
    juce::var value;
    CJSONText::parse (data, size, value);
    return value;
}

// Virtual MIDI inputs only, so that a "midiInput" name in the input never reaches a device.
inline void useVirtualInputs()
{
    static const bool installed = [] {
        CMidiInputDevices::setHandler ({ [] { return juce::StringArray { "Fuzz MTC" }; },
                                         [] (const juce::String& name, juce::MidiInputCallback&)
                                         { return std::make_unique<CMidiInputPort> (name, nullptr); } });
        return true;
    }();
    juce::ignoreUnused (installed);
}

// Delivers everything posted to the message thread so far: a marker posted last runs after all of it.
inline void deliverPosted()
{
    bool delivered = false;
    juce::MessageManager::callAsync ([&delivered] { delivered = true; });
    while (! delivered)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
}

} // namespace FuzzSupport
