#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

// A button drawn as the silhouette of an SVG picture. A latching button fills it with the on
// or the off colour; a momentary one flashes to the on colour when pressed and fades back to
// the off colour in 40 ms steps over fadeOutMs, whatever the release does.
class OrbSVGButton : public juce::ToggleButton,
                     public juce::Timer
{
public:
    OrbSVGButton (bool latch, float fadeOutMs);

    // Called on a momentary button's press, before the flash starts.
    std::function<void (const juce::MouseEvent&)> onMouseDown;

    // No repaint.
    void setTexts (juce::String offText, juce::String onText);
    // No repaint.
    void setColours (juce::Colour offColour, juce::Colour onColour);
    // Fits the picture's silhouette to the current bounds, so call it after setting them.
    // Text that gives no picture keeps the silhouette it had.
    void setSVG (const juce::String& svgText, float opacity);

    // A copy of the silhouette, for a drop shadow.
    juce::Path getShadowPath() const;

    // The share of the on colour in a momentary button's flash, 1 at the press.
    float getFade() const noexcept { return fade; }
    float getFadeStep() const noexcept { return fadeStep; }
    // The colour the silhouette is filled with now.
    juce::Colour getFillColour() const;

    void mouseDown (const juce::MouseEvent& e) override;
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void timerCallback() override;

private:
    bool latch;
    std::unique_ptr<juce::Drawable> drawable;
    float opacity = 1.0f;
    juce::String onText;
    juce::String offText;
    juce::Colour onColour { 0xfff0f0f0 };
    juce::Colour offColour { 0xff404040 };
    juce::Path outline;
    float fade = 0.0f;
    float fadeStep;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrbSVGButton)
};
