// The executer surfaces: header texts and fade progress of running lists, the header's menu and click,
// executer buttons and faders, the bank panel, the strip's pages and the main executer, each checked on
// the engine's state or its DMX bytes after render ticks.
#include "CController.h"
#include "CExecuter.h"
#include "CExecuterCustomView.h"
#include "CExecuterHeader.h"
#include "CExecuterView.h"
#include "CExecutersView.h"
#include "CMainExecuterView.h"
#include "CScriptEngine.h"
#include "PlaybackRig.h"
#include "RenderThreadTicker.h"
#include "RepaintProbe.h"
#include "ScriptProbe.h"
#include "ThemeColours.h"
#include "ViewTestKit.h"

#include <gtest/gtest.h>

using juce::String;
using juce::StringArray;

namespace
{
// Builds the JSON of one cue that sets fixture 1's "dimmer.dimmer" to the given level, with the
// same time for its fade in and its fade out.
String namedCue (const String& name, float level, float fade)
{
    return R"({"name": ")" + name + R"(", "data": {"1": {"dimmer.dimmer": {"endValue": )" + String (level)
           + R"(, "fadeInTime": )" + String (fade) + R"(, "fadeOutTime": )" + String (fade) + "}}}}";
}

// Three cues on fixture 1: "Open" at 0.4, an unnamed one at 0.8 and "Full" at 1, each fading 2 s.
String threeCues (const String& name = "Front")
{
    // The cue keys are 1, 2 and 3 times 65536. With autoStart and autoOff false and offTime 0, the
    // list stays off until a Go and is not switched off on its own.
    return R"({"name": ")" + name + R"(", "autoStart": false, "autoOff": false, "offTime": 0, "dimmer": 1, "cues": {
        "65536": )" + namedCue ("Open", 0.4f, 2.0f) + R"(, "131072": )" + namedCue ("", 0.8f, 2.0f)
           + R"(, "196608": )" + namedCue ("Full", 1.0f, 2.0f) + "}}";
}

// Flattens the header's rows into strings so that a whole row set can be compared at once: "-" for
// a row with no cue, otherwise the cue's name, with "*" added for the current cue.
StringArray rowsOf (const CExecuterHeader::Shown& shown)
{
    StringArray rows;
    for (auto& row : shown.rows)
        rows.add (! row.exists ? String ("-") : row.name + (row.current ? "*" : ""));
    return rows;
}

// A release after a drag, which is no click.
juce::MouseEvent dragRelease (juce::Component& target)
{
    // The event carries no modifiers, as on a release, and a mouse-down position of (2, 2). The
    // final arguments are one click and mouseWasDragged set to true, which is what marks it as a
    // drag.
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (source, { 30.0f, 10.0f }, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &target, &target, now,
                             { 2.0f, 2.0f }, now, 1, true);
}

// Each test gets a fresh engine and rig from PlaybackTest. Executer IDs follow page << 16 | index,
// so 1 << 16 | 1 is page 1, executer 1, and ID 1 is the main executer, whose menu reads "Executer:
// 0.1".
class ExecuterViews : public PlaybackTest
{
protected:
    // The script engine singleton is removed here because one test creates it. Messages it or the
    // views left queued are delivered before the base fixture tears the engine down.
    void TearDown() override
    {
        CScriptEngine::deleteInstance();
        TestHelpers::deliverPendingMessages();
        PlaybackTest::TearDown();
    }

    // Both helpers dereference the engine's pointer without a check, so the page and index must
    // name an executer that exists.
    CExecuter& executer (int page, int index) { return *engine->getExecuter (page, index).get(); }
    CExecuter& mainExecuter() { return *engine->getMainExecuter().get(); }

    // A mouse press on a button and its release with the pointer elsewhere (a headless release is never
    // over the button).
    static void pressAndReleaseOff (juce::Button& button)
    {
        // The button is reached through a juce::Component reference so that the mouse handlers are
        // called through Component's public declarations.
        juce::Component& c = button;
        c.mouseDown (ViewTestKit::mouseEvent (c, { 5.0f, 5.0f }));
        // The release lands at (500, 500), outside the button's bounds, with no modifiers, so it
        // is a release that is not over the button.
        c.mouseUp (ViewTestKit::mouseEvent (c, { 500.0f, 500.0f }, {}));
    }
};
} // namespace

TEST_F (ExecuterViews, HeaderShowsARunningListWithItsFadeProgress)
{
    // Nothing runs yet, so the counter reads 0/3 and the list-number field stays empty at this
    // height.
    auto* list = addList (1, threeCues());
    executer (1, 1).setCueList (1);
    CExecuterHeader header (1 << 16 | 1);

    // At a height of 143 the header gives six rows (see HeaderRowsTitlesAndOutline).
    auto shown = header.getShown (143);
    EXPECT_EQ (String ("Front"), shown.title);
    EXPECT_EQ (String ("0/3"), shown.counter);
    EXPECT_EQ (String(), shown.number);
    // Off: the first row stays empty, the cues follow.
    EXPECT_EQ (StringArray ({ "-", "Open", "Cue 2", "Full", "-", "-" }), rowsOf (shown));

    // Go starts cue "Open" at render time 0. At 1000 ms it is half through its 2 s fade to 0.4:
    // 0.4 * 255 = 102, and half of that is 51.
    list->go();
    renderAndDeliver (0);
    renderAndDeliver (1000);
    EXPECT_EQ (102 / 2, dmx (1, dimmerChannel));
    shown = header.getShown (143);
    EXPECT_EQ (String ("1/3"), shown.counter);
    // Once running, the current cue takes the first row and the rows after it shift up.
    EXPECT_EQ (StringArray ({ "Open*", "Cue 2", "Full", "-", "-", "-" }), rowsOf (shown));
    EXPECT_NEAR (0.5f, shown.rows[0].progress, 0.02f);

    // Painted at 70 px: the current row in the cue colour, half of it under the progress bar.
    auto image = ViewTestKit::paint (header, 70, 143);
    // Row 0 begins just below the 23 px of title and counter at this size, and the sample is taken
    // 2 px into it.
    const int rowY = 23 + 2;   // above the cue name
    EXPECT_EQ (getCueColour(), ViewTestKit::pixel (image, 60, rowY));
    EXPECT_NE (getCueColour(), ViewTestKit::pixel (image, 3, rowY));
    // Counts, along one line across the row, the pixels that keep the cue colour. What remains of
    // the 70 px width is the bar, so at a progress of 0.5 it comes out near 35 px, give or take 3.
    const int bar = 70 - ViewTestKit::countPixels (image, { 1, rowY, 68, 1 }, getCueColour(), 40);
    EXPECT_NEAR (35, bar + 1, 3);

    // At 2500 ms the 2 s fade has ended, so the progress is exactly 1.
    renderAndDeliver (2500);
    shown = header.getShown (143);
    EXPECT_EQ (1.0f, shown.rows[0].progress);
    image = ViewTestKit::paint (header, 70, 143);
    EXPECT_EQ (getCueColour(), ViewTestKit::pixel (image, 3, rowY)) << "a finished cue shows no bar";

    // The second Go is rendered at 2500 and 3000 ms, which puts cue 2 500 ms into its 2 s fade, a
    // progress of 0.25. At a height of 100 only one row is left, and the number field is filled.
    list->go();
    renderAndDeliver (2500);
    renderAndDeliver (3000);
    shown = header.getShown (100);
    EXPECT_EQ (String ("1.1"), shown.number);
    EXPECT_EQ (String ("2/3"), shown.counter);
    EXPECT_EQ (StringArray ({ "Cue 2*" }), rowsOf (shown));
    EXPECT_NEAR (0.25f, shown.rows[0].progress, 0.02f);
}

// The render thread writes each fading cue's progress while the message thread paints it (run it under
// ThreadSanitizer to see that the two never race).
TEST_F (ExecuterViews, HeaderPaintsWhileTheRenderThreadWritesProgress)
{
    // A fade of 36000 s keeps the progress strictly between 0 and 1 for as long as the test runs.
    auto* list = addList (1, R"({"dimmer": 1, "cues": {"65536": )" + namedCue ("Long", 1.0f, 36000.0f) + "}}");
    executer (1, 1).setCueList (1);
    CExecuterHeader header (1 << 16 | 1);
    header.setSize (70, 143);
    list->go();

    // The ticker renders the engine on its own thread, starting from t0, until stop() is called.
    RenderThreadTicker ticker (*engine, t0);
    bool sawFade = false;
    // Progress moves in steps of a thousandth: about every 1440 ticks here, over more than a million.
    for (int i = 0; i < 50 || (i < 2000 && ! sawFade); ++i)
    {
        ViewTestKit::paint (header);
        const auto progress = header.getShown (143).rows[0].progress;
        sawFade = sawFade || (progress > 0.0f && progress < 1.0f);
        // Delivers the reports the render thread queued for this list here on the message thread.
        // This is where the header's progress gets updated.
        list->deliverRenderReports();
    }
    ticker.stop();
    EXPECT_TRUE (sawFade);
}

TEST_F (ExecuterViews, HeaderRowsTitlesAndOutline)
{
    // The list has an empty name, so the title falls back to the list's number, "12".
    addList (12, threeCues (""));
    executer (2, 4).setCueList (12);
    CExecuterHeader header (2 << 16 | 4);
    // The row count steps with the height: 100 px gives 1 row, 101 px gives 3 and 143 px gives 6.
    EXPECT_EQ (3, header.getShown (101).rows.size());
    EXPECT_EQ (6, header.getShown (143).rows.size());
    EXPECT_EQ (1, header.getShown (100).rows.size());
    EXPECT_EQ (String ("12"), header.getShown (100).title);

    // An executer in speed control mode is titled "Speed". An executer with no target, like 5.1,
    // has an empty title.
    executer (3, 1).setControlMode (CExecuter::controlSpeed);
    EXPECT_EQ (String ("Speed"), CExecuterHeader (3 << 16 | 1).getShown (60).title);
    EXPECT_EQ (String(), CExecuterHeader (5 << 16 | 1).getShown (60).title);

    // Two executers hold the main executer's list: both outlined; the main executer's own header is not.
    executer (2, 5).setCueList (12);
    mainExecuter().setCueList (12);
    EXPECT_TRUE (header.getShown (60).outlined);
    EXPECT_TRUE (CExecuterHeader (2 << 16 | 5).getShown (60).outlined);
    // ID 1 is the main executer itself, so its header is never outlined for holding its own list.
    EXPECT_FALSE (CExecuterHeader (1).getShown (60).outlined);
    auto image = ViewTestKit::paint (header, 70, 60);
    // The outline is drawn at the left edge, x = 0, in the highlight colour.
    EXPECT_EQ (getHighlightColour(), ViewTestKit::pixel (image, 0, 40));

    // An executer that does not exist paints its background and a grey outline.
    CExecuterHeader none (25 << 16 | 1);
    image = ViewTestKit::paint (none, 70, 60);
    EXPECT_EQ (getGreyColour(), ViewTestKit::pixel (image, 0, 40));
    EXPECT_EQ (getBackgroundColour(), ViewTestKit::pixel (image, 30, 23));
}

TEST_F (ExecuterViews, HeaderMenuFollowsTheExecutersModes)
{
    addList (1, threeCues());
    addList (2, threeCues ("Back"));
    // Flattens a popup menu into lines. Each submenu level adds one space of indent, and "+" marks
    // a ticked item.
    const auto describe = [] (const juce::PopupMenu& menu)
    {
        StringArray lines;
        // The walk is held in a std::function because a lambda can only call itself through a
        // named, typed object.
        std::function<void (const juce::PopupMenu&, const String&)> walk = [&] (const juce::PopupMenu& m, const String& indent)
        {
            for (juce::PopupMenu::MenuItemIterator it (m); it.next();)
            {
                auto& item = it.getItem();
                lines.add (indent + item.text + (item.isTicked ? "+" : ""));
                if (item.subMenu != nullptr)
                    walk (*item.subMenu, indent + " ");
            }
        };
        walk (menu, {});
        return lines;
    };

    // An executer with no list offers the control targets, with every cue list under "cuelist",
    // plus "Button only". It offers no mode items.
    CExecuterHeader free (2 << 16 | 4);
    EXPECT_EQ (StringArray ({ "Executer: 2.4", "Control target", " cuelist", "  Front", "  Back", " Speed Master",
                              "Button only" }),
               describe (free.makeMenu()));

    CExecuterHeader main (1);
    mainExecuter().setCueList (2);
    // Putting a value in the programmer is what brings "Add cue to cuelist" into the main
    // executer's menu.
    program (1, "dimmer.dimmer", 0.5f);
    const auto lines = describe (main.makeMenu());
    EXPECT_EQ (String ("Executer: 0.1"), lines[0]);
    EXPECT_TRUE (lines.contains ("  Back+"));
    EXPECT_TRUE (lines.contains (" Clear target"));
    EXPECT_TRUE (lines.contains ("Add cue to cuelist"));
    EXPECT_FALSE (lines.contains ("Button only"));
    EXPECT_TRUE (lines.contains ("Button 3 Mode"));
    // The programmer is emptied so that the later parts of this test see no programmed value.
    clearProgrammer();

    // In button-only mode the menu keeps "Button 1 Mode" and "Fader Mode", drops the other button
    // modes, and ticks "Button only".
    executer (2, 4).setCueList (1);
    executer (2, 4).setButtonOnly (true);
    const auto buttonOnly = describe (free.makeMenu());
    EXPECT_TRUE (buttonOnly.contains ("Button only+"));
    EXPECT_TRUE (buttonOnly.contains ("Button 1 Mode"));
    EXPECT_FALSE (buttonOnly.contains ("Button 2 Mode"));
    EXPECT_TRUE (buttonOnly.contains ("Fader Mode"));
}

TEST_F (ExecuterViews, HeaderMenuAnswersChangeTheExecuterAndMarkTheProject)
{
    addList (1, threeCues());
    addList (2, threeCues ("Back"));
    auto& e = executer (2, 4);
    e.setCueList (1);
    CExecuterHeader header (e.getID());

    struct Case { int item; std::function<bool()> holds; };
    // The cases run in order on one executer, so each one starts from the state the one before
    // left. The fader mode keeps list 1. The button item packs button 2 shifted by 16 with a low
    // value of 8, and the check expects buttonHalf. A plain 2 selects cue list 2. "Clear target"
    // comes last.
    const Case cases[] = {
        { CExecuterHeader::faderModeFlag | 3, [&] { return e.getFaderMode() == 3 && e.getCueListID() == 1; } },
        { CExecuterHeader::buttonModeFlag | 2 << 16 | 8, [&] { return e.getButtonMode (2) == CExecuter::buttonHalf; } },
        { 2, [&] { return e.getCueListID() == 2; } },
        { CExecuterHeader::buttonOnlyItem, [&] { return e.isButtonOnly(); } },
        { CExecuterHeader::speedMasterItem, [&] { return e.getControlMode() == CExecuter::controlSpeed; } },
        { CExecuterHeader::clearTargetItem, [&] { return e.getControlMode() == CExecuter::controlNone; } },
    };
    for (auto& c : cases)
    {
        // The changed flag is reset before each answer, so each case proves on its own that the
        // project was marked.
        engine->setChanged (false);
        header.handleMenuResult (c.item);
        EXPECT_TRUE (c.holds()) << c.item;
        EXPECT_TRUE (engine->isChanged()) << c.item;
    }

    // "Clear target" removed the list, so list 1 is set again before the programmer is added to it
    // as a fourth cue.
    e.setCueList (1);
    auto* list = engine->getCueList (1).get();
    program (1, "dimmer.dimmer", 0.5f);
    header.handleMenuResult (CExecuterHeader::addCueItem);
    EXPECT_EQ (4, list->getNumCues());

    engine->setChanged (false);
    // A menu result of 0 means nothing was chosen: nothing changes and the project stays unmarked.
    header.handleMenuResult (0);
    EXPECT_FALSE (engine->isChanged());
}

TEST_F (ExecuterViews, AClickOnAHeaderHandsItsListToTheMainExecuter)
{
    addList (1, threeCues());
    executer (1, 3).setCueList (1);
    CExecuterHeader withList (1 << 16 | 3), withoutList (1 << 16 | 4);
    withList.setSize (70, 60);
    withoutList.setSize (70, 60);

    // Releasing over an executer with no list hands nothing over; the main executer keeps list ID
    // 0.
    withoutList.mouseUp (ViewTestKit::mouseEvent (withoutList, { 10.0f, 10.0f }, {}));
    EXPECT_EQ (0, mainExecuter().getCueListID());
    withList.mouseUp (dragRelease (withList));
    EXPECT_EQ (0, mainExecuter().getCueListID()) << "a release after a drag is no click";

    engine->setChanged (false);
    // Only a plain release, with no drag, hands the list over, and it marks the project as
    // changed.
    withList.mouseUp (ViewTestKit::mouseEvent (withList, { 10.0f, 10.0f }, {}));
    EXPECT_EQ (1, mainExecuter().getCueListID());
    EXPECT_TRUE (engine->isChanged());
}

TEST_F (ExecuterViews, LayoutOfAnExecuterView)
{
    struct Case { int w, h; juce::Rectangle<int> fader, b1, b2, b3; };
    // The header takes the top third (200 / 3 = 66). The fader runs from just below the header to
    // 2 px above the bottom. The three buttons stack upward from the bottom: 35 px squares every
    // 40 px at a width of 70, and 70 × 39 boxes every 44 px at a width of 140.
    const Case cases[] = {
        { 70, 200, { 0, 71, 30, 127 }, { 35, 165, 35, 35 }, { 35, 125, 35, 35 }, { 35, 85, 35, 35 } },
        { 70, 300, { 0, 105, 30, 195 }, { 35, 265, 35, 35 }, { 35, 225, 35, 35 }, { 35, 185, 35, 35 } },
        { 140, 200, { 0, 71, 65, 127 }, { 70, 161, 70, 39 }, { 70, 117, 70, 39 }, { 70, 73, 70, 39 } },
    };
    CExecuterView view (1, 1);
    for (auto& c : cases)
    {
        view.setSize (c.w, c.h);
        EXPECT_EQ (juce::Rectangle<int> (0, 0, c.w, c.h / 3), view.getHeader().getBounds());
        EXPECT_EQ (c.fader, view.getFader().getBounds()) << c.w << "x" << c.h;
        EXPECT_EQ (c.b1, view.getButton (0).getBounds());
        EXPECT_EQ (c.b2, view.getButton (1).getBounds());
        EXPECT_EQ (c.b3, view.getButton (2).getBounds());
    }

    // Button only: one wide button, the rest hidden until it is switched off again.
    addList (1, threeCues());
    executer (1, 1).setCueList (1);
    executer (1, 1).setButtonOnly (true);
    // The view changes its layout only after the executer's change message is delivered, so the
    // test pumps messages until the fader is hidden.
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return ! view.getFader().isVisible(); }));
    view.setSize (70, 200);
    // In button-only mode, button 0 takes the fader's rectangle across the whole width.
    EXPECT_EQ (juce::Rectangle<int> (0, 71, 70, 127), view.getButton (0).getBounds());
    EXPECT_FALSE (view.getButton (1).isVisible());
    executer (1, 1).setButtonOnly (false);
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return view.getFader().isVisible(); }));
    EXPECT_TRUE (view.getButton (2).isVisible());
    EXPECT_EQ (String ("Go"), view.getButton (0).getButtonText());
    EXPECT_EQ (String ("Off"), view.getButton (2).getButtonText());
}

TEST_F (ExecuterViews, ButtonsAndFaderDriveTheListOnTheDMX)
{
    addList (1, threeCues());
    executer (1, 1).setCueList (1);
    CExecuterView view (1, 1);
    view.setSize (70, 200);
    // Lets the view take in the executer's list before its controls are used.
    TestHelpers::deliverPendingMessages();

    // The release happens off the button, yet Go still acts, so the button fires on the press.
    pressAndReleaseOff (view.getButton (0));   // Go
    renderAt (0);
    renderAt (2000);
    EXPECT_EQ (102, dmx (1, dimmerChannel));

    // The fader runs from 0 to 100 and maps to the list's dimmer: 50 gives 0.5, and cue "Open"
    // then puts out 0.4 * 0.5 * 255 = 51.
    view.getFader().setValue (50.0, juce::sendNotificationSync);           // Dimmer
    EXPECT_FLOAT_EQ (0.5f, engine->getCueList (1)->getDimmer());
    renderAt (2100);
    EXPECT_EQ (51, dmx (1, dimmerChannel));

    // With the list's offTime of 0, the level drops to 0 by the next render 100 ms later.
    pressAndReleaseOff (view.getButton (2));   // Off
    renderAt (2200);
    EXPECT_EQ (0, dmx (1, dimmerChannel));

    // The fader follows the list's level when it changes elsewhere.
    engine->getCueList (1)->setDimmer (0.25f);
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return view.getFader().getValue() == 25.0; }));
}

TEST_F (ExecuterViews, AFlashReleasedOffItsButtonStillGoesOut)
{
    addList (1, threeCues());
    auto& e = executer (1, 2);
    e.setCueList (1);
    // Button index 1 is set to flash, and its label follows as "Fl".
    e.setButtonMode (1, CExecuter::buttonFlash);
    CExecuterView view (1, 2);
    view.setSize (70, 200);
    TestHelpers::deliverPendingMessages();
    ASSERT_EQ (String ("Fl"), view.getButton (1).getButtonText());

    juce::Component& flash = view.getButton (1);
    // While the button is held, the cue is at its full 0.4 (102) on the first render, with no
    // fade.
    flash.mouseDown (ViewTestKit::mouseEvent (flash, { 5.0f, 5.0f }));
    renderAt (0);
    EXPECT_EQ (102, dmx (1, dimmerChannel));
    // The pointer is dragged off the button and released there, and the flash still ends.
    flash.mouseDrag (ViewTestKit::mouseEvent (flash, { 300.0f, 5.0f }));
    flash.mouseUp (ViewTestKit::mouseEvent (flash, { 300.0f, 5.0f }, {}));
    renderAt (100);
    EXPECT_EQ (0, dmx (1, dimmerChannel));
}

TEST_F (ExecuterViews, SpeedAndDimmerFadersSendTheirUnits)
{
    auto& speed = executer (1, 5);
    speed.setControlMode (CExecuter::controlSpeed);
    CExecuterView speedView (1, 5);
    TestHelpers::deliverPendingMessages();
    // A speed fader runs up to 300, and its value reaches the executer unscaled.
    EXPECT_EQ (300.0, speedView.getFader().getMaximum());
    speedView.getFader().setValue (300.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (300.0f, speed.getFaderValue());

    // No target, or a fader mode of None or Fade: a move sends nothing.
    addList (1, threeCues());
    auto& fade = executer (1, 6);
    fade.setCueList (1);
    // In fade mode the fader does not set the dimmer. An executer with no target, 1.7, sends
    // nothing, so the dimmer stays at 1.
    fade.setFaderMode (CExecuter::faderFade);
    CExecuterView fadeView (1, 6), freeView (1, 7);
    fadeView.getFader().setValue (30.0, juce::sendNotificationSync);
    freeView.getFader().setValue (30.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (1.0f, engine->getCueList (1)->getDimmer());
}

TEST_F (ExecuterViews, BankPanelShowsItsBank)
{
    CExecutersView bank;
    // A new bank panel is 850 × 200 and starts on page 1.
    EXPECT_EQ (juce::Rectangle<int> (0, 0, 850, 200), bank.getBounds());
    EXPECT_EQ (String ("executers"), bank.getType());
    EXPECT_EQ (1 << 16 | 1, bank.getExecuterViews()[0]->getExecuterID());
    // Option n shows page n + 1, so 19 shows page 20 with executers 20.1 to 20.10. Option 20
    // points past the last page and leaves the panel with no views and no children.
    bank.setOption (19);
    EXPECT_EQ (20 << 16 | 10, bank.getExecuterViews()[9]->getExecuterID());
    bank.setOption (20);
    EXPECT_EQ (0, bank.getExecuterViews().size());
    EXPECT_EQ (0, bank.getNumChildComponents());
}

TEST_F (ExecuterViews, StripPagesReachTheControllerScripts)
{
    // The singleton is rebuilt so that only this test's controller and probe are registered in it.
    CScriptEngine::deleteInstance();
    auto* scripts = CScriptEngine::getInstance();
    ScriptProbe::Ptr probe (new ScriptProbe());
    scripts->registerNativeObject ("probe", probe.get());
    // The controller's default code gets a currentPageChanged handler that passes each new page
    // number to the probe.
    ASSERT_TRUE (scripts->addController ("Surface", CController::getDefaultCode()
                                                       + "\r\nfunction currentPageChanged (page) { probe.take (page); }")
                     .wasOk());

    CExecuterCustomView strip;
    strip.setSize (900, 220);
    EXPECT_EQ (1, strip.getCurrentPage());
    auto* up = dynamic_cast<juce::Button*> (ViewTestKit::findChild (strip, "^"));
    auto* down = dynamic_cast<juce::Button*> (ViewTestKit::findChild (strip, "v"));
    ASSERT_NE (nullptr, up);
    ASSERT_NE (nullptr, down);

    // A page-down on page 1 goes nowhere and 25 page-ups stop at page 20, so the probe sees pages
    // 2 to 20 once each, 19 reports in all.
    down->triggerClick();
    for (int i = 0; i < 25; ++i)
        up->triggerClick();
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return strip.getCurrentPage() == 20; }));
    TestHelpers::deliverPendingMessages();
    StringArray expected;
    for (int page = 2; page <= 20; ++page)
        expected.add (String (page));
    EXPECT_EQ (expected, probe->texts());
    EXPECT_EQ (String ("20"), strip.getPageLabel().getText());
    EXPECT_EQ (20 << 16 | 1, strip.getExecuterViews()[0]->getExecuterID());
    EXPECT_EQ (20 << 16 | 10, strip.getExecuterViews()[9]->getExecuterID());

    // Pages 0 and 21 are out of range and produce no report. Only the page-down to 19 adds the
    // twentieth report.
    strip.setPage (0);
    strip.setPage (21);
    strip.pageDown();
    EXPECT_EQ (19, strip.getCurrentPage());
    EXPECT_EQ (String ("19"), probe->texts()[19]);
    EXPECT_EQ (20, probe->texts().size());

    // The views are laid out side by side in the scrolling content.
    EXPECT_EQ (juce::Rectangle<int> (10, 10, 70, 200), strip.getExecuterViews()[0]->getBounds());
    EXPECT_EQ (850, strip.getExecuterViews()[0]->getParentComponent()->getWidth());
}

TEST_F (ExecuterViews, MainExecuterGoBackAndFaderPlayItsList)
{
    auto* list = addList (1, threeCues());
    CMainExecuterView view;
    view.setSize (260, 400);
    // The fader fills the right 40 px, Go takes the bottom 30 px and Back the 30 px above it.
    EXPECT_EQ (juce::Rectangle<int> (220, 0, 40, 400), view.getFader().getBounds());
    EXPECT_EQ (juce::Rectangle<int> (0, 370, 220, 30), view.getGoButton().getBounds());
    EXPECT_EQ (juce::Rectangle<int> (0, 340, 220, 30), view.getBackButton().getBounds());
    EXPECT_EQ (juce::Rectangle<int> (0, 0, 220, 370), view.getHeader().getBounds());

    // With no list on the main executer, Go starts nothing.
    view.getGoButton().triggerClick();   // no list yet: nothing
    TestHelpers::deliverPendingMessages();
    EXPECT_FALSE (list->isRunning());

    list->setDimmer (0.6f);
    mainExecuter().setCueList (1);
    // Handing the main executer a list with a dimmer of 0.6 brings its fader to 60, once the
    // change message has been delivered.
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return view.getFader().getValue() == 60.0; }));
    // At the main view's height of 370 the header gives 17 rows.
    EXPECT_EQ (17, view.getHeader().getShown (370).rows.size());

    auto click = [] (juce::Component& b)
    {
        b.mouseDown (ViewTestKit::mouseEvent (b, { 5.0f, 5.0f }));
        b.mouseUp (ViewTestKit::mouseEvent (b, { 5.0f, 5.0f }, {}));
    };
    // Two Gos advance the list to cue 2. After its fade the output is 0.8 * 0.6 * 255 = 122.4,
    // rounded to 122.
    click (view.getGoButton());
    click (view.getGoButton());
    renderAt (0);
    renderAt (2000);
    EXPECT_EQ (juce::roundToInt (0.8 * 0.6 * 255), dmx (1, dimmerChannel));

    view.getFader().setValue (37.5, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (0.375f, list->getDimmer());
    // Back returns to cue "Open" at the new dimmer, fading from 2000 to 4000 ms: 0.4 * 0.375 * 255
    // = 38.25, rounded to 38.
    click (view.getBackButton());
    renderAt (2000);
    renderAt (4000);
    EXPECT_EQ (juce::roundToInt (0.4 * 0.375 * 255), dmx (1, dimmerChannel));

    // A main executer whose fader is a speed fader: the view's fader neither follows nor acts.
    mainExecuter().setFaderMode (CExecuter::faderSpeed);
    // In speed fader mode, a move of the view's fader leaves the list's dimmer at 0.375.
    view.getFader().setValue (90.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (0.375f, list->getDimmer());
    // Painting in speed fader mode is run here only for the painting itself; no pixel is checked.
    ViewTestKit::paint (view);
}

// While the main executer's list fades, its every report reaches each executer view: only what a view shows
// may repaint. A view without a list shows nothing of the main executer; a view of another, idle list shows
// the same as before; the view of the fading list repaints its header alone, since only the fade bar moved.
TEST_F (ExecuterViews, ExecuterViewsRepaintOnlyWhatTheyShowChanged)
{
    auto* fading = addList (1, threeCues());
    addList (2, threeCues ("Back"));
    mainExecuter().setCueList (1);
    executer (1, 1).setCueList (1);
    executer (1, 2).setCueList (2);
    fading->go();
    renderAndDeliver (0);

    // "same" shows the main executer's fading list 1, "other" shows the idle list 2, and "free"
    // has no list.
    CExecuterView same (1, 1), other (1, 2), free (1, 4);
    std::vector<std::pair<CExecuterView*, RepaintProbe*>> views;
    for (auto* view : { &same, &other, &free })
    {
        view->setSize (70, 200);
        // The probe records how many repaints each view asks for and the areas they cover.
        views.push_back ({ view, &RepaintProbe::attach (*view) });
    }
    // A list's report reaches the views through its executer's broadcast: two hops of the message loop.
    const auto settle = [&]
    {
        // Three rounds of delivery cover the two hops of the message loop. After that, messages
        // are pumped until no view still has an update pending.
        for (int hop = 0; hop < 3; ++hop)
            TestHelpers::deliverPendingMessages();
        return TestHelpers::pumpMessagesUntil ([&]
        {
            return ! same.isUpdatePending() && ! other.isUpdatePending() && ! free.isUpdatePending();
        });
    };
    ASSERT_TRUE (settle());
    for (auto& view : views)
        view.second->reset();

    // Reports with nothing new: no view repaints.
    for (int i = 0; i < 5; ++i)
    {
        // Change messages with nothing new must not make any view repaint.
        mainExecuter().sendChangeMessage();
        executer (1, 1).sendChangeMessage();
        executer (1, 2).sendChangeMessage();
    }
    ASSERT_TRUE (settle());
    for (auto& view : views)
        EXPECT_EQ (0, view.second->count) << view.first->getExecuterID();

    // The fade moves on: many reports, and the bar of the fading list's view moves.
    for (int ms = 100; ms <= 1000; ms += 25)
        renderAndDeliver (ms);
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return views[0].second->count > 0; }));
    ASSERT_TRUE (settle());
    // Every repaint of the fading list's view must fall inside its header, since only the fade bar
    // moved.
    EXPECT_TRUE (views[0].second->onlyWithin (same.getHeader().getBounds()));
    EXPECT_EQ (0, views[1].second->count);
    EXPECT_EQ (0, views[2].second->count);
    EXPECT_NEAR (0.5f, same.getHeader().getShown (same.getHeader().getHeight()).rows[0].progress, 0.05f);

    // The main executer takes the other list: the second view is now outlined, the view without a list still
    // has nothing to show.
    for (auto& view : views)
        view.second->reset();
    // Once the main executer takes list 2, the view of list 2 must repaint its header to draw the
    // outline, and nothing else.
    mainExecuter().setCueList (2);
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return views[1].second->count > 0; }));
    ASSERT_TRUE (settle());
    EXPECT_TRUE (views[1].second->onlyWithin (other.getHeader().getBounds()));
    EXPECT_TRUE (other.getHeader().getShown (other.getHeader().getHeight()).outlined);
    EXPECT_EQ (0, views[2].second->count);
}

TEST_F (ExecuterViews, MainExecuterViewRepaintsOnlyItsChangedHeader)
{
    auto* list = addList (1, threeCues());
    list->setDimmer (0.6f);
    CMainExecuterView view;
    view.setSize (260, 400);
    // The probe is attached before the list is handed over, so the first updates are recorded too,
    // then cleared once the view has settled.
    auto& probe = RepaintProbe::attach (view);
    mainExecuter().setCueList (1);
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return view.getFader().getValue() == 60.0; }));
    const auto settle = [&]
    {
        for (int hop = 0; hop < 3; ++hop)
            TestHelpers::deliverPendingMessages();
        return TestHelpers::pumpMessagesUntil ([&] { return ! view.isUpdatePending(); });
    };
    ASSERT_TRUE (settle());
    probe.reset();

    // Change messages that bring nothing new leave the main view unpainted.
    for (int i = 0; i < 5; ++i)
        mainExecuter().sendChangeMessage();
    ASSERT_TRUE (settle());
    EXPECT_EQ (0, probe.count);

    list->go();
    for (int ms = 0; ms <= 1000; ms += 25)
        renderAndDeliver (ms);
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return probe.count > 0; }));
    ASSERT_TRUE (settle());
    // As the fade moves, the main view repaints only inside its header.
    EXPECT_TRUE (probe.onlyWithin (view.getHeader().getBounds()));
}

// A plain click on an executer's header hands its list to the main executer: the main executer view shows
// that list at once (its name, position, cues and level), before any Go, at the size the main window gives
// it; and a view built while the main executer holds a list shows it from the start.
TEST_F (ExecuterViews, MainExecuterViewShowsAHandedListAtOnce)
{
    auto* running = addList (1, threeCues ("Main"));
    auto* handed = addList (2, threeCues ("Chase"));
    handed->setDimmer (0.4f);
    mainExecuter().setCueList (1);
    executer (1, 1).setCueList (2);
    // List 1 is running when the view is built, so the view shows a running list's current cue
    // from the start.
    running->go();
    renderAndDeliver (0);

    CMainExecuterView view;
    view.setSize (198, 168);
    // List 1 keeps its dimmer of 1, so the fader of a view built now reads 100.
    EXPECT_EQ (100.0, view.getFader().getValue()) << "a view built while the main executer holds a list shows its level";
    auto& probe = RepaintProbe::attach (view);
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return ! view.isUpdatePending(); }));
    const auto before = ViewTestKit::paint (view);
    probe.reset();

    CExecuterHeader header (1 << 16 | 1);
    header.setSize (70, 66);
    // A plain release over the header of 1.1 hands its list 2 to the main executer, without
    // starting it.
    header.mouseUp (ViewTestKit::mouseEvent (header, { 10.0f, 10.0f }, {}));
    ASSERT_EQ (2, mainExecuter().getCueListID());
    EXPECT_FALSE (handed->isRunning());

    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return probe.count > 0 && ! view.isUpdatePending(); }));
    EXPECT_TRUE (probe.areas.intersectsRectangle (view.getHeader().getBounds())) << "the header is drawn again";
    EXPECT_EQ (40.0, view.getFader().getValue());
    const auto shown = view.getHeader().getShown (view.getHeader().getHeight());
    EXPECT_EQ (String ("Chase"), shown.title);
    EXPECT_EQ (String ("0/3"), shown.counter);
    auto rows = rowsOf (shown);
    // Only the first four rows are compared: the off row and the three cues. The number of rows
    // after them depends on the view's size.
    rows.removeRange (4, rows.size());
    EXPECT_EQ (StringArray ({ "-", "Open", "Cue 2", "Full" }), rows);
    // The running list's current cue was drawn in the cue colour. The handed list runs no cue, so
    // the count of cue-coloured pixels in the header changes.
    EXPECT_NE (ViewTestKit::countPixels (before, view.getHeader().getBounds(), getCueColour()),
               ViewTestKit::countPixels (ViewTestKit::paint (view), view.getHeader().getBounds(), getCueColour()))
        << "the running list's current cue is no longer shown";
}

// The header says it is opaque: it must cover every pixel of its bounds, or what lay beneath would show.
TEST_F (ExecuterViews, HeadersPaintTheirWholeBounds)
{
    addList (1, threeCues());
    executer (1, 1).setCueList (1);
    struct Case
    {
        int executerID, width, height;
    };
    // The cases cover a list at two heights, an executer with no list, and an executer that does
    // not exist.
    for (auto c : { Case { 1 << 16 | 1, 70, 66 }, Case { 1 << 16 | 1, 70, 143 }, Case { 1 << 16 | 4, 70, 66 },
                    Case { 25 << 16 | 1, 70, 66 } })
    {
        CExecuterHeader header (c.executerID);
        ASSERT_TRUE (header.isOpaque());
        const auto image = ViewTestKit::paint (header, c.width, c.height);
        int seeThrough = 0;
        // Any pixel with alpha below 255 counts as see-through.
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                seeThrough += image.getPixelAt (x, y).getAlpha() < 255 ? 1 : 0;
        EXPECT_EQ (0, seeThrough) << c.executerID << " at " << c.height;
    }
}
