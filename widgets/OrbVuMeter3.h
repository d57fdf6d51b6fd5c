#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A continuous bar meter with three colour zones (red above redLevel dB, yellow above
// yellowLevel dB, green below), drawn from a picture of the full bar that is rendered
// whenever the size changes. The zone settings show from the next resize on.
class OrbVuMeter3 : public juce::Component
{
public:
    // The direction in which the bar grows.
    enum Orientation
    {
        up = 0,
        right = 1,
        down = 2,
        left = 3
    };

    OrbVuMeter3();

    void setRange (float dbMin, float dbMax);
    void setRedLevel (float db);
    void setYellowLevel (float db);
    void setLinearScale (bool linear);
    void setOrientation (int orientation);
    void setHoldPeak (bool hold);
    void setDrawGradients (bool gradients);
    void setDrawOutline (bool outline);
    void setColours (juce::Colour red, juce::Colour yellow, juce::Colour green, juce::Colour background);
    // The marker stays timeUnit paints per step, for 1 to 10 steps.
    void setHoldTime (int steps);

    // An amplitude (or a 0..1 level with the linear scale); repaints.
    void setLevel (float input);

    float getLevel() const noexcept { return level; }
    int getHoldTime() const noexcept { return holdTime; }
    const juce::Image& getBarImage() const noexcept { return barImage; }

    void resized() override;
    void paint (juce::Graphics& g) override;

private:
    void renderBarImage();
    juce::AffineTransform getBarTransform() const;

    float peakThickness = 2.0f;
    juce::Image barImage;
    int orientation = up;
    float level = 0.0f;
    int timeUnit = 30;
    bool linearScale = false;
    bool drawGradients = true;
    bool drawOutline = true;
    bool holdPeak = false;
    float peakLevel = 0.0f;
    float peakPos = 0.0f;
    int holdCounter = 0;
    int holdTime = 90;
    float dbMin = -64.0f, dbMax = 6.0f;
    float redLevel = 0.0f;
    float yellowLevel = -12.0f;
    juce::Colour backgroundColour { 0xff555555 };
    juce::Colour redColour { 0xffff0000 }, yellowColour { 0xffffff00 }, greenColour { 0xff008000 };
    juce::Colour peakColour { 0x00000000 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrbVuMeter3)
};
