#pragma once

#include "FilmStrip.h"

#include <juce_gui_basics/juce_gui_basics.h>

// One frame of a film strip chosen by the value, drawn at the top left corner in its
// natural size; black where there is no usable strip.
class ImgAnimation : public juce::Component
{
public:
    ImgAnimation (juce::Image strip, int frames);

    void setValue (float value);

    float getValue() const noexcept { return value; }
    int getCurrentFrame() const noexcept { return currentFrame; }

    void paint (juce::Graphics& g) override;

private:
    FilmStrip strip;
    int currentFrame = 0;
    float value = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImgAnimation)
};
