/*
 * Renders the whole three-zone bar into barImage on each resize, laid out for growth up or right.
 * Each paint draws that picture, turned half around for down and left, and then covers the unlit
 * part with the background colour. Range, zone levels, colours, gradients and the vertical or
 * horizontal layout are read only while rendering. The level, the flip and the peak marker, whose
 * colour is sampled from barImage, are handled on each paint.
 */
#include "OrbVuMeter3.h"

#include "MeterScale.h"
#include "OrbColours.h"

OrbVuMeter3::OrbVuMeter3() = default;

void OrbVuMeter3::setRange (float newDbMin, float newDbMax)
{
    dbMin = newDbMin;
    dbMax = newDbMax;
}

void OrbVuMeter3::setRedLevel (float db) { redLevel = db; }
void OrbVuMeter3::setYellowLevel (float db) { yellowLevel = db; }
void OrbVuMeter3::setLinearScale (bool linear) { linearScale = linear; }
void OrbVuMeter3::setOrientation (int newOrientation) { orientation = newOrientation; }
void OrbVuMeter3::setHoldPeak (bool hold) { holdPeak = hold; }
void OrbVuMeter3::setDrawGradients (bool gradients) { drawGradients = gradients; }
void OrbVuMeter3::setDrawOutline (bool outline) { drawOutline = outline; }

void OrbVuMeter3::setColours (juce::Colour red, juce::Colour yellow, juce::Colour green, juce::Colour background)
{
    redColour = red;
    yellowColour = yellow;
    greenColour = green;
    backgroundColour = background;
}

void OrbVuMeter3::setHoldTime (int steps)
{
    holdTime = MeterScale::holdPaints (steps, timeUnit);
}

void OrbVuMeter3::setLevel (float input)
{
    level = MeterScale::levelFromInput (input, linearScale, dbMin, dbMax);
    repaint();
}

void OrbVuMeter3::resized()
{
    renderBarImage();
}

void OrbVuMeter3::renderBarImage()
{
    const auto w = getWidth();
    const auto h = getHeight();

    if (w <= 0 || h <= 0)
    {
        barImage = {};
        return;
    }

    barImage = juce::Image (juce::Image::RGB, w, h, true);

    const auto range = dbMax - dbMin;

    // Without a decibel range there is no zone to place; the bar stays cleared.
    if (! (range > 0.0f))
        return;

    const auto width = (float) w;
    const auto height = (float) h;
    juce::Rectangle<float> red, yellow, green;

    if (orientation == up || orientation == down)
    {
        // Example: a range of -64..6 dB (70) and height 140 give yRed = 140 - 64 * 2 = 12 and
        // yYellow = 140 - 52 * 2 = 36, so red covers 0..12, yellow 12..36 and green from 36 down,
        // its excess clipped by the picture.
        const auto yRed = height - (redLevel - dbMin) * height / range;
        const auto yYellow = height - (yellowLevel - dbMin) * height / range;
        red = { 0.0f, 0.0f, width, yRed };
        yellow = { 0.0f, yRed, width, yYellow - yRed };
        green = { 0.0f, yYellow, width, height };
    }
    else if (orientation == right || orientation == left)
    {
        // Horizontally all zones start at the left edge and are filled red, yellow, then green, so
        // each later fill covers the earlier one: green left of xYellow, yellow up to xRed, red
        // beyond.
        const auto xRed = (redLevel - dbMin) * width / range;
        const auto xYellow = (yellowLevel - dbMin) * width / range;
        red = { 0.0f, 0.0f, width, height };
        yellow = { 0.0f, 0.0f, xRed, height };
        green = { 0.0f, 0.0f, xYellow, height };
    }

    juce::Graphics g (barImage);

    // Each gradient runs from the zone's own colour at its top left corner to the mixed
    // colour at the point (zone width, zone height).
    const auto fillZone = [&] (juce::Rectangle<float> zone, juce::Colour colour, juce::Colour mixedWith)
    {
        // A redLevel above dbMax gives the red zone a negative height, an empty zone that is
        // skipped here.
        if (zone.isEmpty())
            return;

        if (drawGradients)
            g.setGradientFill (juce::ColourGradient (colour, zone.getX(), zone.getY(),
                                                     colour.interpolatedWith (mixedWith, 0.35f),
                                                     zone.getWidth(), zone.getHeight(), false));
        else
            g.setColour (colour);

        g.fillRect (zone);
    };

    fillZone (red, redColour, greenColour);
    fillZone (yellow, yellowColour, redColour);
    fillZone (green, greenColour, yellowColour);
}

juce::AffineTransform OrbVuMeter3::getBarTransform() const
{
    // Half a turn about the centre, exactly.
    if (orientation == down || orientation == left)
        return juce::AffineTransform (-1.0f, 0.0f, (float) getWidth(), 0.0f, -1.0f, (float) getHeight());

    return {};
}

void OrbVuMeter3::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto l = level;
    // An orientation outside 0..3, or an empty picture, skips the bar and the marker, leaving only
    // the outline.
    const auto knownOrientation = orientation >= up && orientation <= left;

    if (knownOrientation && barImage.isValid())
    {
        g.drawImageTransformed (barImage, getBarTransform());

        juce::Rectangle<float> unlit;

        switch (orientation)
        {
            // Example: level 0.25 and height 140 leave the top 105 pixels unlit when growing up;
            // the rectangles for right and down reach past the edge and are clipped.
            case up:    unlit = { 0.0f, 0.0f, w, h - l * h }; break;
            case right: unlit = { l * w, 0.0f, w, h }; break;
            case down:  unlit = { 0.0f, l * h, w, h }; break;
            case left:  unlit = { 0.0f, 0.0f, w - l * w, h }; break;
            default:    break;
        }

        g.setColour (backgroundColour);
        g.fillRect (unlit);

        if (holdPeak)
        {
            if (l > peakLevel)
            {
                peakLevel = l;
                holdCounter = 0;
                juce::Point<int> sample;

                switch (orientation)
                {
                    case up:
                        // In every orientation the marker lies just inside the lit end, one pixel
                        // short of it.
                        peakPos = h - h * l + 1.0f;
                        sample = { 0, (int) peakPos };
                        break;
                    case right:
                        peakPos = w * l - (peakThickness + 1.0f);
                        sample = { (int) peakPos, 0 };
                        break;
                    case down:
                        peakPos = h * l - (peakThickness + 1.0f);
                        // Growing down or left, the picture is drawn flipped, so the sample point
                        // is mapped back through the half turn: height 140 and level 0.5 give
                        // peakPos 67, which reads image row 73.
                        sample = { 0, (int) (h - peakPos) };
                        break;
                    case left:
                        peakPos = w - w * l + 1.0f;
                        sample = { (int) (w - peakPos), 0 };
                        break;
                    default:
                        break;
                }

                // Outside the picture the sample is transparent black.
                peakColour = barImage.getPixelAt (sample.x, sample.y);
            }

            // After a reset peakPos is 0, so no marker shows until a later paint captures a level;
            // a marker at or before the starting edge is hidden too.
            if (peakPos > 0.0f)
            {
                // A sample from outside the picture is transparent black, so the full opacity
                // turns it into an opaque black marker.
                g.setColour (peakColour.withAlpha (1.0f));

                if (orientation == up || orientation == down)
                    g.fillRect (juce::Rectangle<float> (0.0f, peakPos, w, peakThickness));
                else
                    g.fillRect (juce::Rectangle<float> (peakPos, 0.0f, peakThickness, h));
            }

            if (++holdCounter > holdTime)
            {
                holdCounter = 0;
                peakLevel = 0.0f;
                peakPos = 0.0f;
            }
        }
    }

    // The outline is drawn last, over the bar, and also for an unknown orientation.
    if (drawOutline)
    {
        g.setColour (OrbColours::twoSeventhsTowardsWhite (backgroundColour).withAlpha ((juce::uint8) 0xff));
        g.drawRect (0, 0, getWidth(), getHeight(), 1);
    }
}
