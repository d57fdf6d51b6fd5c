#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

// From the output samples rendered inside the timed region: per_sample, the CPU time per
// output sample (printed in ns), and rt_factor, seconds of audio per second of CPU (printed
// with a "/s" suffix: 300/s is 300 times faster than real time).
inline void setRateCounters (benchmark::State& state, std::int64_t outputSamples, double sampleRate)
{
    using benchmark::Counter;
    const auto samples = (double) outputSamples;
    state.counters["per_sample"] = Counter (samples, Counter::kIsRate | Counter::kInvert);
    state.counters["rt_factor"] = Counter (samples / sampleRate, Counter::kIsRate);
}
