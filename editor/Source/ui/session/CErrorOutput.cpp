/*
 * Turns a text into prefixed lines on stderr, flushing it so they are out before the process ends.
 */
#include "CErrorOutput.h"

#include <cstdio>

juce::String CErrorOutput::format (const juce::String& lines)
{
    juce::StringArray each;
    // Blank lines are dropped, so an all-blank text writes nothing.
    for (const auto& line : juce::StringArray::fromLines (lines))
        if (line.isNotEmpty())
            each.add ("TavloDMX: " + line);
    return each.joinIntoString ("\n");
}

void CErrorOutput::say (const juce::String& lines)
{
    const auto text = format (lines);
    if (text.isNotEmpty())
        std::fprintf (stderr, "%s\n", text.toRawUTF8());
    std::fflush (stderr);
}
