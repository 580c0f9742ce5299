/*
 * Connects the code settings page to the engine's fixture profiles. The list has one item per
 * profile, keyed by profile id, and the editor holds a profile's JSON. Saving parses the text and
 * lets the profile accept or refuse it. An accepted text rebuilds each fixture of that profile and
 * checks the patch again. Adding goes through a name dialog, and removing through a confirmation.
 */
#include "CProfileSettings.h"

#include "CCodePageDialogs.h"
#include "CConfirmation.h"
#include "CDataEntryDialog.h"
#include "CEngine.h"
#include "CJSONText.h"

CProfileSettings::CProfileSettings()
    : CCodeSettingsPage ("Here are all the fixture profiles used in this project (check manual for syntax)"),
      engine (CEngine::getInstance())
{
    refreshList();
    // The first selection is announced asynchronously, after construction has finished.
    if (list.getNumItems() > 0)
        list.setSelectedItemIndex (0, juce::sendNotificationAsync);
}

void CProfileSettings::refreshList()
{
    list.clear (juce::sendNotificationAsync);
    // Item ids are profile ids, not positions, so applyText can find an item by id with
    // changeItemText. A null profile gets no item.
    for (const auto& profile : engine->getProfiles())
        if (profile != nullptr)
            list.addItem (juce::String (profile->getID()) + " - " + profile->getName(), profile->getID());
}

bool CProfileSettings::getEntryText (int index, juce::String& text)
{
    const auto profiles = engine->getProfiles();
    // The index must lie in [0, size). An index past the end or a null slot gives false and leaves
    // text untouched.
    if (! juce::isPositiveAndBelow (index, profiles.size()) || profiles[index] == nullptr)
        return false;

    text = profiles[index]->getJSONText();
    return true;
}

bool CProfileSettings::applyText (int index, const juce::String& text)
{
    juce::var value;
    // A profile is one value: more after it would be dropped without a word.
    const auto parsed = CJSONText::parseWhole (text, value);
    if (parsed.failed())
    {
        CCodePageDialogs::showMessage ("JSON parsing error", parsed.getErrorMessage());
        return false;
    }

    const auto profiles = engine->getProfiles();
    if (! juce::isPositiveAndBelow (index, profiles.size()))
        return false;
    const auto profile = profiles[index];
    if (profile == nullptr)
        return false;

    if (! profile->fromJSON (value))
    {
        // The profile kept its content; a probe read of the same value gives the reason.
        CProfile probe (value, profile->getID());
        CCodePageDialogs::showMessage ("Profile refused", probe.getReadError());
        return false;
    }

    // Every fixture using this profile's id is rebuilt from the new content before the patch is
    // checked.
    for (const auto& fixture : engine->getFixtures())
        if (fixture != nullptr && fixture->getProfileID() == profile->getID())
            fixture->rebuild();

    // The footprint may have changed, so the conflicts are found again.
    engine->updatePatch();
    engine->markDirty();
    engine->setChanged (true);
    // The name may have changed, so the item's text is rebuilt from the id and the new name.
    list.changeItemText (profile->getID(), juce::String (profile->getID()) + " - " + profile->getName());
    return true;
}

void CProfileSettings::addEntry()
{
    // The dialog answers later. The SafePointer makes the answer do nothing if the page has been
    // deleted by then.
    juce::Component::SafePointer<CProfileSettings> safeThis (this);
    CDataEntryDialog::show ("Create new fixture profile", "model name", "dimmer", [safeThis] (juce::String model)
    {
        if (safeThis == nullptr)
            return;

        auto* engine = safeThis->engine;
        // The new profile takes the engine's next id and is built from the template for the typed
        // model and "generic". The list is then rebuilt and its last item selected.
        const int id = engine->getNextProfileID();
        engine->addProfile (new CProfile (CProfile::createTemplate (model, "generic"), id));
        safeThis->refreshList();
        safeThis->selectLastItem();
    }, nullptr);
}

void CProfileSettings::removeEntry (int)
{
    // The index argument is ignored, because the selected item's id is the profile id. An id of 0
    // means nothing is selected and returns before any question is asked.
    const int id = list.getSelectedId();
    if (id == 0
        || ! CConfirmation::ask ("Are you sure to delete this fixture profile?",
                                 "Please make sure all fixtures of this type are removed first."))
        return;

    engine->removeProfile (id);
    // The patch is checked again without the removed profile, then the base page is told the entry
    // has gone.
    engine->updatePatch();
    engine->markDirty();
    entryRemoved();
}
