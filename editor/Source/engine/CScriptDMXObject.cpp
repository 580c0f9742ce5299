/*
 * Gives scripts a DMX object whose native methods act on the engine singleton: the master level,
 * blackout, switching all executers off, jumping to a cue and clearing the programmer. Methods
 * that take arguments return false without touching the engine when an argument is missing or
 * unreadable.
 */
#include "CScriptDMXObject.h"

#include "CEngine.h"
#include "JSONNumbers.h"

namespace
{
using Args = const juce::var::NativeFunctionArgs&;

std::optional<double> numberArgument (Args args, int index)
{
    // A missing argument yields an empty result rather than an error, and the caller turns that
    // into false.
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
} // namespace

CScriptDMXObject::CScriptDMXObject()
{
    setMethod ("setMasterDimmer", [] (Args args) -> juce::var
    {
        const auto level = numberArgument (args, 0);
        if (! level)
            return false;
        // Out-of-range levels are clamped, not refused: 1.7 becomes 1.0 and -0.2 becomes 0.0.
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

    // The cue at that 1-based place in the list, whatever its number, with the cues' own times.
    setMethod ("goToCue", [] (Args args) -> juce::var
    {
        const auto listID = intArgument (args, 0, 1, INT_MAX);
        const auto position = intArgument (args, 1, 1, INT_MAX);
        // If either argument failed to read, nothing is looked up.
        if (! listID || ! position)
            return false;
        auto list = CEngine::getInstance()->getCueList (*listID);
        // An unknown list id, or a position past the end, returns false; with 5 cues, position 6
        // fails.
        if (list == nullptr || *position > list->getNumCues())
            return false;
        // The place is 1-based and the index is 0-based, so position 3 becomes index 2.
        list->goToCueIndex (*position - 1, -1.0f);
        return true;
    });

    setMethod ("clear", [] (Args) -> juce::var { return CEngine::getInstance()->getProgrammer().clear(); });
}
