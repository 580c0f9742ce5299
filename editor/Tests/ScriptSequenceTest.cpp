/*
 * Checks the script functions that play, pause and stop a sequence. Each call runs through the
 * script engine and hands its value to a probe object. The fixture opens a virtual time-code input
 * on sequence 3 before it builds a fresh global script engine. Table rows run in order, so each
 * row starts from the state the previous row left.
 */
#include "CScriptEngine.h"
#include "ScriptProbe.h"
#include "SequenceRig.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using juce::String;

namespace
{
// A sequence on a virtual time-code input, so that play and pause need no sound track, driven by the
// "dmx" sequence functions.
class ScriptSequence : public SequenceRig
{
protected:
    void SetUp() override
    {
        SequenceRig::SetUp();
        sequence = &addSequence (3);
        openVirtualInput (*sequence);
        // Deleting first makes getInstance build a new engine, so the probe is registered on an
        // engine that no earlier test has used.
        CScriptEngine::deleteInstance();
        scripts = CScriptEngine::getInstance();
        scripts->registerNativeObject ("probe", probe.get());
    }

    void TearDown() override
    {
        CScriptEngine::deleteInstance();
        SequenceRig::TearDown();
    }

    juce::var evaluate (const String& expression)
    {
        // Clearing what the probe holds makes last() return this expression's value only.
        probe->taken.clear();
        EXPECT_TRUE (scripts->execute ("probe.take (" + expression + ");")) << scripts->getLastError();
        return probe->last();
    }

    CSequence* sequence = nullptr;
    CScriptEngine* scripts = nullptr;
    ScriptProbe::Ptr probe { new ScriptProbe() };
};

TEST_F (ScriptSequence, PlayPauseAndStop)
{
    struct Case
    {
        const char* call;
        bool result;
        bool playingAfter;
        bool timeCodeOpenAfter;
    };
    // Rows run in order. For example, pausing sequence 4 returns false and leaves sequence 3
    // playing, and a numeric string such as "3" is taken as the number 3.
    const Case cases[] = {
        { "dmx.playSequence (99)", false, false, true },
        { "dmx.playSequence ()", false, false, true },
        { "dmx.playSequence (\"three\")", false, false, true },
        { "dmx.playSequence (0)", false, false, true },
        { "dmx.playSequence (3)", true, true, true },
        { "dmx.pauseSequence (4)", false, true, true },
        { "dmx.pauseSequence (3)", true, false, true },
        { "dmx.playSequence (\"3\")", true, true, true },
        { "dmx.stopSequence ()", false, true, true },
        { "dmx.stopSequence (3)", true, false, false }, // stop also closes the time-code input
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.call);
        EXPECT_EQ (juce::var (c.result), evaluate (c.call));
        EXPECT_EQ (c.playingAfter, sequence->isPlaying());
        EXPECT_EQ (c.timeCodeOpenAfter, sequence->isMidiInputOpen());
    }
    EXPECT_EQ (0.0, sequence->getCurrentTime());
}
} // namespace
