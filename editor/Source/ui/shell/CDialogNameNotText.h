#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <string>

// The system's file dialog (JUCE's chooser on Linux runs zenity or kdialog) may answer with a name whose bytes
// are not UTF-8 text, which no juce::File can name: JUCE then hands over no file and keeps the bytes, and this
// takes them, so that the console refuses the name as it refuses such a name on its command line.
class CDialogNameNotText
{
public:
    // Forgets a name an earlier dialog left, before a dialog is shown.
    static void forget();
    // The bytes of the name the last dialog answered with, when they are not text.
    static std::optional<std::string> take();
    // The refusal of that name as the command line words it, with its bytes shown; empty when the last dialog
    // answered with text or nothing.
    static juce::String takeRefusal();

private:
    CDialogNameNotText() = delete;
};
