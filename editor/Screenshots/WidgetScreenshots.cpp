// The shared widgets.
#include "ScreenshotScenes.h"

#include "CFancyButton.h"
#include "CTextEditor.h"
#include "ThemeColours.h"

namespace
{
struct WidgetSheet : juce::Component
{
    WidgetSheet()
    {
        for (auto* c : std::initializer_list<juce::Component*> { &go, &back, &button, &toggle, &editor })
            addAndMakeVisible (c);
        toggle.setToggleState (true, juce::dontSendNotification);
        editor.setText ("Front wash");
    }

    void paint (juce::Graphics& g) override { g.fillAll (getBackgroundColour()); }

    void resized() override
    {
        go.setBounds (20, 20, 120, 50);
        back.setBounds (160, 20, 120, 50);
        button.setBounds (20, 90, 120, 30);
        toggle.setBounds (160, 90, 140, 30);
        editor.setBounds (20, 140, 260, 30);
    }

    CFancyButton go { "Go" }, back { "Back" };
    juce::TextButton button { "Record" };
    juce::ToggleButton toggle { "Auto-save" };
    CTextEditor editor;
};

const ScreenshotScene::Registrar widgets { "shared-widgets", { 0, 0, 320, 190 },
                                           [] { return std::make_unique<WidgetSheet>(); } };
} // namespace
