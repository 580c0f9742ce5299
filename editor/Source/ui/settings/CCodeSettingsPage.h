#pragma once

#include "CJSTokeniser.h"

#include <juce_gui_extra/juce_gui_extra.h>

// The common face of the profile and controller pages: a list of entries, a coloured code editor with
// the chosen entry's text, "Save" (enabled exactly while the text differs from what was last loaded or
// accepted), "Export", "+" and "-". The pages say what the entries are and what the buttons do.
//
// Text typed into the editor that the entry has not taken is never dropped without the operator's answer:
// choosing another entry, and leaving the page (another page, a new or opened show, Exit), ask first.
class CCodeSettingsPage : public juce::Component,
                          public juce::ComboBox::Listener,
                          public juce::Button::Listener,
                          public juce::CodeDocument::Listener
{
public:
    explicit CCodeSettingsPage (const juce::String& hintText);
    ~CCodeSettingsPage() override;

    void paint (juce::Graphics&) override {}
    void resized() override;

    void comboBoxChanged (juce::ComboBox*) override;
    void buttonClicked (juce::Button* button) override;
    void codeDocumentTextInserted (const juce::String&, int) override { updateSaveButton(); }
    void codeDocumentTextDeleted (int, int) override { updateSaveButton(); }

    juce::CodeDocument& getDocument() { return document; }
    juce::ComboBox& getList() { return list; }
    juce::TextButton& getSaveButton() { return saveButton; }
    juce::TextButton& getExportButton() { return exportButton; }
    juce::TextButton& getAddButton() { return addButton; }
    juce::TextButton& getRemoveButton() { return removeButton; }

    // Writes the editor's whole current text (unsaved edits too) to the file; false when it could not.
    bool exportTo (const juce::File& file);

    // Whether the editor holds text for the entry shown that the entry has not taken.
    bool holdsUntakenText();
    // The entry shown, as the question names it: the controller "Surface".
    juce::String describeEntry() const;
    // Gives the entry the text as Save does. False when it refuses it: the reason is shown, followed by
    // `notDone` (what the refusal stopped, when given), and the text stays in the editor. True when there was
    // nothing to take.
    bool takeText (const juce::String& notDone = {});
    // Before the page or its entry is left: with untaken text, asks whether to take it, drop it (the entry's
    // own text is shown again) or stay. False when the operator stays or the entry refused the text.
    bool mayLeaveEntry();

protected:
    // Fills the list, item ids from 1, in the order of the entries' index.
    virtual void refreshList() = 0;
    // The text of entry index; false when there is none.
    virtual bool getEntryText (int index, juce::String& text) = 0;
    // Applies the text to entry index; false (after telling the operator) when it was refused.
    virtual bool applyText (int index, const juce::String& text) = 0;
    virtual void addEntry() = 0;
    virtual void removeEntry (int index) = 0;
    virtual juce::String getExportTitle() const = 0;
    virtual juce::String getExportPattern() const = 0;
    // What an entry is, for the question about untaken text ("controller").
    virtual juce::String getEntryKind() const = 0;
    // Lays out what a page adds below the editor; x positions count from the right edge.
    virtual void layoutExtraButtons (int) {}

    void selectLastItem();
    // After the entry shown was removed: its text is no longer any entry's.
    void entryRemoved();
    void loadText (const juce::String& text);
    void updateSaveButton();
    // The page's Save: the editor's text, when changed since it was loaded or taken.
    void save();
    // Gives the entry shown the editor's text; false when there is no entry or it refused the text.
    bool applyDocument();
    void exportChosen();

    juce::ComboBox list;
    juce::CodeDocument document;
    std::unique_ptr<CJSTokeniser> tokeniser;
    std::unique_ptr<juce::CodeEditorComponent> editor;
    juce::Label hintLabel;
    juce::TextButton saveButton { "Save" }, exportButton { "Export" }, addButton { "+" }, removeButton { "-" };
    // The entry whose text the editor was filled with; -1 for none.
    int loadedIndex = -1;
    // The editor's text when it was filled or last taken: the entry may hold it laid out otherwise.
    juce::String takenText;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CCodeSettingsPage)
};
