// The fixture, profile and controller pages of the settings tab with the demo show.
#include "ScreenshotScenes.h"

#include "CControllerSettings.h"
#include "CFixtureSettings.h"
#include "CProfileSettings.h"
#include "CScriptEngine.h"
#include "DemoShow.h"
#include "ThemeColours.h"

namespace
{
// Loads the demo show, prepares engine state, builds the page and selects the first entry on code
// pages, in that order.
template <typename Page>
struct PageOnBackground : juce::Component
{
    // loaded is the first member, so the show is loaded before prepare and the page are built.
    PageOnBackground() : loaded (DemoShow::load())
    {
        prepare();
        page = std::make_unique<Page>();
        addAndMakeVisible (*page);
        // Only pages derived from CCodeSettingsPage that have at least one item get a selection;
        // it is sent synchronously so their content shows before the snapshot.
        if (auto* codePage = dynamic_cast<CCodeSettingsPage*> (page.get()))
            if (codePage->getList().getNumItems() > 0)
                codePage->getList().setSelectedItemIndex (0, juce::sendNotificationSync);
    }

    void prepare()
    {
        // Only the controller page prepares anything, and only when no controller exists, so
        // repeated builds add no duplicates.
        if constexpr (std::is_same_v<Page, CControllerSettings>)
        {
            auto* scripts = CScriptEngine::getInstance();
            if (scripts->getControllers().isEmpty())
                scripts->addController ("Fader Wing",
                                        "var midiInput = \"Fader Wing\";\nvar midiOutput = \"Fader Wing\";\n\n"
                                        "// Buttons 60.. go, faders 1.. set executer levels of page 1.\n"
                                        "function midiNoteOn (ch, note, velocity) {\n"
                                        "    if (note >= 60 && note < 70)\n"
                                        "        dmx.pressExecButton (1, note - 59, 1);\n}\n\n"
                                        "function midiController (ch, number, value) {\n"
                                        "    dmx.setExecFader (1, number, value / 127.0);\n}\n");
        }
    }

    void paint (juce::Graphics& g) override { g.fillAll (getBackgroundColour()); }
    // The page is inset 10 pixels, filling 740×460 in the 760×480 scene.
    void resized() override { page->setBounds (getLocalBounds().reduced (10)); }

    juce::StringArray loaded;
    std::unique_ptr<Page> page;
};

// The fixture table with a few rows selected and the address column framed, as during an edit.
struct FixturePageEditing : PageOnBackground<CFixtureSettings>
{
    FixturePageEditing()
    {
        // The base constructor has already built the page; this selects rows 12 to 15 inclusive,
        // four rows.
        page->getTable().selectRangeOfRows (12, 15);
    }
};

const juce::Rectangle<int> pageSize { 0, 0, 760, 480 };

const ScreenshotScene::Registrar fixturePage { "settings-page-fixtures", pageSize,
                                               [] { return std::make_unique<FixturePageEditing>(); } };
const ScreenshotScene::Registrar profilePage { "settings-page-profiles", pageSize,
                                               [] { return std::make_unique<PageOnBackground<CProfileSettings>>(); } };
const ScreenshotScene::Registrar controllerPage { "settings-page-controllers", pageSize,
                                                  [] { return std::make_unique<PageOnBackground<CControllerSettings>>(); } };
} // namespace
