#include "CSACNInterface.h"
#include "CSerialDMXInterface.h"
#include "RenderRig.h"
#include "SocatPtyPair.h"

#include <benchmark/benchmark.h>

// The render tick of the full rig with every value fading and all three outputs enabled: every universe
// goes out over Art-Net (127.34.0.1 to 127.34.0.2) and sACN (multicast sent out of loopback through the
// adapter 127.34.0.1), and universe 1 over serial to a pseudo-terminal whose far end reads nothing, the
// slowest widget there is. "of_period" is the wall time of one tick as a fraction of the 25 ms period.

namespace
{
bool enableAllOutputs (CEngine& engine, const juce::String& serialPort)
{
    auto* artNetSection = new juce::DynamicObject();
    artNetSection->setProperty ("enabled", true);
    artNetSection->setProperty ("adapter", "127.34.0.1");
    artNetSection->setProperty ("address", "127.34.0.2");

    auto* sacnSection = new juce::DynamicObject();
    sacnSection->setProperty ("enabled", true);
    sacnSection->setProperty ("priority", 100);
    sacnSection->setProperty ("address", "127.34.0.1");

    auto* serialSection = new juce::DynamicObject();
    serialSection->setProperty ("enabled", true);
    serialSection->setProperty ("universe", 0);
    serialSection->setProperty ("name", serialPort);

    auto* settings = new juce::DynamicObject();
    settings->setProperty ("artnet", juce::var (artNetSection));
    settings->setProperty ("sACN", juce::var (sacnSection));
    settings->setProperty ("Serial", juce::var (serialSection));
    const juce::var project (settings);

    bool allConnected = true;
    for (auto* output : engine.getInterfaces())
    {
        output->fromJSON (project);
        allConnected = allConnected && output->isConnected();
    }
    return allConnected;
}

void BM_RenderTickFadingAndSendingAllThreeOutputs (benchmark::State& state)
{
    SocatPtyPair pty;
    if (! pty.start())
    {
        state.SkipWithError ("socat could not make a pseudo-terminal pair");
        return;
    }

    auto rig = RenderRig::build (true);
    if (! enableAllOutputs (*rig.engine, pty.getConsolePath()))
    {
        state.SkipWithError ("an output could not connect");
        CEngine::deleteInstance();
        return;
    }

    juce::int64 now = 1000000;
    RenderRig::runTicks (state, rig, [&] { rig.engine->tick (now += CEngine::renderPeriodMs); });
    state.counters["datagrams/s"] = benchmark::Counter ((double) state.iterations() * numUniverses * 2,
                                                        benchmark::Counter::kIsRate);
    CEngine::deleteInstance();
}
BENCHMARK (BM_RenderTickFadingAndSendingAllThreeOutputs);
} // namespace
