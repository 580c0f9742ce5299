#pragma once

#include "CChangeListener.h"
#include "CColorPicker.h"
#include "COutputFollower.h"
#include "CParameterView.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// One page of the programmer's controls: a horizontally scrolling row of parameter views, one for each
// type of the page that a selected fixture has, rebuilt on every "selection" and refreshed on every
// "dmxOutput" while it is in sight. The colour category's page also shows the colour picker. Usable on its own: it needs
// nothing but the engine.
class CControlView : public juce::Component,
                     public CChangeListener
{
public:
    // An empty page.
    CControlView();
    // A page of the listed parameter types, in that order.
    explicit CControlView (const juce::StringArray& parameterNames);
    // A page of one parameter category (1 Dimmer .. 8 Control).
    explicit CControlView (int category);
    ~CControlView() override;

    // The view at a 0-based position; null out of range.
    CParameterView* getParameterView (int index) const;
    int getNumParameterViews() const { return parameterViews.size(); }
    CColorPicker* getColourPicker() const { return colourPicker.get(); }
    juce::Viewport& getViewport() { return viewport; }

    void rebuild();
    // Every parameter view shows its current value.
    void refresh();

    void changeMessage (CChangeBroadcaster* source, const juce::String message) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    static constexpr int colourCategory = 3;

private:
    juce::StringArray parameterNames;
    int category = 0;
    juce::OwnedArray<CParameterView> parameterViews;
    std::unique_ptr<CColorPicker> colourPicker;
    int totalWidth = 0;
    juce::Viewport viewport;
    juce::Component* content = nullptr;
    juce::FlexBox flexBox;
    COutputFollower outputFollower { *this, *this, [this] { refresh(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CControlView)
};
