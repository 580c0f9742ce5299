#pragma once

#include <juce_core/juce_core.h>

// A script object of the test's own: "probe.take (value)" keeps what a script hands it.
class ScriptProbe : public juce::DynamicObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<ScriptProbe>;

    ScriptProbe()
    {
        setMethod ("take", [this] (const juce::var::NativeFunctionArgs& args)
        {
            taken.add (args.numArguments > 0 ? args.arguments[0] : juce::var());
            return juce::var();
        });
    }

    juce::StringArray texts() const
    {
        juce::StringArray result;
        for (auto& value : taken)
            result.add (value.toString());
        return result;
    }

    juce::var last() const { return taken.isEmpty() ? juce::var() : taken.getLast(); }

    juce::Array<juce::var> taken;
};
