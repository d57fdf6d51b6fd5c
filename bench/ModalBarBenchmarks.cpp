/*
 * Times the summed output of 49 separately struck STK bars rendered in blocks of 512 at 44.1 kHz,
 * restriking every bar about once per second outside the timed region, and reports rates through
 * setRateCounters.
 */
#include "RateCounters.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <benchmark/benchmark.h>
#include <stk/ModalBar.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
// The Synthesis ToolKit's ModalBar with its vibraphone preset, one instance per bar of our
// range (notes 48 to 96), all struck and summed: the same chord as the 49-bar chain benchmark.
void BM_StkModalBarChord (benchmark::State& state)
{
    constexpr double rate = 44100.0;
    constexpr int blockSize = 512;
    constexpr int vibraphonePreset = 1;
    // Velocity 100 on MIDI's 0 to 127 scale, as the chain benchmarks strike, given as STK's
    // amplitude in 0 to 1.
    constexpr double amplitude = 100.0 / 127.0;
    juce::ScopedNoDenormals noDenormals;

    // Both are global STK settings, set before any bar is made.
    stk::Stk::setSampleRate (rate);
    stk::Stk::setRawwavePath (GLOCKWAVE_STK_RAWWAVES);

    std::vector<std::unique_ptr<stk::ModalBar>> bars;
    std::vector<double> frequencies;

    for (int note = 48; note <= 96; ++note)
    {
        bars.push_back (std::make_unique<stk::ModalBar>());
        bars.back()->setPreset (vibraphonePreset);
        // Equal temperament from note 69 at 440 Hz: note 48 gives 440 * 2^(-21/12), about 130.8
        // Hz.
        frequencies.push_back (440.0 * std::pow (2.0, (note - 69) / 12.0));
    }

    auto strike = [&] {
        for (size_t i = 0; i < bars.size(); ++i)
            bars[i]->noteOn (frequencies[i], amplitude);
    };

    strike();
    stk::StkFrames frames (blockSize, 1);
    std::vector<float> out (blockSize);
    // Integer division: 44100 / 512 gives 86 blocks, about 0.998 s.
    const int blocksPerStrike = (int) rate / blockSize;
    int blocksSinceStrike = 0;
    std::int64_t samples = 0;

    for (auto _ : state)
    {
        // Each bar's tick overwrites frames, so the sum builds in out and must start from zero
        // every block.
        std::fill (out.begin(), out.end(), 0.0f);

        for (auto& bar : bars)
        {
            bar->tick (frames);

            for (int s = 0; s < blockSize; ++s)
                out[(size_t) s] += (float) frames[(size_t) s];
        }

        benchmark::DoNotOptimize (out.data());
        benchmark::ClobberMemory();
        samples += blockSize;

        if (++blocksSinceStrike == blocksPerStrike)
        {
            state.PauseTiming();
            strike();
            blocksSinceStrike = 0;
            state.ResumeTiming();
        }
    }

    setRateCounters (state, samples, rate);
    state.SetLabel ("49 bars");
}

BENCHMARK (BM_StkModalBarChord);
} // namespace
