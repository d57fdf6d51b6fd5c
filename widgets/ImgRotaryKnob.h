#pragma once

#include "FilmStrip.h"
#include "OrbLongPressSlider.h"

// A knob drawn from a film strip: the value picks the frame, drawn at the top left corner
// in its natural size. A reversed knob turns the other way from its pictures.
class ImgRotaryKnob : public OrbLongPressSlider
{
public:
    ImgRotaryKnob (juce::Image strip, int frames, bool reversed, bool mobileStyle);

    // An endless knob wraps from the end of its range to the start when dragged on.
    void setEndless (bool endless);

    // The frame drawn last.
    int getCurrentFrame() const noexcept { return currentFrame; }

    void paint (juce::Graphics& g) override;
    juce::String getTextFromValue (double value) override;
    double proportionOfLengthToValue (double proportion) override;
    double valueToProportionOfLength (double value) override;

private:
    FilmStrip strip;
    int currentFrame = 0;
    bool reversed = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImgRotaryKnob)
};
