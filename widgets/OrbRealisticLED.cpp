#include "OrbRealisticLED.h"

#include "OrbColours.h"

#include <cmath>

OrbRealisticLED::OrbRealisticLED()
{
    repaint();
}

void OrbRealisticLED::setLedColour (juce::Colour colour)
{
    ledColour = colour;
}

void OrbRealisticLED::setBrightness (float x)
{
    brightness = x < 0.4f ? 0.4f : juce::jmin (x, 1.0f);

    // A value that is not a number would pass both tests above.
    if (std::isnan (brightness))
        brightness = 0.4f;

    repaint();
}

juce::Colour OrbRealisticLED::getLitColour() const
{
    return ledColour.withBrightness (brightness);
}

void OrbRealisticLED::resized()
{
    const auto w = (float) getWidth();

    body.clear();
    body.setUsingNonZeroWinding (true);
    body.addEllipse (0.2f * w, 0.2f * w, 0.6f * w, 0.6f * w);

    highlight = body;
    highlight.applyTransform (juce::AffineTransform::scale (0.4f).translated (0.25f * w, 0.25f * w));
}

void OrbRealisticLED::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto c = getLitColour();

    // A blur needs a radius of at least one pixel; smaller LEDs glow not at all.
    if (const auto glowRadius = (int) (0.25f * w * brightness); glowRadius >= 1)
        juce::DropShadow (c, glowRadius, {}).drawForPath (g, body);

    g.setColour (c);
    g.fillPath (body);

    juce::DropShadow (OrbColours::threeSeventhsTowardsWhite (c), 1, {}).drawForPath (g, highlight);

    g.setColour (OrbColours::scaledChannels (c, 0.5263158f));
    g.strokePath (body, juce::PathStrokeType (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}
