#pragma once

#include "CEngine.h"
#include "CExecuter.h"
#include "CSequence.h"
#include "CSettings.h"
#include "DemoShow.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>

// The demo show's sequence "Opener": executer presses and a recorded fader move against a short generated
// sound track, data/demo/soundtrack.wav (a beat every half second that swells and falls back). The
// generator of the demo show adds it; the track's path is stored relative to the demo folder.
namespace DemoSequence
{
constexpr int sequenceID = 1;
constexpr double trackSeconds = 24.0;
constexpr double sampleRate = 8000.0;

inline juce::File soundTrack() { return DemoShow::folder().getChildFile ("soundtrack.wav"); }

// Sound-track paths of a project resolve against this folder.
inline void useDemoFolderForSoundTracks()
{
    CSettings::getInstance()->setValue ("projectFolder", DemoShow::folder().getFullPathName());
}

// Mono, 16 bits: the same bytes on every run.
inline bool writeSoundTrack()
{
    const int total = (int) (trackSeconds * sampleRate);
    juce::AudioBuffer<float> buffer (1, total);
    auto* samples = buffer.getWritePointer (0);
    for (int i = 0; i < total; ++i)
    {
        const double t = i / sampleRate;
        const double sinceBeat = std::fmod (t, 0.5);
        const double swell = 0.35 + 0.6 * std::pow (std::sin (juce::MathConstants<double>::pi * t / trackSeconds), 2.0);
        const double beat = std::exp (-sinceBeat * 9.0) * std::sin (2.0 * juce::MathConstants<double>::pi * 110.0 * t);
        const double pad = 0.15 * std::sin (2.0 * juce::MathConstants<double>::pi * 220.0 * t);
        samples[i] = (float) juce::jlimit (-1.0, 1.0, swell * (beat + pad));
    }

    soundTrack().deleteFile();
    auto stream = soundTrack().createOutputStream();
    if (stream == nullptr)
        return false;
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), sampleRate, 1, 16, {}, 0));
    if (writer == nullptr)
        return false;
    stream.release();
    return writer->writeFromAudioSampleBuffer (buffer, 0, total);
}

inline void addTo (CEngine& engine)
{
    useDemoFolderForSoundTracks();
    auto* sequence = new CSequence (sequenceID, "Opener");
    engine.addSequence (sequence);
    sequence->setAudioFile (soundTrack().getFullPathName());

    const int main = engine.getMainExecuter()->getID();
    const int chase = engine.getExecuter (1, 1)->getID();
    const int spots = engine.getExecuter (1, 2)->getID();
    auto add = [sequence] (double time, int executer, int buttonMode, float argument = 0.0f)
    {
        auto* event = new CSequenceEvent();
        event->time = time;
        event->executerID = executer;
        event->buttonMode = buttonMode;
        event->argument = argument;
        event->lane = CSequence::getLaneOfExecuter (executer);
        sequence->addEvent (event);
        return event;
    };

    add (1.0, main, CExecuter::buttonGo);
    add (4.0, chase, CExecuter::buttonToggle);
    add (6.0, main, CExecuter::buttonGo);
    add (9.0, spots, CExecuter::buttonFlash);
    add (10.5, spots, CExecuter::buttonFlash, 1.0f);
    add (16.0, chase, CExecuter::buttonToggle);
    add (20.0, main, CExecuter::buttonGo);

    // The chase's fader, recorded: up over two seconds, held, then down to 40 %.
    auto* fader = add (11.0, chase, CExecuter::buttonNone);
    fader->faderMode = CExecuter::faderDimmer;
    fader->lane = 0.35f;
    for (int step = 0; step <= 16; ++step)
    {
        const double offset = step * 0.25;
        const float value = step <= 8 ? (float) step / 8.0f : 1.0f - 0.6f * (float) (step - 8) / 8.0f;
        fader->timedValues.add ({ offset, value });
    }
    fader->argument = fader->timedValues.getLast().value;
}
} // namespace DemoSequence
