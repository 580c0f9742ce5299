#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// What the profile and controller pages ask the operator outside their own components: the file to
// export to and the messages about refused texts. Both go through replaceable handlers so that the pages
// run without a window in tests; the console uses the native chooser and message box.
class CCodePageDialogs
{
public:
    using SaveChooser = std::function<juce::File (const juce::String& title, const juce::File& folder,
                                                  const juce::String& pattern)>;
    using MessageHandler = std::function<void (const juce::String& title, const juce::String& message)>;

    // The chosen file, or a default File when cancelled. Waits for the operator.
    static juce::File chooseFileToSave (const juce::String& title, const juce::File& folder,
                                        const juce::String& pattern);
    static void showMessage (const juce::String& title, const juce::String& message);
    // The message as showMessage shows it: with the note of the RefusalNote in scope, if any.
    static juce::String withRefusalNote (const juce::String& message);

    // While one is in scope, every message shown ends with its text on a paragraph of its own: what a refusal
    // of the page's text stopped ("The show was not saved."). Message thread.
    class RefusalNote
    {
    public:
        explicit RefusalNote (const juce::String& text);
        ~RefusalNote();

    private:
        juce::String previous;

        JUCE_DECLARE_NON_COPYABLE (RefusalNote)
    };

    // Empty handlers restore the native dialogs.
    static void setSaveChooser (SaveChooser chooser);
    static void setMessageHandler (MessageHandler handler);

    // Writes the text as UTF-8 through a temporary file renamed over the target, so a failed write never
    // costs the file that was there. False when it could not be written. What the new file could not keep
    // of the old one (its owner or group) is shown as a message.
    static bool writeAtomically (const juce::File& file, const juce::String& text);

private:
    static SaveChooser& saveChooser();
    static MessageHandler& messageHandler();
    static juce::String& refusalNote();
};
