#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A toggle button drawn as one filled vector shape in the hue of its
// juce::TextButton::buttonColourId: brightness 0.8 when on, 0.5 when off.
class PathToggleButton : public juce::ToggleButton
{
public:
    PathToggleButton() = default;

    // Filled by the creator before the bounds are set; resized() fits it to the button.
    juce::Path shape;

    void resized() override;
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PathToggleButton)
};
