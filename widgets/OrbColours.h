#pragma once

#include <juce_graphics/juce_graphics.h>

// The colour arithmetic the widgets share: a colour moved part of the way towards white,
// or each channel scaled down. Red, green and blue are truncated to integers; alpha is kept.
namespace OrbColours
{
// Each channel becomes (int) (255 - (255 - c) * keptDistance).
juce::Colour movedTowardsWhite (juce::Colour colour, float keptDistance);

// Each channel becomes (int) (c * factor).
juce::Colour scaledChannels (juce::Colour colour, float factor);

// Two sevenths of the way towards white: the frames of the meters and other light edges.
juce::Colour twoSeventhsTowardsWhite (juce::Colour colour);

// Three sevenths of the way towards white: the light spot of the LED.
juce::Colour threeSeventhsTowardsWhite (juce::Colour colour);

// Darkened to five sevenths of each channel.
juce::Colour darkenedToFiveSevenths (juce::Colour colour);
} // namespace OrbColours
