#pragma once

#include "OrbLongPressSlider.h"

// A rotary knob drawn as a filled circle with a thin ring, a notch bar that points at the
// value and an optional short label inside. The knob is its own look-and-feel, so its
// colours (body: Slider::backgroundColourId, ring: Slider::textBoxOutlineColourId, notch:
// Slider::thumbColourId, label: Slider::textBoxTextColourId) live on the knob alone.
class OrbCustomKnob : public OrbLongPressSlider,
                      public juce::LookAndFeel_V4
{
public:
    // The name is not used: the owner sets the component's ID and name itself.
    OrbCustomKnob (const juce::String& name, float radiusReduction, bool mobileStyle);
    ~OrbCustomKnob() override;

    // Sets a colour of the knob's own look-and-feel; no repaint.
    void setKnobColour (int colourId, juce::Colour colour);
    // No repaint.
    void setInnerLabel (const juce::String& text);

    // The body's outline, for a drop shadow that follows it.
    juce::Path getShadowPath() const;

    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;

private:
    juce::String innerLabel;
    float radiusReduction;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrbCustomKnob)
};
