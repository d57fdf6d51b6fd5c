#pragma once

#include "OrbLongPressSlider.h"

// A vertical slider drawn from a track picture and a thumb picture, with an optional drop
// shadow under the thumb. A full-range drag moves the pointer as far as the thumb travels.
class ImgVerticalSlider : public OrbLongPressSlider
{
public:
    explicit ImgVerticalSlider (bool mobileStyle);

    // Call after the bounds are set: the thumb's travel is the height left above it.
    void setThumbImage (const juce::Image& image);
    void setBackgroundImage (const juce::Image& image);

    // The shadow is drawn opaque in its colour, whatever alpha the colour had.
    void setThumbShadow (const juce::DropShadow& shadow);

    // Pixels that the thumb's top edge can move; 0 when the thumb fills the slider.
    int getTravel() const noexcept { return travel; }
    const juce::DropShadow& getThumbShadow() const noexcept { return thumbShadow; }

    void paint (juce::Graphics& g) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    juce::String getTextFromValue (double value) override;

private:
    juce::Image thumbImage;
    juce::Image backgroundImage;
    int travel = 0;
    juce::DropShadow thumbShadow { juce::Colour (0x90000000), 4, { 0, 0 } };
    bool shadowEnabled = false;
    int shadowBaseOffsetY = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImgVerticalSlider)
};
