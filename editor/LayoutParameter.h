#pragma once

#include "LayoutStyle.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

class PluginUI;

// A drop shadow as a "Shadow" attribute gives it: colour, blur radius, x and y offset, the
// radius within 0 to LayoutLimits::largestShadowRadius.
struct LayoutShadow
{
    juce::Colour colour;
    int radius = 0;
    juce::Point<int> offset;

    // Missing parts read as empty: transparent black or 0.
    static LayoutShadow parse (const juce::String& text);
};

// One "Parameter" element of a layout document, read once, with the steps that every
// control type shares.
struct LayoutParameter
{
    PluginUI& ui;
    juce::Component& panel;
    const juce::XmlElement& element;

    juce::String id, label, type, helpText;
    // "Title"; else "Label"; "HelpText" replaces either.
    juce::String title;
    juce::Colour labelColour;
    float labelSize = 15.0f;
    int x = 0, y = 0, width = 0, height = 0;
    double min = 0.0, max = 1.0, step = 0.0, defaultValue = 0.0;
    std::optional<LayoutShadow> shadow;

    // Attributes of the control's style element by the type's declaration.
    LayoutStyle style;

    juce::Rectangle<int> bounds() const { return { x, y, width, height }; }

    // All text inside the element, trimmed, tabs removed.
    juce::String allText() const;

    // Adds the control to the panel, visible and in front, with the ID, the name ("Label"),
    // the title and the bounds.
    void place (juce::Component& control) const;
    // The same without setting the name.
    void placeUnnamed (juce::Component& control) const;

    // Double-click (or Alt-click) back to "Default", range "Min" to "Max" in steps of
    // "Step", value "Default" without notification, and the drag sensitivity.
    void setUpSlider (juce::Slider& slider, int dragSensitivity) const;
    // An item ID from a value: truncated towards zero, kept within int (0 for NaN).
    static int truncatedToInt (double value);

    // max (128, max (width, height)): the drag that sweeps most sliders.
    int largeDragSensitivity() const { return juce::jmax (128, juce::jmax (width, height)); }

private:
    void placeNamed (juce::Component& control, bool named) const;
};
