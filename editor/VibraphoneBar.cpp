/*
 * Paints the bar in the stored colour's hue at the current brightness, and fetches that colour
 * again whenever colours change.
 */
#include "VibraphoneBar.h"

void VibraphoneBar::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (colour.getHue(), colour.getSaturation(), brightness, colour.getFloatAlpha()));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 3.0f);
}

void VibraphoneBar::colourChanged()
{
    colour = findColour (juce::TextButton::buttonColourId, true);
}
