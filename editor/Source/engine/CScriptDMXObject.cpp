#include "CScriptDMXObject.h"

#include "CEngine.h"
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

    setMethod ("clear", [] (Args) -> juce::var { return CEngine::getInstance()->getProgrammer().clear(); });
}
