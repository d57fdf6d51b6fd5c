#include "MeterScale.h"

#include <juce_core/juce_core.h>

#include <cmath>

namespace MeterScale
{
float levelFromInput (float input, bool linearScale, float dbMin, float dbMax)
{
    auto level = input;

    if (! linearScale)
    {
        const auto range = dbMax - dbMin;

        if (! (range > 0.0f))
            return 0.0f;

        // log10 (0) is minus infinity, which the limit turns into the bottom of the range.
        const auto db = input > 0.0f ? 20.0f * std::log10 (input) : dbMin;
        level = (juce::jlimit (dbMin, dbMax, db) - dbMin) / range;
    }

    return std::isnan (level) ? 0.0f : juce::jlimit (0.0f, 1.0f, level);
}

int holdPaints (int steps, int timeUnit)
{
    return timeUnit * juce::jlimit (1, 10, steps);
}
} // namespace MeterScale
