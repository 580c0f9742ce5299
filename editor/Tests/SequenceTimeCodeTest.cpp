/*
 * Checks how a sequence follows MIDI time code arriving on a virtual input: a complete set of
 * quarter frames sets the clock and starts playing, a full frame only sets the clock, machine
 * control commands play and pause, and other messages are ignored. The fixture adds cue list 1 on
 * executer 1.1 and one Go event at 5 s, then opens the input. Tests push messages through feed and
 * read the clock, the playing flag and whether the list runs. Two tests post messages from another
 * thread across a close to show they are dropped, and the rest cover length, seeking, name
 * matching, a missing device and activate.
 */
#include "SequenceRig.h"

#include <atomic>
#include <thread>

using juce::String;

namespace
{
// A sequence following time code through a virtual input, with a Go of executer 1.1 (bound to cue
// list 1) at 5 s.
class SequenceTimeCode : public SequenceRig
{
protected:
    // The base rig comes first, then the cue list, so the Go has a list to run when it fires; the
    // virtual input is opened only once the event is in place.
    void SetUp() override
    {
        SequenceRig::SetUp();
        addDimmerList (1, executer11);

        sequence = &addSequence (1);
        auto* go = new CSequenceEvent();
        go->time = 5.0;
        go->executerID = executer11;
        go->buttonMode = CExecuter::buttonGo;
        sequence->addEvent (go);
        openVirtualInput (*sequence);
    }

    // Dereferences cue list 1 without a check, so it relies on SetUp having bound executer 1.1 to
    // that list.
    CCueList& list() { return *engine->getCueList (1); }

    // Points at the sequence addSequence returned in SetUp; the fixture does not delete it.
    CSequence* sequence = nullptr;
};
} // namespace

TEST_F (SequenceTimeCode, QuarterFramesSetTheClockAndStart)
{
    ASSERT_TRUE (sequence->isMidiInputOpen());
    EXPECT_FALSE (sequence->isPlaying());

    // Seven pieces do nothing yet.
    auto frames = quarterFrames (1, 0, 10, 12, 1);
    // All but the last of the eight pieces, sent in one batch.
    feed (*sequence, { frames.begin(), frames.end() - 1 });
    EXPECT_FALSE (sequence->isPlaying());
    EXPECT_EQ (0.0, sequence->getCurrentTime());

    feed (*sequence, { frames.back() });
    EXPECT_TRUE (sequence->isPlaying());
    // Hour 1 reads as hour 0 and rate code 1 is 25 frames per second, so 0:10 plus 12 frames is 10
    // + 12/25 = 10.48 s, past the Go at 5 s.
    EXPECT_NEAR (10.48, sequence->getCurrentTime(), 1e-5);
    EXPECT_TRUE (list().isRunning()) << "the step at 10.48 s fires the Go at 5 s";
}

TEST_F (SequenceTimeCode, PiecesArriveInAnyOrder)
{
    auto frames = quarterFrames (1, 2, 3, 4, 3);
    // Reversed, the last piece arrives first and the first piece last, so completing a set does
    // not depend on delivery order.
    std::reverse (frames.begin(), frames.end());
    feed (*sequence, frames);
    EXPECT_TRUE (sequence->isPlaying());
    // Hour 1 again counts as 0; 2 min 3 s is 123 s, and rate code 3 is 30 frames per second,
    // adding 4/30 s.
    EXPECT_NEAR (123.0 + 4.0 / 30.0, sequence->getCurrentTime(), 1e-4);
}

TEST_F (SequenceTimeCode, FullFrameSetsTheTimeWithoutStarting)
{
    feed (*sequence, { fullFrame (0, 0, 10, 12, 1) });
    EXPECT_FALSE (sequence->isPlaying());
    EXPECT_NEAR (10.48, sequence->getCurrentTime(), 1e-5);
    // The clock passed 5 s without playing, so the Go did not fire.
    EXPECT_FALSE (list().isRunning());
}

TEST_F (SequenceTimeCode, RateCodesAndTheHourRule)
{
    // Each row gives a time code, the seconds it must yield and the rate its code stands for: 12
    // frames at 24 per second is 0.5 s, 15 at 25 is 0.6 s, and hour 2 lands on 3600 s because one
    // hour is taken off.
    struct Case { int hours, minutes, seconds, frames, rateCode; double time; float rate; };
    const Case cases[] = {
        { 0, 0, 0, 12, 0, 0.5, 24.0f },
        { 0, 0, 0, 15, 1, 0.6, 25.0f },
        { 0, 0, 0, 15, 2, 15.0 / 29.97, 29.97f },
        { 0, 0, 0, 15, 3, 0.5, 30.0f },
        { 1, 0, 0, 0, 3, 0.0, 30.0f },      // 01:00:00:00 starts the timeline
        { 1, 1, 2, 3, 1, 62.12, 25.0f },    // hour 1 counts as hour 0
        { 0, 1, 2, 3, 1, 62.12, 25.0f },
        { 2, 0, 0, 0, 1, 3600.0, 25.0f },
    };

    // The clock jumps back and forth between rows, so an earlier time set by time code is accepted
    // too.
    for (const auto& c : cases)
    {
        feed (*sequence, { fullFrame (c.hours, c.minutes, c.seconds, c.frames, c.rateCode) });
        EXPECT_NEAR (c.time, sequence->getCurrentTime(), 2e-3) << c.hours << ":" << c.minutes << ":" << c.seconds;
        EXPECT_EQ (c.rate, CSequence::getFrameRate (c.rateCode));

        // The same time sent as quarter frames must land on the same seconds as the full frame.
        feed (*sequence, quarterFrames (c.hours, c.minutes, c.seconds, c.frames, c.rateCode));
        EXPECT_NEAR (c.time, sequence->getCurrentTime(), 2e-3) << "quarter frames, rate " << c.rateCode;
    }
    // Time code is computed in single precision: late in the day a step is about 8 ms.
    feed (*sequence, { fullFrame (23, 59, 59, 29, 3) });
    // After the hour shift this is 22:59:59 plus 29/30 s, about 82800 s; at that size adjacent
    // single-precision values lie 2^-7 s, about 7.8 ms, apart, hence the 0.008 tolerance.
    EXPECT_NEAR (22 * 3600 + 59 * 60 + 59 + 29.0 / 30.0, sequence->getCurrentTime(), 0.008);

    // Codes outside the known ones, above or below, fall back to 30 frames per second.
    EXPECT_EQ (30.0f, CSequence::getFrameRate (7));
    EXPECT_EQ (30.0f, CSequence::getFrameRate (-1));
}

TEST_F (SequenceTimeCode, MachineControlPlaysAndPausesAndIgnoresTheRest)
{
    // Six seconds is past the Go, but nothing plays yet.
    feed (*sequence, { fullFrame (1, 0, 6, 0, 1) });
    EXPECT_FALSE (list().isRunning());

    feed (*sequence, { machineControl (2) });
    EXPECT_TRUE (sequence->isPlaying());
    // Play only sets the flag; the Go at 5 s runs on this update, as the clock is already past it.
    sequence->update();
    EXPECT_TRUE (list().isRunning());

    // Command 9 clears the playing flag.
    feed (*sequence, { machineControl (9) });
    EXPECT_FALSE (sequence->isPlaying());

    // Paused, time code moves the clock but fires nothing.
    list().off (true, false);
    // Turning the list off and rewinding puts the Go ahead of the clock again, so only the pause
    // keeps the full frame at 7 s from firing it.
    sequence->rewind();
    feed (*sequence, { fullFrame (1, 0, 7, 0, 1) });
    EXPECT_FALSE (list().isRunning());

    // Stop (1), deferred play (3) and the rest change nothing.
    for (int command : { 1, 3, 4, 5, 6, 0x7f })
        feed (*sequence, { machineControl (command) });
    EXPECT_FALSE (sequence->isPlaying());
    EXPECT_TRUE (sequence->isMidiInputOpen());

    feed (*sequence, { machineControl (2) });
    EXPECT_TRUE (sequence->isPlaying());
    EXPECT_FALSE (list().isRunning()) << "play only sets the flag; the next time code runs the step";
    // The first time code after play runs the step that catches up with the passed Go.
    feed (*sequence, { fullFrame (1, 0, 7, 0, 1) });
    EXPECT_TRUE (list().isRunning());
}

TEST_F (SequenceTimeCode, BytesThatAreNotTimeCodeChangeNothing)
{
    // Each array is a message of the shape its name gives; none of them forms a usable time code.
    const juce::uint8 shortFull[] = { 0xf0, 0x7f, 0x7f, 0x01, 0x01, 0x21, 0x00, 0x0a };
    const juce::uint8 otherSysEx[] = { 0xf0, 0x7e, 0x7f, 0x01, 0x01, 0x21, 0x00, 0x0a, 0x0c, 0xf7 };
    const juce::uint8 bareSysEx[] = { 0xf0, 0xf7 };
    const juce::uint8 shortMMC[] = { 0xf0, 0x7f, 0x7f, 0x06 };
    const juce::uint8 badQuarter[] = { 0xf1, 0x85 };

    std::vector<juce::MidiMessage> junk {
        juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100),
        juce::MidiMessage::controllerEvent (1, 7, 127),
        juce::MidiMessage::midiStart(),
        juce::MidiMessage::songPositionPointer (100),
        juce::MidiMessage (shortFull, (int) sizeof (shortFull)),
        juce::MidiMessage (otherSysEx, (int) sizeof (otherSysEx)),
        juce::MidiMessage (bareSysEx, (int) sizeof (bareSysEx)),
        juce::MidiMessage (shortMMC, (int) sizeof (shortMMC)),
    };
    // A quarter frame whose piece number is not 0..7 must not complete a set.
    auto frames = quarterFrames (1, 0, 10, 0, 1);
    // Drops the eighth piece so only the bad quarter frame could complete the set.
    frames.pop_back();
    for (auto& m : frames)
        junk.push_back (m);
    junk.push_back (juce::MidiMessage (badQuarter, (int) sizeof (badQuarter)));

    // Everything goes in one batch, the bad piece last, after the seven good ones.
    feed (*sequence, junk);
    EXPECT_FALSE (sequence->isPlaying());
    EXPECT_EQ (0.0, sequence->getCurrentTime());
}

TEST_F (SequenceTimeCode, MessagesOfAnotherDeviceOrAClosedInputAreIgnored)
{
    // Never dereferenced: only compared with the open device.
    int somewhere = 0;
    // A pointer that is not the open device: the full frame at 3 s is dropped.
    feed (*sequence, { fullFrame (1, 0, 3, 0, 1) }, reinterpret_cast<juce::MidiInput*> (&somewhere));
    EXPECT_EQ (0.0, sequence->getCurrentTime());

    // Posted before the close, delivered after it: dropped.
    std::thread driver ([&] { sequence->handleIncomingMidiMessage (nullptr, fullFrame (1, 0, 3, 0, 1)); });
    // Joining makes sure the message was posted before stop closes the input.
    driver.join();
    sequence->stop();
    EXPECT_FALSE (sequence->isMidiInputOpen());
    // Handing over pending messages now delivers the one posted before the close.
    ASSERT_TRUE (TestHelpers::deliverPendingMessages());
    EXPECT_EQ (0.0, sequence->getCurrentTime());

    // With the input closed, even a complete quarter-frame set does not start playing.
    feed (*sequence, quarterFrames (1, 0, 3, 0, 1));
    EXPECT_FALSE (sequence->isPlaying());
}

TEST_F (SequenceTimeCode, TimeCodeSentAcrossACloseNeverReachesTheInputOpenedAfterIt)
{
    // The driver keeps sending while this thread closes and opens the input again and again; whatever
    // was sent into an earlier opening is dropped, also when it is delivered after the last one (run
    // under ThreadSanitizer).
    std::atomic<bool> stop { false };
    std::atomic<int> sent { 0 };
    // Sends a full frame at 7 s about once a millisecond until told to stop; sent counts the sends
    // for the main thread.
    std::thread driver ([&]
    {
        while (! stop.load())
        {
            sequence->handleIncomingMidiMessage (nullptr, fullFrame (0, 0, 7, 0, 1));
            sent.fetch_add (1);
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
    });
    // Even rounds close and odd ones open, so the last round, 99, leaves the input open; pumping
    // after each round delivers what was posted so far.
    for (int i = 0; i < 100; ++i)
    {
        if (i % 2 == 0)
            sequence->closeMidiInput();
        else
            ASSERT_TRUE (sequence->openMidiInput()) << sequence->getMidiInputError();
        TestHelpers::pumpMessages (1);
    }
    // Makes sure the driver really sent while the input was being toggled before it is stopped.
    while (sent.load() < 10)
        std::this_thread::yield();
    stop.store (true);
    driver.join();

    // Sent into one opening, delivered only after the next.
    ASSERT_TRUE (sequence->openMidiInput());
    // Posted into this opening from another thread; joined so it is queued before the close.
    std::thread late ([&] { sequence->handleIncomingMidiMessage (nullptr, fullFrame (0, 0, 7, 0, 1)); });
    late.join();
    sequence->closeMidiInput();
    ASSERT_TRUE (sequence->openMidiInput());
    ASSERT_TRUE (TestHelpers::deliverPendingMessages());
    // Delivered into the later opening, the message is still dropped.
    EXPECT_EQ (0.0, sequence->getCurrentTime());

    feed (*sequence, { fullFrame (0, 0, 7, 0, 1) });
    // A message of the current opening gets through: hour 0, 7 s and no frames is exactly 7 s.
    EXPECT_EQ (7.0, sequence->getCurrentTime());
}

TEST_F (SequenceTimeCode, LengthFollowsTheLastEvent)
{
    // The only event is the Go at 5 s, and the length is the last event's time plus 10 s.
    EXPECT_EQ (15.0, sequence->getLength());
    auto* late = new CSequenceEvent();
    late->time = 42.0;
    sequence->addEvent (late);
    // 42 s + 10 s.
    EXPECT_EQ (52.0, sequence->getLength());

    sequence->removeEvent (sequence->getEvents()[0].get());
    // Events stay sorted by time, so index 0 is first the Go at 5 s and then the event at 42 s.
    sequence->removeEvent (sequence->getEvents()[0].get());
    // With no events left the length is 60 s.
    EXPECT_EQ (60.0, sequence->getLength());
}

TEST_F (SequenceTimeCode, SetCurrentTimeRunsAStepAtOnceWhilePlaying)
{
    sequence->play();
    EXPECT_TRUE (sequence->isPlaying());
    // Seeking while playing runs the steps up to the new time at once; 4.9 s stays short of the
    // Go.
    sequence->setCurrentTime (4.9);
    EXPECT_FALSE (list().isRunning());
    // An event exactly at the new time fires.
    sequence->setCurrentTime (5.0);
    EXPECT_TRUE (list().isRunning());
}

TEST_F (SequenceTimeCode, OpeningMatchesTheWholeNameInAnyCase)
{
    sequence->stop();
    EXPECT_FALSE (sequence->isMidiInputOpen());

    struct Case { const char* name; bool opens; };
    // Only the whole device name, in other letter case, opens; a leading or trailing part, an
    // empty name or an unrelated name fails and leaves an error text.
    for (const auto c : { Case { "TAVLO MTC PORT", true }, Case { "Tavlo MTC", false }, Case { "MTC Port", false },
                          Case { "", false }, Case { "Nothing Like It", false } })
    {
        sequence->setMidiInputName (c.name);
        EXPECT_EQ (c.opens, sequence->openMidiInput()) << c.name;
        EXPECT_EQ (c.opens, sequence->isMidiInputOpen()) << c.name;
        EXPECT_EQ (c.opens, sequence->getMidiInputError().isEmpty()) << c.name;
        // Closes again so the next case cannot find the input already open.
        sequence->stop();
    }
}

TEST_F (SequenceTimeCode, AMissingDeviceLeavesTheSequenceOnItsSoundTrack)
{
    sequence->stop();
    giveSoundTrack (*sequence, 3.0);
    // Replaces the device list with one that names no device, so the configured name cannot be
    // found.
    CMidiInputDevices::setHandler ({ [] { return juce::StringArray(); }, {} });
    sequence->setMidiInputName ("Gone Away");
    EXPECT_FALSE (sequence->openMidiInput());
    EXPECT_FALSE (sequence->isMidiInputOpen());
    EXPECT_TRUE (sequence->getMidiInputError().contains ("Gone Away")) << sequence->getMidiInputError();
    // The sound track's 3 s sets the length, not the 15 s the Go at 5 s gives without one.
    EXPECT_DOUBLE_EQ (3.0, sequence->getLength());

    // Time code is ignored; the sound track drives the clock.
    feed (*sequence, quarterFrames (1, 0, 2, 0, 1));
    EXPECT_FALSE (sequence->isPlaying());
    sequence->play();
    // With the input missing, the clock follows the sound track as runTo advances it.
    runTo (*sequence, 0.5);
    EXPECT_NEAR (0.5, sequence->getCurrentTime(), 0.001);
}

TEST_F (SequenceTimeCode, ActivateStopsAndArms)
{
    // The full set at 6 s starts playing and fires the Go at 5 s.
    feed (*sequence, quarterFrames (1, 0, 6, 0, 1));
    ASSERT_TRUE (list().isRunning());
    list().off (true, false);

    // Activate leaves the input open, the sequence stopped and the clock at 0, ready for time
    // code.
    sequence->activate();
    EXPECT_TRUE (sequence->isMidiInputOpen());
    EXPECT_FALSE (sequence->isPlaying());
    EXPECT_EQ (0.0, sequence->getCurrentTime());

    feed (*sequence, quarterFrames (1, 0, 6, 0, 1));
    EXPECT_TRUE (list().isRunning()) << "rewound by the stop, the event fires again";
}
