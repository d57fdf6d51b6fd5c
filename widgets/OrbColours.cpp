/*
 * Lightens or darkens a colour's red, green and blue by fixed fractions, computing each channel in
 * float and truncating it, while alpha is kept as it was.
 */
#include "OrbColours.h"

namespace OrbColours
{
namespace
{
// The factors are single-precision values; the arithmetic runs in float so that the
// truncation lands where it always has.
constexpr float fiveSevenths = 0.71428573f;
constexpr float fourSevenths = 0.5714286f;

juce::uint8 towardsWhite (juce::uint8 channel, float keptDistance)
{
    // Keeps that fraction of the channel's distance from 255. For channel 100 and five sevenths:
    // 255 - 155 * 0.71428573 = 144.29, truncated to 144. The limit holds any factor outside 0..1
    // to a valid byte.
    return (juce::uint8) juce::jlimit (0, 255, (int) (255.0f - (255.0f - (float) channel) * keptDistance));
}

juce::uint8 scaled (juce::uint8 channel, float factor)
{
    // For channel 100 and five sevenths: 100 * 0.71428573 = 71.43, truncated to 71.
    return (juce::uint8) juce::jlimit (0, 255, (int) ((float) channel * factor));
}
} // namespace

juce::Colour movedTowardsWhite (juce::Colour colour, float keptDistance)
{
    return juce::Colour (towardsWhite (colour.getRed(), keptDistance),
                         towardsWhite (colour.getGreen(), keptDistance),
                         towardsWhite (colour.getBlue(), keptDistance),
                         colour.getAlpha());
}

juce::Colour scaledChannels (juce::Colour colour, float factor)
{
    return juce::Colour (scaled (colour.getRed(), factor),
                         scaled (colour.getGreen(), factor),
                         scaled (colour.getBlue(), factor),
                         colour.getAlpha());
}

juce::Colour twoSeventhsTowardsWhite (juce::Colour colour) { return movedTowardsWhite (colour, fiveSevenths); }
juce::Colour threeSeventhsTowardsWhite (juce::Colour colour) { return movedTowardsWhite (colour, fourSevenths); }
juce::Colour darkenedToFiveSevenths (juce::Colour colour) { return scaledChannels (colour, fiveSevenths); }
} // namespace OrbColours
