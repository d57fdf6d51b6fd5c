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

    // Applies the gain to the width stage's sum and difference; returns (left, right).
    std::pair<float, float> process (float sum, float difference)
    {
        currentGain = (currentGain + 0.000001f) * smoothing + targetGain.load (std::memory_order_relaxed) * smoothingInput;
        const float l = (difference + sum) * currentGain;
        const float r = (sum - difference) * currentGain;

        const float m = std::abs ((l + r) * 0.5f);
        peak = m > peak ? m : (peak - m) * release + m;
        publishedPeak.store (peak, std::memory_order_relaxed);
        return { l, r };
    }

    std::atomic<float> targetGain { 1.0f };
    float currentGain = 0.0f;
    float smoothing = 0.99f;
    float smoothingInput = 1.0f - 0.99f;
    float rate = 44100.0f;
    float peak = 0.0f;
    float release = 0.0f;
    std::atomic<float> publishedPeak { 0.0f };
};
