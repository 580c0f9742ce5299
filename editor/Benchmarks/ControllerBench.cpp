#include "CEngine.h"
#include "CScriptEngine.h"

#include <benchmark/benchmark.h>

// A control surface's fader move, from the MIDI driver's callback to the console's new level: the
// handler posts the message, the message thread runs the profile's "midiController" on the script
// thread, and the script sets the level through "dmx". One iteration is one message.
//
// The executer case moves executer 1.1's fader, bound to a cue list with one cue; the master case sets
// the grand master, for a comparison without the executer and list.

namespace
{
const char* const masterProfile =
    "function midiController (ch, number, value) { dmx.setMasterDimmer (value / 127); }";
const char* const executerProfile =
    "function midiController (ch, number, value) { dmx.setExecFader (1, number, value / 127); }";

// Sends fader values 0..127 round and round and waits for each to arrive, measured by level().
template <class Level>
void runFaderMoves (benchmark::State& state, CController& controller, Level&& level)
{
    auto* messages = juce::MessageManager::getInstance();
    int value = 0;
    for (auto _ : state)
    {
        value = (value + 1) % 128;
        const float expected = (float) value / 127.0f;
        controller.handleIncomingMidiMessage (nullptr, juce::MidiMessage::controllerEvent (1, 1, value));
        while (level() != expected)
            messages->runDispatchLoopUntil (0);
    }
    state.SetItemsProcessed (state.iterations());
}

CController* freshController (const char* code)
{
    CEngine::deleteInstance();
    CEngine::getInstance()->stopTimer();
    CScriptEngine::deleteInstance();
    auto* scripts = CScriptEngine::getInstance();
    scripts->addController ("Fader", code);
    return scripts->getController ("Fader");
}

void cleanUp()
{
    CScriptEngine::deleteInstance();
    CEngine::deleteInstance();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
}

void BM_ControllerFaderMoveToExecuter (benchmark::State& state)
{
    auto* controller = freshController (executerProfile);
    auto* engine = CEngine::getInstance();
    auto* list = new CCueList (1);
    engine->addCueList (list);
    list->addNewCue();
    auto executer = engine->getExecuter (1, 1);
    executer->setCueList (1);

    // The first move catches the fader (soft take-over) at the list's level.
    executer->setFaderValue (0.0f, false);
    list->setDimmer (0.0f);
    runFaderMoves (state, *controller, [list] { return list->getDimmer(); });
    cleanUp();
}
BENCHMARK (BM_ControllerFaderMoveToExecuter)->Unit (benchmark::kMicrosecond);

void BM_ControllerFaderMoveToMaster (benchmark::State& state)
{
    auto* controller = freshController (masterProfile);
    auto* engine = CEngine::getInstance();
    engine->setMaster (0.0f, false, nullptr);
    runFaderMoves (state, *controller, [engine] { return engine->getMaster(); });
    cleanUp();
}
BENCHMARK (BM_ControllerFaderMoveToMaster)->Unit (benchmark::kMicrosecond);
} // namespace
