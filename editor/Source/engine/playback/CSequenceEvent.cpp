/*
 * Copies, orders and stores sequence events. fromJSON and toJSON map the fields to the project's
 * JSON keys. A recorded move's timed values travel as one text of space-separated "offset,value"
 * pairs, which getTimedValuesText writes and setTimedValuesFromText reads back.
 */
#include "CSequenceEvent.h"

#include "JSONNumbers.h"

// Only the data fields are copied. lastApplied starts again at -1, so a copy replays from its
// first timed value. Weak references to the original do not reach the copy.
CSequenceEvent::CSequenceEvent (const CSequenceEvent& other)
    : time (other.time),
      lane (other.lane),
      buttonMode (other.buttonMode),
      faderMode (other.faderMode),
      executerID (other.executerID),
      argument (other.argument),
      timedValues (other.timedValues)
{
}

CSequenceEvent::~CSequenceEvent()
{
    // Clearing here makes any weak reference to this event read as null once it is gone.
    masterReference.clear();
}

double CSequenceEvent::getDuration() const
{
    // With timed values at offsets 0.00 and 0.37, the duration is 0.37.
    return timedValues.isEmpty() ? 1.0 : timedValues.getLast().offset;
}

int CSequenceEvent::compareElements (const CSequenceEvent* a, const CSequenceEvent* b)
{
    // Equal times compare as 0, so events at the same time keep no order among themselves.
    return a->time < b->time ? -1 : (b->time < a->time ? 1 : 0);
}

juce::String CSequenceEvent::getTimedValuesText() const
{
    juce::StringArray pairs;
    // The offset is rounded to 2 decimals and the value to 3, so a save rounds them: an offset of
    // 0.374 comes back as 0.37.
    for (const auto& timed : timedValues)
        pairs.add (juce::String (timed.offset, 2) + "," + juce::String (timed.value, 3));
    return pairs.joinIntoString (" ");
}

void CSequenceEvent::setTimedValuesFromText (const juce::String& text)
{
    // The text replaces the list; it does not add to it.
    timedValues.clearQuick();
    for (const auto& part : juce::StringArray::fromTokens (text, " ", ""))
    {
        const auto pieces = juce::StringArray::fromTokens (part, ",", "");
        // A pair with no comma or with two commas, such as "0.5" or "1,2,3", is dropped.
        if (pieces.size() != 2)
            continue;

        // A piece that is no number makes the pair malformed, as a wrong count of pieces does.
        const auto offset = JSONNumbers::readDouble (pieces[0]);
        const auto value = JSONNumbers::readDouble (pieces[1]);
        if (! offset || ! value)
            continue;

        timedValues.add ({ *offset, JSONNumbers::readFloat (pieces[1], 0.0f) });
    }
}

bool CSequenceEvent::fromJSON (const juce::var& json)
{
    // A missing or unreadable key leaves that field at its default.
    time = JSONNumbers::readDouble (json["time"]).value_or (0.0);
    lane = JSONNumbers::readFloat (json["y"], 0.0f);
    executerID = JSONNumbers::readIntInRange (json["executerID"], 0).value_or (0);
    argument = JSONNumbers::readFloat (json["arguemnt"], 0.0f);
    buttonMode = JSONNumbers::readInt (json["buttonMode"], 0);
    faderMode = JSONNumbers::readInt (json["faderMode"], 0);

    // Clearing first means a file without timedValues leaves none, not the ones held before.
    timedValues.clearQuick();
    const auto& text = json["timedValues"];
    if (text.isString())
        setTimedValuesFromText (text.toString());
    return true;
}

juce::var CSequenceEvent::toJSON() const
{
    auto* json = new juce::DynamicObject();
    json->setProperty ("time", time);
    json->setProperty ("y", lane);
    json->setProperty ("executerID", executerID);
    // The key's spelling is the file format.
    json->setProperty ("arguemnt", argument);
    json->setProperty ("buttonMode", buttonMode);
    json->setProperty ("faderMode", faderMode);
    // The key is left out when there are no timed values; fromJSON then reads an empty list, so
    // the round trip holds.
    if (! timedValues.isEmpty())
        json->setProperty ("timedValues", getTimedValuesText());
    return juce::var (json);
}
