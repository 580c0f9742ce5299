/*
 * Maps a word to its Kind by its position in the word table and keeps the text only for other,
 * while known kinds hand back shared static strings.
 */
#include "CSourceWord.h"

namespace
{
// In Kind order, up to other.
const char* const knownWords[] = { "", "programmer", "cue", "preset", "effect" };
} // namespace

CSourceWord::CSourceWord (const juce::String& word)
{
    // An empty word matches the first entry and becomes none; any word found in no entry becomes
    // other and keeps its text.
    for (int k = 0; k < (int) std::size (knownWords); ++k)
    {
        if (word == knownWords[k])
        {
            kind = (Kind) k;
            return;
        }
    }
    kind = other;
    text = word;
}

const juce::String& CSourceWord::getText() const
{
    static const juce::String texts[] = { knownWords[0], knownWords[1], knownWords[2], knownWords[3], knownWords[4] };
    static_assert (std::size (texts) == other);
    return kind == other ? text : texts[kind];
}
