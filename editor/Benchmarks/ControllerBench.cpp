#include "CEngine.h"
#include "CScriptEngine.h"

#include <benchmark/benchmark.h>

// A control surface's fader move, from the MIDI driver's callback to the console's new level: the
// handler posts the message, the message thread runs the profile's "midiController" on the script
// thread, and the script sets the level through "dmx". One iteration is one message.

namespace
{
const char* const faderProfile =
    "function midiController (ch, number, value) { dmx.setMasterDimmer (value / 127); }";

void BM_ControllerFaderMoveToMaster (benchmark::State& state)
{
    CEngine::deleteInstance();
    auto* engine = CEngine::getInstance();
    engine->stopTimer();
    CScriptEngine::deleteInstance();
    auto* scripts = CScriptEngine::getInstance();
    scripts->addController ("Fader", faderProfile);
    auto* controller = scripts->getController ("Fader");
    auto* messages = juce::MessageManager::getInstance();

    int value = 0;
    for (auto _ : state)
    {
        value = (value + 1) % 128;
        const float expected = (float) value / 127.0f;
        controller->handleIncomingMidiMessage (nullptr, juce::MidiMessage::controllerEvent (1, 1, value));
        while (engine->getMaster() != expected)
            messages->runDispatchLoopUntil (0);
    }
    state.SetItemsProcessed (state.iterations());

    CScriptEngine::deleteInstance();
    CEngine::deleteInstance();
    messages->runDispatchLoopUntil (20);
}
BENCHMARK (BM_ControllerFaderMoveToMaster)->Unit (benchmark::kMicrosecond);
} // namespace
