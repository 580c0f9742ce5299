#pragma once

#include <juce_core/juce_core.h>

// What the console says on its error output when it ends without a window to say it in (a stop request, a
// display that went away): each line begins with "TavloDMX: ", and the lines are out before the process may
// end.
class CErrorOutput
{
public:
    // Each line of the text, as one line of the error output; nothing for an empty text.
    static void say (const juce::String& lines);
    // The text as say writes it (without the last line break), for a line written later by other means.
    static juce::String format (const juce::String& lines);

private:
    CErrorOutput() = delete;
};
