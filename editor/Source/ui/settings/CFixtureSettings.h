#pragma once

#include "CChangeListener.h"

#include <juce_gui_basics/juce_gui_basics.h>

class CEngine;
class CFixture;

// The "Fixtures" settings page: every patched fixture in a sortable table. A right-click on a cell edits
// that column for all selected rows (ID, name, type, universe, address, layer, pan and tilt invert); the
// delete key removes the selection and "Patch new fixture" opens the patch dialog. The page keeps no model
// data: it reads the engine's fixtures and writes through the engine.
class CFixtureSettings : public juce::Component,
                         public juce::TableListBoxModel,
                         public CChangeListener,
                         public juce::Button::Listener
{
public:
    using Selection = juce::Array<juce::WeakReference<CFixture>>;

    CFixtureSettings();
    ~CFixtureSettings() override;

    void paint (juce::Graphics&) override {}
    void resized() override;

    void refresh();
    Selection getSelectedFixtures() const;
    static juce::StringArray generateNames (const juce::String& baseName, int count);

    // The edits behind the dialogs and the type menu, on a captured selection.
    void applyID (const Selection& selection, const juce::String& text);
    void applyName (const Selection& selection, const juce::String& text);
    void applyUniverse (const Selection& selection, const juce::String& text);
    void applyAddress (const Selection& selection, const juce::String& text);
    void applyLayer (const Selection& selection, const juce::String& text);
    void applyType (const Selection& selection, int profileID);

    void changeMessage (CChangeBroadcaster* source, const juce::String message) override;

    int getNumRows() override { return fixtures.size(); }
    void paintRowBackground (juce::Graphics& g, int row, int width, int height, bool selected) override;
    void paintCell (juce::Graphics& g, int row, int columnID, int width, int height, bool selected) override;
    juce::Component* refreshComponentForCell (int, int, bool, juce::Component*) override { return nullptr; }
    void cellClicked (int row, int columnID, const juce::MouseEvent& event) override;
    void cellDoubleClicked (int, int, const juce::MouseEvent&) override {}
    void backgroundClicked (const juce::MouseEvent&) override;
    void sortOrderChanged (int newSortColumnID, bool isForwards) override;
    void deleteKeyPressed (int lastRowSelected) override;

    void buttonClicked (juce::Button* button) override;

    juce::TableListBox& getTable() { return table; }
    int getEditColumnID() const { return editColumnId; }

    static const juce::String panInvertColumn, tiltInvertColumn;

private:
    void finishEdit();
    void showTypeMenu (const Selection& selection);

    juce::TableListBox table;
    juce::TextButton patchButton { "Patch new fixture" };
    juce::Label hintLabel;
    CEngine* engine;
    Selection fixtures;
    int editColumnId = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CFixtureSettings)
};
