#pragma once

#include "CChangeData.h"
#include "CIdentifiedObject.h"

#include <atomic>
#include <vector>

class CFixture;

// One step of a cue list: stored changes per fixture recorded from the programmer, a trigger, a
// Move-In-Black flag, a note and a script. The cue puts copies of its changes onto the fixtures' values
// as "cue" changes carrying its list's priority and the ids of list and cue, and takes them off again.
// Its id packs major << 16 | minor. Message thread, except the progress its list writes on the render
// thread.
class CCue : public CIdentifiedObject
{
public:
    enum Trigger { triggerGo = 0, triggerFollow = 1 };

    // Recorded from the programmer, with the programmer's cue time when nothing recorded has a time.
    CCue (int cueID, int cueListID);
    // Restored from a cue's JSON.
    CCue (int cueID, int cueListID, const juce::var& json);
    // A copy through JSON with id 0 and no list, until a list inserts it.
    CCue (const CCue& other);
    ~CCue() override;

    bool fromJSON (const juce::var json) override;
    juce::var toJSON() override;
    // Records the programmer into the cue, adding to and replacing what it holds.
    void update() override;
    // The name, or "Cue " and the number when the name is empty.
    juce::String getName() override;

    // "3" for 3 << 16, "3.5" for 3 << 16 | 5, "3.10" for 3 << 16 | 10.
    static juce::String numberString (int cueID);
    juce::String getNumberString() const { return numberString (id); }
    int getMajorNumber() const { return (id >> 16) & 0xffff; }
    int getMinorNumber() const { return id & 0xffff; }

    int getTrigger() const { return trigger; }
    void setTrigger (int newTrigger) { trigger = newTrigger; }
    // "Go", "Follow", or "" for any other value.
    juce::String getTriggerName() const;
    int getMoveInBlack() const { return mib; }
    void setMoveInBlack (int newMib) { mib = newMib; }
    juce::String getNote() const { return note; }
    void setNote (const juce::String& newNote) { note = newNote; }
    juce::String getScript() const { return script; }
    void setScript (const juce::String& newScript) { script = newScript; }

    float getProgress() const { return progress.load(); }
    void setProgress (float newProgress) { progress.store (newProgress); }
    juce::String getMoveInBlackCueNumber() const { return mibCueNumber; }
    void setMoveInBlackCueNumber (const juce::String& number) { mibCueNumber = number; }

    CChangeData& getData() { return data; }
    CChangeData& getMoveInBlackData() { return mibData; }
    int getCueListID() const { return cuelistID; }
    void setCueListID (int newCueListID) { cuelistID = newCueListID; }

    // Per category (99: all), forwarded to the data.
    float getFadeTime (int category) const { return data.getFadeTime (category); }
    float getDelayTime (int category) const { return data.getDelayTime (category); }
    int getCurve (int category) const { return data.getCurve (category); }
    void setFadeTime (int category, float seconds) { data.setFadeTime (category, seconds); }
    void setDelayTime (int category, float seconds) { data.setDelayTime (category, seconds); }
    void setCurve (int category, int curve) { data.setCurve (category, curve); }

    // Stacks copies of the given data's changes on the values; a time override of 0 or more replaces
    // fades (and, when 0, delays). The longest change reports the cue's progress unless noFollowMarker.
    void apply (const CChangeData& changes, float timeOverride, bool noFollowMarker);
    // Takes the cue's changes and its applied Move-In-Black changes off the values. Intensity first lets
    // the intensity fade over fadeTime while everything else holds and then moves over 0.5 s.
    void release (float fadeTime, bool intensityFirst);
    // Runs the cue afresh: its changes go and come again, their fades, delays and effects starting anew,
    // but each fades from the level the cue left on stage rather than from what lies beneath it, so a
    // looping list never drops a light it keeps up for a tick.
    void restart (float fadeTime);
    void applyMoveInBlack (float fadeTime);

    // Records the top programmer change of every parameter of the given fixtures.
    void recordFrom (const juce::Array<juce::WeakReference<CFixture>>& fixtures);

    static constexpr float intensityFirstFade = 0.5f;

private:
    // A record of a data and its fixture, null where the engine holds none.
    struct FixtureRecord
    {
        CFixture* fixture = nullptr;
        CChangeData::RecordChanges changes;
    };
    using FixtureRecords = std::vector<FixtureRecord>;

    void setDefaults();
    // The data's records in record order with their fixtures: found once for all the walks of one move
    // over the data, as plain pointers, since the move runs on the message thread, which alone adds and
    // removes fixtures and edits the data.
    static FixtureRecords findRecords (const CChangeData& changes);
    // The walks over the records.
    void releasePass (const FixtureRecords& records, float fadeTime, bool intensityFirst, bool isMoveInBlack);
    // apply, whose stacked changes release the earlier ones of their source only when releaseSameSource;
    // with releaseOwnFirst each value first loses the cue's own changes at once, in the same walk, and the
    // new change fades from the level they left on stage.
    void applyChanges (const FixtureRecords& records, float timeOverride, bool noFollowMarker,
                       bool releaseSameSource, bool releaseOwnFirst);

    int trigger = triggerGo;
    int mib = 0;
    juce::String note, script;
    std::atomic<float> progress { 1.0f };
    juce::String mibCueNumber;
    CChangeData data;
    CChangeData mibData;
    int cuelistID = 0;

    JUCE_DECLARE_WEAK_REFERENCEABLE (CCue)
    JUCE_LEAK_DETECTOR (CCue)
};
