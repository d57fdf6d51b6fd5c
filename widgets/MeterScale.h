#pragma once

// The level scale and peak hold time that both segmented and bar meters use.
namespace MeterScale
{
// The displayed level 0..1 for an input: a 0..1 level when linear, otherwise an amplitude
// whose decibels are placed within dbMin..dbMax. An amplitude of 0, a value that is not a
// number and an empty or inverted decibel range give 0.
float levelFromInput (float input, bool linearScale, float dbMin, float dbMax);

// Paints that a peak marker stays: timeUnit per step for 1 to 10 steps, one step below
// that, ten above.
int holdPaints (int steps, int timeUnit);
} // namespace MeterScale
