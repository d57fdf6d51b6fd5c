#pragma once

#include <atomic>
#include <cmath>

// Triangle amplitude modulation of the part of the signal below about 1 kHz.
struct Tremolo
{
    struct Lfo
    {
        std::atomic<float> inverseRate { 0.0f }; // written by prepare, read by setRate on any thread
        float phase = 0.0f;
        std::atomic<float> increment { 0.0f };
    };

    struct OnePoleLowPass
    {
        float rate = 0.0f, y = 0.0f, b = 0.0f, a = 0.0f;

        void prepare (float sampleRate)
        {
            rate = sampleRate;
            y = 0.0f;
            a = std::exp (-2.0f * 3.14159265358979f * 1000.0f / sampleRate);
            b = 1.0f - a;
        }
    };

    void prepare (float rate)
    {
        on = false;
        lfo.inverseRate.store (1.0f / rate);
        lfo.phase = 0.0f;
        lfo.increment.store (1.825f / rate);
        lowPassLeft.prepare (rate);
        lowPassRight.prepare (rate);
    }

    // Tremolo rate in Hz (1.5 to 8 from the speed parameter). Any thread, also while prepare
    // changes the rate on another: the increment stored last is one for the rate in force
    // (sequentially consistent, so the check below sees a rate stored before the increment).
    void setRate (float hz)
    {
        for (float inverse = lfo.inverseRate.load();;)
        {
            lfo.increment.store (hz * inverse);
            const float now = lfo.inverseRate.load();

            if (now == inverse)
                return;

            inverse = now;
        }
    }

    // Forgets the signal it filtered; the phase runs on.
    void clear()
    {
        lowPassLeft.y = 0.0f;
        lowPassRight.y = 0.0f;
    }

    // Takes over the signal `other` filtered, with its switch and phase, and clears `other`.
    void takeSoundFrom (Tremolo& other)
    {
        on = other.on;
        lfo.inverseRate.store (other.lfo.inverseRate.load());
        lfo.phase = other.lfo.phase;
        lfo.increment.store (other.lfo.increment.load());
        lowPassLeft = other.lowPassLeft;
        lowPassRight = other.lowPassRight;
        other.clear();
    }

    bool isSilent (float floor) const { return std::abs (lowPassLeft.y) < floor && std::abs (lowPassRight.y) < floor; }

    void process (float& left, float& right)
    {
        lfo.phase = lfo.phase + lfo.increment.load (std::memory_order_relaxed);
        if (lfo.phase > 0.5f)
            lfo.phase = lfo.phase - 1.0f;

        const float depth = 2.0f * std::abs (lfo.phase);
        lowPassLeft.y = lowPassLeft.a * lowPassLeft.y + lowPassLeft.b * left;
        left = (left - lowPassLeft.y) + lowPassLeft.y * depth;
        lowPassRight.y = lowPassRight.a * lowPassRight.y + lowPassRight.b * right;
        right = (right - lowPassRight.y) + lowPassRight.y * depth;
    }

    bool on = false; // written only on the audio thread, by the de-click fader's job
    Lfo lfo;
    OnePoleLowPass lowPassLeft, lowPassRight;
};
