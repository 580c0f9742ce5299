#include "CConsoleShell.h"
#include "CDisplayChoice.h"
#include "CMemoryTuning.h"
#include "QuietStartReporter.h"
#include "ScratchFolder.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

int main (int argc, char** argv)
{
    // The benchmarks paint views into images only: they open no display, whatever DISPLAY names.
    CDisplayChoice::noDisplay();
    // The allocator as the console sets it.
    CMemoryTuning::apply();

    // The console's benchmarks open and save shows: they never touch the operator's settings, and what they
    // write goes when the run ends.
    const ScratchFolder scratch ("tavlo-bench", "home");
    if (! scratch.isValid())
        return 1;
    juce::ScopedJuceInitialiser_GUI juce;
    // Notices and the Saving box, as the console hands them to its session at start.
    CConsoleShell::handOver();
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    QuietStartReporter reporter (*benchmark::CreateDefaultDisplayReporter());
    benchmark::RunSpecifiedBenchmarks (&reporter);
    benchmark::Shutdown();
    juce::DeletedAtShutdown::deleteAll();
    return 0;
}
