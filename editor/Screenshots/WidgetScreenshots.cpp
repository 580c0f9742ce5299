// The shared widgets and the pieces of the console's look, on the demo show.
#include "ScreenshotScenes.h"

#include "CDataEntryDialog.h"
#include "CFancyButton.h"
#include "CLookAndFeel.h"
#include "CTextEditor.h"
#include "DemoShow.h"
#include "ThemeColours.h"

namespace
{
// The names of the demo show's cue lists, for captions and menus.
juce::StringArray demoCueListNames()
{
    // Loads the demo show before reading its lists, so the names come from the demo and not from
    // whatever project is open; null entries in the engine's list are skipped.
    DemoShow::load();
    juce::StringArray names;
    for (auto& list : CEngine::getInstance()->getCueLists())
        if (list != nullptr)
            names.add (list->getName());
    return names;
}

// Plain component filled with the theme's background; every scene derives from it, and the tab
// pages use it as an empty page.
struct Sheet : juce::Component
{
    void paint (juce::Graphics& g) override { g.fillAll (getBackgroundColour()); }
};

struct WidgetSheet : Sheet
{
    WidgetSheet()
    {
        // Lists the five children once so that a single loop adds and shows them all.
        for (auto* c : std::initializer_list<juce::Component*> { &go, &back, &button, &toggle, &editor })
            addAndMakeVisible (c);
        toggle.setToggleState (true, juce::dontSendNotification);
        // The editor shows the first cue list's name, which ties the picture to the demo show's
        // contents.
        editor.setText (demoCueListNames()[0]);
    }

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

// Every state of the buttons and toggles side by side.
struct ButtonSheet : Sheet
{
    ButtonSheet()
    {
        const char* names[] = { "At rest", "Mouse over", "Pressed", "Disabled" };
        // The fourth column repeats buttonNormal because its disabled look comes from setEnabled
        // (false) in the loop below, not from the button state.
        const juce::Button::ButtonState states[] = { juce::Button::buttonNormal, juce::Button::buttonOver,
                                                      juce::Button::buttonDown, juce::Button::buttonNormal };
        for (int i = 0; i < 4; ++i)
        {
            auto* b = buttons.add (new juce::TextButton (names[i]));
            // Only the first gold button reads "Go"; the other three carry their column's state
            // name.
            auto* gold = fancies.add (new CFancyButton (i == 0 ? "Go" : names[i]));
            auto* t = toggles.add (new juce::ToggleButton (names[i]));
            // Radio labels alternate by column: even columns read Art-Net, odd ones sACN.
            auto* r = radios.add (new juce::ToggleButton (i % 2 == 0 ? "Art-Net" : "sACN"));
            for (auto* c : std::initializer_list<juce::Button*> { b, gold, t, r })
            {
                addAndMakeVisible (c);
                c->setState (states[i]);
                c->setEnabled (i != 3);
            }
            // Toggles are ticked in columns 0 and 2 only, so both tick states appear in the
            // picture.
            t->setToggleState (i % 2 == 0, juce::dontSendNotification);
            // All four radios share group 1, and only the first is switched on.
            r->setRadioGroupId (1);
            r->setToggleState (i == 0, juce::dontSendNotification);
        }
    }

    void resized() override
    {
        for (int i = 0; i < 4; ++i)
        {
            // Columns fall at x = 20, 170, 320 and 470; each is 130 wide, so the last ends at 600,
            // inside the 620-wide scene registered below.
            const int x = 20 + i * 150;
            buttons[i]->setBounds (x, 20, 130, 32);
            fancies[i]->setBounds (x, 70, 130, 44);
            toggles[i]->setBounds (x, 130, 130, 30);
            radios[i]->setBounds (x, 170, 130, 30);
        }
    }

    juce::OwnedArray<juce::TextButton> buttons;
    juce::OwnedArray<CFancyButton> fancies;
    juce::OwnedArray<juce::ToggleButton> toggles, radios;
};

// Workspace tabs with a control tab named "red", a bar slider, a linear slider and a scrolled list.
struct TabsAndSliders : Sheet
{
    TabsAndSliders()
    {
        tabs.setTabBarDepth (35);
        tabs.setOutline (0);
        // One tab per demo cue list, each with an empty sheet that the tab component owns and
        // deletes.
        for (auto& name : demoCueListNames())
            tabs.addTab (name, getPanelColour(), new Sheet(), true);
        tabs.addTab ("Settings", getPanelColour(), new Sheet(), true);
        // The Settings tab added just above is the last one, so it is its button that gets the
        // component name "red".
        tabs.getTabbedButtonBar().getTabButton (tabs.getNumTabs() - 1)->setName ("red");
        addAndMakeVisible (tabs);

        bar.setRange (0.0, 100.0);
        bar.setValue (65.0);
        addAndMakeVisible (bar);
        linear.setRange (0.0, 100.0);
        linear.setValue (30.0);
        addAndMakeVisible (linear);

        // One text line per non-null fixture: its name, three spaces, then its patch text.
        juce::String lines;
        for (auto& fixture : CEngine::getInstance()->getFixtures())
            if (fixture != nullptr)
                lines << fixture->getName() << "   " << fixture->getPatchText() << "\n";
        list.setMultiLine (true);
        list.setReadOnly (true);
        list.setText (lines);
        list.setScrollbarsShown (true);
        addAndMakeVisible (list);
    }

    void resized() override
    {
        tabs.setBounds (0, 0, getWidth(), 140);
        bar.setBounds (20, 160, 300, 24);
        linear.setBounds (20, 200, 300, 24);
        list.setBounds (360, 160, 260, 120);
    }

    juce::TabbedComponent tabs { juce::TabbedButtonBar::TabsAtTop };
    juce::Slider bar { juce::Slider::LinearBar, juce::Slider::NoTextBox };
    juce::Slider linear { juce::Slider::LinearHorizontal, juce::Slider::NoTextBox };
    CTextEditor list;
};

// A popup menu as the look draws it: snow-white with a section header, items, a tick and a separator.
struct MenuSheet : Sheet
{
    void paint (juce::Graphics& g) override
    {
        Sheet::paint (g);
        auto& lf = juce::LookAndFeel::getDefaultLookAndFeel();
        // The height is 8 + 24 × 6 + 10 = 162: 4 pixels above and below, six 24-pixel rows (the
        // header, three cue lists and two items) and one 10-pixel separator. A demo with more than
        // three lists pushes the last rows past the clip.
        const juce::Rectangle<int> menu (20, 20, 220, 8 + 24 * 6 + 10);
        {
            // Restores the origin and clip when the block ends, so the sheet's own drawing is left
            // untouched.
            juce::Graphics::ScopedSaveState state (g);
            // The look draws the menu from 0,0, so the origin is moved to the menu's corner first.
            g.setOrigin (menu.getPosition());
            g.reduceClipRegion (menu.withZeroOrigin());
            lf.drawPopupMenuBackground (g, menu.getWidth(), menu.getHeight());
            juce::Rectangle<int> row (0, 4, menu.getWidth(), 24);
            lf.drawPopupMenuSectionHeader (g, row, "Cue lists");
            const auto names = demoCueListNames();
            for (int i = 0; i < names.size(); ++i)
            {
                row.translate (0, 24);
                // The second list is drawn highlighted, as if under the mouse, and the first is
                // ticked.
                lf.drawPopupMenuItem (g, row, false, true, i == 1, i == 0, false, names[i], {}, nullptr, nullptr);
            }
            row.translate (0, 24);
            // A 10-pixel row with the separator flag set draws the dividing line.
            lf.drawPopupMenuItem (g, row.withHeight (10), true, true, false, false, false, {}, {}, nullptr, nullptr);
            row.translate (0, 10);
            lf.drawPopupMenuItem (g, row, false, true, false, false, false, "Add panel:", {}, nullptr, nullptr);
            row.translate (0, 24);
            // Drawn inactive, so the item appears greyed out.
            lf.drawPopupMenuItem (g, row, false, false, false, false, false, "Delete cue list", {}, nullptr, nullptr);
        }
    }
};

// Property rows in a section, as the settings pages use them.
struct PropertySheet : Sheet
{
    PropertySheet()
    {
        juce::Array<juce::PropertyComponent*> rows;
        rows.add (new juce::TextPropertyComponent (name, "Project name", 64, false));
        rows.add (new juce::BooleanPropertyComponent (autoSave, "Auto-save", "Every 10 minutes"));
        rows.add (new juce::SliderPropertyComponent (master, "Grand master", 0.0, 100.0, 1.0));
        // Assigning to these Values after the rows exist still reaches them, because each row
        // refers to the same Value.
        name = CEngine::getInstance()->getProjectName();
        autoSave = true;
        master = 100.0;
        // The panel takes ownership of the rows.
        panel.addSection ("General", rows);
        // The Output section is added closed, and its address Value is never set.
        panel.addSection ("Output", { new juce::TextPropertyComponent (address, "Art-Net address", 64, false) }, false);
        addAndMakeVisible (panel);
    }

    void resized() override { panel.setBounds (getLocalBounds().reduced (10)); }

    juce::Value name, autoSave, master, address;
    juce::PropertyPanel panel;
};

// The data-entry prompt, laid out at its own size in the middle of the sheet.
struct DataEntrySheet : Sheet
{
    // The prompt opens with the second demo cue list's name as its text.
    DataEntrySheet() : dialog ("Name of the new cue list", "Name", demoCueListNames()[1])
    {
        addAndMakeVisible (dialog);
    }

    // Moves the dialog without resizing it, so it keeps the size it gives itself.
    void resized() override { dialog.setCentrePosition (getLocalBounds().getCentre()); }

    CDataEntryDialog dialog;
};

// Each scene registers a name, the size of its picture and a factory that builds a new sheet.
const ScreenshotScene::Registrar widgets { "shared-widgets", { 0, 0, 320, 190 },
                                           [] { return std::make_unique<WidgetSheet>(); } };
const ScreenshotScene::Registrar buttons { "look-buttons", { 0, 0, 620, 220 },
                                           [] { return std::make_unique<ButtonSheet>(); } };
const ScreenshotScene::Registrar tabs { "look-tabs-sliders-scrollbar", { 0, 0, 640, 300 },
                                        [] { return std::make_unique<TabsAndSliders>(); } };
const ScreenshotScene::Registrar menu { "look-popup-menu", { 0, 0, 260, 230 },
                                        [] { return std::make_unique<MenuSheet>(); } };
const ScreenshotScene::Registrar properties { "look-property-panel", { 0, 0, 420, 200 },
                                              [] { return std::make_unique<PropertySheet>(); } };
const ScreenshotScene::Registrar dataEntry { "data-entry-dialog", { 0, 0, 520, 260 },
                                             [] { return std::make_unique<DataEntrySheet>(); } };
} // namespace
