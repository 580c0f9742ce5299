// Space in the console's window presses Go on the main executer, and the lights change on the wire:
// Art-Net heard on a loopback address of the test's own.
#include "ArtNetTestListener.h"
#include "ConsoleProcess.h"
#include "TestAddresses.h"
#include "TestHelpers.h"
#include "XDisplayClient.h"

#include <gtest/gtest.h>

namespace
{
// The latest channels of both universes of the demo show, as heard.
struct Wire
{
    std::vector<juce::uint8> universes[2];

    // The twelve dimmers: universe 1, channels 1 to 12 (the pars' colour chase runs beside them).
    std::vector<int> dimmers() const
    {
        std::vector<int> levels;
        ArtNetTestListener::Packet packet { universes[0] };
        for (int c = 1; c <= 12; ++c)
            levels.push_back (packet.channel (c));
        return levels;
    }

    // What arrives within 150 ms: a running effect keeps the line busy, so this never waits for quiet.
    void hear (ArtNetTestListener& listener)
    {
        const auto end = juce::Time::getMillisecondCounter() + 150;
        while (juce::Time::getMillisecondCounter() < end)
        {
            auto packet = listener.receive (50);
            if (packet.universe() == 0 || packet.universe() == 1)
                universes[packet.universe()] = packet.bytes;
        }
    }
};

bool sendKey (XDisplayClient::WindowID window, const char* key)
{
    const auto command = juce::String ("xdotool windowfocus --sync ") + juce::String ((juce::int64) window)
                         + " key " + key + " >/dev/null 2>&1";
    return std::system (command.toRawUTF8()) == 0;
}
} // namespace

TEST (GoOnTheWire, SpacePressesGoAndTheDimmersChangeOnTheWire)
{
    XDisplayClient x;
    ASSERT_TRUE (x.isOpen()) << "no X display: run through CTest, which starts a virtual X server";
    if (std::system ("command -v xdotool >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xdotool is not installed";

    ArtNetTestListener listener (TestAddresses::node (1));
    ASSERT_TRUE (listener.isBound());

    const auto home = TestHelpers::makeTemporaryFolder ("tavlo-e2e-go");
    auto project = juce::JSON::parse (juce::File (TAVLO_TEST_DATA).getChildFile ("demo/demo.dmx"));
    ASSERT_TRUE (project.isObject());
    auto* artnet = project["settings"]["artnet"].getDynamicObject();
    ASSERT_NE (artnet, nullptr);
    artnet->setProperty ("enabled", true);
    artnet->setProperty ("adapter", TestAddresses::console (1));
    artnet->setProperty ("address", TestAddresses::node (1));
    const auto show = home.getChildFile ("demo.dmx");
    ASSERT_TRUE (show.replaceWithText (juce::JSON::toString (project)));

    ConsoleProcess console (home);
    ASSERT_TRUE (console.start ({ show.getFullPathName() }));
    const auto window = x.waitForWindowOf (console.getPID(), 30000);
    ASSERT_NE (0u, window) << console.getLog();

    Wire before;
    const auto heardEnd = juce::Time::getMillisecondCounter() + 10000;
    while (before.universes[0].empty() && juce::Time::getMillisecondCounter() < heardEnd)
        before.hear (listener);
    ASSERT_FALSE (before.universes[0].empty()) << "no Art-Net from the console\n" << console.getLog();
    juce::Thread::sleep (1200);
    before.hear (listener);
    // Without Go the dimmers' universe stands still, so a change below is Go's.
    Wire idle = before;
    for (int i = 0; i < 6; ++i)
        idle.hear (listener);
    ASSERT_EQ (idle.dimmers(), before.dimmers()) << "the dimmers change without Go";

    bool changed = false;
    for (int attempt = 0; attempt < 5 && ! changed; ++attempt)
    {
        ASSERT_TRUE (sendKey (window, "space"));
        Wire after = before;
        const auto end = juce::Time::getMillisecondCounter() + 3000;
        while (! changed && juce::Time::getMillisecondCounter() < end)
        {
            after.hear (listener);
            changed = after.dimmers() != before.dimmers();
        }
    }
    EXPECT_TRUE (changed) << "Go changed nothing on the wire\n" << console.getLog();

    kill (console.getPID(), SIGTERM);
    EXPECT_TRUE (console.waitForExit (20000));
    EXPECT_EQ (0, console.getExitCode());
    home.deleteRecursively();
}
