/*
 * Drives sequence playback by hand on the sound-track clock, with cue list 1 bound to executer
 * 1.1. Each test builds events with makeEvent and passes them to addEvent, then mixes play, seek,
 * pause and stop with runTo, which pulls audio blocks to move the clock and then runs one update.
 * The checks read the list's running state and dimmer, the DMX byte after an engine tick, and the
 * player's gain. A sound track must be given before play, since a sequence without one never
 * starts playing.
 */
#include "CSettings.h"
#include "SequenceRig.h"

using juce::String;

namespace
{
// Builds an event on the heap. faderMode 0 gives a button event; faderMode 1 with buttonMode 0
// gives a fader event whose argument is its value. Tests keep the raw pointer and read fields such
// as lastApplied after passing it to addEvent.
CSequenceEvent* makeEvent (double time, int executerID, int buttonMode, float argument, int faderMode = 0)
{
    auto* event = new CSequenceEvent();
    event->time = time;
    event->executerID = executerID;
    event->buttonMode = buttonMode;
    event->argument = argument;
    event->faderMode = faderMode;
    return event;
}

// Sequences on the sound-track clock, with executer 1.1 bound to cue list 1.
class SequencePlayback : public SequenceRig
{
protected:
    void SetUp() override
    {
        SequenceRig::SetUp();
        addDimmerList (1, executer11);
        // An ASSERT in SetUp ends the test before its body when binding the list did not leave the
        // executer in control mode 1.
        ASSERT_EQ (1, engine->getExecuter (executer11)->getControlMode());
    }

    CCueList& list() { return *engine->getCueList (1); }
};
} // namespace

TEST_F (SequencePlayback, EventsFireWhenTheClockPassesThem)
{
    auto& sequence = addSequence (1);
    giveSoundTrack (sequence, 5.0);
    EXPECT_DOUBLE_EQ (5.0, sequence.getLength());
    sequence.addEvent (makeEvent (1.0, executer11, CExecuter::buttonGo, 0.0f));

    sequence.play();
    ASSERT_TRUE (sequence.isPlaying());
    // The clock moves in whole samples: 0.99 s is 43659 samples at 44.1 kHz, short of the 44100
    // where the 1.0 s event lies, so this step must not fire it.
    runTo (sequence, 0.99);
    EXPECT_NEAR (0.99, sequence.getCurrentTime(), 0.001); // the resampler reads a few samples ahead
    EXPECT_FALSE (list().isRunning());

    runTo (sequence, 1.0);
    EXPECT_TRUE (list().isRunning());

    // Seeking back past a fired event does not fire it again.
    list().off (true, false);
    // Switching the list off first makes any second firing show up as isRunning.
    sequence.setCurrentTime (0.5);
    runTo (sequence, 1.2);
    EXPECT_FALSE (list().isRunning());

    // Stop rewinds: playing again fires it again.
    sequence.stop();
    EXPECT_FALSE (sequence.isPlaying());
    EXPECT_EQ (0.0, sequence.getCurrentTime());
    sequence.play();
    runTo (sequence, 1.0);
    EXPECT_TRUE (list().isRunning());
}

TEST_F (SequencePlayback, PauseHoldsTheClockAndTheEvents)
{
    auto& sequence = addSequence (1);
    giveSoundTrack (sequence, 3.0);
    sequence.addEvent (makeEvent (0.5, executer11, CExecuter::buttonGo, 0.0f));

    sequence.play();
    runTo (sequence, 0.3);
    sequence.pause();
    EXPECT_FALSE (sequence.isPlaying());
    // While paused, each pullBlock returns after one attempt because isPlaying is false. Thirty 10
    // ms blocks would have carried a running clock 0.3 s further, past the 0.5 s event.
    for (int i = 0; i < 30; ++i)
        pullBlock (sequence);
    sequence.update();
    // The 0.011 tolerance allows about one 441-sample block (0.01 s) around 0.3 s.
    EXPECT_NEAR (0.3, sequence.getCurrentTime(), 0.011);
    EXPECT_FALSE (list().isRunning());

    sequence.play();
    runTo (sequence, 0.5);
    EXPECT_TRUE (list().isRunning());
}

TEST_F (SequencePlayback, SkippedEventsFireInTimeOrderAtTheNextStep)
{
    auto& sequence = addSequence (1);
    giveSoundTrack (sequence, 5.0);
    // Added out of order: Go at 2 s, then Off at 3 s, must end with the list off.
    sequence.addEvent (makeEvent (3.0, executer11, CExecuter::buttonOff, 0.0f));
    sequence.addEvent (makeEvent (2.0, executer11, CExecuter::buttonGo, 0.0f));
    // addEvent keeps the events sorted by time, so the 2.0 s event, added second, sits at index 0.
    ASSERT_EQ (2.0, sequence.getEvents()[0]->time);

    sequence.play();
    sequence.setCurrentTime (3.5);
    pullBlock (sequence);
    // Starting the list by hand before the step means the check can only pass if the Off at 3 s
    // ran after the Go at 2 s. Had nothing fired, the list would still be running.
    list().go();
    sequence.update();
    EXPECT_FALSE (list().isRunning());
}

TEST_F (SequencePlayback, EventsOfExecutersThatDoNotExistAreSkipped)
{
    auto& sequence = addSequence (1);
    giveSoundTrack (sequence, 3.0);
    // The test treats page 1 index 11, page 25 index 1 and ID 0 as bound to nothing. The checks
    // show that they do not stop the 0.4 s Go from reaching the list.
    sequence.addEvent (makeEvent (0.1, (1 << 16) | 11, CExecuter::buttonGo, 0.0f));
    sequence.addEvent (makeEvent (0.2, (25 << 16) | 1, CExecuter::buttonGo, 0.0f, 1));
    auto* move = makeEvent (0.3, 0, 0, 1.0f, 1);
    move->timedValues.add ({ 0.0, 0.5f });
    sequence.addEvent (move);
    sequence.addEvent (makeEvent (0.4, executer11, CExecuter::buttonGo, 0.0f));

    sequence.play();
    runTo (sequence, 0.5);
    EXPECT_TRUE (list().isRunning());
    EXPECT_EQ (1.0f, list().getDimmer());
}

TEST_F (SequencePlayback, RecordedFaderMoveIsReplayedValueByValueThenEndsOnItsFinalValue)
{
    auto& sequence = addSequence (1);
    giveSoundTrack (sequence, 5.0);
    // timedValues offsets count from the event's time, so 0.2, 0.6 and 1.0 fall due at 1.0, 1.5
    // and 2.0 s.
    auto* move = makeEvent (1.0, executer11, 0, 1.0f, 1);
    move->timedValues.add ({ 0.0, 0.2f });
    move->timedValues.add ({ 0.5, 0.6f });
    move->timedValues.add ({ 1.0, 1.0f });
    sequence.addEvent (move);
    list().setDimmer (0.0f);

    sequence.play();
    runTo (sequence, 1.3);
    // At 1.3 s the offset is 0.3, between the first two values, yet the dimmer holds 0.2 rather
    // than a blend. Values are applied one by one, with no interpolation.
    EXPECT_FLOAT_EQ (0.2f, list().getDimmer());
    runTo (sequence, 1.6);
    EXPECT_FLOAT_EQ (0.6f, list().getDimmer());
    // lastApplied holds the index of the value set last, here 1 for 0.6. Once the final value is
    // set it reads -1.
    EXPECT_EQ (1, move->lastApplied);

    runTo (sequence, 2.0);
    EXPECT_FLOAT_EQ (1.0f, list().getDimmer());
    EXPECT_EQ (-1, move->lastApplied);

    // It left the active list: later steps leave the fader alone.
    list().setDimmer (0.3f);
    runTo (sequence, 2.5);
    EXPECT_FLOAT_EQ (0.3f, list().getDimmer());
}

TEST_F (SequencePlayback, SeekingBackBeforeAnActiveMoveEndsItWithItsFinalValue)
{
    auto& sequence = addSequence (1);
    giveSoundTrack (sequence, 5.0);
    auto* move = makeEvent (1.0, executer11, 0, 0.9f, 1);
    move->timedValues.add ({ 0.0, 0.1f });
    move->timedValues.add ({ 2.0, 0.9f });
    sequence.addEvent (move);

    sequence.play();
    runTo (sequence, 1.5);
    EXPECT_FLOAT_EQ (0.1f, list().getDimmer());

    // Seeking to 0.5 s, before the move's 1.0 s start, makes the next step apply its last value,
    // 0.9, instead of the 0.1 in force.
    sequence.setCurrentTime (0.5);
    runTo (sequence, 0.6);
    EXPECT_FLOAT_EQ (0.9f, list().getDimmer());
}

TEST_F (SequencePlayback, FaderEventWithoutTimedValuesSetsTheFaderAtOnce)
{
    auto& sequence = addSequence (1);
    giveSoundTrack (sequence, 2.0);
    sequence.addEvent (makeEvent (0.2, executer11, 0, 0.4f, 1));

    sequence.play();
    runTo (sequence, 0.2);
    EXPECT_FLOAT_EQ (0.4f, list().getDimmer());
}

TEST_F (SequencePlayback, GoAndFaderMoveReachTheDMXOutputAfterTheTicks)
{
    auto& sequence = addSequence (1);
    giveSoundTrack (sequence, 3.0);
    sequence.addEvent (makeEvent (0.2, executer11, CExecuter::buttonGo, 0.0f));
    auto* move = makeEvent (0.5, executer11, 0, 0.2f, 1);
    move->timedValues.add ({ 0.0, 0.5f });
    move->timedValues.add ({ 0.5, 0.2f });
    sequence.addEvent (move);

    // Ticks use a local clock that advances 25 ms per check. The byte scales the dimmer to 0..255:
    // full gives 255, 0.5 gives 128 (127.5 rounded) and 0.2 gives 51.
    juce::int64 now = juce::Time::currentTimeMillis();
    EXPECT_EQ (0, dimmerByteAt (now));

    sequence.play();
    runTo (sequence, 0.1);
    EXPECT_EQ (0, dimmerByteAt (now += 25));
    runTo (sequence, 0.3);
    EXPECT_EQ (255, dimmerByteAt (now += 25));

    runTo (sequence, 0.6);
    // At 0.6 s the move is 0.1 s in, so its first value, 0.5, applies. At 1.2 s it is 0.7 s in,
    // past the 0.5 s offset of 0.2.
    EXPECT_EQ (128, dimmerByteAt (now += 25));

    runTo (sequence, 1.2);
    EXPECT_EQ (51, dimmerByteAt (now += 25));
}

TEST_F (SequencePlayback, AnEventAddedBeforeThePlayheadDoesNotMakeTheLastOneFireAgain)
{
    auto& sequence = addSequence (1);
    giveSoundTrack (sequence, 3.0);
    sequence.addEvent (makeEvent (1.0, executer11, CExecuter::buttonGo, 0.0f));

    sequence.play();
    runTo (sequence, 1.5);
    ASSERT_TRUE (list().isRunning());
    list().off (true, false);

    // Inserting an event before the playhead shifts the 1.0 s event to index 1. The step at 1.6 s
    // must not treat that shift as a new event to fire.
    sequence.addEvent (makeEvent (0.5, executer12, CExecuter::buttonGo, 0.0f));
    runTo (sequence, 1.6);
    EXPECT_FALSE (list().isRunning());

    // Removing an event behind the playhead does not skip the next one either.
    sequence.addEvent (makeEvent (2.0, executer11, CExecuter::buttonGo, 0.0f));
    // Index 0 is the 0.5 s event, the earliest. Removing it shifts the 2.0 s event down by one.
    sequence.removeEvent (sequence.getEvents()[0].get());
    runTo (sequence, 2.0);
    EXPECT_TRUE (list().isRunning());
}

TEST_F (SequencePlayback, GainIsTakenWhenPlayStartsAndMinus100IsSilence)
{
    auto& sequence = addSequence (1);
    giveSoundTrack (sequence, 3.0);

    // At unity the file's level reaches the output once the loading thread has read ahead.
    sequence.play();
    // The engine gain, 0 dB here, is read when play starts, and unity is a gain of 1.0.
    EXPECT_FLOAT_EQ (1.0f, sequence.getSourcePlayer().getGain());
    float heard = 0.0f;
    // Up to 200 tries, with 2 ms sleeps between them, give the loading thread time to read ahead
    // before the level is judged.
    for (int i = 0; i < 200 && heard < 0.2f; ++i)
    {
        heard = pullBlock (sequence);
        if (heard < 0.2f)
            juce::Thread::sleep (2);
    }
    EXPECT_NEAR (0.25f, heard, 0.03f); // the resampler may ring a little where reading ahead began

    sequence.stop();
    CAudioEngine::getInstance()->setGain (-100.0f);
    sequence.play();
    // -100 dB gives a gain of exactly 0, not 10^-5.
    EXPECT_EQ (0.0f, sequence.getSourcePlayer().getGain());
    pullBlock (sequence); // the player ramps from its last gain over the first block
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ (0.0f, pullBlock (sequence));

    CAudioEngine::getInstance()->setGain (-6.0206f);
    sequence.pause();
    sequence.play();
    // -6.0206 dB is 10^(-6.0206/20), about 0.5. A pause followed by play is enough to pick up the
    // new gain.
    EXPECT_NEAR (0.5f, sequence.getSourcePlayer().getGain(), 1e-4f);
}

TEST_F (SequencePlayback, WithoutASoundTrackTheSequenceNeverPlays)
{
    auto& sequence = addSequence (1);
    sequence.addEvent (makeEvent (0.0, executer11, CExecuter::buttonGo, 0.0f));
    sequence.play();
    EXPECT_FALSE (sequence.isPlaying());
    // An event at 0.0 still fires nothing, since the sequence never started playing.
    sequence.update();
    EXPECT_FALSE (list().isRunning());
    EXPECT_EQ (0.0, sequence.getLength());
    sequence.stop();
}
