/*
 * Keeps a code editor, an entry list and four buttons in step for the pages built on it, which
 * supply each entry's text and accept or refuse edited text. Choosing an entry loads its text
 * through loadText, which records it as takenText and resets the document's save point. Typing
 * then moves the document away from that point, and the document listener makes Save follow it.
 * Leaving an entry or the page goes through mayLeaveEntry, which asks only when holdsUntakenText
 * finds real edits, and taking text goes through applyDocument to the page's applyText.
 */
#include "CCodeSettingsPage.h"

#include "CCodePageDialogs.h"
#include "CCodePageQuestion.h"
#include "CSettings.h"
#include "ThemeColours.h"

CCodeSettingsPage::CCodeSettingsPage (const juce::String& hintText)
{
    list.addListener (this);
    addAndMakeVisible (list);

    document.addListener (this);
    tokeniser = std::make_unique<CJSTokeniser>();
    // The editor is made after the tokeniser because it is handed the tokeniser's pointer; the
    // destructor undoes this in reverse.
    editor = std::make_unique<juce::CodeEditorComponent> (document, tokeniser.get());
    editor->setScrollbarThickness (5);
    editor->setFont (juce::Font (juce::Font::getDefaultMonospacedFontName(), 16.0f, juce::Font::plain));
    editor->setColour (juce::CodeEditorComponent::backgroundColourId, getPanelColour());
    editor->setColour (juce::CodeEditorComponent::lineNumberBackgroundId, getBackgroundColour());
    editor->setColour (juce::CodeEditorComponent::defaultTextColourId, getTextColour());
    editor->setColour (juce::CodeEditorComponent::lineNumberTextId, getSecondaryTextColour());
    editor->setColourScheme (tokeniser->getDefaultColourScheme());
    addAndMakeVisible (*editor);

    hintLabel.setText (hintText, juce::dontSendNotification);
    addAndMakeVisible (hintLabel);

    for (auto* button : { &saveButton, &exportButton, &addButton, &removeButton })
    {
        button->addListener (this);
        addAndMakeVisible (button);
    }

    saveButton.setEnabled (false);
}

CCodeSettingsPage::~CCodeSettingsPage()
{
    // The editor reads the document and the tokeniser until it goes.
    editor.reset();
    document.removeListener (this);
    tokeniser.reset();
}

void CCodeSettingsPage::resized()
{
    const int width = getWidth();
    hintLabel.setBounds (0, 0, width, 25);
    list.setBounds (0, 30, width - 80, 25);
    addButton.setBounds (list.getRight() + 10, 30, 25, 25);
    removeButton.setBounds (addButton.getRight() + 10, 30, 25, 25);
    editor->setBounds (0, 70, width, getHeight() - 110);
    const int buttonsY = editor->getBottom() + 10;
    saveButton.setBounds (width - 210, buttonsY, 100, 25);
    exportButton.setBounds (width - 100, buttonsY, 100, 25);
    // Called last so a page may move Save and Export again; the controller page shifts them left
    // to make room for its own button.
    layoutExtraButtons (buttonsY);
}

void CCodeSettingsPage::selectLastItem()
{
    if (list.getNumItems() > 0)
        list.setSelectedItemIndex (list.getNumItems() - 1, juce::sendNotificationAsync);
}

void CCodeSettingsPage::loadText (const juce::String& text)
{
    takenText = text;
    // Replacing the content fires the document listener, which may enable Save against the old
    // save point; the new save point and the explicit disable below undo that. Clearing the undo
    // history keeps undo from bringing back the previous entry's text.
    document.replaceAllContent (text);
    document.clearUndoHistory();
    document.setSavePoint();
    saveButton.setEnabled (false);
}

void CCodeSettingsPage::updateSaveButton()
{
    saveButton.setEnabled (document.hasChangedSinceSavePoint());
}

void CCodeSettingsPage::entryRemoved()
{
    // With no entry loaded, the next selection is never skipped as the one already shown, and
    // holdsUntakenText has no entry -1 to compare against, so it asks nothing about the removed
    // entry's text.
    loadedIndex = -1;
    refreshList();
    selectLastItem();
}

void CCodeSettingsPage::comboBoxChanged (juce::ComboBox*)
{
    const int chosen = list.getSelectedItemIndex();
    juce::String text;
    if (chosen == loadedIndex || ! getEntryText (chosen, text))
        return;

    // The question in mayLeaveEntry waits for an answer, and the page may be deleted meanwhile;
    // this pointer tells whether it still exists.
    juce::Component::SafePointer<CCodeSettingsPage> self (this);
    if (! mayLeaveEntry())
    {
        if (self != nullptr)
            list.setSelectedItemIndex (loadedIndex, juce::dontSendNotification);
        return;
    }
    // Taking the text may have changed what the entries hold.
    if (self == nullptr || ! getEntryText (chosen, text))
        return;
    loadedIndex = chosen;
    loadText (text);
}

bool CCodeSettingsPage::holdsUntakenText()
{
    // Typed and undone, or typed back as it was taken or as the entry lays it out, is nothing to ask about.
    juce::String entryText;
    if (! document.hasChangedSinceSavePoint() || document.getNumCharacters() == 0 || ! getEntryText (loadedIndex, entryText))
        return false;
    const auto text = document.getAllContent();
    return text != entryText && text != takenText;
}

juce::String CCodeSettingsPage::describeEntry() const
{
    return "the " + getEntryKind() + " \"" + list.getItemText (loadedIndex) + "\"";
}

bool CCodeSettingsPage::takeText (const juce::String& notDone)
{
    const CCodePageDialogs::RefusalNote note (notDone);
    return ! holdsUntakenText() || applyDocument();
}

bool CCodeSettingsPage::applyDocument()
{
    juce::String entryText;
    const auto text = document.getAllContent();
    // The entry's text is read only to check that loadedIndex still names an entry.
    if (! getEntryText (loadedIndex, entryText) || ! applyText (loadedIndex, text))
        return false;
    takenText = text;
    document.setSavePoint();
    saveButton.setEnabled (false);
    return true;
}

bool CCodeSettingsPage::mayLeaveEntry()
{
    if (! holdsUntakenText())
        return true;

    juce::Component::SafePointer<CCodeSettingsPage> self (this);
    const auto answer = CCodePageQuestion::ask (describeEntry());
    // The page was deleted while the question waited, so none of its members may be touched.
    if (self == nullptr)
        return false;
    switch (answer)
    {
        case CCodePageQuestion::take:
            return takeText();
        case CCodePageQuestion::drop:
        {
            juce::String text;
            // Drop shows the entry's own text again; when the entry has gone, the editor keeps its
            // text and leaving still goes ahead.
            if (getEntryText (loadedIndex, text))
                loadText (text);
            return true;
        }
        case CCodePageQuestion::stay:
        default:
            return false;
    }
}

void CCodeSettingsPage::save()
{
    if (document.hasChangedSinceSavePoint() && document.getNumCharacters() > 0)
        applyDocument();
}

bool CCodeSettingsPage::exportTo (const juce::File& file)
{
    return CCodePageDialogs::writeAtomically (file, document.getAllContent());
}

void CCodeSettingsPage::exportChosen()
{
    juce::String text;
    // Export needs a selected entry, though what it writes is the editor's text, which may differ
    // from that entry's.
    if (! getEntryText (list.getSelectedItemIndex(), text))
        return;

    const auto file = CCodePageDialogs::chooseFileToSave (getExportTitle(), CSettings::getInstance()->getProfileFolder(),
                                                          getExportPattern());
    if (file == juce::File())
        return;

    if (! exportTo (file))
        CCodePageDialogs::showMessage ("Export failed", "Could not write " + file.getFullPathName());
}

void CCodeSettingsPage::buttonClicked (juce::Button* button)
{
    if (button == &saveButton)
        save();
    else if (button == &exportButton)
        exportChosen();
    else if (button == &addButton)
        addEntry();
    else if (button == &removeButton)
    {
        juce::String text;
        // Remove acts only when the selected index names an entry, so an empty list does nothing.
        if (getEntryText (list.getSelectedItemIndex(), text))
            removeEntry (list.getSelectedItemIndex());
    }
}
