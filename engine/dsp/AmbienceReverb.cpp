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

void AmbienceReverb::clear()
{
    for (auto& d : delays)
        std::fill (d.buffer.begin(), d.buffer.end(), 0.0f);

    dampingStateA = dampingStateB = 0.0f;
    inputHighPass.state = 0.0f;
}
