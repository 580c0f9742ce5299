#pragma once

#include "CIdentifiedObject.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// One numbered slot of an object grid. Its component name is the object type it shows ("group",
// "preset", ...), which is also what a drop compares: cells accept only cells of their own kind.
// A click triggers the object or, on an empty slot, creates one; a right click opens the object's menu;
// a drag onto another slot renumbers it.
class CGridViewCell : public juce::Component,
                      public juce::SettableTooltipClient,
                      public juce::DragAndDropTarget
{
public:
    enum MenuItem
    {
        updateItem = 1,
        renameItem = 2,
        deleteItem = 3
    };

    CGridViewCell();
    ~CGridViewCell() override;

    virtual CIdentifiedObject* getObject() = 0;
    // Asks for a name and creates an object in this slot.
    virtual void createNew() = 0;
    virtual int getIndex() { return index; }

    void paint (juce::Graphics& g) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    bool isInterestedInDragSource (const SourceDetails& details) override;
    void itemDragEnter (const SourceDetails&) override;
    void itemDragExit (const SourceDetails&) override;
    void itemDropped (const SourceDetails& details) override;

    // What the cell menu does with its answer; the menu calls it once it closes.
    void menuItemChosen (int result);

    // The "Move object?" question. It answers later, on the message thread; tests replace it.
    using MoveQuestion = std::function<void (std::function<void (bool yes)> onAnswer)>;
    static void setMoveQuestion (MoveQuestion question);

    int index = 0;
    bool hover = false;
    bool pressed = false;

private:
    bool popupClick = false;
    void showMenu();
    // The category part of the slot index: presets of different categories never swap.
    int getKeyGroup() { return getIndex() >> 16; }
    static MoveQuestion& moveQuestion();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CGridViewCell)
};
