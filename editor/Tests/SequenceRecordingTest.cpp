/*
 * Tests recording into a sequence on the time-code clock. SetUp opens the virtual MIDI input and
 * starts the sequence. Each test then switches recording on and sets the clock directly before
 * calling recordButtonEvent or recordFaderEvent. Recorded events gather, in time order, in
 * getRecordedEvents and move into getEvents only on stop. The engine keeps at most one recording
 * sequence, and the last test checks the static lane mapping recorded events carry.
 */
#include "SequenceRig.h"

using juce::String;

namespace
{
// Recording on the time-code clock, whose time the test sets directly.
class SequenceRecording : public SequenceRig
{
protected:
    void SetUp() override
    {
        SequenceRig::SetUp();
        sequence = &addSequence (1);
        // The input is opened before play so that the sequence has its time-code clock to run on.
        openVirtualInput (*sequence);
        sequence->play();
    }

    CSequence* sequence = nullptr;
};
} // namespace

TEST_F (SequenceRecording, OneSequenceRecordsAtATime)
{
    auto& other = addSequence (2);
    sequence->setRecording (true);
    EXPECT_EQ (sequence, engine->getRecordingSequence().get());

    // Switching recording on for a second sequence switches it off on the first and moves the
    // engine's reference to the second.
    other.setRecording (true);
    EXPECT_FALSE (sequence->isRecording());
    EXPECT_TRUE (other.isRecording());
    EXPECT_EQ (&other, engine->getRecordingSequence().get());

    // Stopping a sequence that does not record leaves the other's recording going.
    sequence->stop();
    EXPECT_TRUE (other.isRecording());
    EXPECT_EQ (&other, engine->getRecordingSequence().get());

    other.stop();
    EXPECT_FALSE (other.isRecording());
    EXPECT_EQ (nullptr, engine->getRecordingSequence().get());

    // A deleted recording sequence leaves no dangling reference behind.
    other.setRecording (true);
    engine->removeSequence (2);
    EXPECT_EQ (nullptr, engine->getRecordingSequence().get());
}

TEST_F (SequenceRecording, ButtonActionsBecomeEventsAtTheClocksTimeInTheirLanes)
{
    sequence->setRecording (true);

    sequence->setCurrentTime (2.0);
    sequence->recordButtonEvent (CExecuter::buttonGo, executer11, 0.0f);
    // Recording at 2.0 s before 1.0 s shows that the recorded list is ordered by time, not by call
    // order.
    sequence->setCurrentTime (1.0);
    sequence->recordButtonEvent (CExecuter::buttonGo, executer11, 0.0f);
    sequence->setCurrentTime (3.0);
    sequence->recordButtonEvent (CExecuter::buttonFlash, executer14, 0.0f);
    sequence->setCurrentTime (3.5);
    sequence->recordButtonEvent (CExecuter::buttonFlash, executer14, 1.0f);
    // A buttonNone action records nothing, so four events are expected, not five.
    sequence->recordButtonEvent (CExecuter::buttonNone, executer11, 0.0f);

    const auto recorded = sequence->getRecordedEvents();
    ASSERT_EQ (4, recorded.size());
    EXPECT_TRUE (sequence->getEvents().isEmpty()) << "recorded events wait for the stop";

    struct Expected { double time; int mode; int executer; float argument; float lane; };
    // Go records as mode 1 and Flash as mode 2. Executer 1.1 packs to 65537, whose last digit 7
    // gives lane 0.7; executer 1.4 packs to 65540, giving lane 0.0.
    const Expected expected[] = { { 1.0, 1, executer11, 0.0f, 0.7f }, { 2.0, 1, executer11, 0.0f, 0.7f },
                                  { 3.0, 2, executer14, 0.0f, 0.0f }, { 3.5, 2, executer14, 1.0f, 0.0f } };
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (expected[i].time, recorded[i]->time) << i;
        EXPECT_EQ (expected[i].mode, recorded[i]->buttonMode) << i;
        EXPECT_EQ (expected[i].executer, recorded[i]->executerID) << i;
        EXPECT_EQ (expected[i].argument, recorded[i]->argument) << i;
        EXPECT_FLOAT_EQ (expected[i].lane, recorded[i]->lane) << i;
        EXPECT_EQ (0, recorded[i]->faderMode) << i;
    }

    // Clearing the changed flag first shows that stop itself marks the project changed when it
    // merges the recorded events.
    engine->setChanged (false);
    sequence->stop();
    EXPECT_TRUE (engine->isChanged());
    EXPECT_TRUE (sequence->getRecordedEvents().isEmpty());
    const auto events = sequence->getEvents();
    ASSERT_EQ (4, events.size());
    EXPECT_EQ (recorded[0].get(), events[0].get()) << "the same events move into the timeline";
    EXPECT_EQ (3.5, events[3]->time);
}

TEST_F (SequenceRecording, FaderMovesOfAPassCollectInOneEventPerExecuter)
{
    sequence->setRecording (true);
    sequence->setCurrentTime (10.0);
    // Steps 0 to 30 give 31 values, from 0.2 at 10.0 s up to 0.2 + 0.02 × 30 = 0.8 at 13.0 s. All
    // go into one event whose offsets run from 0 to 3.0.
    for (int step = 0; step <= 30; ++step)
    {
        sequence->setCurrentTime (10.0 + step * 0.1);
        sequence->recordFaderEvent (1, executer12, 0.2f + 0.02f * (float) step);
    }
    sequence->setCurrentTime (11.0);
    sequence->recordFaderEvent (1, executer11, 0.5f);
    // Only two events result, so this fader-mode-0 call adds no third event.
    sequence->recordFaderEvent (0, executer11, 0.9f);

    const auto recorded = sequence->getRecordedEvents();
    ASSERT_EQ (2, recorded.size());
    auto* move = recorded[0].get();
    EXPECT_EQ (10.0, move->time);
    EXPECT_EQ (executer12, move->executerID);
    EXPECT_EQ (1, move->faderMode);
    EXPECT_EQ (0, move->buttonMode);
    // The argument follows the last recorded value. The lane is 0.8 because executer 1.2 packs to
    // 65538.
    EXPECT_FLOAT_EQ (0.8f, move->argument);
    EXPECT_FLOAT_EQ (0.8f, move->lane);
    ASSERT_EQ (31, move->timedValues.size());
    EXPECT_EQ (0.0, move->timedValues[0].offset);
    EXPECT_FLOAT_EQ (0.2f, move->timedValues[0].value);
    EXPECT_NEAR (3.0, move->timedValues.getLast().offset, 1e-9);
    EXPECT_FLOAT_EQ (0.8f, move->timedValues.getLast().value);

    // Going back less than 2 s before the start appends a value with a negative offset; further back
    // starts a new event.
    sequence->setCurrentTime (8.5);
    // 8.5 s is 1.5 s before the event's 10.0 s start, inside the 2 s window, so the value joins
    // that event at offset -1.5.
    sequence->recordFaderEvent (1, executer12, 0.3f);
    EXPECT_EQ (2, sequence->getRecordedEvents().size());
    EXPECT_NEAR (-1.5, move->timedValues.getLast().offset, 1e-9);
    EXPECT_FLOAT_EQ (0.3f, move->argument);

    sequence->setCurrentTime (7.5);
    // 7.5 s is 2.5 s back, outside the window, so a new event starts. Being the earliest, it sorts
    // first.
    sequence->recordFaderEvent (1, executer12, 0.4f);
    ASSERT_EQ (3, sequence->getRecordedEvents().size());
    EXPECT_EQ (7.5, sequence->getRecordedEvents()[0]->time);

    sequence->stop();
    const auto events = sequence->getEvents();
    ASSERT_EQ (3, events.size());
    EXPECT_EQ (7.5, events[0]->time);
    EXPECT_EQ (10.0, events[1]->time);
    EXPECT_EQ (11.0, events[2]->time);
}

TEST_F (SequenceRecording, AFaderMoveAfterRecordingWasSwitchedOffStartsANewEvent)
{
    sequence->setRecording (true);
    sequence->setCurrentTime (1.0);
    sequence->recordFaderEvent (1, executer11, 0.1f);
    // Turning recording off and on closes the open fader event, so the move at 1.5 s does not join
    // the one at 1.0 s.
    sequence->setRecording (false);
    sequence->setRecording (true);
    sequence->setCurrentTime (1.5);
    sequence->recordFaderEvent (1, executer11, 0.2f);
    EXPECT_EQ (2, sequence->getRecordedEvents().size());
}

TEST_F (SequenceRecording, RecordedEventsArePlayedOnlyAfterTheStop)
{
    auto& list = addDimmerList (1, executer11);

    sequence->setRecording (true);
    sequence->setCurrentTime (1.0);
    sequence->recordButtonEvent (CExecuter::buttonGo, executer11, 0.0f);
    // Moving the clock past the recorded Go does not start the list, because recorded events are
    // not in getEvents until stop.
    sequence->setCurrentTime (2.0);
    EXPECT_FALSE (list.isRunning());

    sequence->stop();
    // The input is opened again and the sequence played again, repeating what SetUp did before the
    // stop.
    openVirtualInput (*sequence);
    sequence->play();
    // No update follows this seek, so the test expects setting the time on this clock to fire the
    // 1.0 s Go by itself.
    sequence->setCurrentTime (1.0);
    EXPECT_TRUE (list.isRunning());
}

TEST_F (SequenceRecording, RemovingAnOpenFaderEventForgetsIt)
{
    sequence->setRecording (true);
    sequence->setCurrentTime (1.0);
    sequence->recordFaderEvent (1, executer11, 0.1f);
    // Removing the open fader event must also drop it as the target for later values, so the move
    // at 1.5 s starts a new event at its own time.
    sequence->removeEvent (sequence->getRecordedEvents()[0].get());
    EXPECT_TRUE (sequence->getRecordedEvents().isEmpty());

    sequence->setCurrentTime (1.5);
    sequence->recordFaderEvent (1, executer11, 0.2f);
    ASSERT_EQ (1, sequence->getRecordedEvents().size());
    EXPECT_EQ (1.5, sequence->getRecordedEvents()[0]->time);
}

TEST (SequenceLane, IsTheLastDigitOfThePackedExecuterID)
{
    // The lane is the packed ID's last decimal digit divided by ten: 1310730 ends in 0 and gives
    // 0.0, and 196615 ends in 5 and gives 0.5.
    EXPECT_FLOAT_EQ (0.7f, CSequence::getLaneOfExecuter ((1 << 16) | 1));
    EXPECT_FLOAT_EQ (0.0f, CSequence::getLaneOfExecuter ((1 << 16) | 4));
    EXPECT_FLOAT_EQ (0.1f, CSequence::getLaneOfExecuter (1));
    EXPECT_FLOAT_EQ (0.0f, CSequence::getLaneOfExecuter ((20 << 16) | 10)); // 1310730
    EXPECT_FLOAT_EQ (0.5f, CSequence::getLaneOfExecuter ((3 << 16) | 7));   // 196615
}
