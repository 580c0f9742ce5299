/*
 * Holds the lighting programmer: the fixture selection with its subselection stepping and
 * highlight, the fan mode, and the set of modified fixtures that carry programmer changes.
 * Setting, nudging, colour, preset, cue and effect loads all end in addChange on a fixture's
 * parameter value with programmer source and priority, and mark the fixture modified; the release
 * calls and clear take fixtures off that set again. Most entry points first open a CChangeBatch
 * and end with a named change message such as "selection", "modified", "fan" or "subselection".
 * The cue commands act on the main executer's list and look list and cue up again by id after
 * every confirmation question.
 */
#include "CProgrammer.h"

#include "CChangeBatch.h"
#include "CConfirmation.h"
#include "CCue.h"
#include "CCueList.h"
#include "CEngine.h"
#include "CFixture.h"
#include "CParameterValue.h"
#include "CParameterValueChange.h"
#include "CPreset.h"

#include <cmath>

namespace
{
CEngine& engine() { return *CEngine::getInstance(); }

// Upper bound for both the programmer time and the cue time, in seconds.
constexpr float maxProgrammerTime = 10.0f;
} // namespace

CProgrammer::CProgrammer() = default;
CProgrammer::~CProgrammer() = default;

void CProgrammer::setProgrammerTime (float seconds)
{
    // A non-finite time is ignored and does not mark the project changed.
    if (! std::isfinite (seconds))
        return;
    // Example: 12.5 becomes 10 and -1 becomes 0.
    programmerTime = juce::jlimit (0.0f, maxProgrammerTime, seconds);
    engine().setChanged (true);
}

void CProgrammer::setCueTime (float seconds)
{
    if (! std::isfinite (seconds))
        return;
    cueTime = juce::jlimit (0.0f, maxProgrammerTime, seconds);
    engine().setChanged (true);
}

// ---------------------------------------------------------------------------------------------------------
// Selection

juce::Array<int> CProgrammer::getSelectedFixtureIDs() const
{
    // The copy is taken under the selection's lock.
    const juce::ScopedLock sl (selection.getLock());
    return juce::Array<int> (selection.begin(), selection.size());
}

juce::Array<juce::WeakReference<CFixture>> CProgrammer::getSelectedFixtures() const
{
    // In selection order; an entry is null for a fixture the engine no longer has, so callers
    // check each one.
    return engine().getFixturesByIDs (getSelectedFixtureIDs());
}

bool CProgrammer::hasSelection() const { return ! selection.isEmpty(); }

bool CProgrammer::isSelected (int fixtureID) const { return selection.contains (fixtureID); }

void CProgrammer::select (int fixtureID, bool notify, CChangeListener* except)
{
    const CChangeBatch batch;
    // Selecting twice adds no duplicate and sends no message.
    if (isSelected (fixtureID))
        return;

    auto fixture = engine().getFixture (fixtureID);
    if (fixture == nullptr)
        return;

    selection.add (fixtureID);

    if (highlight)
    {
        fixture->setHighlight (true);
        engine().markDirty();
    }

    // Any change of the selection ends a running fan.
    resetFan();

    if (notify)
        sendChangeMessage ("selection", except);
}

void CProgrammer::deselect (int fixtureID, bool notify, CChangeListener* except)
{
    const CChangeBatch batch;
    if (! isSelected (fixtureID))
        return;

    if (highlight)
    {
        if (auto fixture = engine().getFixture (fixtureID))
        {
            fixture->setHighlight (false);
            engine().markDirty();
        }
    }

    selection.removeFirstMatchingValue (fixtureID);
    // While a subselection is active the index refers to the subselection list, so it is only
    // clamped when there is none.
    if (subselection.isEmpty())
        keepIndexWithin (selection.size());

    resetFan();

    if (notify)
        sendChangeMessage ("selection", except);
}

void CProgrammer::clearSelection (CChangeListener* except)
{
    // Sends "selection" even when nothing was selected.
    const CChangeBatch batch;
    if (highlight)
    {
        for (auto& fixture : getSelectedFixtures())
            if (fixture != nullptr)
                fixture->setHighlight (false);
        engine().markDirty();
    }

    selection.clear();
    // With no subselection the index drops to -1 here, so a later step of +1 starts at the first
    // fixture.
    if (subselection.isEmpty())
        keepIndexWithin (0);

    resetFan();
    sendChangeMessage ("selection", except);
}

// ---------------------------------------------------------------------------------------------------------
// Highlight

void CProgrammer::toggleHighlight()
{
    const CChangeBatch batch;
    highlight = ! highlight;

    // The new state is applied to the current selection; later selects read the highlight flag.
    for (auto& fixture : getSelectedFixtures())
        if (fixture != nullptr)
            fixture->setHighlight (highlight);

    engine().markDirty();
    sendChangeMessage ("highlight");
}

// ---------------------------------------------------------------------------------------------------------
// Subselection

int CProgrammer::getSubselectionSize() const { return subselection.size(); }

void CProgrammer::keepIndexWithin (int size)
{
    // Only ever lowers the index; a size of 0 gives -1.
    if (subselectionIndex >= size)
        subselectionIndex = size - 1;
}

void CProgrammer::nextSubselection() { step (1); }
void CProgrammer::previousSubselection() { step (-1); }

void CProgrammer::step (int direction)
{
    const CChangeBatch batch;
    // The first step with two or more selected fixtures turns the selection into the subselection
    // list; with a single fixture and no list, size stays 0 and nothing happens.
    if (subselection.isEmpty() && selection.size() > 1)
    {
        const auto saved = getSelectedFixtureIDs();
        subselection.addArray (saved);
        // The index left by an earlier subselection continues here, but never past this list's end.
        keepIndexWithin (saved.size());
    }

    const int size = subselection.size();
    if (size == 0)
        return;

    // The subselection is already filled at this point, so clearSelection leaves the index alone.
    clearSelection();

    // Wraps both ways: with 4 fixtures, index 3 plus 1 gives 0 and index 0 minus 1 gives 3.
    subselectionIndex += direction;
    if (subselectionIndex >= size)
        subselectionIndex = 0;
    else if (subselectionIndex < 0)
        subselectionIndex = size - 1;

    // A fixture deleted since the list was made is not selected, leaving the selection empty for
    // this step.
    select (subselection[subselectionIndex], true);
    sendChangeMessage ("subselection");
}

void CProgrammer::exitSubselection()
{
    const CChangeBatch batch;
    if (subselection.isEmpty())
        return;

    juce::Array<int> saved;
    {
        const juce::ScopedLock sl (subselection.getLock());
        saved.addArray (subselection.begin(), subselection.size());
    }

    // select skips fixtures already selected or deleted, and each call sends its own "selection"
    // message.
    for (auto id : saved)
        select (id, true);

    subselection.clear();
    // Fixtures deleted meanwhile are not selected again: the index must not point past the new selection.
    keepIndexWithin (selection.size());
    sendChangeMessage ("subselection");
}

// ---------------------------------------------------------------------------------------------------------
// Fan

void CProgrammer::cycleFanMode() { setFanMode ((fanMode + 1) % numFanModes); }

void CProgrammer::setFanMode (int mode)
{
    // An unchanged or out-of-range mode is ignored; cycleFanMode wraps back to 0 after the last
    // mode.
    if (mode == fanMode || ! juce::isPositiveAndBelow (mode, numFanModes))
        return;

    fanMode = mode;
    // Emptying the bases makes the next computeFanValues capture them again.
    fanBase.clear();
    sendChangeMessage ("fan");
}

void CProgrammer::resetFan()
{
    // With the fan already off, the bound parameter and bases are left untouched and no message is
    // sent.
    if (fanMode == 0)
        return;

    fanMode = 0;
    fanParameter.clear();
    fanBase.clear();
    sendChangeMessage ("fan");
}

juce::Array<float> CProgrammer::computeFanValues (float x, const juce::String& parameterType)
{
    const auto fixtures = getSelectedFixtures();
    const int n = fixtures.size();
    // An empty result makes setValue give every fixture the same value.
    if (n <= 1 || fanMode == 0)
        return {};

    // Captured once per fan: every turn of the knob spreads from the same bases.
    if (fanBase.size() != n)
    {
        fanBase.clearQuick();
        for (auto& fixture : fixtures)
        {
            float base = 0.0f;
            if (fixture != nullptr)
                if (auto value = fixture->getParameterValue (parameterType))
                    base = value->getTargetValue();
            fanBase.add (base);
        }
    }

    // n is at least 2 here, so last and middle are never zero.
    const double last = n - 1;
    const double middle = last / 2.0;

    juce::Array<float> result;
    result.ensureStorageAllocated (n);
    for (int i = 0; i < n; ++i)
    {
        double f = 0.0;
        // Factor per position: mode 1 runs -1 to 1 about the middle, mode 2 rises 0 to 1, mode 3
        // falls 1 to 0, mode 4 is 0 at both ends and 1 in the middle.
        switch (fanMode)
        {
            case 1:  f = (i - middle) / middle; break;
            case 2:  f = i / last; break;
            case 3:  f = std::abs ((i - last) / last); break;
            case 4:  f = 1.0 - std::abs ((i - middle) / middle); break;
            default: break;
        }

        const double base = fanBase.getUnchecked (i);
        // Example with three fixtures at base 0.2 and x = 0.6: mode 4 gives 0.2, 0.6, 0.2; mode 3
        // gives 0.6, 0.4, 0.2; mode 1 gives -0.2 clamped to 0, then 0.2, 0.6.
        result.add ((float) juce::jlimit (0.0, 1.0, base + ((double) x - base) * f));
    }
    return result;
}

// ---------------------------------------------------------------------------------------------------------
// Values

std::unique_ptr<CParameterValueChange> CProgrammer::makeChange (float value) const
{
    // Fades in and out over the programmer time; the caller takes ownership.
    auto change = std::make_unique<CParameterValueChange> (value);
    change->setSourceType (CSourceWord::programmer);
    change->setPriority (CParameterValueChange::programmerPriority);
    change->setFadeInTime (programmerTime);
    change->setFadeOutTime (programmerTime);
    return change;
}

void CProgrammer::addModified (int fixtureID)
{
    modifiedFixtures.addIfNotAlreadyThere (fixtureID);
}

void CProgrammer::addProgrammerValue (CFixture& fixture, const juce::String& parameterType, float value)
{
    // A fixture without the type gets no change and is not marked modified.
    auto parameterValue = fixture.getParameterValue (parameterType);
    if (parameterValue == nullptr)
        return;

    addModified (fixture.getID());
    parameterValue->addChange (makeChange (value).release(), false);
}

void CProgrammer::setValue (float value, const juce::String& parameterType)
{
    const CChangeBatch batch;
    if (std::isfinite (value))
    {
        value = juce::jlimit (0.0f, 1.0f, value);

        // A fan binds to the first parameter set while it runs; setting a different type ends the
        // fan, so that value goes to all fixtures alike.
        if (fanMode > 0 && fanParameter.isEmpty())
            fanParameter = parameterType;
        if (fanParameter.isNotEmpty() && fanParameter != parameterType)
            resetFan();

        const auto fan = computeFanValues (value, parameterType);
        const auto fixtures = getSelectedFixtures();

        // Fan values and fixtures both come from the selection in the same order, and null entries
        // keep their slot, so index i matches.
        for (int i = 0; i < fixtures.size(); ++i)
            if (auto* fixture = fixtures.getReference (i).get())
                addProgrammerValue (*fixture, parameterType, i < fan.size() ? fan.getUnchecked (i) : value);
    }

    // Sent even when the value was non-finite and nothing was set.
    sendChangeMessage ("modified");
}

void CProgrammer::nudgeValue (bool up, const juce::String& parameterType, float step)
{
    const CChangeBatch batch;
    if (std::isfinite (step))
    {
        for (auto& fixture : getSelectedFixtures())
        {
            if (fixture == nullptr)
                continue;
            if (auto value = fixture->getParameterValue (parameterType))
            {
                // Each fixture moves from its own current target: 0.95 nudged up by 0.1 is clamped
                // to 1.
                const float target = value->getTargetValue() + (up ? step : -step);
                addProgrammerValue (*fixture, parameterType, juce::jlimit (0.0f, 1.0f, target));
            }
        }
    }

    sendChangeMessage ("modified");
}

void CProgrammer::setColour (float hue, float saturation)
{
    const CChangeBatch batch;
    if (std::isfinite (hue) && std::isfinite (saturation))
    {
        // The fractional part keeps hue in 0..1: 1.25 becomes 0.25 and -0.25 becomes 0.75; exactly
        // 1 is kept.
        if (hue < 0.0f || hue > 1.0f)
            hue -= std::floor (hue);
        saturation = juce::jlimit (0.0f, 1.0f, saturation);

        const auto colour = juce::Colour::fromHSV (hue, saturation, 1.0f, 1.0f);
        // The full-saturation colour feeds RGBW fixtures, whose white channel carries the
        // desaturation instead.
        const auto pure = juce::Colour::fromHSV (hue, 1.0f, 1.0f, 1.0f);
        const auto level = [] (juce::uint8 component) { return (float) component / 255.0f; };

        for (auto& fixture : getSelectedFixtures())
        {
            if (fixture == nullptr)
                continue;

            const auto has = [&fixture] (std::initializer_list<const char*> types)
            {
                for (auto* type : types)
                    if (fixture->getParameterValue (type) == nullptr)
                        return false;
                return true;
            };
            const auto set = [this, &fixture] (const char* type, float v) { addProgrammerValue (*fixture, type, v); };

            // The first matching channel set wins, so a fixture with hue and saturation never gets
            // RGB values, and one with none of these sets gets nothing.
            if (has ({ "color.hue", "color.saturation" }))
            {
                set ("color.hue", hue);
                set ("color.saturation", saturation);
            }
            else if (has ({ "color.red", "color.green", "color.blue", "color.white" }))
            {
                set ("color.red", level (pure.getRed()));
                set ("color.green", level (pure.getGreen()));
                set ("color.blue", level (pure.getBlue()));
                // Example: saturation 0.3 sets red, green and blue to the pure hue and white to
                // 0.7.
                set ("color.white", 1.0f - saturation);
            }
            else if (has ({ "color.red", "color.green", "color.blue" }))
            {
                set ("color.red", level (colour.getRed()));
                set ("color.green", level (colour.getGreen()));
                set ("color.blue", level (colour.getBlue()));
            }
            else if (has ({ "color.cyan", "color.magenta", "color.yellow" }))
            {
                // Subtractive mix: full-saturation red (255, 0, 0) gives cyan 0, magenta 1, yellow
                // 1.
                set ("color.cyan", 1.0f - level (colour.getRed()));
                set ("color.magenta", 1.0f - level (colour.getGreen()));
                set ("color.yellow", 1.0f - level (colour.getBlue()));
            }
        }
    }

    sendChangeMessage ("modified");
}

// ---------------------------------------------------------------------------------------------------------
// Release and clear

bool CProgrammer::releaseNow (CFixture& fixture, const juce::String& parameterType)
{
    // An empty type releases every value of the fixture.
    for (auto& value : fixture.getParameterValues())
        if (value != nullptr && (parameterType.isEmpty() || value->getParameter().getType() == parameterType))
            value->release (CSourceWord::programmer, 0, 0, 0.0f, -1.0f);

    // The project is marked changed only for a fixture that was in the modified set.
    if (modifiedFixtures.contains (fixture.getID()))
        engine().setChanged (true);
    // True when programmer changes remain on the fixture, such as on other parameters.
    return fixture.hasProgrammerChange();
}

void CProgrammer::releaseParameter (const juce::String& parameterType)
{
    const CChangeBatch batch;
    for (auto& fixture : getSelectedFixtures())
    {
        if (fixture == nullptr)
            continue;
        if (fixture->getParameterValue (parameterType) == nullptr)
            continue; // nothing of this fixture was released
        // The fixture stays modified while it still holds programmer changes elsewhere.
        if (! releaseNow (*fixture, parameterType))
            modifiedFixtures.removeFirstMatchingValue (fixture->getID());
    }

    sendChangeMessage ("modified");
}

void CProgrammer::releaseFixtureParameter (int fixtureID, const juce::String& parameterType)
{
    const CChangeBatch batch;
    auto fixture = engine().getFixture (fixtureID);
    if (fixture == nullptr)
        return;

    if (fixture->getParameterValue (parameterType) != nullptr && ! releaseNow (*fixture, parameterType))
        modifiedFixtures.removeFirstMatchingValue (fixtureID);

    sendChangeMessage ("modified");
}

void CProgrammer::releaseFixture (int fixtureID)
{
    const CChangeBatch batch;
    auto fixture = engine().getFixture (fixtureID);
    if (fixture == nullptr)
        return;

    releaseNow (*fixture, {});
    // Unlike a single parameter, a whole-fixture release always drops the fixture from the
    // modified set.
    modifiedFixtures.removeFirstMatchingValue (fixtureID);
    sendChangeMessage ("modified");
}

bool CProgrammer::clear()
{
    const CChangeBatch batch;
    // Works in stages, one per call: the first leaves the subselection and restores the full
    // selection, the next clears the selection, the next releases the values. False only when
    // there was nothing to do.
    if (! subselection.isEmpty())
    {
        exitSubselection();
        return true;
    }

    if (hasSelection())
    {
        clearSelection();
        return true;
    }

    if (! hasModifiedFixtures())
        return false;

    // Each top programmer change fades out over its own time; the ones beneath it go at once.
    for (auto& fixture : getModifiedFixtures())
        if (fixture != nullptr)
            for (auto& value : fixture->getParameterValues())
                if (value != nullptr)
                    value->release (CSourceWord::programmer, 0, 0, -1.0f, -1.0f);

    modifiedFixtures.clear();
    engine().setChanged (true);
    sendChangeMessage ("modified");
    engine().markDirty();
    return true;
}

bool CProgrammer::hasModifiedFixtures() const { return ! modifiedFixtures.isEmpty(); }

juce::Array<int> CProgrammer::getModifiedFixtureIDs() const
{
    const juce::ScopedLock sl (modifiedFixtures.getLock());
    return juce::Array<int> (modifiedFixtures.begin(), modifiedFixtures.size());
}

juce::Array<juce::WeakReference<CFixture>> CProgrammer::getModifiedFixtures() const
{
    return engine().getFixturesByIDs (getModifiedFixtureIDs());
}

// ---------------------------------------------------------------------------------------------------------
// Snapshot and loading cues

CChangeData& CProgrammer::collectChanges()
{
    // Reuses one member that each call clears, so the returned reference holds only the latest
    // snapshot.
    data.clear();

    for (auto& fixture : getModifiedFixtures())
    {
        if (fixture == nullptr)
            continue;

        for (auto& value : fixture->getParameterValues())
        {
            if (value == nullptr)
                continue;
            auto top = value->getTopChange();
            // A value whose top change comes from another source contributes nothing.
            if (top != nullptr && top->isProgrammer())
                data.linkChange (fixture->getID(), value->getParameter().getType(), top);
        }
    }

    return data;
}

std::vector<CProgrammer::StoredChange> CProgrammer::copyChanges (const CChangeData& cueData)
{
    std::vector<StoredChange> copies;
    juce::Array<int> seen;
    for (auto fixtureID : cueData.getFixtureIDs())
    {
        // Lookups use a fixture's first record; a second record of the same id would load it twice.
        if (seen.contains (fixtureID))
            continue;
        seen.add (fixtureID);

        if (const auto* changes = cueData.getFixtureChanges (fixtureID))
            for (const auto& stored : *changes)
                if (stored.change != nullptr)
                    copies.push_back ({ fixtureID, stored.type, std::make_unique<CParameterValueChange> (*stored.change) });
    }
    return copies;
}

void CProgrammer::loadChanges (const std::vector<StoredChange>& changes)
{
    const CChangeBatch batch;
    for (const auto& stored : changes)
    {
        auto fixture = engine().getFixture (stored.fixtureID);
        // Fixtures deleted since the cue was stored are skipped.
        if (fixture == nullptr)
            continue;

        // A type the fixture no longer has (its profile changed) is left out.
        if (auto value = fixture->getParameterValue (stored.type))
        {
            // Every stored field comes along: times, curve, sub-type and source ids, a shared effect unit.
            auto copy = std::make_unique<CParameterValueChange> (*stored.change);
            copy->setSourceType (CSourceWord::programmer);
            copy->setPriority (CParameterValueChange::programmerPriority);
            value->addChange (copy.release(), false);
        }
        // Outside the type check, so the fixture is marked modified even when none of its stored
        // types matched.
        addModified (stored.fixtureID);
    }

    sendChangeMessage ("modified");
}

bool CProgrammer::loadCue (const CChangeData& cueData)
{
    // Copied before the question is asked, so the load uses the cue as it was then, whatever
    // happens while the dialog is open.
    const auto changes = copyChanges (cueData);

    // Declining changes nothing.
    if (! CConfirmation::ask ("Load Cue?", "Load current cue into programmer?"))
        return false;

    loadChanges (changes);
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// Presets

void CProgrammer::loadPreset (CPreset* preset)
{
    const CChangeBatch batch;
    if (preset == nullptr)
        return;

    auto& presetData = preset->getData();
    const int presetID = preset->getID();
    // With a selection only the selected fixtures receive the preset; otherwise every fixture the
    // preset holds.
    const auto fixtures = hasSelection() ? getSelectedFixtures() : presetData.getFixtures();

    for (auto& fixture : fixtures)
    {
        if (fixture == nullptr)
            continue;

        for (auto& value : fixture->getParameterValues())
        {
            if (value == nullptr)
                continue;

            auto found = presetData.findChange (fixture->getID(), fixture->getProfileID(), value->getParameter().getType());
            if (found == nullptr)
                continue;

            // The preset's own times come along, not the programmer time.
            auto copy = std::make_unique<CParameterValueChange> (*found);
            copy->setSourceType (CSourceWord::programmer);
            copy->setSourceSubType (CSourceWord::preset);
            copy->setPriority (CParameterValueChange::programmerPriority);
            copy->setSourceID (presetID);

            addModified (fixture->getID());
            value->addChange (copy.release(), false);
        }
    }

    sendChangeMessage ("modified");
}

// ---------------------------------------------------------------------------------------------------------
// Effects

void CProgrammer::applyEffect (CEffect* effect)
{
    const CChangeBatch batch;
    if (effect == nullptr)
        return;

    // A copy of the list: applying never edits the effect, but a listener might.
    const auto units = effect->getUnits();
    for (auto* unit : units)
        applyEffectUnit (unit);
}

void CProgrammer::applyEffectUnit (CEffectUnit::Ptr unit)
{
    const CChangeBatch batch;
    if (unit == nullptr)
        return;

    auto targets = unit->getTargetFixtures();
    const auto selected = getSelectedFixtureIDs();

    // A selection that differs from the targets, even only in order, retargets a copy; the shared
    // unit and its effect stay as they were. Without a selection the unit's own targets are used.
    if (! selected.isEmpty() && targets != selected)
    {
        // The copy has no owning effect, so the source ids below are left unset for it.
        unit = new CEffectUnit (*unit);
        unit->editSettings ([&selected] (CEffectUnit::Settings& s) { s.targetFixtures = selected; });
        targets = selected;
    }

    if (targets.isEmpty())
        return;

    // Reset before the unit is attached, so that a finished one-shot run starts again.
    if (unit->isOneShot())
        unit->reset();

    const auto settings = unit->getSettings();
    auto* owner = unit->getEffect().get();

    for (auto& fixtureRef : engine().getFixturesByIDs (targets))
    {
        auto* fixture = fixtureRef.get();
        if (fixture == nullptr)
            continue;

        // Every value of the type, so that each cell of a multi-cell fixture runs the effect.
        for (auto& value : fixture->getParameterValues())
        {
            if (value == nullptr || value->getParameter().getType() != settings.targetType)
                continue;

            // Every change made here shares the same unit, and so one running position.
            auto change = makeChange (settings.sourceHighValue);
            change->setSourceSubType (CSourceWord::effect);
            change->setEffectUnit (unit);
            if (owner != nullptr)
            {
                change->setSourceID (owner->getID());
                change->setSourceID2 (unit->getUnitID());
            }

            addModified (fixture->getID());
            value->addChange (change.release(), false);
        }
    }

    sendChangeMessage ("modified");
}

// ---------------------------------------------------------------------------------------------------------
// Cue commands

juce::WeakReference<CCueList> CProgrammer::getMainCueList()
{
    auto executer = engine().getMainExecuter();
    return executer != nullptr ? executer->getCueList() : nullptr;
}

bool CProgrammer::addCue()
{
    auto list = getMainCueList();
    if (list == nullptr)
        return false;

    // With recorded changes the cue is added without asking.
    if (hasModifiedFixtures())
        return list->addNewCue();

    const int listID = list->getID();
    if (! CConfirmation::ask ("Add new empty cue?", "Are you sure to add an empty cue in " + list->getName() + "?"))
        return false;

    // Looked up again by id, since the list may have been deleted while the question was open.
    list = engine().getCueList (listID);
    return list != nullptr && list->addNewCue();
}

CProgrammer::ConfirmedCue CProgrammer::confirmCurrentCue (const juce::String& title, const juce::String& verb)
{
    auto list = getMainCueList();
    auto cue = list != nullptr ? list->getCurrentCue() : nullptr;
    // No main list or no current cue returns an empty result without asking.
    if (cue == nullptr)
        return {};

    const int listID = list->getID();
    const int cueID = cue->getID();
    if (! CConfirmation::ask (title, "Are you sure to " + verb + " " + cue->getName() + " in " + list->getName() + "?"))
        return {};

    // Either may have gone while the question was open.
    list = engine().getCueList (listID);
    cue = list != nullptr ? list->getCueByID (cueID) : nullptr;
    if (cue == nullptr)
        return {};
    // An empty result covers a missing cue, a declined question and a list or cue deleted
    // meanwhile; callers test only cue.
    return { list.get(), cue.get() };
}

bool CProgrammer::deleteCue()
{
    const auto confirmed = confirmCurrentCue ("Delete cue?", "delete");
    if (confirmed.cue == nullptr)
        return false;

    confirmed.list->deleteCue (confirmed.cue->getID());
    return true;
}

bool CProgrammer::updateCue()
{
    // Without programmer changes there is nothing to update, and no question is asked.
    if (! hasModifiedFixtures())
        return false;

    const auto confirmed = confirmCurrentCue ("Update cue?", "update");
    if (confirmed.cue == nullptr)
        return false;

    confirmed.cue->update();
    // The list's move-in-black is refreshed after the cue's content changes.
    confirmed.list->updateMoveInBlack();
    // Released at once and applied again without times, so the new content shows immediately.
    confirmed.cue->restart (0.0f);
    engine().setChanged (true);
    return true;
}
