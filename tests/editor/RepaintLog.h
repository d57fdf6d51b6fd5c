#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// Set as a component's cached image, records the areas of it that ask to be repainted
// (its own and its children's, in its coordinates) instead of painting anything.
struct RepaintLog : juce::CachedComponentImage
{
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override { return true; }
    bool invalidate (const juce::Rectangle<int>& area) override
    {
        areas.push_back (area);
        return true;
    }
    void releaseResources() override {}

    std::vector<juce::Rectangle<int>> areas;
};
