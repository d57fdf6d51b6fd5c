#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>

// (value - minimum) / (maximum - minimum), limited to 0..1; 0 for an empty range.
inline double proportionWithinRange (const juce::Slider& slider)
{
    const auto minimum = slider.getMinimum();
    const auto span = slider.getMaximum() - minimum;

    if (! (span > 0.0))
        return 0.0;

    const auto p = (slider.getValue() - minimum) / span;
    return std::isfinite (p) ? juce::jlimit (0.0, 1.0, p) : 0.0;
}
