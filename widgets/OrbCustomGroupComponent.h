#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A group frame: the look-and-feel's classic outline, or one of two own styles with a
// 20-pixel title band rounded at its top corners: "Filled" (also "Custom") fills the frame
// with juce::GroupComponent::outlineColourId, "Framed" draws a double outline. The frame
// itself takes no mouse clicks; its children do.
class OrbCustomGroupComponent : public juce::GroupComponent
{
public:
    enum Style
    {
        classic = 0,
        filled = 1,
        framed = 2
    };

    // The style is found by words in the text, in any case; "Filled" wins over "Framed".
    OrbCustomGroupComponent (const juce::String& componentName, const juce::String& text, const juce::String& style);

    static int styleFromText (const juce::String& style);
    int getStyle() const noexcept { return style; }

    void paint (juce::Graphics& g) override;

private:
    int style;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrbCustomGroupComponent)
};
