/*
 * Checks that a sequence replays executer button and fader events on the DMX output, and that it
 * records live executer actions while recording. The fixture binds executer 1.1 to a one-cue
 * dimmer list and drives the sequence's time through a virtual input. Each test moves the clock
 * with setCurrentTime and then reads the dimmer byte.
 */
#include "SequenceRig.h"

using juce::String;

namespace
{
// Executer 1.1 bound to a cue list whose one cue puts fixture 1 at full; a sequence that follows time code
// through a virtual input, so that the test sets its clock.
class SequenceExecuters : public SequenceRig
{
protected:
    void SetUp() override
    {
        SequenceRig::SetUp();
        addDimmerList (1, executer11);
        sequence = &addSequence (1);
        openVirtualInput (*sequence);
        now = juce::Time::currentTimeMillis();
    }

    CExecuter& executer (int id) { return *engine->getExecuter (id); }
    CCueList& list() { return *engine->getCueList (1); }
    // Each read moves the sampling time on by 25 ms, so two reads never ask for the same instant.
    int dmx() { return dimmerByteAt (now += 25); }

    CSequence* sequence = nullptr;
    juce::int64 now = 0;
};
} // namespace

TEST_F (SequenceExecuters, FlashPressAndReleaseReplayOnTheLights)
{
    auto* press = new CSequenceEvent();
    press->time = 1.0;
    press->executerID = executer11;
    press->buttonMode = CExecuter::buttonFlash;
    sequence->addEvent (press);
    // The release copies the press, so it keeps the executer and Flash mode; it differs only in
    // its later time and in argument 1.
    auto* release = new CSequenceEvent (*press);
    release->time = 2.0;
    release->argument = 1.0f;
    sequence->addEvent (release);

    sequence->play();
    sequence->setCurrentTime (0.99);
    // Before 1 s the light is out. From the press at 1 s it stays at full (255), until the release
    // at 2 s brings it back to 0.
    EXPECT_EQ (0, dmx());
    sequence->setCurrentTime (1.0);
    EXPECT_EQ (255, dmx());
    sequence->setCurrentTime (1.99);
    EXPECT_EQ (255, dmx());
    sequence->setCurrentTime (2.02);
    EXPECT_EQ (0, dmx());
}

TEST_F (SequenceExecuters, LiveActionsAreRecordedButReplayedOnesAreNot)
{
    sequence->setRecording (true);
    sequence->play();

    // Two presses of Go on executer 1.1.
    sequence->setCurrentTime (1.0);
    executer (executer11).pressButton (CExecuter::buttonGo, false);
    sequence->setCurrentTime (1.5);
    // This down and up on button 0 counts as a single Go press, recorded once at 1.5 s.
    executer (executer11).buttonDown (0);
    executer (executer11).buttonUp (0);

    // A Flash held and released: a press and a release event.
    executer (executer12).setCueList (1);
    executer (executer12).setButtonMode (1, CExecuter::buttonFlash);
    sequence->setCurrentTime (2.0);
    executer (executer12).buttonDown (1);
    sequence->setCurrentTime (2.5);
    executer (executer12).buttonUp (1);

    // Actions that come from a sequence are not recorded again.
    executer (executer11).pressButton (CExecuter::buttonGo, true);
    executer (executer11).setFader (0.3f, CExecuter::faderDimmer, false, true);

    const auto recorded = sequence->getRecordedEvents();
    ASSERT_EQ (4, recorded.size());
    struct Expected { double time; int mode; int executer; float argument; float lane; };
    // The Flash gives two events, argument 0 on press and 1 on release. The expected lanes follow
    // the executer: 0.7 for 1.1 and 0.8 for 1.2.
    const Expected expected[] = { { 1.0, CExecuter::buttonGo, executer11, 0.0f, 0.7f },
                                  { 1.5, CExecuter::buttonGo, executer11, 0.0f, 0.7f },
                                  { 2.0, CExecuter::buttonFlash, executer12, 0.0f, 0.8f },
                                  { 2.5, CExecuter::buttonFlash, executer12, 1.0f, 0.8f } };
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (expected[i].time, recorded[i]->time) << i;
        EXPECT_EQ (expected[i].mode, recorded[i]->buttonMode) << i;
        EXPECT_EQ (expected[i].executer, recorded[i]->executerID) << i;
        EXPECT_EQ (expected[i].argument, recorded[i]->argument) << i;
        EXPECT_FLOAT_EQ (expected[i].lane, recorded[i]->lane) << i;
    }
}

TEST_F (SequenceExecuters, FaderMoveIsRecordedOnceSoftTakeOverLetsItThroughAndPlaysBack)
{
    list().setDimmer (0.2f);
    sequence->setRecording (true);
    sequence->play();

    sequence->setCurrentTime (5.0);
    // With soft take-over on, a jump from the list's 0.2 to 0.9 is not taken, so nothing is
    // recorded.
    executer (executer11).setFader (0.9f, CExecuter::faderDimmer, true, false); // far away: ignored
    EXPECT_TRUE (sequence->getRecordedEvents().isEmpty());

    // The fader walks from 0.2 to 0.8 in 31 steps of 0.02, one every 0.1 s from 5 s to 8 s. The
    // whole walk becomes one event whose first value is 0.2 and whose last offset is 3.
    for (int step = 0; step <= 30; ++step)
    {
        sequence->setCurrentTime (5.0 + step * 0.1);
        executer (executer11).setFaderValue (0.2f + 0.02f * (float) step, true);
    }
    ASSERT_EQ (1, sequence->getRecordedEvents().size());
    auto* move = sequence->getRecordedEvents()[0].get();
    EXPECT_EQ (5.0, move->time);
    EXPECT_EQ (CExecuter::faderDimmer, move->faderMode);
    EXPECT_FLOAT_EQ (0.8f, move->argument);
    EXPECT_FLOAT_EQ (0.2f, move->timedValues[0].value);
    EXPECT_NEAR (3.0, move->timedValues.getLast().offset, 1e-6);

    // After the stop the move plays back on the lights, value by value.
    sequence->stop();
    // Stopping ends the recording, and the sequence then holds the one recorded event.
    EXPECT_EQ (nullptr, engine->getRecordingSequence().get());
    ASSERT_EQ (1, sequence->getEvents().size());

    list().go();
    // The cue is live at dimmer 0, so any light comes only from the replayed move.
    list().setDimmer (0.0f);
    openVirtualInput (*sequence);
    sequence->setRecording (true);
    sequence->play();
    sequence->setCurrentTime (5.0);
    // At 5 s the replay gives 0.2, which is 51 of 255. At 6.5 s, offset 1.5, it gives 0.2 + 0.02 *
    // 15 = 0.5. At 8.1 s, past the last offset, it holds 0.8, which is 204.
    EXPECT_EQ (51, dmx());
    sequence->setCurrentTime (6.5);
    EXPECT_NEAR (0.5f, list().getDimmer(), 0.011f);
    sequence->setCurrentTime (8.1);
    EXPECT_EQ (204, dmx());
    EXPECT_TRUE (sequence->getRecordedEvents().isEmpty()) << "replayed moves are not recorded again";
}
