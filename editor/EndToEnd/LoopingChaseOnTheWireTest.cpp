// A looping chase of follow cues on the main executer, played by the console on its own clock and heard on
// Art-Net: the wash its first cue lights, which the later cues leave alone, stays at full through every
// wrap back to the first cue, in every packet.
#include "DemoConsoleTest.h"

#include "DemoShow.h"

#include <algorithm>

namespace
{
constexpr int loopList = 4;
// Wash 1 (fixture 21) at channels 101 (dimmer) and 102 (red) of the first universe; wash 2 from 107.
constexpr int firstWashDimmer = 101, firstWashRed = 102, secondWashDimmer = 107;

class LoopingChaseOnTheWire : public DemoConsoleTest
{
protected:
    LoopingChaseOnTheWire() : DemoConsoleTest (7) {}

    // Four follow cues of 1 s, each lighting one wash in red, looping; the main executer plays them, so Space
    // is their Go.
    void prepareShow() override
    {
        auto project = juce::JSON::parse (show);
        auto* cues = new juce::DynamicObject();
        for (int step = 0; step < 4; ++step)
        {
            auto* level = new juce::DynamicObject();
            level->setProperty ("sourceType", "cue");
            level->setProperty ("endValue", 1.0);
            level->setProperty ("fadeInTime", 1.0);
            level->setProperty ("fadeOutTime", 1.0);
            auto* wash = new juce::DynamicObject();
            wash->setProperty ("dimmer.dimmer", juce::var (level));
            wash->setProperty ("color.red", juce::var (level->clone().get()));
            auto* data = new juce::DynamicObject();
            data->setProperty (juce::String (DemoShow::firstPar + step), juce::var (wash));
            auto* cue = new juce::DynamicObject();
            cue->setProperty ("trigger", 1);
            cue->setProperty ("data", juce::var (data));
            cues->setProperty (juce::String ((step + 1) << 16), juce::var (cue));
        }
        auto* list = new juce::DynamicObject();
        for (const auto& [key, value] : { std::pair<const char*, juce::var> { "name", "Loop" }, { "autoStart", true },
                                          { "autoOff", true }, { "offTime", 1.0 }, { "priority", 50 }, { "htp", true },
                                          { "loop", true }, { "dimmer", 1.0 }, { "currentCueIndex", -1 } })
            list->setProperty (key, value);
        list->setProperty ("cues", juce::var (cues));
        project["cuelists"].getDynamicObject()->setProperty (juce::String (loopList), juce::var (list));
        project["executers"]["1"].getDynamicObject()->setProperty ("cuelistID", loopList);
        ASSERT_TRUE (show.replaceWithText (juce::JSON::toString (project)));
    }
};
} // namespace

TEST_F (LoopingChaseOnTheWire, TheFirstCuesWashStaysAtFullThroughEveryWrap)
{
    ASSERT_TRUE (wire->hearUntil ([] (const ArtNetWire&) { return true; }, TestDeadline::hangMs))
        << "no Art-Net from the console\n" << console->getLog();
    ASSERT_TRUE (x.pressKeys (window, "space"));

    // Once the first wash is up, every packet until the chase has come round twice more: the second wash
    // rising again marks each round.
    bool up = false;
    int lowest = 255, rounds = 0, secondWash = 0;
    juce::String firstDrop;
    const bool heard = wire->hearEachUntil ([&] (const ArtNetTestListener::Packet& p)
    {
        if (p.universe() != 0)
            return false;
        const int level = std::min (p.channel (firstWashDimmer), p.channel (firstWashRed));
        up = up || level == 255;
        if (! up)
            return false;
        if (level < lowest && firstDrop.isEmpty())
            firstDrop << "packet " << p.sequence() << ": dimmer " << p.channel (firstWashDimmer) << ", red "
                      << p.channel (firstWashRed);
        lowest = std::min (lowest, level);
        const int second = p.channel (secondWashDimmer);
        rounds += secondWash == 0 && second > 0 ? 1 : 0;
        secondWash = second;
        return rounds >= 3;
    }, 4 * TestDeadline::hangMs);
    ASSERT_TRUE (heard) << "the chase did not come round twice (" << rounds << " rounds)\n" << console->getLog();
    EXPECT_EQ (255, lowest) << firstDrop;
}
