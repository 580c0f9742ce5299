/*
 * Copies the fields a project file keeps out of a CParameterValueChange and turns them into the
 * change's JSON object, either as a juce::var or as text written straight to a stream. Both
 * outputs come from one field visitor, so their keys, their order and the fields they leave out
 * always agree. An effect unit of the change's own is captured as JSON at construction, so later
 * serialising reads no live show objects.
 */
#include "CStoredChange.h"

#include "CJSONWriter.h"
#include "CParameterValueChange.h"

#include <type_traits>

namespace ChangeKeys
{
const juce::Identifier sourceID ("sourceID"), sourceID2 ("sourceID2"), sourceType ("sourceType"),
    sourceSubType ("sourceSubType"), priority ("priority"), startValue ("startValue"), endValue ("endValue"),
    fadeInTime ("fadeInTime"), fadeOutTime ("fadeOutTime"), delayInTime ("delayInTime"),
    delayOutTime ("delayOutTime"), curve ("curve"), effect ("effect");
} // namespace ChangeKeys

CStoredChange::CStoredChange (const CParameterValueChange& change)
    : sourceID (change.getSourceID()),
      sourceID2 (change.getSourceID2()),
      sourceType (change.getSourceWord()),
      sourceSubType (change.getSubTypeWord()),
      priority (change.getPriority()),
      startValue (change.getStartValue()),
      endValue (change.getEndValue()),
      fadeInTime (change.getFadeInTime()),
      fadeOutTime (change.getFadeOutTime()),
      delayInTime (change.getDelayInTime()),
      delayOutTime (change.getDelayOutTime()),
      curve (change.getCurve())
{
    // Only a unit of the change's own is stored here; an effect's unit is found again by its ids.
    if (sourceSubType.is (CSourceWord::effect) && sourceID == 0)
        if (auto unit = change.getEffectUnit())
            effect = unit->toJSON();
}

// Zero numbers and empty words are skipped, but endValue is always visited, so a change whose
// fields are all zero still yields {"endValue": 0}.
template <typename Visitor>
void CStoredChange::visitFields (Visitor&& field) const
{
    const auto ifNotZero = [&field] (const juce::Identifier& key, auto value)
    {
        if (value != 0)
            field (key, value);
    };
    const auto ifNotEmpty = [&field] (const juce::Identifier& key, const juce::String& text)
    {
        if (text.isNotEmpty())
            field (key, text);
    };

    ifNotZero (ChangeKeys::sourceID, sourceID);
    ifNotZero (ChangeKeys::sourceID2, sourceID2);
    ifNotEmpty (ChangeKeys::sourceType, sourceType.getText());
    ifNotEmpty (ChangeKeys::sourceSubType, sourceSubType.getText());
    ifNotZero (ChangeKeys::priority, priority);
    // Floats are widened to double so the visitor sees only int, double, String or var; a
    // startValue of 0.5f reaches the writer as 0.5.
    ifNotZero (ChangeKeys::startValue, (double) startValue);
    field (ChangeKeys::endValue, (double) endValue);
    ifNotZero (ChangeKeys::fadeInTime, (double) fadeInTime);
    ifNotZero (ChangeKeys::fadeOutTime, (double) fadeOutTime);
    ifNotZero (ChangeKeys::delayInTime, (double) delayInTime);
    ifNotZero (ChangeKeys::delayOutTime, (double) delayOutTime);
    ifNotZero (ChangeKeys::curve, curve);
    if (! effect.isVoid())
        field (ChangeKeys::effect, effect);
}

juce::var CStoredChange::toJSON() const
{
    auto* object = new juce::DynamicObject();
    // juce::var has a constructor for int, double, String and var alike, so one generic lambda
    // serves every field.
    visitFields ([object] (const juce::Identifier& key, const auto& value) { object->setProperty (key, juce::var (value)); });
    return juce::var (object);
}

void CStoredChange::writeJSON (juce::OutputStream& out, int indentLevel, bool allOnOneLine, int maximumDecimalPlaces) const
{
    // Passed to both writeKey and endObject so they know whether a key has been written yet; here
    // endValue always clears it.
    bool first = true;
    CJSONWriter::beginObject (out, allOnOneLine);
    visitFields ([&] (const juce::Identifier& key, const auto& value)
    {
        CJSONWriter::writeKey (out, key.toString(), first, indentLevel, allOnOneLine);
        first = false;
        using Value = std::decay_t<decltype (value)>;
        // The branch is picked at compile time from the value's type; the effect's var, the only
        // other type visited, is written as nested JSON one indent step deeper.
        if constexpr (std::is_same_v<Value, int>)
            CJSONWriter::writeInt (out, value);
        else if constexpr (std::is_same_v<Value, double>)
            CJSONWriter::writeNumber (out, value, maximumDecimalPlaces);
        else if constexpr (std::is_same_v<Value, juce::String>)
            CJSONWriter::writeString (out, value);
        else
            CJSONWriter::write (out, value, indentLevel + CJSONWriter::indentSize, allOnOneLine, maximumDecimalPlaces);
    });
    CJSONWriter::endObject (out, first, indentLevel, allOnOneLine);
}
