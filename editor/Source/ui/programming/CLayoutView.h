#pragma once

#include "CLayoutContentView.h"
#include "CPanelContentView.h"

#include <juce_gui_basics/juce_gui_basics.h>

class CEngine;

// The layout panel: the layout chosen by the panel's option, zoomable and scrollable, with buttons to
// create, remove and rename layouts and to zoom.
class CLayoutView : public CPanelContentView,
                    private juce::Button::Listener
{
public:
    static constexpr double zoomStep = 0.1;

    CLayoutView();
    ~CLayoutView() override;

    juce::StringArray getOptions() override;
    juce::String getType() override { return "layout"; }
    void refresh() override;
    void changeMessage (CChangeBroadcaster* source, const juce::String message) override;

    void resized() override;

    CLayoutContentView& getContent() { return *content; }
    juce::Viewport& getViewport() { return viewport; }

    juce::TextButton newButton { "New layout" }, removeButton { "Remove" }, renameButton { "Rename" },
                     zoomInButton { "+" }, zoomOutButton { "-" };

private:
    void buttonClicked (juce::Button* button) override;
    void zoomBy (double step);

    CEngine* engine;
    juce::Viewport viewport;
    CLayoutContentView* content;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CLayoutView)
};
