#include "CEffectUnit.h"

#include "JSONNumbers.h"

void CEffectUnit::start (juce::int64 nowMs)
{
    // A finished one-shot run stays finished until it is reset.
    if (finished.load())
        return;
    lastTime.store (nowMs);
    startTime.store (nowMs);
    running.store (true);
}

void CEffectUnit::reset()
{
    running.store (false);
    finished.store (false);
}

float CEffectUnit::getValue (juce::int64 nowMs, int)
{
    // No waveform yet: the unit rests at its low end.
    lastTime.store (nowMs);
    return 0.0f;
}

juce::var CEffectUnit::toJSON() const
{
    auto* object = new juce::DynamicObject();
    object->setProperty ("unitID", unitID);
    object->setProperty ("relative", isRelative());
    return juce::var (object);
}

bool CEffectUnit::fromJSON (const juce::var& json)
{
    unitID = JSONNumbers::readInt (json["unitID"], 0);
    setRelative ((bool) json["relative"]);
    return true;
}
