#include "CScriptDMXObject.h"

#include "CEngine.h"
#include "CScriptThread.h"
#include "JSONNumbers.h"

namespace
{
using Args = const juce::var::NativeFunctionArgs&;

std::optional<double> numberArgument (Args args, int index)
{
    if (index >= args.numArguments)
        return std::nullopt;
    return JSONNumbers::readDouble (args.arguments[index]);
}

std::optional<int> intArgument (Args args, int index, int minValue, int maxValue)
{
    if (index >= args.numArguments)
        return std::nullopt;
    return JSONNumbers::readIntInRange (args.arguments[index], minValue, maxValue);
}

// The executer named by (page, index) at the given argument position, or null.
CExecuter* executerArgument (Args args, int firstIndex)
{
    const auto page = intArgument (args, firstIndex, 0, numExecuterPages);
    const auto index = intArgument (args, firstIndex + 1, 1, numExecutersPerPage);
    if (! page || ! index)
        return nullptr;
    return CEngine::getInstance()->getExecuter (*page, *index).get();
}

// Runs the action on the sequence whose id is the first argument; false when there is none.
template <class Action>
juce::var withSequence (Args args, Action&& action)
{
    const auto sequenceID = intArgument (args, 0, 1, INT_MAX);
    if (! sequenceID)
        return false;
    auto sequence = CEngine::getInstance()->getSequence (*sequenceID);
    if (sequence == nullptr)
        return false;
    action (*sequence);
    return true;
}
} // namespace

CScriptDMXObject::CScriptDMXObject()
{
    setMethod ("setMasterDimmer", [] (Args args) -> juce::var
    {
        const auto level = numberArgument (args, 0);
        if (! level)
            return false;
        CEngine::getInstance()->setMaster ((float) juce::jlimit (0.0, 1.0, *level), true, nullptr);
        return true;
    });

    setMethod ("toggleBlackOut", [] (Args) -> juce::var
    {
        CEngine::getInstance()->toggleBlackout();
        return true;
    });

    setMethod ("turnOffAllExecuters", [] (Args) -> juce::var
    {
        CEngine::getInstance()->allOff();
        return true;
    });

    setMethod ("isBlackOut", [] (Args) -> juce::var { return CEngine::getInstance()->isBlackout(); });

    // One programmer clear stage per call.
    setMethod ("clear", [] (Args) -> juce::var { return CEngine::getInstance()->getProgrammer().clear(); });

    setMethod ("playSequence", [] (Args args) { return withSequence (args, [] (CSequence& s) { s.play(); }); });
    setMethod ("pauseSequence", [] (Args args) { return withSequence (args, [] (CSequence& s) { s.pause(); }); });
    setMethod ("stopSequence", [] (Args args) { return withSequence (args, [] (CSequence& s) { s.stop(); }); });

    // Soft take-over: the move counts once it comes within reach of the fader's current value.
    setMethod ("setExecFader", [] (Args args) -> juce::var
    {
        auto* executer = executerArgument (args, 0);
        const auto value = numberArgument (args, 2);
        if (executer == nullptr || ! value)
            return false;
        executer->setFaderValue (JSONNumbers::readFloat (args.arguments[2], 0.0f), true);
        return true;
    });

    setMethod ("getExecFader", [] (Args args) -> juce::var
    {
        auto* executer = executerArgument (args, 0);
        return executer != nullptr ? executer->getFaderValue() : 0.0f;
    });

    // 0: nothing assigned (or no such executer), 2: its cue list has a current cue, 1: otherwise.
    setMethod ("getExecStatus", [] (Args args) -> juce::var
    {
        auto* executer = executerArgument (args, 0);
        if (executer == nullptr || executer->getControlMode() == 0)
            return 0;
        auto list = executer->getCueList();
        return list != nullptr && list->getCurrentCue() != nullptr ? 2 : 1;
    });

    // Buttons 1 to 3; down defaults to true, false releases.
    setMethod ("pressExecButton", [] (Args args) -> juce::var
    {
        auto* executer = executerArgument (args, 0);
        const auto button = intArgument (args, 2, 1, 3);
        if (executer == nullptr || ! button)
            return false;
        const bool down = args.numArguments > 3 ? static_cast<bool> (args.arguments[3]) : true;
        if (down)
            executer->buttonDown (*button - 1);
        else
            executer->buttonUp (*button - 1);
        return true;
    });

    // The cue at that 1-based place in the list, whatever its number, with the cues' own times.
    setMethod ("goToCue", [] (Args args) -> juce::var
    {
        const auto listID = intArgument (args, 0, 1, INT_MAX);
        const auto position = intArgument (args, 1, 1, INT_MAX);
        if (! listID || ! position)
            return false;
        auto list = CEngine::getInstance()->getCueList (*listID);
        if (list == nullptr || *position > list->getNumCues())
            return false;
        list->goToCueIndex (*position - 1, -1.0f);
        return true;
    });

    // The show belongs to the message thread (JUCE's change broadcasters insist on it), and that thread
    // waits while a script runs: every function runs there.
    auto& functions = getProperties();
    for (int i = 0; i < functions.size(); ++i)
    {
        auto* value = functions.getVarPointerAt (i);
        if (value == nullptr || ! value->isMethod())
            continue;
        const auto function = value->getNativeFunction();
        *value = juce::var (juce::var::NativeFunction ([function] (Args args)
        {
            juce::var result;
            CScriptThread::callOnCaller ([&] { result = function (args); });
            return result;
        }));
    }
}
