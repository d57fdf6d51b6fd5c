#include "AmbienceReverb.h"

#include <algorithm>
#include <cmath>

void AmbienceReverb::reserve (float maxRate, float maxSize)
{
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
    scale = rate * (1.0f / 32768.0f);

    inputHighPass.rate = rate;
    inputHighPass.state = 0.0f;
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
        d.buffer.assign ((size_t) d.length + 1, 0.0f);
        d.writeIndex = 0;
    }

    busy.store (false);
}

float AmbienceReverb::allpass (ReverbDelay& d, float x)
{
    float& slot = d.buffer[(size_t) d.writeIndex];
    const float y = slot - 0.5f * x;
    slot = x + 0.5f * y;

    if (++d.writeIndex >= d.length)
        d.writeIndex = 0;

    return y;
}

void AmbienceReverb::processStereo (float& left, float& right)
{
    if (busy.load (std::memory_order_acquire))
    {
        left = 0.0f;
        right = 0.0f;
        return;
    }

    const float m = (left + right) * 0.5f;
    const float h = m - inputHighPass.state;
    inputHighPass.state = inputHighPass.state - (inputHighPass.state - m) * inputHighPass.coef;

    float x4 = h;
    for (int k = inputAllpass1; k <= inputAllpass4; ++k)
        x4 = allpass (delays[(size_t) k], x4);

    auto& delayA = delays[tankADelay];
    auto& delayB = delays[tankBDelay];

    float t = delayB.buffer[(size_t) delayB.writeIndex] * feedback + x4;
    float y = allpass (delays[tankAAllpass2], allpass (delays[tankAAllpass1], t));
    dampingStateA = dampingCoefA * dampingStateA + dampingInputA * y;
    delayA.buffer[(size_t) delayA.writeIndex] = dampingStateA;
    if (++delayA.writeIndex >= delayA.length)
        delayA.writeIndex = 0;
    const float r = delayA.buffer[(size_t) delayA.writeIndex];

    t = r * feedback + x4;
    y = allpass (delays[tankBAllpass2], allpass (delays[tankBAllpass1], t));
    dampingStateB = dampingCoefB * dampingStateB + dampingInputB * y;
    delayB.buffer[(size_t) delayB.writeIndex] = dampingStateB;
    if (++delayB.writeIndex >= delayB.length)
        delayB.writeIndex = 0;

    const float w = wet.load (std::memory_order_relaxed);
    left = left + w * dampingStateA;
    right = right + w * dampingStateB;
}
