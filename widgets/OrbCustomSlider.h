#pragma once

#include "OrbLongPressSlider.h"

// A flat horizontal slider drawn in code: a rounded track in a darkened shade of the slider
// colour, a square thumb two pixels inside it and an outline in the slider colour.
class OrbCustomSlider : public OrbLongPressSlider
{
public:
    OrbCustomSlider (int width, int height, bool mobileStyle);

    void setSliderColour (juce::Colour colour);
    void setCornerSize (float radius);

    // The slider colour with red, green and blue halved twice.
    juce::Colour getTrackColour() const noexcept;

    void paint (juce::Graphics& g) override;

private:
    juce::Colour sliderColour { 0xffa0a0a0 };
    float cornerSize = 6.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrbCustomSlider)
};
