#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// The "Open Project..." and "Save Project..." dialogs, through a replaceable handler so that tests choose
// a file. An empty result means the operator cancelled.
class CProjectFileChooser
{
public:
    using Handler = std::function<juce::File (bool forSaving, const juce::File& startFolder)>;

    static juce::File choose (bool forSaving, const juce::File& startFolder);
    static void setHandler (Handler newHandler);

private:
    static Handler& handler();
};
