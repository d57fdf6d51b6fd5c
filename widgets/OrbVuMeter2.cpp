/*
 * Builds the segment colours, maps each input through MeterScale to a level, and paints from that
 * level the lit segments, one faded partial segment and a peak marker. The marker's state
 * (peakLevel, peakY, holdCounter) changes only inside paint, so its hold is counted in paints, not
 * in setLevel calls.
 */
#include "OrbVuMeter2.h"

#include "MeterScale.h"
#include "OrbColours.h"

OrbVuMeter2::OrbVuMeter2()
{
    setSegments (7, 2, 1);
    backgroundColour = juce::Colours::black;
}

void OrbVuMeter2::setSegments (int green, int yellow, int red)
{
    // Index 0 is where filling starts, so green comes first, then yellow, then red.
    segmentColours.clearQuick();

    // Red asks for more than full brightness; the colour conversion limits it.
    const auto add = [this] (int count, juce::Colour base, float brightness)
    {
        for (int i = 0; i < count; ++i)
            segmentColours.add (base.withBrightness (brightness));
    };

    add (green, juce::Colour (0xff008000), 0.7f);
    add (yellow, juce::Colour (0xffffff00), 0.8f);
    add (red, juce::Colour (0xffff0000), 1.1f);
}

void OrbVuMeter2::setBackgroundColour (juce::Colour colour) { backgroundColour = colour; }
void OrbVuMeter2::setLinearScale (bool linear) { linearScale = linear; }
void OrbVuMeter2::setReversed (bool fillFromTop) { reversed = fillFromTop; }
void OrbVuMeter2::setHoldPeak (bool hold) { holdPeak = hold; }
void OrbVuMeter2::setRoundedStyle (bool rounded) { roundedStyle = rounded; }

void OrbVuMeter2::setRange (float newDbMin, float newDbMax)
{
    dbMin = newDbMin;
    dbMax = newDbMax;
}

void OrbVuMeter2::setHoldTime (int steps)
{
    holdTime = MeterScale::holdPaints (steps, timeUnit);
}

void OrbVuMeter2::setLevel (float input)
{
    level = MeterScale::levelFromInput (input, linearScale, dbMin, dbMax);
    repaint();
}

juce::Colour OrbVuMeter2::getSegmentColour (int index) const noexcept
{
    // An index outside the list yields a fully transparent colour, which leaves the background
    // showing.
    return juce::isPositiveAndBelow (index, segmentColours.size()) ? segmentColours.getReference (index)
                                                                    : juce::Colour (0x00000000);
}

void OrbVuMeter2::drawSegment (juce::Graphics& g, float y, float segmentHeight, juce::Colour colour) const
{
    const auto w = (float) getWidth();

    g.setColour (colour);

    if (roundedStyle)
    {
        g.fillEllipse (1.0f, y, w - 2.0f, segmentHeight - 2.0f);
    }
    else
    {
        g.fillRect (juce::Rectangle<float> (0.0f, y, w, segmentHeight));
        // The gap between two segments.
        g.setColour (backgroundColour);
        g.drawLine (1.0f, y, w - 1.0f, y, 2.0f);
    }
}

void OrbVuMeter2::paint (juce::Graphics& g)
{
    const auto w = getWidth();
    const auto h = (float) getHeight();
    const auto numSegments = segmentColours.size();

    g.fillAll (backgroundColour);

    if (numSegments > 0)
    {
        // Example: 10 segments, height 200 and level 0.45 give e = 20, x = 4.5, count 4 and
        // fraction 0.5; the loop then draws at y 180, 160, 140 and 120, or at 0, 20, 40 and 60
        // when reversed.
        const auto e = h / (float) numSegments;
        const auto x = (float) numSegments * level;
        const auto count = (int) x;
        const auto fraction = x - (float) count;

        // With nothing lit, this start value puts the partial segment in the first slot: h - e, or
        // 0 when reversed.
        auto y = reversed ? -e : h;

        for (int i = 0; i < count; ++i)
        {
            y = reversed ? (float) i * e : h - (float) (i + 1) * e;
            drawSegment (g, y, e, getSegmentColour (i));
        }

        // At level 1 no partial segment remains; in the example it goes at y 100 (80 reversed)
        // with opacity 0.5.
        if (count < numSegments)
        {
            y = reversed ? y + e : y - e;
            drawSegment (g, y, e, getSegmentColour (count).withAlpha (fraction));
        }

        if (holdPeak && ! reversed)
        {
            if (level > peakLevel)
            {
                peakLevel = level;
                holdCounter = 0;
                // peakY is the top of the highest lit segment, 120 in the example, and the marker
                // repaints it in that segment's colour (index 3); with nothing lit it is h, below
                // the visible area.
                const auto n = (int) (level * (float) numSegments);
                peakY = h - (float) n * e;
                peakColour = getSegmentColour (juce::jmax (0, juce::jmin (n, numSegments) - 1));
            }

            if (peakY >= 0.0f)
                drawSegment (g, peakY, e, peakColour.withAlpha (1.0f));

            // After holdTime + 1 paints the peak clears, and the next paint captures the current
            // level again.
            if (++holdCounter > holdTime)
            {
                holdCounter = 0;
                peakLevel = 0.0f;
                peakY = -1.0f;
            }
        }
    }

    // Setting the colour and then the opacity to 1 leaves the frame opaque.
    g.setColour (OrbColours::twoSeventhsTowardsWhite (backgroundColour).withAlpha (1.0f));
    g.drawRect (0, 0, w, getHeight(), 1);
}
