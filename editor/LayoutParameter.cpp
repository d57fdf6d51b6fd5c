/*
 * Turns one "Parameter" element's shared settings into steps on a control: a shadow read from
 * comma-separated text, placing on the panel, slider setup and turning values into item IDs.
 * Placing adds the control to the panel before it sets its ID, name, title and bounds.
 */
#include "LayoutParameter.h"

#include "LayoutLimits.h"

#include <cmath>
#include <limits>

LayoutShadow LayoutShadow::parse (const juce::String& text)
{
    const auto parts = juce::StringArray::fromTokens (text, ",", "");
    // A StringArray gives an empty string past its end, so missing parts read as 0. For example
    // "ff000000,100,2,3" gives radius 64 (clamped) and offset (2, 3).
    return { juce::Colour::fromString (parts[0]),
             juce::jlimit (0, LayoutLimits::largestShadowRadius, parts[1].getIntValue()),
             { LayoutLimits::position (parts[2].getIntValue()), LayoutLimits::position (parts[3].getIntValue()) } };
}

juce::String LayoutParameter::allText() const
{
    return element.getAllSubText().trim().removeCharacters ("\t");
}

void LayoutParameter::place (juce::Component& control) const
{
    placeNamed (control, true);
}

void LayoutParameter::placeUnnamed (juce::Component& control) const
{
    placeNamed (control, false);
}

void LayoutParameter::placeNamed (juce::Component& control, bool named) const
{
    panel.addAndMakeVisible (control);
    control.setComponentID (id);

    if (named)
        control.setName (label);

    control.setTitle (title);
    control.setBounds (bounds());
}

void LayoutParameter::setUpSlider (juce::Slider& slider, int dragSensitivity) const
{
    slider.setDoubleClickReturnValue (true, defaultValue, juce::ModifierKeys::altModifier);
    // The range goes in before the value, so the default is kept within Min to Max and snapped to
    // Step.
    slider.setRange (min, max, step);
    slider.setValue (defaultValue, juce::dontSendNotification);
    slider.setMouseDragSensitivity (dragSensitivity);
}

int LayoutParameter::truncatedToInt (double value)
{
    if (std::isnan (value))
        return 0;

    // Truncation comes before the clamp: -2.7 gives -2, and 3e10 gives the largest int.
    return (int) juce::jlimit ((double) std::numeric_limits<int>::min(), (double) std::numeric_limits<int>::max(),
                               std::trunc (value));
}
