#include "CJSONSnapshot.h"
#include "CJSONWriter.h"
#include "CMainComponent.h"
#include "CMemoryTuning.h"
#include "CNotice.h"
#include "CProjectFile.h"
#include "CSettings.h"
#include "LargeShow.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <unistd.h>

// Opening and saving the large show through the console's own file path: the main component opens a real
// file (read, parse, load, workspaces and settings tab), and a save is measured as the part that holds the
// message thread (the snapshot) apart from the whole save including the worker's text and write.

namespace
{
// The large show's project file, written once for the run and removed at exit.
struct LargeShowFile
{
    LargeShowFile()
    {
        CNotice::setHandler ([] (CNotice::Kind, const juce::String&, const juce::String& message)
                             { std::fprintf (stderr, "%s\n", message.toRawUTF8()); });
        auto& engine = LargeShow::loadedEngine();
        auto* project = new juce::DynamicObject();
        const juce::var keep (project);
        project->setProperty ("cookie", "tavlodmx");
        project->setProperty ("version", 197382);
        engine.toJSON (project, false);
        juce::var workspace (new juce::DynamicObject());
        workspace.getDynamicObject()->setProperty ("name", "Show");
        workspace.getDynamicObject()->setProperty ("panel", juce::Array<juce::var>());
        project->setProperty ("workspace", juce::Array<juce::var> { workspace });
        folder.createDirectory();
        file.replaceWithText (CJSONWriter::toString (keep, false));
    }

    ~LargeShowFile() { folder.deleteRecursively(); }

    juce::File folder { juce::File::createTempFile ("tavlo-project-bench") };
    juce::File file { folder.getChildFile ("large.dmx") };
};

const juce::File& largeShowFile()
{
    static const LargeShowFile instance;
    return instance.file;
}

// The console with the large show's file open, for one benchmark. The main component keeps the engine it
// was built with, and the other benchmarks delete the engine and build new ones: it must be gone before
// the benchmark returns, or its destructor and timers would reach a deleted engine.
struct OpenLargeShow
{
    OpenLargeShow()
    {
        CEngine::getInstance()->stopTimer();
        main = std::make_unique<CMainComponent> (file);
    }

    const juce::File file { largeShowFile() };
    std::unique_ptr<CMainComponent> main;
};

// The process's resident memory, from /proc/self/statm (its second field, in pages).
double residentMiB()
{
    long pages = 0, resident = 0;
    if (auto* statm = std::fopen ("/proc/self/statm", "r"))
    {
        if (std::fscanf (statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose (statm);
    }
    return (double) resident * (double) sysconf (_SC_PAGESIZE) / (1024.0 * 1024.0);
}

// The process's peak resident memory since the last resetPeakResident, from /proc/self/status (VmHWM).
double peakResidentMiB()
{
    double kiB = 0;
    if (auto* status = std::fopen ("/proc/self/status", "r"))
    {
        char line[256];
        while (std::fgets (line, sizeof (line), status) != nullptr)
            if (std::sscanf (line, "VmHWM: %lf kB", &kiB) == 1)
                break;
        std::fclose (status);
    }
    return kiB / 1024.0;
}

void resetPeakResident()
{
    if (auto* clearRefs = std::fopen ("/proc/self/clear_refs", "w"))
    {
        std::fputs ("5", clearRefs);
        std::fclose (clearRefs);
    }
}
} // namespace

static void BM_ProjectFileOpenLargeShow (benchmark::State& state)
{
    OpenLargeShow show;
    for (auto _ : state)
        benchmark::DoNotOptimize (show.main->openProject (show.file));
    state.counters["bytes"] = (double) show.file.getSize();
}
BENCHMARK (BM_ProjectFileOpenLargeShow)->Unit (benchmark::kMillisecond)->Iterations (3);

// Opening a small show while the backup folder holds large auto-saved copies of other shows (Arg: how
// many): the open looks through every copy for one made for a file that has gone, on the message thread.
static void BM_ProjectFileOpenBesideLargeCopies (benchmark::State& state)
{
    const auto& large = largeShowFile();
    const auto backup = CSettings::getInstance()->getBackupFolder();
    juce::Array<juce::File> copies;
    for (int i = 0; i < (int) state.range (0); ++i)
    {
        copies.add (backup.getChildFile ("large-copy-" + juce::String (i) + ".dmx"));
        large.copyFileTo (copies.getLast());
    }
    const auto small = large.getSiblingFile ("small.dmx");
    small.replaceWithText (CProjectFile::getTemplate());
    CEngine::getInstance()->stopTimer();
    {
        // Gone before the next benchmark builds an engine of its own (see OpenLargeShow).
        CMainComponent main (small);
        for (auto _ : state)
            benchmark::DoNotOptimize (main.openProject (small));
    }
    for (const auto& copy : copies)
        copy.deleteFile();
    small.deleteFile();
    state.counters["copyBytes"] = (double) large.getSize();
}
BENCHMARK (BM_ProjectFileOpenBesideLargeCopies)->Arg (0)->Arg (4)->Unit (benchmark::kMillisecond)->Iterations (3);

// What the open show holds: resident memory after the open, once the parsed file is freed, above that of
// the emptied console before it.
static void BM_ProjectFileMemoryAfterOpen (benchmark::State& state)
{
    OpenLargeShow show;
    double held = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        CEngine::getInstance()->clearAll();
        show.main->waitForReleases();
        CMemoryTuning::returnFreeMemory();
        const auto empty = residentMiB();
        state.ResumeTiming();

        show.main->openProject (show.file);
        show.main->waitForReleases();
        held = residentMiB() - empty;
    }
    state.counters["heldMiB"] = held;
}
BENCHMARK (BM_ProjectFileMemoryAfterOpen)->Unit (benchmark::kMillisecond)->Iterations (1);

// What a save costs the message thread: the snapshot; the text and the write are queued to the worker.
static void BM_ProjectFileSaveMessageThread (benchmark::State& state)
{
    OpenLargeShow show;
    for (auto _ : state)
    {
        show.main->saveProject (show.file, false, {});
        state.PauseTiming();
        show.main->waitForSaves();
        state.ResumeTiming();
    }
}
BENCHMARK (BM_ProjectFileSaveMessageThread)->Unit (benchmark::kMillisecond)->Iterations (3);

// The whole save, the worker's write and sync included, and the memory it takes on top of the show.
static void BM_ProjectFileSaveWhole (benchmark::State& state)
{
    OpenLargeShow show;
    show.main->waitForReleases();
    CMemoryTuning::returnFreeMemory();
    const auto before = residentMiB();
    resetPeakResident();
    for (auto _ : state)
    {
        show.main->saveProject (show.file, false, {});
        show.main->waitForSaves();
    }
    state.counters["peakAboveMiB"] = peakResidentMiB() - before;
}
BENCHMARK (BM_ProjectFileSaveWhole)->Unit (benchmark::kMillisecond)->Iterations (3);

// The two halves of a save: the snapshot on the message thread (objects, with the change data only
// copied, and their text), then the rendering of the whole text on the worker.
static void BM_ProjectFileSnapshotParts (benchmark::State& state)
{
    OpenLargeShow show;
    auto& engine = *CEngine::getInstance();
    double copyMs = 0, snapshotMs = 0, renderMs = 0;
    for (auto _ : state)
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        auto* project = new juce::DynamicObject();
        const juce::var keep (project);
        {
            const CJSONSnapshot::Scope scope;
            engine.toJSON (project, false);
        }
        copyMs += juce::Time::getMillisecondCounterHiRes() - start;
        const CJSONSnapshot snapshot (keep);
        const auto taken = juce::Time::getMillisecondCounterHiRes();
        benchmark::DoNotOptimize (snapshot.render().getSize());
        snapshotMs += taken - start;
        renderMs += juce::Time::getMillisecondCounterHiRes() - taken;
    }
    state.counters["snapshotMs"] = snapshotMs / (double) state.iterations();
    state.counters["objectsMs"] = copyMs / (double) state.iterations();
    state.counters["renderMs"] = renderMs / (double) state.iterations();
}
BENCHMARK (BM_ProjectFileSnapshotParts)->Unit (benchmark::kMillisecond)->Iterations (2);
