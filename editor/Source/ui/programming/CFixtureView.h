#pragma once

#include "COutputFollower.h"
#include "CPanelContentView.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <unordered_map>

class CEngine;
class CFixture;

// The fixture list panel: every patched fixture (or those of one layer) as a table row with its live values
// per parameter category, coloured by where each value comes from. A click on a row toggles the fixture in
// the programmer's selection. Output changes repaint only the category cells in view whose text or colours
// changed, at most about ten times a second; the rows are rebuilt only when fixtures change.
class CFixtureView : public CPanelContentView,
                     public juce::TableListBoxModel,
                     private juce::Timer
{
public:
    static constexpr int rowHeight = 28;
    // An output change repaints at once when the last repaint is older than this ...
    static constexpr int outputRepaintIntervalMs = 500;
    // ... and once more this long after it, so that the last change of a fade is always shown.
    static constexpr int catchUpMs = 100;

    CFixtureView();
    ~CFixtureView() override;

    void saveState (juce::DynamicObject* panel) override;
    bool loadState (juce::var panel) override;
    juce::StringArray getOptions() override;
    juce::String getType() override { return "fixture"; }
    void refresh() override;
    void changeMessage (CChangeBroadcaster* source, const juce::String message) override;

    void resized() override;

    int getNumRows() override;
    void paintRowBackground (juce::Graphics& g, int row, int width, int height, bool rowIsSelected) override;
    void paintCell (juce::Graphics& g, int row, int columnID, int width, int height, bool rowIsSelected) override;
    void cellClicked (int row, int columnID, const juce::MouseEvent& event) override;
    int getColumnAutoSizeWidth (int columnID) override;
    void sortOrderChanged (int newSortColumnID, bool isForwards) override;

    juce::TableListBox& getTable() { return table; }
    // The fixture shown in a row; null outside the rows or when it has gone.
    CFixture* getFixtureAt (int row) const;
    // Output repaints done so far (the immediate ones and the catch-up ones).
    int getOutputRepaintCount() const { return outputRepaints; }
    // Whether a catch-up repaint waits.
    bool isOutputRepaintPending() const { return isTimerRunning(); }
    // For tests: the clock, in milliseconds, that the repaint interval is measured with.
    void setClock (std::function<juce::int64()> newClock) { clock = std::move (newClock); }

    // The text and colour of one category cell, as drawn.
    juce::AttributedString getCategoryText (const CFixture& fixture, int category) const;
    // The colour of a value whose top change has this source type.
    static juce::Colour getSourceColour (const juce::String& sourceType);

    // What an output change does when its time comes: repaints the category cells in view that changed.
    void repaintForOutput();

private:
    void timerCallback() override;
    // A category cell's text with its colours, to compare with what the cell showed.
    juce::String describeCategoryCell (const CFixture& fixture, int category) const;
    void sortRows();
    void scrollToFirstSelected();

    CEngine* engine;
    juce::TableListBox table;
    juce::Array<juce::WeakReference<CFixture>> fixtures;
    std::function<juce::int64()> clock { [] { return juce::Time::currentTimeMillis(); } };
    juce::int64 lastRepaint = 0;
    // What each fixture's category cells showed when last looked at, by fixture id.
    std::unordered_map<int, juce::StringArray> shownCells;
    int outputRepaints = 0;
    // Back in sight, every cell in view is compared afresh: what it showed before was hidden meanwhile.
    COutputFollower outputFollower { *this, *this, [this] { shownCells.clear(); repaintForOutput(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CFixtureView)
};
