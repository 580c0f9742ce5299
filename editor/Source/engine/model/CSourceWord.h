#pragma once

#include <juce_core/juce_core.h>

// A change's source type or sub-type word ("programmer", "cue", "preset", "effect"), held as a kind so
// that stacks copy and compare no text. Any other word is kept as it was read and written back unchanged.
class CSourceWord
{
public:
    enum Kind : juce::uint8 { none, programmer, cue, preset, effect, other };

    CSourceWord() = default;
    CSourceWord (Kind known) : kind (known) {}
    CSourceWord (const juce::String& word);
    CSourceWord (const char* word) : CSourceWord (juce::String (word)) {}

    CSourceWord (const CSourceWord&) = default;
    // A juce::String assignment swaps atomically even when both are empty: the known words skip it.
    CSourceWord& operator= (const CSourceWord& o)
    {
        kind = o.kind;
        if (o.kind == other || text.isNotEmpty())
            text = o.text;
        return *this;
    }

    Kind getKind() const { return kind; }
    bool is (Kind k) const { return kind == k; }
    // The word as read and written; empty for none.
    const juce::String& getText() const;

    bool operator== (const CSourceWord& o) const { return kind == o.kind && (kind != other || text == o.text); }
    bool operator!= (const CSourceWord& o) const { return ! (*this == o); }

private:
    Kind kind = none;
    // Only for other: the known words' texts are shared.
    juce::String text;
};
