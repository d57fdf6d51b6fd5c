#include "LargeBank.h"
#include "PluginProjectAudioProcessor.h"
#include "ProgramManager.h"

#include <benchmark/benchmark.h>

// Making a processor reads the whole programs file: the cost must grow with its size, not
// with the square of the number of programs, up to the largest file the bank reads.
namespace
{
juce::File programsFile()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("Orbenfield/Glockwave/Glockwave.programs");
}

void makeProcessorWithBank (benchmark::State& state, std::string (*program) (int))
{
    const auto bank = LargeBank::largestBank (program, ProgramManager::maximumProgramsFileBytes);
    programsFile().getParentDirectory().createDirectory();
    programsFile().replaceWithData (bank.text.data(), bank.text.size());

    for (auto _ : state)
    {
        auto processor = std::make_unique<PluginProjectAudioProcessor>();
        const auto listed = processor->getProgramManager().getNumPrograms();
        benchmark::DoNotOptimize (listed);

        if (listed != bank.numPrograms)
            state.SkipWithError ("the bank did not load whole");

        state.PauseTiming();
        processor = nullptr;
        state.ResumeTiming();
    }

    state.counters["programs"] = bank.numPrograms;
    programsFile().getParentDirectory().deleteRecursively();
}

void BM_MakeProcessorWith4MBankOfFullPrograms (benchmark::State& state) { makeProcessorWithBank (state, LargeBank::fullProgram); }
void BM_MakeProcessorWith4MBankOfMinimalPrograms (benchmark::State& state) { makeProcessorWithBank (state, LargeBank::minimalProgram); }
} // namespace

BENCHMARK (BM_MakeProcessorWith4MBankOfFullPrograms)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_MakeProcessorWith4MBankOfMinimalPrograms)->Unit (benchmark::kMillisecond);
