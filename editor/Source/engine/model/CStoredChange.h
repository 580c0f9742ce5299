#pragma once

#include "CSourceWord.h"

#include <juce_core/juce_core.h>

class CParameterValueChange;

// The fields of a parameter change that a project file keeps, copied out of the change: a plain value
// that any thread may turn into JSON while the show goes on changing on the message thread.
struct CStoredChange
{
    // Message thread (an effect unit of the change's own is copied as its JSON).
    explicit CStoredChange (const CParameterValueChange& change);
    // All fields zero and empty, to be filled in.
    CStoredChange() = default;

    // The change's object as the project file holds it; zero and empty fields are left out.
    juce::var toJSON() const;
    // The same object's text, written straight to the stream as CJSONWriter would write toJSON().
    void writeJSON (juce::OutputStream& out, int indentLevel, bool allOnOneLine, int maximumDecimalPlaces) const;

    int sourceID = 0, sourceID2 = 0;
    CSourceWord sourceType, sourceSubType;
    int priority = 0;
    float startValue = 0, endValue = 0, fadeInTime = 0, fadeOutTime = 0, delayInTime = 0, delayOutTime = 0;
    int curve = 0;
    juce::var effect;

private:
    // Calls field (key, value) for every field the file holds, in the file's order; value is an int, a
    // double, a juce::String or the effect's juce::var.
    template <typename Visitor>
    void visitFields (Visitor&& field) const;
};

// The keys of a change, made once: a project holds hundreds of thousands of changes, and each name given
// as text is looked up in JUCE's locked string pool.
namespace ChangeKeys
{
extern const juce::Identifier sourceID, sourceID2, sourceType, sourceSubType, priority, startValue, endValue,
    fadeInTime, fadeOutTime, delayInTime, delayOutTime, curve, effect;
} // namespace ChangeKeys
