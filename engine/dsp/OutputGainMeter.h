#pragma once

#include <atomic>
#include <cmath>
#include <utility>

// Smoothed output volume and a peak meter that falls by 40 dB in five seconds.
struct OutputGainMeter
{
    void prepare (float sampleRate)
    {
        targetGain.store (1.0f, std::memory_order_relaxed);
        currentGain = 0.0f;
        smoothing = 0.99f;
        smoothingInput = 1.0f - 0.99f;
        rate = sampleRate;
        peak = 0.0f;
        release = std::exp (std::log (0.01f) / (5.0f * sampleRate));
        publishedPeak.store (0.0f, std::memory_order_relaxed);
    }

    // The output went silent: the meter reads nothing, and the gain rises from 0 again when
    // it sounds, so that it comes back without a step.
    void silence()
    {
        currentGain = 0.0f;
        peak = 0.0f;
        publishedPeak.store (0.0f, std::memory_order_relaxed);
    }

    // The per-sample state, kept in locals (registers) while a block runs; the target gain
    // is read once per block.
    struct Running
    {
        float currentGain, peak, target;
    };

    Running begin() const { return { currentGain, peak, targetGain.load (std::memory_order_relaxed) }; }

    void end (const Running& r)
    {
        currentGain = r.currentGain;
        peak = r.peak;
        publishedPeak.store (peak, std::memory_order_relaxed);
    }

    // Applies the gain to the width stage's sum and difference; returns (left, right).
    std::pair<float, float> process (Running& r, float sum, float difference) const
    {
        r.currentGain = (r.currentGain + 0.000001f) * smoothing + r.target * smoothingInput;
        const float l = (difference + sum) * r.currentGain;
        const float rr = (sum - difference) * r.currentGain;

        const float m = std::abs ((l + rr) * 0.5f);
        r.peak = m > r.peak ? m : (r.peak - m) * release + m;
        return { l, rr };
    }

    std::pair<float, float> process (float sum, float difference)
    {
        auto r = begin();
        const auto out = process (r, sum, difference);
        end (r);
        return out;
    }

    std::atomic<float> targetGain { 1.0f };
    float currentGain = 0.0f;
    float smoothing = 0.99f;
    float smoothingInput = 1.0f - 0.99f;
    float rate = 44100.0f;
    float peak = 0.0f;
    float release = 0.0f;
    std::atomic<float> publishedPeak { 0.0f }; // the peak after the last block
};
