#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// The console's modal OK/Cancel questions ("Load Cue?", "Delete cue?" ...). They go through one
// replaceable handler so that code which asks can run without a window: tests install a handler that
// answers, the console uses a modal message box without icon.
class CConfirmation
{
public:
    using Handler = std::function<bool (const juce::String& title, const juce::String& message)>;

    // Asks and waits for the answer on the message thread; true for OK.
    static bool ask (const juce::String& title, const juce::String& message);

    // Replaces the handler; an empty handler restores the modal message box.
    static void setHandler (Handler newHandler);

private:
    static Handler& handler();
};
