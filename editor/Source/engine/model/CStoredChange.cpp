#include "CStoredChange.h"

#include "CParameterValueChange.h"

namespace ChangeKeys
{
const juce::Identifier sourceID ("sourceID"), sourceID2 ("sourceID2"), sourceType ("sourceType"),
    sourceSubType ("sourceSubType"), priority ("priority"), startValue ("startValue"), endValue ("endValue"),
    fadeInTime ("fadeInTime"), fadeOutTime ("fadeOutTime"), delayInTime ("delayInTime"),
    delayOutTime ("delayOutTime"), curve ("curve"), effect ("effect");
} // namespace ChangeKeys

namespace
{
void setIfNotZero (juce::DynamicObject& object, const juce::Identifier& key, int value)
{
    if (value != 0)
        object.setProperty (key, value);
}

void setIfNotZero (juce::DynamicObject& object, const juce::Identifier& key, float value)
{
    if (value != 0.0f)
        object.setProperty (key, (double) value);
}

void setIfNotEmpty (juce::DynamicObject& object, const juce::Identifier& key, const juce::String& value)
{
    if (value.isNotEmpty())
        object.setProperty (key, value);
}
} // namespace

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

juce::var CStoredChange::toJSON() const
{
    auto* object = new juce::DynamicObject();
    setIfNotZero (*object, ChangeKeys::sourceID, this->sourceID);
    setIfNotZero (*object, ChangeKeys::sourceID2, this->sourceID2);
    setIfNotEmpty (*object, ChangeKeys::sourceType, this->sourceType.getText());
    setIfNotEmpty (*object, ChangeKeys::sourceSubType, this->sourceSubType.getText());
    setIfNotZero (*object, ChangeKeys::priority, this->priority);
    setIfNotZero (*object, ChangeKeys::startValue, this->startValue);
    object->setProperty (ChangeKeys::endValue, (double) this->endValue);
    setIfNotZero (*object, ChangeKeys::fadeInTime, this->fadeInTime);
    setIfNotZero (*object, ChangeKeys::fadeOutTime, this->fadeOutTime);
    setIfNotZero (*object, ChangeKeys::delayInTime, this->delayInTime);
    setIfNotZero (*object, ChangeKeys::delayOutTime, this->delayOutTime);
    setIfNotZero (*object, ChangeKeys::curve, this->curve);
    if (! this->effect.isVoid())
        object->setProperty (ChangeKeys::effect, this->effect);
    return juce::var (object);
}
