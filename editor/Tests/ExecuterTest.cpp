/*
 * Tests CExecuter on top of the PlaybackTest fixture, which supplies the engine, patched fixtures,
 * cue list building and DMX rendering. They cover id packing, how binding a list or changing the
 * control mode resets the three button modes and the fader mode, and what each button does in each
 * control mode. They also check fader routing, soft take-over, tap tempo through an injectable
 * clock, recording the programmer on a free executer, JSON round trips and change notifications.
 * Mode 1 plays a bound list, mode 2 drives the engine speed, and presses reach nothing in mode 3.
 */
#include "CExecuter.h"
#include "PlaybackRig.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

using juce::String;
using ValueTestSupport::parse;

namespace
{
using B = CExecuter::ButtonMode;

// Two cues on fixture 1 (dimmer 0.4, then dimmer 0.8), no automatic start or stop.
const char* const twoCues = R"({"autoStart": false, "autoOff": false, "offTime": 0, "priority": 50, "htp": true,
    "dimmer": 1, "cues": {"65536": {"data": {"1": {"dimmer.dimmer": {"endValue": 0.4}}}},
                          "131072": {"data": {"1": {"dimmer.dimmer": {"endValue": 0.8}}}}}})";

class ExecuterTest : public PlaybackTest
{
protected:
    // The clock and status listener are static on CExecuter, and the lambdas tests install capture
    // locals. Clearing them before the base teardown keeps a later test from calling into a dead
    // frame.
    void TearDown() override
    {
        CExecuter::setClock ({});
        CExecuter::setStatusListener ({});
        PlaybackTest::TearDown();
    }

    CExecuter& executer (int page, int index)
    {
        auto* e = engine->getExecuter (page, index).get();
        EXPECT_NE (nullptr, e);
        return *e;
    }

    // The three button modes as a vector, so a whole row compares in one EXPECT_EQ.
    std::vector<int> buttons (const CExecuter& e) const
    {
        return { e.getButtonMode (0), e.getButtonMode (1), e.getButtonMode (2) };
    }
};

// Counts callbacks from a ChangeBroadcaster. These arrive through the message queue, so tests pump
// messages before reading count.
class ChangeCounter : public juce::ChangeListener
{
public:
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};
} // namespace

TEST_F (ExecuterTest, IdsAndNumbers)
{
    auto& e = executer (3, 7);
    // 3 << 16 | 7 = 196615, and the number string is page.index.
    EXPECT_EQ (3 << 16 | 7, e.getID());
    EXPECT_EQ (String ("3.7"), e.getNumberString());
    EXPECT_EQ (3, e.getPage());
    EXPECT_EQ (7, e.getIndex());
    EXPECT_EQ (1, engine->getMainExecuter()->getID());
    EXPECT_EQ (nullptr, engine->getExecuter (21, 1).get());
    EXPECT_EQ (nullptr, engine->getExecuter (1, 11).get());
}

TEST_F (ExecuterTest, BindingSetsTheCueListPresetsOnce)
{
    addList (4, twoCues);
    addList (5, twoCues);
    auto& e = executer (1, 1);

    // Binding a list to an executer in mode 0 selects control mode 1, with Go, Back, Off on the
    // buttons and the dimmer fader.
    e.setCueList (4);
    EXPECT_EQ (1, e.getControlMode());
    EXPECT_EQ ((std::vector<int> { B::buttonGo, B::buttonBack, B::buttonOff }), buttons (e));
    EXPECT_EQ (CExecuter::faderDimmer, e.getFaderMode());

    e.setButtonMode (1, B::buttonFlash);
    // Rebinding while already in mode 1 keeps the user's button choice. A list id that does not
    // exist clears all buttons to 0 but stays in mode 1 with fader value 0.
    e.setCueList (5);
    EXPECT_EQ ((std::vector<int> { B::buttonGo, B::buttonFlash, B::buttonOff }), buttons (e)) << "kept";

    e.setCueList (9);
    EXPECT_EQ ((std::vector<int> { 0, 0, 0 }), buttons (e)) << "no such list";
    EXPECT_EQ (1, e.getControlMode());
    EXPECT_EQ (nullptr, e.getCueList().get());
    EXPECT_FLOAT_EQ (0.0f, e.getFaderValue());

    auto& single = executer (1, 2);
    single.setButtonOnly (true);
    single.setButtonMode (2, B::buttonHalf);
    // A button-only executer gets Toggle on button 0 and nothing on button 1. Button 2 keeps the
    // Half set before binding.
    single.setCueList (4);
    EXPECT_EQ ((std::vector<int> { B::buttonToggle, 0, B::buttonHalf }), buttons (single));

    engine->getCueList (5)->setDimmer (0.3f);
    auto& other = executer (1, 3);
    other.setCueList (5);
    // Making an executer button-only raises its bound list's level from 0.3 to 1.
    other.setButtonOnly (true);
    EXPECT_FLOAT_EQ (1.0f, engine->getCueList (5)->getDimmer());

    e.setCueList (4);
    // Control mode 2 unbinds the list and sets Tap, Double, Half with the speed fader. A
    // button-only executer gets only Tap.
    e.setControlMode (2);
    EXPECT_EQ (0, e.getCueListID()) << "the speed master unbinds the list";
    EXPECT_EQ ((std::vector<int> { B::buttonTap, B::buttonDouble, B::buttonHalf }), buttons (e));
    EXPECT_EQ (CExecuter::faderSpeed, e.getFaderMode());

    single.setControlMode (2);
    EXPECT_EQ ((std::vector<int> { B::buttonTap, 0, 0 }), buttons (single)) << "button only with a list bound";

    e.setControlMode (0);
    EXPECT_EQ ((std::vector<int> { 0, 0, 0 }), buttons (e));
    EXPECT_EQ (CExecuter::faderNone, e.getFaderMode());
}

TEST_F (ExecuterTest, EveryButtonModeInEveryControlMode)
{
    struct Case
    {
        int controlMode, buttonMode;
        int indexAfterPress;     // of the list, which stands at its first cue at level 0.5
        float levelAfterPress;
        int indexAfterRelease;
        float levelAfterRelease;
        float speedAfterPress;   // from 120 BPM
    };
    // Each case starts a fresh list at cue 0 with level 0.5 and speed 120. Index -1 means the list
    // stopped, as Toggle, Back and Off do here. Flash lifts the level to 1 while held and restores
    // 0.5 on release. In mode 2, Toggle pauses the speed to 0, Double gives 240 and Half 60. Mode
    // 9 is unknown and does nothing.
    const Case cases[] = {
        { 1, B::buttonNone,   0, 0.5f,  0, 0.5f, 120.0f },
        { 1, B::buttonGo,     1, 0.5f,  1, 0.5f, 120.0f },
        { 1, B::buttonFlash,  0, 1.0f,  0, 0.5f, 120.0f },
        { 1, B::buttonToggle, -1, 0.5f, -1, 0.5f, 120.0f },
        { 1, B::buttonBack,   -1, 0.5f, -1, 0.5f, 120.0f },
        { 1, B::buttonOff,    -1, 0.5f, -1, 0.5f, 120.0f },
        { 1, B::buttonTap,    0, 0.5f,  0, 0.5f, 120.0f },
        { 1, B::buttonDouble, 0, 0.5f,  0, 0.5f, 120.0f },
        { 1, B::buttonHalf,   0, 0.5f,  0, 0.5f, 120.0f },
        { 1, 9,               0, 0.5f,  0, 0.5f, 120.0f },
        { 2, B::buttonNone,   0, 0.5f,  0, 0.5f, 120.0f },
        { 2, B::buttonGo,     0, 0.5f,  0, 0.5f, 120.0f },
        { 2, B::buttonToggle, 0, 0.5f,  0, 0.5f, 0.0f },
        { 2, B::buttonTap,    0, 0.5f,  0, 0.5f, 120.0f },
        { 2, B::buttonDouble, 0, 0.5f,  0, 0.5f, 240.0f },
        { 2, B::buttonHalf,   0, 0.5f,  0, 0.5f, 60.0f },
        { 3, B::buttonGo,     0, 0.5f,  0, 0.5f, 120.0f }, // presses reach nothing in control mode 3
        { 3, B::buttonToggle, 0, 0.5f,  0, 0.5f, 120.0f },
    };

    int listID = 0;
    for (const auto& c : cases)
    {
        auto* list = addList (++listID, twoCues);
        list->go();
        list->setDimmer (0.5f);
        engine->setSpeed (120.0f, false, nullptr);

        auto& e = executer (2, 1);
        // Resetting to mode 0 makes each bind apply the presets again. Mode 2 is entered without a
        // list; mode 3 is set after binding, so a list is bound but presses do nothing.
        e.setControlMode (0);
        if (c.controlMode == 2)
            e.setControlMode (2);
        else
            e.setCueList (listID);
        if (c.controlMode == 3)
            e.setControlMode (3);
        // Only button 0 is tested, and its mode overrides the preset.
        e.setButtonMode (0, c.buttonMode);

        const String label = "control " + String (c.controlMode) + " button " + CExecuter::getButtonModeName (c.buttonMode);
        e.buttonDown (0);
        EXPECT_EQ (c.indexAfterPress, list->getCurrentCueIndex()) << label;
        EXPECT_FLOAT_EQ (c.levelAfterPress, list->getDimmer()) << label;
        EXPECT_FLOAT_EQ (c.speedAfterPress, engine->getSpeed()) << label;
        e.buttonUp (0);
        EXPECT_EQ (c.indexAfterRelease, list->getCurrentCueIndex()) << label;
        EXPECT_FLOAT_EQ (c.levelAfterRelease, list->getDimmer()) << label;
    }
}

TEST_F (ExecuterTest, ModeNamesAndCaptions)
{
    const char* const names[] = { "None", "Go", "Flash", "Toggle", "Back", "Off", "Tap", "Double", "Half" };
    for (int mode = 0; mode <= 8; ++mode)
        EXPECT_EQ (String (names[mode]), CExecuter::getButtonModeName (mode));
    // Modes outside 0..8 have an empty name.
    for (int mode : { -1, 9, INT_MAX })
        EXPECT_EQ (String(), CExecuter::getButtonModeName (mode));

    const char* const faders[] = { "None", "Dimmer", "Fade", "Speed" };
    for (int mode = 0; mode <= 3; ++mode)
        EXPECT_EQ (String (faders[mode]), CExecuter::getFaderModeName (mode));
    EXPECT_EQ (String(), CExecuter::getFaderModeName (4));

    auto& e = executer (1, 1);
    // Captions differ from names: Flash shows Fl, and both None and the unknown mode 9 show
    // nothing.
    const char* const captions[] = { "", "Go", "Fl", "Toggle", "Back", "Off", "Tap", "Double", "Half", "" };
    for (int mode = 0; mode <= 9; ++mode)
    {
        e.setButtonMode (2, mode);
        EXPECT_EQ (String (captions[mode]), e.getButtonLabel (2)) << mode;
    }
    // Button indices outside 0..2 are ignored when set, read as 0, and have empty labels.
    e.setButtonMode (3, B::buttonGo);
    e.setButtonMode (-1, B::buttonGo);
    EXPECT_EQ (0, e.getButtonMode (3));
    EXPECT_EQ (0, e.getButtonMode (-1));
    EXPECT_EQ (String(), e.getButtonLabel (5));
}

TEST_F (ExecuterTest, FaderModesReachTheListLevelOrTheSpeed)
{
    auto* list = addList (1, twoCues);
    list->go();
    auto& e = executer (1, 1);
    e.setCueList (1);

    struct Case { int control, fader; float value; float level, speed; };
    // Cases run in order on one list, so the level carries over. In mode 1 only the dimmer fader
    // moves the level, and 1.7 clamps to 1. After the switch to mode 2 only the speed fader acts,
    // clamped to 300. Speed starts at the engine's 60.
    const Case cases[] = {
        { 1, CExecuter::faderDimmer, 0.5f, 0.5f, 60.0f },
        { 1, CExecuter::faderDimmer, 1.7f, 1.0f, 60.0f }, // clamped
        { 1, CExecuter::faderFade, 0.2f, 1.0f, 60.0f },   // offered, does nothing
        { 1, CExecuter::faderNone, 0.2f, 1.0f, 60.0f },
        { 1, CExecuter::faderSpeed, 90.0f, 1.0f, 60.0f }, // not in control mode 1
        { 2, CExecuter::faderSpeed, 90.0f, 1.0f, 90.0f },
        { 2, CExecuter::faderSpeed, 400.0f, 1.0f, 300.0f },
        { 2, CExecuter::faderDimmer, 0.1f, 1.0f, 300.0f },
    };
    for (const auto& c : cases)
    {
        if (c.control == 2 && e.getControlMode() != 2)
            e.setControlMode (2);
        e.setFader (c.value, c.fader, false, false);
        EXPECT_FLOAT_EQ (c.level, list->getDimmer()) << c.control << "/" << c.fader << " " << c.value;
        EXPECT_FLOAT_EQ (c.speed, engine->getSpeed()) << c.control << "/" << c.fader << " " << c.value;
    }
    // The fader value keeps the last accepted speed, 300; the later dimmer move in mode 2 was
    // ignored.
    EXPECT_FLOAT_EQ (300.0f, e.getFaderValue());

    // The level reaches the intensity on the output.
    auto& dimmerExecuter = executer (1, 2);
    dimmerExecuter.setCueList (1);
    dimmerExecuter.setFaderValue (0.5f, false);
    renderAt (0);
    // Worked: endValue 0.4 at level 0.5 is 0.2, and 0.2 × 255 = 51.
    EXPECT_EQ (51, dmx (1, dimmerChannel)) << "0.4 at level 0.5";

    auto& mode3 = executer (1, 3);
    mode3.setCueList (1);
    mode3.setControlMode (3);
    mode3.setFaderValue (0.9f, false);
    // The level stays at the 0.5 set by 1.2 on the same list.
    EXPECT_FLOAT_EQ (0.5f, list->getDimmer()) << "control mode 3 moves nothing";
    EXPECT_FLOAT_EQ (0.0f, mode3.getFaderValue());
}

TEST_F (ExecuterTest, SoftTakeOverCatchesTheFaderFirst)
{
    auto* list = addList (1, twoCues);
    list->setDimmer (0.5f);
    auto& e = executer (1, 1);
    e.setCueList (1);

    struct Step { float value; bool soft; float level; };
    // Starting from level 0.5, soft 0.8 is too far to catch, so nothing moves. Soft 0.58 catches
    // the fader, and the soft 0.9 after it follows, as does a hard 0.9. A soft jump from there to
    // 0.2 is ignored.
    for (const auto& s : { Step { 0.8f, true, 0.5f }, Step { 0.58f, true, 0.58f }, Step { 0.9f, true, 0.9f },
                           Step { 0.9f, false, 0.9f }, Step { 0.2f, true, 0.9f } })
    {
        e.setFaderValue (s.value, s.soft);
        EXPECT_FLOAT_EQ (s.level, list->getDimmer()) << s.value << (s.soft ? " soft" : "");
    }

    e.setFaderValue (std::numeric_limits<float>::quiet_NaN(), false);
    EXPECT_FLOAT_EQ (0.9f, list->getDimmer()) << "a value that is not a number moves nothing";
}

TEST_F (ExecuterTest, TapTempoAveragesTheRunOfTaps)
{
    double clock = 0.0;
    // The injected clock replaces real time, in milliseconds, so tap intervals are exact.
    CExecuter::setClock ([&clock] { return clock; });
    auto& e = executer (1, 1);
    e.setControlMode (2);

    struct Tap { double at; float speed; };
    // Each interval in a run yields 60000 / ms, and the speed is the mean of those values. 500 ms
    // gives 120; intervals of 500 and 750 give 120 and 80, mean 100. The first tap of a run leaves
    // the speed unchanged.
    const std::vector<std::vector<Tap>> runs = {
        { { 10000, 60 }, { 10500, 120 }, { 11000, 120 } },
        { { 20000, 60 }, { 20500, 120 }, { 21250, 100 } },
        { { 30000, 60 }, { 30500, 120 }, { 37500, 120 }, { 38000, 120 } }, // a 7 s gap starts a new run
        { { 50000, 60 }, { 50500, 120 }, { 50650, 120 }, { 51650, 60 } },  // so does a 150 ms gap
    };
    for (const auto& run : runs)
    {
        engine->setSpeed (60.0f, false, nullptr);
        for (const auto& tap : run)
        {
            clock = tap.at;
            e.buttonDown (0);
            EXPECT_FLOAT_EQ (tap.speed, engine->getSpeed()) << "tap at " << tap.at;
        }
    }
}

TEST_F (ExecuterTest, DoubleHalfAndPauseOfTheSpeedMaster)
{
    auto& e = executer (1, 1);
    e.setControlMode (2);

    engine->setSpeed (200.0f, false, nullptr);
    // Doubling 200 clamps to 300, while halving 1 gives 0.5.
    e.pressButton (B::buttonDouble, false);
    EXPECT_FLOAT_EQ (300.0f, engine->getSpeed());
    engine->setSpeed (1.0f, false, nullptr);
    e.pressButton (B::buttonHalf, false);
    EXPECT_FLOAT_EQ (0.5f, engine->getSpeed());

    engine->setSpeed (120.0f, false, nullptr);
    // Toggle pauses the speed at 0 and keeps 120, which the second toggle restores.
    e.pressButton (B::buttonToggle, false);
    EXPECT_FLOAT_EQ (0.0f, engine->getSpeed());
    e.pressButton (B::buttonToggle, false);
    EXPECT_FLOAT_EQ (120.0f, engine->getSpeed());

    engine->setSpeed (0.0f, false, nullptr);
    e.pressButton (B::buttonToggle, false);
    e.pressButton (B::buttonToggle, false);
    EXPECT_FLOAT_EQ (0.0f, engine->getSpeed()) << "a pause at 0 saves 0 and pauses again";
}

TEST_F (ExecuterTest, FirstPressOnAFreeExecuterRecordsTheProgrammerIntoANewList)
{
    auto& e = executer (5, 5);
    // On a free executer the first press records the programmer, so with nothing programmed no
    // list is made.
    e.buttonDown (0);
    EXPECT_EQ (0, e.getCueListID()) << "an empty programmer records nothing";
    EXPECT_TRUE (engine->getCueLists().isEmpty());

    addList (1, twoCues);
    program (2, "pos.pan", 0.6f);
    // The new list takes the next free cue list id, 2, since list 1 exists, and is named after it.
    // Its one cue has id 65536 and holds the programmed pan. The executer enters mode 1, but the
    // list does not start.
    e.buttonDown (1);
    ASSERT_EQ (2, e.getCueListID());
    auto list = e.getCueList();
    ASSERT_NE (nullptr, list.get());
    EXPECT_EQ (String ("Cuelist 2"), list->getName());
    ASSERT_EQ (1, list->getNumCues());
    EXPECT_EQ (65536, list->getCue (0)->getID());
    EXPECT_NE (nullptr, list->getCue (0)->getData().getChange (2, "pos.pan").get());
    EXPECT_EQ (1, e.getControlMode());
    EXPECT_FALSE (list->isRunning()) << "recorded, not played";

    clearProgrammer();
    // With the programmer cleared, the press plays the recorded cue. Pan 0.6 fades from 0 at time
    // 0 to 0.6 × 255 = 153 at 1000.
    e.buttonDown (0);
    EXPECT_EQ (0, list->getCurrentCueIndex()) << "the next press is a go";
    renderAt (0);
    EXPECT_EQ (0, dmx (2, panChannel));
    renderAt (1000);
    EXPECT_EQ (153, dmx (2, panChannel)) << "recorded without a time, the cue took the cue time";
}

TEST_F (ExecuterTest, PagesAndTheMainExecuterDriveTheirOwnLists)
{
    addList (1, twoCues);
    addList (2, R"({"dimmer": 1, "cues": {"65536": {"data": {"2": {"dimmer.dimmer": {"endValue": 1}}}}}})");
    addList (3, R"({"dimmer": 1, "cues": {"65536": {"data": {"3": {"dimmer.dimmer": {"endValue": 0.2}}}}}})");
    executer (1, 4).setCueList (1);
    executer (2, 4).setCueList (2);
    engine->getMainExecuter()->setCueList (3);

    // Pressing 2.4 and the main executer starts lists 2 and 3: dimmer 1 renders as 255 and 0.2 as
    // 51.
    executer (2, 4).buttonDown (0);
    engine->getMainExecuter()->buttonDown (0);
    renderAt (0);
    EXPECT_EQ (0, dmx (1, dimmerChannel)) << "page 1 was not pressed";
    EXPECT_EQ (255, dmx (2, dimmerChannel));
    EXPECT_EQ (51, dmx (3, dimmerChannel));

    // Button 2 of 2.4 holds the preset Off, so list 2 goes out. List 1's first cue renders 0.4 ×
    // 255 = 102.
    executer (1, 4).buttonDown (0);
    executer (2, 4).buttonDown (2);
    renderAt (25);
    EXPECT_EQ (102, dmx (1, dimmerChannel));
    renderAt (2000);
    EXPECT_EQ (0, dmx (2, dimmerChannel)) << "off over the off time";
}

TEST_F (ExecuterTest, ABoundListThatIsGoneActsLikeNoList)
{
    addList (1, twoCues);
    auto& e = executer (1, 1);
    e.setCueList (1);
    engine->removeCueList (1);
    // Removing the bound list unbinds the executer and drops it to mode 0.
    EXPECT_EQ (0, e.getControlMode());
    EXPECT_EQ (0, e.getCueListID());

    // A list deleted behind the executer's back (renumbered away) is not reached either.
    addList (2, twoCues);
    e.setCueList (2);
    // The executer still holds id 2 after the move, so its lookups miss: the fader value stays 0
    // and the list, now 7, never starts.
    engine->moveObject ("cuelist", 2, 7, false);
    e.buttonDown (0);
    e.buttonUp (0);
    e.setFaderValue (0.3f, false);
    EXPECT_FLOAT_EQ (0.0f, e.getFaderValue());
    EXPECT_FALSE (engine->getCueList (7)->isRunning());
}

TEST_F (ExecuterTest, JSONBindsThenAppliesTheSavedModes)
{
    addList (4, twoCues);
    auto& e = executer (1, 1);
    // fromJSON binds the list, then applies the saved control and button modes over the presets.
    // buttonMode1..3 map to buttons 0..2, and toJSON writes the same keys back in this order.
    e.fromJSON (parse (R"({"cuelistID": 4, "buttonOnly": false, "controlMode": 1, "buttonMode1": 3, "buttonMode2": 2, "buttonMode3": 5})"));
    EXPECT_EQ (4, e.getCueListID());
    EXPECT_EQ ((std::vector<int> { B::buttonToggle, B::buttonFlash, B::buttonOff }), buttons (e));
    EXPECT_EQ (CExecuter::faderDimmer, e.getFaderMode());
    EXPECT_EQ (String (R"({"cuelistID": 4, "buttonOnly": false, "controlMode": 1, "buttonMode1": 3, "buttonMode2": 2, "buttonMode3": 5})"),
               juce::JSON::toString (e.toJSON(), true));

    engine->getCueList (4)->setDimmer (0.2f);
    auto& single = executer (1, 2);
    // Binding button-only raises the level to 1. With no buttonMode keys in the JSON, all three
    // buttons are 0.
    single.fromJSON (parse (R"({"cuelistID": 4, "buttonOnly": true, "controlMode": 1})"));
    EXPECT_FLOAT_EQ (1.0f, engine->getCueList (4)->getDimmer()) << "button only raises the level";
    EXPECT_EQ ((std::vector<int> { 0, 0, 0 }), buttons (single)) << "the saved modes come last";

    auto& broken = executer (1, 3);
    // 1e300 saturates to INT_MAX and -1e300 to INT_MIN, while a string control mode reads as 0.
    // The out-of-range button mode gives an empty label, even after a press.
    broken.fromJSON (parse (R"({"cuelistID": 1e300, "controlMode": "two", "buttonMode1": -1e300, "buttonMode2": [1]})"));
    EXPECT_EQ (INT_MAX, broken.getCueListID());
    EXPECT_EQ (0, broken.getControlMode());
    EXPECT_EQ (INT_MIN, broken.getButtonMode (0));
    broken.buttonDown (0);
    EXPECT_EQ (String(), broken.getButtonLabel (0));
}

TEST_F (ExecuterTest, ListChangesAndSpeedChangesReachTheExecutersListeners)
{
    auto* list = addList (1, twoCues);
    auto& e = executer (4, 2);
    e.setCueList (1);
    std::vector<std::pair<int, int>> statuses;
    // The static listener receives page and index when the bound list changes state.
    CExecuter::setStatusListener ([&statuses] (int page, int index) { statuses.emplace_back (page, index); });
    ChangeCounter counter;
    e.addChangeListener (&counter);
    // Messages from binding are delivered and the counter reset, so only the go is counted.
    TestHelpers::deliverPendingMessages();
    counter.count = 0;

    list->go();
    EXPECT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return ! statuses.empty() && counter.count > 0; }));
    EXPECT_EQ ((std::pair<int, int> (4, 2)), statuses.front());

    auto& speed = executer (4, 3);
    speed.setControlMode (2);
    ChangeCounter speedCounter;
    speed.addChangeListener (&speedCounter);
    TestHelpers::deliverPendingMessages();
    speedCounter.count = 0;
    // An engine speed change reaches an executer in control mode 2 as a change callback.
    engine->setSpeed (90.0f, true, nullptr);
    EXPECT_TRUE (TestHelpers::pumpMessagesUntil ([&] { return speedCounter.count > 0; }));

    // The counters are locals, so they are detached before the test returns.
    e.removeChangeListener (&counter);
    speed.removeChangeListener (&speedCounter);
}
