#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The maker's logo: three outlined squares holding "O", "r" and "b", and a small cog in the
// lower-right quarter of the last square that turns and changes colour with the output.
class COrbLogo : public juce::Component
{
public:
    COrbLogo();
    ~COrbLogo() override;

    // The colour the logo shows for an output peak: green and dim when quiet, its hue moving
    // towards red as the output grows.
    static juce::Colour levelColour (float peak);

    // What the display timer does with the output meter's peak: the spin step, the colour,
    // and a repaint (which turns the cog by the step) when the cog turns or the colour changed.
    void followOutputPeak (float peak);

    void paint (juce::Graphics& g) override;
    void mouseUp (const juce::MouseEvent& e) override;

    const juce::Path& getCogPath() const noexcept { return cog; }
    juce::Rectangle<float> getSquare (int index) const noexcept;
    juce::Rectangle<float> getCogArea() const noexcept { return cogArea; }

    // Called on every mouse-up over the logo.
    std::function<void (const juce::MouseEvent&)> onClick;

    // Everything the logo draws is in this colour.
    juce::Colour colour { 0xffffffff };

    // Radians the cog turns at each paint.
    float spinStep = 0.0f;

private:
    juce::Rectangle<float> square1, square2, square3, cogArea;

    // Kept between paints: each paint turns it further by the spin step.
    juce::Path cog;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (COrbLogo)
};
