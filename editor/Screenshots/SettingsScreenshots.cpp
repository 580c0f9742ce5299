// The settings tab, one picture per page.
#include "ScreenshotScenes.h"

#include "CSettingsView.h"
#include "DemoShow.h"
#include "ThemeColours.h"

namespace
{
// The view on the workspace background, as the tab shows it, with one row selected.
struct SettingsTab : juce::Component
{
    explicit SettingsTab (int row) : loaded (DemoShow::load())
    {
        addAndMakeVisible (view);
        view.getList().selectRow (row);
    }

    void paint (juce::Graphics& g) override { g.fillAll (getBackgroundColour()); }
    void resized() override { view.setBounds (getLocalBounds()); }

    // The show is loaded before the view is built, as a project load rebuilds the tab.
    juce::StringArray loaded;
    CSettingsView view;
};

std::unique_ptr<juce::Component> tabAt (int row) { return std::make_unique<SettingsTab> (row); }

const juce::Rectangle<int> tabSize { 0, 0, 900, 480 };

const ScreenshotScene::Registrar general { "settings-general", tabSize, [] { return tabAt (0); } };
const ScreenshotScene::Registrar fixtures { "settings-fixtures", tabSize, [] { return tabAt (1); } };
const ScreenshotScene::Registrar mobile { "settings-mobile", tabSize, [] { return tabAt (4); } };
const ScreenshotScene::Registrar sacn { "settings-sacn", tabSize, [] { return tabAt (5); } };
const ScreenshotScene::Registrar artnet { "settings-artnet", tabSize, [] { return tabAt (6); } };
const ScreenshotScene::Registrar serial { "settings-serial", tabSize, [] { return tabAt (7); } };
} // namespace
