#pragma once

#include "CChangeBroadcaster.h"
#include "CChangeData.h"

#include <juce_events/juce_events.h>

#include <memory>
#include <vector>

class CCue;
class CCueList;
class CEffect;
class CEffectUnit;
class CFixture;
class CParameterValueChange;
class CPreset;

// The operator's working area: the selected fixtures, their highlight, stepping through them one at a
// time (subselection), spreading a value over them (fan), and the programmer values set on them. The
// values themselves live on the fixtures' parameter values as "programmer" changes; the programmer keeps
// only the ids of the fixtures it has touched.
//
// Message thread only. The three id lists lock themselves per access, so a reader on another thread
// (a view, a script) sees a consistent list, but no lock is held across an operation.
//
// Messages: "selection", "highlight", "subselection", "fan", "modified".
class CProgrammer : public CChangeBroadcaster,
                    public juce::ChangeListener
{
public:
    CProgrammer();
    ~CProgrammer() override;

    void changeListenerCallback (juce::ChangeBroadcaster*) override {}

    // Fade in and out of every programmer value, and the default fade of a newly recorded cue, in
    // seconds. Stored in the project; the setters keep them to 0..10 s and mark the show changed.
    float programmerTime = 0.0f;
    float cueTime = 1.0f;
    void setProgrammerTime (float seconds);
    void setCueTime (float seconds);

    // --- selection, in the order the fixtures were selected
    juce::Array<int> getSelectedFixtureIDs() const;
    // One entry per selected id, null where the fixture has gone.
    juce::Array<juce::WeakReference<CFixture>> getSelectedFixtures() const;
    bool hasSelection() const;
    bool isSelected (int fixtureID) const;
    // Ids without a fixture and ids already selected are ignored. "selection" goes to every listener but
    // `except`, and only when notify is set.
    void select (int fixtureID, bool notify = true, CChangeListener* except = nullptr);
    void deselect (int fixtureID, bool notify = true, CChangeListener* except = nullptr);
    // Always sends "selection", also when nothing was selected.
    void clearSelection (CChangeListener* except = nullptr);

    // --- highlight: the selected fixtures show their parameters' highlight values
    void toggleHighlight();
    bool isHighlight() const { return highlight; }

    // --- subselection: the selection is saved and one fixture of it is selected at a time
    void nextSubselection();
    void previousSubselection();
    // Selects the saved fixtures again, the one stepped to first.
    void exitSubselection();
    int getSubselectionIndex() const { return subselectionIndex; }
    // 0 while no subselection is active.
    int getSubselectionSize() const;

    // --- fan: 0 off, 1 "><", 2 "<", 3 ">", 4 "<>"
    static constexpr int numFanModes = 5;
    void cycleFanMode();
    void setFanMode (int mode);
    void resetFan();
    int getFanMode() const { return fanMode; }
    juce::String getFanParameter() const { return fanParameter; }
    // One value per selected fixture spreading x from each fixture's base value, or an empty list when no
    // fan applies (fan off, or fewer than two fixtures selected).
    juce::Array<float> computeFanValues (float x, const juce::String& parameterType);

    // --- values
    // A new programmer value of priority 99 fading in and out over programmerTime.
    std::unique_ptr<CParameterValueChange> makeChange (float value) const;
    // Sets the value (limited to 0..1; a value that is not a number sets nothing) on every selected
    // fixture that has the parameter, fanned when a fan is on. Sends "modified".
    void setValue (float value, const juce::String& parameterType);
    // Raises or lowers each selected fixture's current target by step, limited to 0..1.
    void nudgeValue (bool up, const juce::String& parameterType, float step);
    // Sets a colour with whatever colour parameters each selected fixture has: hue and saturation, else
    // red, green, blue (and white), else cyan, magenta, yellow.
    void setColour (float hue, float saturation);

    // Releases remove programmer values at once, without a fade.
    void releaseParameter (const juce::String& parameterType);
    void releaseFixture (int fixtureID);
    void releaseFixtureParameter (int fixtureID, const juce::String& parameterType);

    // One stage per call: end the subselection, else clear the selection, else fade the programmer values
    // out. False when there was nothing left to clear.
    bool clear();

    bool hasModifiedFixtures() const;
    juce::Array<int> getModifiedFixtureIDs() const;
    // One entry per modified id, null where the fixture has gone.
    juce::Array<juce::WeakReference<CFixture>> getModifiedFixtures() const;

    // Counts the fixture among those that hold programmer values, once. Public for rigs that stack
    // programmer changes themselves.
    void addModified (int fixtureID);

    // Refills the snapshot with links to the live programmer changes on top of the modified fixtures'
    // values, so that editing the snapshot's times edits those changes.
    CChangeData& collectChanges();

    // Copies the preset's values onto the selected fixtures, or onto the fixtures it was recorded on when
    // nothing is selected; a fixture not recorded takes the value of one of its profile, else of any.
    void loadPreset (CPreset* preset);

    // Puts every unit of the effect onto the selection, or each onto its own targets when nothing is
    // selected.
    void applyEffect (CEffect* effect);
    // One programmer value per target fixture's parameter of the unit's type, all sharing the unit (one
    // running position). A selection that differs from the unit's targets gets a copy of the unit aimed at
    // the selection; the effect's own unit stays as it is.
    void applyEffectUnit (juce::ReferenceCountedObjectPtr<CEffectUnit> unit);

    // Cue commands on the main executer's cue list; true when the list was changed. Questions go through
    // CConfirmation; after one, the list and cue are looked up again, since the operator may have
    // deleted them meanwhile.
    // Records the programmer into a new cue after the current one; asks first when the programmer is empty.
    bool addCue();
    // Deletes the current cue after asking.
    bool deleteCue();
    // Records the programmer into the current cue again after asking, and shows the result at once.
    bool updateCue();

    // Asks "Load Cue?" and puts a programmer copy of every change of the data on its fixtures. False when
    // the operator cancels. The data is copied before the question: its owner may go meanwhile.
    bool loadCue (const CChangeData& cueData);

private:
    void step (int direction);
    // Keeps the subselection index inside a list of the given size, so that no step reaches past its end.
    void keepIndexWithin (int size);
    void addProgrammerValue (CFixture& fixture, const juce::String& parameterType, float value);
    // Releases every programmer change of the fixture's parameter (all parameters for an empty type) at
    // once; true when the fixture still holds a programmer value on top of another parameter.
    bool releaseNow (CFixture& fixture, const juce::String& parameterType);

    struct StoredChange
    {
        int fixtureID;
        juce::String type;
        std::unique_ptr<CParameterValueChange> change;
    };
    static std::vector<StoredChange> copyChanges (const CChangeData& cueData);
    void loadChanges (const std::vector<StoredChange>& changes);
    static juce::WeakReference<CCueList> getMainCueList();
    struct ConfirmedCue
    {
        CCueList* list = nullptr;
        CCue* cue = nullptr;
    };
    // The main list's current cue once the operator has said yes to title and "Are you sure to <verb>
    // <cue> in <list>?"; both looked up again after the question. Empty without a cue or on no.
    ConfirmedCue confirmCurrentCue (const juce::String& title, const juce::String& verb);

    using IDList = juce::Array<int, juce::CriticalSection>;
    IDList selection;
    // The fixtures that hold programmer values, in the order they got their first one; no id twice.
    IDList modifiedFixtures;
    IDList subselection;

    bool highlight = false;
    int subselectionIndex = -1;

    int fanMode = 0;
    juce::String fanParameter;
    juce::Array<float> fanBase;

    CChangeData data;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CProgrammer)
};
