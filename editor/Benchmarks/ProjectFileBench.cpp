#include "CJSONSnapshot.h"
#include "CMainComponent.h"
#include "CNotice.h"
#include "LargeShow.h"

#include <benchmark/benchmark.h>

// Opening and saving the large show through the console's own file path: the main component opens a real
// file (read, parse, load, workspaces and settings tab), and a save is measured as the part that holds the
// message thread (the snapshot) apart from the whole save including the worker's text and write.

namespace
{
// Deleted with the singletons, before the engine it uses (they go in reverse order of creation).
struct LargeShowFile : juce::DeletedAtShutdown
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
        file.replaceWithText (juce::JSON::toString (keep, false, 5));
        main = std::make_unique<CMainComponent> (file);
    }

    ~LargeShowFile() override
    {
        main = nullptr;
        folder.deleteRecursively();
    }

    juce::File folder { juce::File::createTempFile ("tavlo-project-bench") };
    juce::File file { folder.getChildFile ("large.dmx") };
    std::unique_ptr<CMainComponent> main;
};

LargeShowFile& largeShowFile()
{
    // The engine first, so that it is deleted after the show file's main component.
    LargeShow::loadedEngine();
    static auto* instance = new LargeShowFile();
    return *instance;
}
} // namespace

static void BM_ProjectFileOpenLargeShow (benchmark::State& state)
{
    auto& show = largeShowFile();
    for (auto _ : state)
        benchmark::DoNotOptimize (show.main->openProject (show.file));
    state.counters["bytes"] = (double) show.file.getSize();
}
BENCHMARK (BM_ProjectFileOpenLargeShow)->Unit (benchmark::kMillisecond)->Iterations (3);

// What a save costs the message thread: the snapshot; the text and the write are queued to the worker.
static void BM_ProjectFileSaveMessageThread (benchmark::State& state)
{
    auto& show = largeShowFile();
    for (auto _ : state)
    {
        show.main->saveProject (show.file, false, {});
        state.PauseTiming();
        show.main->waitForSaves();
        state.ResumeTiming();
    }
}
BENCHMARK (BM_ProjectFileSaveMessageThread)->Unit (benchmark::kMillisecond)->Iterations (3);

// The whole save, the worker's write and sync included.
static void BM_ProjectFileSaveWhole (benchmark::State& state)
{
    auto& show = largeShowFile();
    for (auto _ : state)
    {
        show.main->saveProject (show.file, false, {});
        show.main->waitForSaves();
    }
}
BENCHMARK (BM_ProjectFileSaveWhole)->Unit (benchmark::kMillisecond)->Iterations (3);

// The two halves of a save: the snapshot on the message thread (objects, with the change data only
// copied, and their text), then the rendering of the whole text on the worker.
static void BM_ProjectFileSnapshotParts (benchmark::State& state)
{
    auto& engine = LargeShow::loadedEngine();
    largeShowFile();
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
        const CJSONSnapshot snapshot (keep, 5);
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
