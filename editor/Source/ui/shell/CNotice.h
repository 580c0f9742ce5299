#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// Short notices to the operator ("Unable to load this project.", a failed save, the about box): an
// asynchronous message box, through a replaceable handler so that headless tests see them instead.
class CNotice
{
public:
    enum Kind { information, warning, plain };
    using Handler = std::function<void (Kind kind, const juce::String& title, const juce::String& message)>;

    static void show (Kind kind, const juce::String& title, const juce::String& message);
    // An empty handler restores the message box.
    static void setHandler (Handler newHandler);

private:
    static Handler& handler();
};
