#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A round LED that glows with its brightness: a blurred halo in the lit colour, the body,
// a small blurred light spot and a darker rim. Sized by its width.
class OrbRealisticLED : public juce::Component
{
public:
    OrbRealisticLED();

    // No repaint.
    void setLedColour (juce::Colour colour);
    // The lit colour's HSB brightness, limited to 0.4..1; repaints.
    void setBrightness (float brightness);

    float getBrightness() const noexcept { return brightness; }
    // The ledColour with its brightness replaced by the current brightness.
    juce::Colour getLitColour() const;

    void resized() override;
    void paint (juce::Graphics& g) override;

private:
    float brightness = 0.4f;
    juce::Colour ledColour { 0xffff0000 };
    juce::Path body;
    juce::Path highlight;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrbRealisticLED)
};
