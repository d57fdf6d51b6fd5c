#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// One bar of the on-screen vibraphone: a rounded bar in the hue of its
// juce::TextButton::buttonColourId, painted at `brightness`, which the editor's timer raises
// while the bar sounds. Its mouse events are handled by the PadKeyboard that holds it.
class VibraphoneBar : public juce::Component
{
public:
    VibraphoneBar() = default;

    // Below this brightness a bar is at rest and needs no repaint.
    static constexpr float restingBrightness = 0.6f;

    int note = -1;
    float brightness = restingBrightness;
    juce::Colour colour;

    void paint (juce::Graphics& g) override;
    void colourChanged() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VibraphoneBar)
};
