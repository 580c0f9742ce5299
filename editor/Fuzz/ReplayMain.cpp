// Runs a harness once over every file named on the command line (folders are walked), in name order:
// the deterministic replay of its seed corpus and of the reproducers, run by CTest on every build.
#include "CEngine.h"
#include "CScriptEngine.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

int main (int argc, char** argv)
{
    juce::Array<juce::File> inputs;
    for (int i = 1; i < argc; ++i)
    {
        const auto path = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[i]));
        if (path.isDirectory())
        {
            auto files = path.findChildFiles (juce::File::findFiles, true);
            files.sort();
            inputs.addArray (files);
        }
        else if (path.existsAsFile())
        {
            inputs.add (path);
        }
        else
        {
            std::fprintf (stderr, "no such input: %s\n", argv[i]);
            return 1;
        }
    }

    if (inputs.isEmpty())
    {
        std::fprintf (stderr, "no inputs\n");
        return 1;
    }

    for (const auto& input : inputs)
    {
        juce::MemoryBlock bytes;
        if (! input.loadFileAsData (bytes))
        {
            std::fprintf (stderr, "cannot read %s\n", input.getFullPathName().toRawUTF8());
            return 1;
        }
        std::printf ("%s\n", input.getFileName().toRawUTF8());
        std::fflush (stdout);
        LLVMFuzzerTestOneInput (static_cast<const uint8_t*> (bytes.getData()), bytes.getSize());
    }

    std::printf ("%d inputs replayed\n", inputs.size());

    // The script thread and the engine's timers must end before the program's statics go: left running,
    // they touch objects being destroyed at exit.
    CScriptEngine::deleteInstance();
    CEngine::deleteInstance();
    juce::DeletedAtShutdown::deleteAll();
    return 0;
}
