#pragma once

#include "CPanelContentViewDelegate.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>

class CPanelContentView;

// The movable, resizable frame of one panel on a workspace: a header with the content's title, its option
// box and a close button "X", around exactly one content, which it owns. The frame's component name is
// the content's type word, saved as "type".
class CPanelView : public juce::Component,
                   public juce::ReferenceCountedObject,
                   public juce::ComboBox::Listener,
                   public juce::Button::Listener,
                   public CPanelContentViewDelegate
{
public:
    static constexpr int headerHeight = 35;
    static constexpr int minimumWidth = 300;
    static constexpr int minimumHeight = 150;
    // What of a frame stays inside its workspace however it was placed or dragged: its whole header
    // below the top edge, and this much of it from the left, right and bottom edges, so that it can
    // always be grabbed again. The option box and close button cover the header's right 190 px, so a
    // frame off the left edge keeps 60 px of title beside them.
    static constexpr int minimumVisibleWidth = 250;
    static constexpr int minimumVisibleHeight = headerHeight;

    // A frame around a new content (the workspace's "Add panel:" menu); takes ownership of it.
    explicit CPanelView (CPanelContentView* content);
    // A frame rebuilt from a saved panel object.
    explicit CPanelView (juce::var panel);
    ~CPanelView() override;

    // A new panel object; the caller puts it into a juce::var, which then owns it.
    juce::DynamicObject* toJSON();

    CPanelContentView* getContent() const { return content.get(); }
    juce::ComboBox& getOptionBox() { return optionBox; }

    // Moves and sizes the bounds so that a frame placed there keeps its minimum size and can be grabbed
    // again inside an area of the given size.
    static juce::Rectangle<int> keepReachable (juce::Rectangle<int> bounds, juce::Rectangle<int> area);
    // The same for this frame within its parent; nothing without a parent or while the parent is empty.
    void keepReachableInParent();
    // Moves the bounds wholly inside the area where they fit; a frame larger than the area keeps its
    // top or left edge on the area's.
    static juce::Rectangle<int> keepInside (juce::Rectangle<int> bounds, juce::Rectangle<int> area);

    // Where the project file put this frame, for as long as the operator has not moved or sized it: the
    // workspace lays such a frame out from it at every size, and it is saved back as it was read.
    std::optional<juce::Rectangle<int>> getFilePlacement() const { return filePlacement; }
    // Lays the frame out at bounds worked out from its file placement, which it keeps; any other move or
    // resize makes the frame's own bounds the ones saved.
    void setBoundsFromFilePlacement (juce::Rectangle<int> bounds);

    void optionsChanged() override;
    void selectOption (int index) override;

    void comboBoxChanged (juce::ComboBox*) override;
    void buttonClicked (juce::Button*) override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void moved() override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

private:
    void attach (CPanelContentView* newContent);
    // The box is there while the content has options to choose from, however the frame was made.
    void showOptionBoxWhileThereAreOptions();

    std::unique_ptr<CPanelContentView> content;
    juce::TextButton closeButton { "X" };
    juce::ComboBox optionBox;
    juce::ComponentBoundsConstrainer constrainer;
    juce::ComponentBoundsConstrainer reachConstrainer;
    std::unique_ptr<juce::ResizableBorderComponent> resizer;
    juce::ComponentDragger dragger;
    juce::Rectangle<int> boundsAtMouseDown;

    // A panel whose type word no content answers to keeps the object it came from and is saved back
    // as it was, so that nothing of a panel this version cannot show is lost.
    juce::var unknownPanel;
    std::optional<juce::Rectangle<int>> filePlacement;
    bool placingFromFile = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CPanelView)
};
