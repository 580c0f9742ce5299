// Writing numbers as a save writes them: most of a large show's text is numbers, so the cost of one
// number's text shows directly in the save of a large show.
#include "CJSONWriter.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int numbersPerArray = 100000;

// The kinds of numbers a show holds: floats of every digit (16-bit positions, fades of a third of a
// second), doubles that are no float, and whole numbers.
juce::var numbersOfKind (int kind)
{
    juce::Array<juce::var> numbers;
    numbers.ensureStorageAllocated (numbersPerArray);
    for (int i = 0; i < numbersPerArray; ++i)
    {
        const auto k = (i * 1021) % 65536;
        if (kind == 0)
            numbers.add ((double) ((float) k / 65535.0f));
        else if (kind == 1)
            numbers.add ((double) k / 65535.0 + 1.0e-12);
        else
            numbers.add ((double) k);
    }
    return numbers;
}
} // namespace

static void BM_JSONWriteNumbers (benchmark::State& state)
{
    const auto numbers = numbersOfKind ((int) state.range (0));
    for (auto _ : state)
    {
        juce::MemoryOutputStream out (1 << 21);
        CJSONWriter::write (out, numbers, 0, true);
        benchmark::DoNotOptimize (out.getDataSize());
    }
    state.SetItemsProcessed (state.iterations() * numbersPerArray);
}
BENCHMARK (BM_JSONWriteNumbers)->ArgName ("floats_doubles_wholes")->Arg (0)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);
