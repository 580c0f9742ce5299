#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The question asked before a profile or controller page is left while its editor holds text that the entry
// has not taken (the page's Save not pressed): save it to the entry, discard it, or stay on the page. It
// goes through a replaceable handler so that tests answer it; the console shows this box modally.
class CCodePageQuestion : public juce::AlertWindow
{
public:
    enum Answer { take, drop, stay };
    using Handler = std::function<Answer (const juce::String& entry)>;

    static constexpr const char* title = "Unsaved Text";
    static constexpr const char* takeButton = "Save";
    static constexpr const char* dropButton = "Discard";
    static constexpr const char* stayButton = "Stay";

    // The entry names what the text was typed for, such as: the controller "Surface".
    explicit CCodePageQuestion (const juce::String& entry);

    // Waits for the answer; a quit that ends the box's loop is an answer to stay.
    static Answer ask (const juce::String& entry);
    static juce::String describe (const juce::String& entry);
    // An empty handler restores the box.
    static void setHandler (Handler newHandler);

private:
    static Handler& handler();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CCodePageQuestion)
};
