/*
 * Fits the shape to the bounds on each resize and fills it at a brightness set by the toggle
 * state.
 */
#include "PathToggleButton.h"

void PathToggleButton::resized()
{
    // Empty shapes or bounds are skipped; the fit rewrites the path itself.
    if (! shape.getBounds().isEmpty() && ! getLocalBounds().isEmpty())
        shape.applyTransform (shape.getTransformToScaleToFit (getLocalBounds().toFloat(), true));
}

void PathToggleButton::paintButton (juce::Graphics& g, bool, bool)
{
    const auto colour = findColour (juce::TextButton::buttonColourId);

    g.setColour (colour.withBrightness (getToggleState() ? 0.8f : 0.5f));
    g.fillPath (shape);
}
