/*
 * Feeds the code-page base with the script engine's controllers as entries: their names fill the
 * list, their code fills the editor, and edited code is tried by setting it on the controller. A
 * try that runs out of time or fails is reported in a message box and refused, so the base keeps
 * the text in its editor. A successful try marks the project changed. Adding, removing and
 * refreshing MIDI devices work on the engine's controller list directly.
 */
#include "CControllerSettings.h"

#include "CCodePageDialogs.h"
#include "CDataEntryDialog.h"
#include "CEngine.h"
#include "CScriptEngine.h"
#include "CScriptThread.h"

CControllerSettings::CControllerSettings()
    : CCodeSettingsPage ("Add MIDI controller profile here by writing javascript MIDI rules (check manual for syntax)"),
      scriptEngine (CScriptEngine::getInstance())
{
    refreshMidiButton.addListener (this);
    addAndMakeVisible (refreshMidiButton);

    refreshList();
    // Sent asynchronously, so comboBoxChanged loads the first controller once the message loop
    // runs; loadedIndex is still -1, so it is not skipped.
    if (list.getNumItems() > 0)
        list.setSelectedItemIndex (0, juce::sendNotificationAsync);
}

void CControllerSettings::layoutExtraButtons (int y)
{
    const int width = getWidth();
    // Runs after the base's resized and replaces its Save and Export positions: with width 800,
    // Save sits at 480, Export at 590 and Refresh MIDI at 700.
    saveButton.setBounds (width - 320, y, 100, 25);
    exportButton.setBounds (width - 210, y, 100, 25);
    refreshMidiButton.setBounds (width - 100, y, 100, 25);
}

void CControllerSettings::refreshList()
{
    list.clear (juce::sendNotificationAsync);
    int itemID = 1;
    for (auto* controller : scriptEngine->getControllers())
        if (controller != nullptr)
            list.addItem (controller->getName(), itemID++);
}

bool CControllerSettings::getEntryText (int index, juce::String& text)
{
    const auto controllers = scriptEngine->getControllers();
    // Index -1, from an empty list or a removed entry, ends here.
    if (! juce::isPositiveAndBelow (index, controllers.size()))
        return false;

    text = controllers[index]->getCode();
    return true;
}

juce::String CControllerSettings::describeTimeOut (const juce::String& error)
{
    // JUCE names the place first: "Line 4, column 7 : Execution timed-out".
    const auto place = error.contains (" : ") ? error.upToLastOccurrenceOf (" : ", false, false).trim() : juce::String();
    return "The code ran out of time and was stopped" + (place.isNotEmpty() ? " at " + place.toLowerCase() : juce::String())
           + ". It was not taken.";
}

bool CControllerSettings::applyText (int index, const juce::String& text)
{
    const auto controllers = scriptEngine->getControllers();
    if (! juce::isPositiveAndBelow (index, controllers.size()))
        return false;

    // The page's own work stands whole while the code is tried: Black Out and All Off act during the try.
    auto result = juce::Result::ok();
    {
        const CScriptThread::WaitChoresScope safetyKeysHeard;
        result = controllers[index]->setCode (text);
    }
    // Checked before failed(), so a time-out gets its own title and wording rather than the
    // parsing message.
    if (CScriptThread::ranOutOfTime (result))
    {
        CCodePageDialogs::showMessage ("Script ran out of time", describeTimeOut (result.getErrorMessage()));
        return false;
    }
    if (result.failed())
    {
        CCodePageDialogs::showMessage ("Javascript parsing error", result.getErrorMessage());
        return false;
    }

    // The scripts are part of the project.
    CEngine::getInstance()->setChanged (true);
    return true;
}

void CControllerSettings::addEntry()
{
    juce::Component::SafePointer<CControllerSettings> safeThis (this);
    CDataEntryDialog::show ("Create new controller profile", "name", "controller", [safeThis] (juce::String name)
    {
        // The dialog answers later, and the page may have been deleted by then.
        if (safeThis == nullptr)
            return;

        safeThis->scriptEngine->addController (name, CController::getDefaultCode());
        safeThis->refreshList();
        // Selecting sends comboBoxChanged, which asks about any untaken text before loading the
        // item.
        safeThis->selectLastItem();
    }, nullptr);
}

void CControllerSettings::removeEntry (int index)
{
    const auto controllers = scriptEngine->getControllers();
    if (! juce::isPositiveAndBelow (index, controllers.size()))
        return;

    // The chosen one itself: names need not be unique in a loaded project.
    scriptEngine->removeController (controllers[index]);
    entryRemoved();
}

void CControllerSettings::buttonClicked (juce::Button* button)
{
    if (button != &refreshMidiButton)
    {
        CCodeSettingsPage::buttonClicked (button);
        return;
    }

    const auto controllers = scriptEngine->getControllers();
    const int index = list.getSelectedItemIndex();
    // Acts on the list's selected controller; with none selected, nothing happens.
    if (juce::isPositiveAndBelow (index, controllers.size()))
        controllers[index]->openMidiDevices();
}
