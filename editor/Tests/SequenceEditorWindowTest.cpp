// The sequence editor in a real window on the virtual X server: notes selected and dragged with mouse
// events entering through the window, and cut, copied, pasted and deleted through their popup menus,
// which are worked with keys while they run their modal loops.
#include "CSequenceEditor.h"
#include "SequenceRig.h"
#include "ViewTestKit.h"

namespace
{
class SequenceEditorWindow : public SequenceRig
{
protected:
    void SetUp() override
    {
        SequenceRig::SetUp();
        // The real pointer, wherever an earlier window test left it, would highlight a menu item under it
        // when a menu opens; the menus here are worked with keys from their first item.
        juce::Desktop::setMousePosition ({ 1910, 1070 });
        sequence = &addSequence (1);
        giveSoundTrack (*sequence, 30.0);
        a = addEvent (2.0, 0.2f, CExecuter::buttonGo);
        b = addEvent (5.0, 0.2f, CExecuter::buttonFlash);
        c = addEvent (10.0, 0.6f, CExecuter::buttonToggle);

        editor = std::make_unique<CSequenceEditor>();
        editor->setBounds (0, 0, 1200, 600);
        editor->setOption (0);
        editor->addToDesktop (0);
        editor->setVisible (true);
        ASSERT_NE (nullptr, editor->getPeer());
        ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([this] { return editor->isShowing(); }));
        ASSERT_TRUE (TestHelpers::deliverPendingMessages());
        engine->setChanged (false);
    }

    void TearDown() override
    {
        editor.reset();
        SequenceRig::TearDown();
    }

    CSequenceEvent* addEvent (double time, float lane, int buttonMode)
    {
        auto* event = new CSequenceEvent();
        event->time = time;
        event->lane = lane;
        event->buttonMode = buttonMode;
        event->executerID = executer12;
        sequence->addEvent (event);
        return event;
    }

    CSequenceTrack& track() { return editor->getTrack(); }

    // A point of the track in the window.
    juce::Point<float> inWindow (juce::Point<float> onTrack) { return editor->getLocalPoint (&track(), onTrack); }

    // A point a little inside the event's note, in the window.
    juce::Point<float> onNote (const CSequenceEvent* event)
    {
        for (auto* note : track().getNotes())
            if (note->getEvent() == event)
                return editor->getLocalPoint (note, juce::Point<float> (8.0f, 8.0f));
        ADD_FAILURE() << "no note for the event";
        return {};
    }

    // The window's peer hands the event to the mouse source, which finds the component under it. Each
    // gesture is stamped a second after the one before, so that two clicks never make a double click.
    void mouse (juce::Point<float> position, juce::ModifierKeys mods)
    {
        // Keys held come from the global state, as the X peer keeps it; buttons come with the event.
        juce::ModifierKeys::currentModifiers = mods;
        eventTime += 5;
        editor->getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, mods,
                                             juce::MouseInputSource::defaultPressure,
                                             juce::MouseInputSource::defaultOrientation, eventTime);
    }

    void endGesture()
    {
        juce::ModifierKeys::currentModifiers = {};
        eventTime += 1000;
        TestHelpers::deliverPendingMessages();
    }

    void click (juce::Point<float> position, juce::ModifierKeys button = juce::ModifierKeys::leftButtonModifier,
                juce::ModifierKeys keys = {})
    {
        mouse (position, keys);
        mouse (position, keys.withFlags (button.getRawFlags()));
        mouse (position, keys);
        endGesture();
    }

    void drag (juce::Point<float> from, juce::Point<float> to, juce::ModifierKeys keys = {})
    {
        const auto down = keys.withFlags (juce::ModifierKeys::leftButtonModifier);
        mouse (from, keys);
        mouse (from, down);
        for (int i = 1; i <= 10; ++i)
            mouse (from + (to - from) * ((float) i / 10.0f), down);
        mouse (to, keys);
        endGesture();
    }

    // Works a popup menu with the keys once it runs its modal loop: Down `item` times, then Return.
    struct MenuDriver : private juce::Timer
    {
        MenuDriver (juce::Component& windowToUse, int itemToChoose) : window (windowToUse), item (itemToChoose)
        {
            startTimer (10);
        }

        void timerCallback() override
        {
            if (juce::Component::getCurrentlyModalComponent() == nullptr)
                return;
            stopTimer();
            shown = true;
            for (int i = 0; i < item; ++i)
                window.getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::downKey));
            window.getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
        }

        juce::Component& window;
        int item;
        bool shown = false;
    };

    // A popup-menu click, then the item chosen from its menu; true when a menu came up.
    bool chooseFromMenu (juce::Point<float> position, int item)
    {
        MenuDriver driver (*editor, item);
        click (position, juce::ModifierKeys::rightButtonModifier);
        TestHelpers::pumpMessages (30);
        return driver.shown;
    }

    // Runs a program and waits for it; true when it ended well.
    static bool run (const juce::StringArray& arguments)
    {
        juce::ChildProcess process;
        return process.start (arguments) && process.waitForProcessToFinish (TestDeadline::hangMs) && process.getExitCode() == 0;
    }

    juce::Array<double> eventTimes() const
    {
        juce::Array<double> times;
        for (auto& event : sequence->getEvents())
            times.add (event->time);
        return times;
    }

    CSequence* sequence = nullptr;
    CSequenceEvent* a = nullptr;
    CSequenceEvent* b = nullptr;
    CSequenceEvent* c = nullptr;
    std::unique_ptr<CSequenceEditor> editor;
    juce::int64 eventTime = juce::Time::currentTimeMillis();
};
} // namespace

TEST_F (SequenceEditorWindow, NotesAreSelectedAndDraggedWithTheMouse)
{
    auto& selection = track().getLassoSelection();

    click (onNote (a));
    EXPECT_EQ (1, selection.getNumSelected());
    click (onNote (b), juce::ModifierKeys::leftButtonModifier, juce::ModifierKeys::shiftModifier);
    EXPECT_EQ (2, selection.getNumSelected());

    // B is dragged 6 s later and A goes with it, B across C: the events stay in time order.
    drag (onNote (b), onNote (b) + juce::Point<float> (300.0f, 0.0f));
    EXPECT_DOUBLE_EQ (11.0, b->time);
    EXPECT_DOUBLE_EQ (8.0, a->time);
    EXPECT_DOUBLE_EQ (10.0, c->time);
    EXPECT_EQ ((juce::Array<double> { 8.0, 10.0, 11.0 }), eventTimes());
    EXPECT_TRUE (engine->isChanged());

    // A plain click on one note selects it alone; dragging it down changes its lane only.
    click (onNote (c));
    EXPECT_EQ (1, selection.getNumSelected());
    const float laneSpan = (float) (track().getHeight() - 30 - 50);
    drag (onNote (c), onNote (c) + juce::Point<float> (0.0f, laneSpan * 0.2f));
    EXPECT_NEAR (0.8f, c->lane, 0.01f);
    EXPECT_DOUBLE_EQ (10.0, c->time);
    EXPECT_DOUBLE_EQ (8.0, a->time);

    // A rubber band over empty track clears the selection; with nothing selected the ruler seeks.
    drag (inWindow ({ 1100.0f, 420.0f }), inWindow ({ 1150.0f, 440.0f }));
    EXPECT_EQ (0, selection.getNumSelected());
    click (inWindow ({ 600.0f, 10.0f }));
    EXPECT_NEAR (12.0, sequence->getCurrentTime(), 0.05);
}

TEST_F (SequenceEditorWindow, NotesAreCutCopiedPastedAndDeletedThroughTheirMenus)
{
    auto& selection = track().getLassoSelection();
    const auto clearSelection = [&] { drag (inWindow ({ 1100.0f, 420.0f }), inWindow ({ 1150.0f, 440.0f })); };

    // Copy A, paste at 20 s.
    click (onNote (a));
    ASSERT_TRUE (chooseFromMenu (onNote (a), 2));
    EXPECT_EQ (3, sequence->getEvents().size()) << "copy changes nothing";
    clearSelection();
    ASSERT_EQ (0, selection.getNumSelected());
    ASSERT_TRUE (chooseFromMenu (inWindow ({ 1000.0f, 300.0f }), 1));
    ASSERT_EQ ((juce::Array<double> { 2.0, 5.0, 10.0, 20.0 }), eventTimes());
    const auto* pasted = sequence->getEvents().getLast().get();
    EXPECT_EQ (CExecuter::buttonGo, pasted->buttonMode);
    EXPECT_FLOAT_EQ (0.2f, pasted->lane);
    EXPECT_TRUE (engine->isChanged());

    // Delete B.
    engine->setChanged (false);
    click (onNote (b));
    ASSERT_TRUE (chooseFromMenu (onNote (b), 3));
    EXPECT_EQ ((juce::Array<double> { 2.0, 10.0, 20.0 }), eventTimes());
    EXPECT_TRUE (engine->isChanged());

    // Cut C, paste it at 22 s.
    click (onNote (c));
    ASSERT_TRUE (chooseFromMenu (onNote (c), 1));
    EXPECT_EQ ((juce::Array<double> { 2.0, 20.0 }), eventTimes());
    ASSERT_EQ (0, selection.getNumSelected());
    ASSERT_TRUE (chooseFromMenu (inWindow ({ 1100.0f, 300.0f }), 1));
    ASSERT_EQ ((juce::Array<double> { 2.0, 20.0, 22.0 }), eventTimes());
    EXPECT_EQ (CExecuter::buttonToggle, sequence->getEvents().getLast()->buttonMode);
    EXPECT_EQ (3, track().getNotes().size());

    // While notes are selected a popup-menu click on the empty area offers nothing.
    click (onNote (a));
    EXPECT_FALSE (chooseFromMenu (inWindow ({ 1000.0f, 450.0f }), 1));
    EXPECT_EQ (3, sequence->getEvents().size());
}

TEST_F (SequenceEditorWindow, F14PlaysFromAnywhereInTheWindow)
{
    // The virtual server's keyboard has no F14 key: its spare function key becomes one.
    const auto keymap = TestHelpers::makeTemporaryFolder ("tavlo-keymap").getChildFile ("keymap.xkb");
    const auto display = juce::SystemStats::getEnvironmentVariable ("DISPLAY", {});
    ASSERT_TRUE (run ({ "xkbcomp", "-w", "0", display, keymap.getFullPathName() }));
    keymap.replaceWithText (keymap.loadFileAsString().replace ("[     XF86Launch5 ]", "[ F14 ]"));
    ASSERT_TRUE (run ({ "xkbcomp", "-w", "0", keymap.getFullPathName(), display }));
    keymap.getParentDirectory().deleteRecursively();

    auto* peer = editor->getPeer();
    ASSERT_TRUE (TestHelpers::pumpMessagesUntil ([&]
    {
        if (! peer->isFocused() || ! track().hasKeyboardFocus (false))
        {
            peer->grabFocus();
            track().grabKeyboardFocus();
            return false;
        }
        return true;
    }));

    ASSERT_TRUE (run ({ "xdotool", "key", "F14" })) << "xdotool is needed (tools/install-deps.sh)";
    EXPECT_TRUE (TestHelpers::pumpMessagesUntil ([this] { return sequence->isPlaying(); }));
    auto* play = ViewTestKit::findChildOfType<juce::TextButton> (*editor, [] (juce::TextButton& b)
                                                                 { return b.getButtonText() == "Pause"; });
    EXPECT_NE (nullptr, play) << "the Play button was clicked";
    sequence->stop();
}
