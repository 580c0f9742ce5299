// The code editors run the tokeniser over every visible line on each repaint: one screen of a controller
// script (about 40 lines) must cost far less than a frame.
#include "CJSTokeniser.h"

#include <benchmark/benchmark.h>

namespace
{
juce::String screenOfScript()
{
    juce::String text;
    for (int i = 0; i < 5; ++i)
        text << "var midiInput = \"Fader Wing\"; // the surface\n"
                "function midiNoteOn (ch, note, velocity) {\n"
                "    if (note >= 60 && note < 70 || note === 99)\n"
                "        dmx.pressExecButton (1, note - 59, 1);\n"
                "    /* faders */ dmx.setExecFader (1, note, velocity / 127.0);\n"
                "    return typeof x !== 'undefined' ? $el[0x1F] : -1.5e3;\n"
                "}\n\n";
    return text;
}
} // namespace

static void BM_TokeniseScreenOfScript (benchmark::State& state)
{
    juce::CodeDocument document;
    document.replaceAllContent (screenOfScript());
    CJSTokeniser tokeniser;
    const int length = document.getNumCharacters();

    for (auto _ : state)
    {
        juce::CodeDocument::Iterator source (document);
        int tokens = 0;
        while (! source.isEOF() && source.getPosition() < length)
        {
            benchmark::DoNotOptimize (tokeniser.readNextToken (source));
            ++tokens;
        }
        benchmark::DoNotOptimize (tokens);
    }
}
BENCHMARK (BM_TokeniseScreenOfScript)->Unit (benchmark::kMicrosecond);
