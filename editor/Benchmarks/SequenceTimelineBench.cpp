#include "CAudioEngine.h"
#include "CEngine.h"
#include "CExecuter.h"
#include "CLookAndFeel.h"
#include "CSequenceEditor.h"

#include <benchmark/benchmark.h>

// The sequence editor's timeline on the message thread while a sequence plays: 2000 events (every tenth a
// recorded fader move) over a 10-minute sound track, in a panel of 1400 x 500. Measured: one 30 ms step of
// the playhead with the repaint it causes, and a repaint of the whole visible timeline (a selection change,
// a scroll, more waveform read), and the rebuild of the notes on each change message of the sequence.

namespace
{
constexpr double trackSeconds = 600.0;
constexpr double sampleRate = 44100.0;
constexpr int numEvents = 2000;
constexpr int width = 1400, height = 500;

struct Rig
{
    Rig()
    {
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        CEngine::deleteInstance();
        engine = CEngine::getInstance();
        engine->stopTimer();
        CAudioEngine::getInstance()->getDeviceManager().closeAudioDevice();

        folder = juce::File::createTempFile ("tavlo-bench-track");
        folder.createDirectory();
        writeTrack (folder.getChildFile ("ten-minutes.wav"));

        sequence = new CSequence (1, "Ten minutes");
        engine->addSequence (sequence);
        sequence->setAudioFile (folder.getChildFile ("ten-minutes.wav").getFullPathName());
        for (int i = 0; i < numEvents; ++i)
        {
            auto* event = new CSequenceEvent();
            event->time = trackSeconds * i / numEvents;
            event->executerID = (1 << 16) | (i % 10 + 1);
            event->lane = CSequence::getLaneOfExecuter (event->executerID);
            if (i % 10 == 0)
            {
                event->faderMode = CExecuter::faderDimmer;
                for (int v = 0; v < 20; ++v)
                    event->timedValues.add ({ v * 0.1, (float) v / 19.0f });
            }
            else
            {
                event->buttonMode = CExecuter::buttonGo;
            }
            sequence->addEvent (event);
        }

        editor = std::make_unique<CSequenceEditor>();
        editor->setBounds (0, 0, width, height);
        editor->setOption (0);
        auto& thumbnail = editor->getTrack().getThumbnail();
        while (! thumbnail.isFullyLoaded())
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    }

    ~Rig()
    {
        editor.reset();
        CEngine::deleteInstance();
        folder.deleteRecursively();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    static void writeTrack (const juce::File& file)
    {
        auto stream = file.createOutputStream();
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), sampleRate, 1, 16, {}, 0));
        if (writer == nullptr)
            return;
        stream.release();
        juce::AudioBuffer<float> block (1, 44100);
        juce::Random random (27);
        for (int second = 0; second < (int) trackSeconds; ++second)
        {
            for (int i = 0; i < block.getNumSamples(); ++i)
                block.setSample (0, i, (random.nextFloat() * 2.0f - 1.0f) * (float) (0.2 + 0.7 * ((second % 8) / 7.0)));
            writer->writeFromAudioSampleBuffer (block, 0, block.getNumSamples());
        }
    }

    // Scrolls the view so that the given time is in the middle, as an operator following playback does.
    void showTime (double seconds)
    {
        auto& track = editor->getTrack();
        if (auto* viewport = track.findParentComponentOfClass<juce::Viewport>())
            viewport->setViewPosition (track.timeToX ((float) seconds) - width / 2, 0);
    }

    // Paints what the editor would repaint inside the area (editor coordinates).
    void paintArea (juce::Rectangle<int> area)
    {
        juce::Graphics g (image);
        g.reduceClipRegion (area);
        editor->paintEntireComponent (g, true);
    }

    CLookAndFeel lookAndFeel;
    CEngine* engine = nullptr;
    CSequence* sequence = nullptr;
    juce::File folder;
    std::unique_ptr<CSequenceEditor> editor;
    juce::Image image { juce::Image::ARGB, width, height, true };
};

void BM_SequencePlayheadStepWith2000Events (benchmark::State& state)
{
    Rig rig;
    auto& track = rig.editor->getTrack();
    double t = 300.0;
    rig.showTime (t);

    for (auto _ : state)
    {
        // One 30 ms step: the playhead moves, and the strips it leaves and enters are painted again.
        const auto before = rig.editor->getLocalArea (&track, track.getPlayheadBounds().getSmallestIntegerContainer());
        t += 0.03;
        rig.sequence->setCurrentTime (t);
        track.updatePlayhead();
        const auto after = rig.editor->getLocalArea (&track, track.getPlayheadBounds().getSmallestIntegerContainer());
        rig.paintArea (before.expanded (1, 0));
        rig.paintArea (after.expanded (1, 0));
        if (t > 310.0)
            t = 300.0;
    }
    state.counters["events"] = numEvents;
    state.counters["notes"] = track.getNotes().size();
}
BENCHMARK (BM_SequencePlayheadStepWith2000Events)->Unit (benchmark::kMicrosecond);

void BM_SequenceTimelineFullRepaintWith2000Events (benchmark::State& state)
{
    Rig rig;
    rig.showTime (300.0);
    rig.sequence->setCurrentTime (300.0);
    rig.editor->getTrack().updatePlayhead();

    for (auto _ : state)
        rig.paintArea (rig.editor->getLocalBounds().withTrimmedTop (50));
    state.counters["events"] = numEvents;
}
BENCHMARK (BM_SequenceTimelineFullRepaintWith2000Events)->Unit (benchmark::kMillisecond);

// What every change message of the sequence costs the editor (a recorded press, a pasted note, play and
// pause): zoom, playhead and all notes read again.
void BM_SequenceTimelineUpdateWith2000Events (benchmark::State& state)
{
    Rig rig;
    rig.showTime (300.0);
    for (auto _ : state)
        rig.editor->getTrack().update();
    state.counters["notes"] = rig.editor->getTrack().getNotes().size();
}
BENCHMARK (BM_SequenceTimelineUpdateWith2000Events)->Unit (benchmark::kMillisecond);
} // namespace
