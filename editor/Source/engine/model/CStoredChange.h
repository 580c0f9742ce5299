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

    // The change's object as the project file holds it; zero and empty fields are left out.
    juce::var toJSON() const;

    int sourceID = 0, sourceID2 = 0;
    CSourceWord sourceType, sourceSubType;
    int priority = 0;
    float startValue = 0, endValue = 0, fadeInTime = 0, fadeOutTime = 0, delayInTime = 0, delayOutTime = 0;
    int curve = 0;
    juce::var effect;
};

// The keys of a change, made once: a project holds hundreds of thousands of changes, and each name given
// as text is looked up in JUCE's locked string pool.
namespace ChangeKeys
{
extern const juce::Identifier sourceID, sourceID2, sourceType, sourceSubType, priority, startValue, endValue,
    fadeInTime, fadeOutTime, delayInTime, delayOutTime, curve, effect;
} // namespace ChangeKeys
