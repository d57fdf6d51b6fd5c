/*
 * Sets up, resizes, empties and hands over the delay memory and filter state that processStereo
 * runs per sample. Each delay's length is its base length times rate / 32768 times the size, at
 * least 1, with one extra slot. setSize raises busy while it rebuilds the buffers, and
 * processStereo outputs silence until it is lowered.
 */
#include "AmbienceReverb.h"

#include <algorithm>
#include <cmath>

void AmbienceReverb::reserve (float maxRate, float maxSize)
{
    // Same scaling as setSize: at 65536 Hz and maxSize 1.5, the first allpass needs 2 * 123 * 1.5
    // = 369 samples, so 370 are reserved.
    const float maxScale = maxRate / 32768.0f;

    for (size_t k = 0; k < delays.size(); ++k)
        delays[k].buffer.reserve ((size_t) std::max (1, (int) (maxScale * (float) baseLengths[k] * maxSize)) + 1);
}

void AmbienceReverb::prepare (float rate)
{
    busy.store (false);

    for (auto& d : delays)
    {
        d.buffer.clear();
        d.length = 1;
        d.writeIndex = 0;
    }

    dampingStateA = dampingStateB = 0.0f;
    // At 48000 Hz scale is about 1.465, so at size 1 the first allpass holds 180 samples.
    scale = rate * (1.0f / 32768.0f);

    inputHighPass.rate = rate;
    inputHighPass.state = 0.0f;
    // A one-pole low-pass of the mono input near 600 Hz, which processStereo subtracts from that
    // input to high-pass it.
    inputHighPass.coef = 2.0f * std::sin (600.0f * 3.14159265358979f / rate);

    wet.store (0.25f);
    setSize (1.0f);
    feedback = 0.425f;
    dampingCoefA = dampingInputA = dampingCoefB = dampingInputB = 0.5f;
}

void AmbienceReverb::setSize (float size)
{
    busy.store (true);

    for (size_t k = 0; k < delays.size(); ++k)
    {
        auto& d = delays[k];
        d.length = std::max (1, (int) (scale * (float) baseLengths[k] * size));
        // Zero-filled, so no tail from the old length is heard.
        d.buffer.assign ((size_t) d.length + 1, 0.0f);
        d.writeIndex = 0;
    }

    busy.store (false);
}

void AmbienceReverb::clear()
{
    for (auto& d : delays)
        std::fill (d.buffer.begin(), d.buffer.end(), 0.0f);

    dampingStateA = dampingStateB = 0.0f;
    inputHighPass.state = 0.0f;
}

void AmbienceReverb::takeSoundFrom (AmbienceReverb& other)
{
    for (size_t k = 0; k < delays.size(); ++k)
    {
        auto& mine = delays[k];
        auto& theirs = other.delays[k];
        std::swap (mine.buffer, theirs.buffer);
        mine.length = theirs.length;
        mine.writeIndex = theirs.writeIndex;
        // What this room held was silence: it stays silence at any length.
        theirs.buffer.resize ((size_t) theirs.length + 1);
    }

    scale = other.scale;
    wet.store (other.wet.load (std::memory_order_relaxed), std::memory_order_relaxed);
    feedback = other.feedback;
    dampingStateA = other.dampingStateA;
    dampingCoefA = other.dampingCoefA;
    dampingInputA = other.dampingInputA;
    dampingStateB = other.dampingStateB;
    dampingCoefB = other.dampingCoefB;
    dampingInputB = other.dampingInputB;
    inputHighPass = other.inputHighPass;

    // Its damping coefficients stay; only its filter states restart from silence.
    other.dampingStateA = other.dampingStateB = 0.0f;
    other.inputHighPass.state = 0.0f;
}

bool AmbienceReverb::isSilent (float floor) const
{
    const auto below = [floor] (float x) { return std::abs (x) < floor; };

    // The three filter states first, before scanning every buffer.
    if (! below (dampingStateA) || ! below (dampingStateB) || ! below (inputHighPass.state))
        return false;

    return std::all_of (delays.begin(), delays.end(), [&] (const ReverbDelay& d) { return std::all_of (d.buffer.begin(), d.buffer.end(), below); });
}
