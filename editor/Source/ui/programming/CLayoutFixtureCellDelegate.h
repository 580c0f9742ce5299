#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class CLayoutFixtureCell;

// What a layout cell asks of the view that holds it.
class CLayoutFixtureCellDelegate
{
public:
    virtual ~CLayoutFixtureCellDelegate() = default;

    // A release that ended a click, not a drag.
    virtual void cellClicked (CLayoutFixtureCell* cell, const juce::MouseEvent& event) = 0;
    // Every press, after the cell started its own dragger.
    virtual void cellMouseDown (CLayoutFixtureCell* cell, const juce::MouseEvent& event) = 0;
    // Every drag, after the cell moved itself.
    virtual void cellMouseDrag (CLayoutFixtureCell* cell, const juce::MouseEvent& event) = 0;
    virtual juce::ComponentBoundsConstrainer* getCellConstrainer() = 0;
};
