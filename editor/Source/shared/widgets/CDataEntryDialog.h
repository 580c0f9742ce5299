#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The console's one-line text prompt ("Data Entry"): names, numbers and ids are asked through it.
class CDataEntryDialog : public juce::AlertWindow
{
public:
    using OKCallback = std::function<void (juce::String)>;
    using CancelCallback = std::function<void()>;

    CDataEntryDialog (const juce::String& message, const juce::String& label, const juce::String& initialText);

    // Shows a prompt modally and returns at once; the answer arrives through onOK or onCancel (which may
    // be empty). The dialog deletes itself when dismissed.
    static void show (const juce::String& message, const juce::String& label, const juce::String& initialText,
                      OKCallback onOK, CancelCallback onCancel);

    // Tests answer prompts through a handler of their own; an empty handler restores the real dialog.
    using Handler = std::function<void (const juce::String& message, const juce::String& label,
                                        const juce::String& initialText, OKCallback onOK, CancelCallback onCancel)>;
    static void setHandler (Handler newHandler);

private:
    static Handler& handler();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CDataEntryDialog)
};
