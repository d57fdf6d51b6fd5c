/*
 * Renders each meter and the LED into images with snapshot and checks chosen pixels against
 * colours worked out from the widget's settings, which pins down both the level arithmetic and the
 * drawing layout. OrbVuMeter2 splits its height into equal coloured segments lit whole or in part,
 * while OrbVuMeter3 draws a continuous bar whose zones are placed on a decibel scale; both share
 * the same decibel mapping, clamping and hold time counted in paints. NeedleVuMeter and
 * ImgAnimation pick one frame of a picture strip from a value, and OrbRealisticLED's brightness
 * sets its body, rim, spot and glow. Several tests paint many times because peak markers age with
 * each paint.
 */
#include "ImgAnimation.h"
#include "NeedleVuMeter.h"
#include "OrbRealisticLED.h"
#include "OrbVuMeter2.h"
#include "OrbVuMeter3.h"
#include "TestPictures.h"
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using WidgetTest::coloursNear;
using WidgetTest::snapshot;

// The colour of unlit segments and of the areas these meters leave dark.
const juce::Colour black (0xff000000);

// OrbVuMeter2 -----------------------------------------------------------------------------

// Ten segments of 20 pixels on a 20 by 200 meter; segment i's middle row, counted from the
// bottom (or from the top when reversed).
int segmentMiddle (int i, bool fromTop = false)
{
    return fromTop ? i * 20 + 10 : 200 - i * 20 - 10;
}

// Linear scale maps a level straight to the lit fraction, so 0.55 lights 5.5 of the ten 20-pixel
// segments.
std::unique_ptr<OrbVuMeter2> makeSegmentMeter()
{
    auto meter = std::make_unique<OrbVuMeter2>();
    meter->setSize (20, 200);
    meter->setLinearScale (true);
    return meter;
}

TEST (OrbVuMeter2, SegmentsAreSevenGreenTwoYellowAndOneRed)
{
    OrbVuMeter2 meter;
    // Ten segments is the default, which segmentMiddle and the other segment tests assume.
    ASSERT_EQ (meter.getNumSegments(), 10);

    for (int i = 0; i < 10; ++i)
    {
        const auto expected = i < 7 ? juce::Colour (0xff00b200) : (i < 9 ? juce::Colour (0xffcccc00) : juce::Colour (0xffff0000));
        EXPECT_EQ (meter.getSegmentColour (i), expected) << i;
    }

    // One green, no yellow and two red give three segments, and the top one is still red.
    meter.setSegments (1, 0, 2);
    EXPECT_EQ (meter.getNumSegments(), 3);
    EXPECT_EQ (meter.getSegmentColour (2), juce::Colour (0xffff0000));
}

TEST (OrbVuMeter2, LightsWholeSegmentsAndTheNextOnePartly)
{
    struct Case
    {
        float level;
        bool reversed;
        int full;
        float partOfNext;
    };

    // Each case gives the number of full segments and the share of the next one: 0.31 is 3.1
    // segments, so three are full and the fourth is a tenth of the way from black to its colour,
    // and 0.04 lights only part of segment 0.
    const Case cases[] = {
        { 0.55f, false, 5, 0.5f }, { 0.55f, true, 5, 0.5f }, { 1.0f, false, 10, 0.0f },
        { 0.0f, false, 0, 0.0f },  { 0.04f, false, 0, 0.4f }, { 0.31f, true, 3, 0.1f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "level " << c.level << (c.reversed ? ", reversed" : ""));
        auto meter = makeSegmentMeter();
        meter->setReversed (c.reversed);
        meter->setLevel (c.level);
        const auto image = snapshot (*meter);

        for (int i = 0; i < 10; ++i)
        {
            const auto colour = meter->getSegmentColour (i);
            // Full segments show their own colour, the first unlit one a blend from black by the
            // fractional part, and the rest black.
            const auto expected = i < c.full ? colour : (i == c.full ? black.interpolatedWith (colour, c.partOfNext) : black);
            // coloursNear allows for rounding in the blended segment.
            EXPECT_TRUE (coloursNear (image.getPixelAt (10, segmentMiddle (i, c.reversed)), expected)) << "segment " << i;
        }
    }
}

TEST (OrbVuMeter2, SegmentsAreSeparatedByGapsAndFramedTwoSeventhsTowardsWhite)
{
    auto meter = makeSegmentMeter();
    // The frame is this background moved two sevenths towards white: 0x20, 0x40 and 0x60 become 32
    // + 223 * 2/7, 64 + 191 * 2/7 and 96 + 159 * 2/7, which truncate to 0x5f, 0x76 and 0x8d.
    meter->setBackgroundColour (juce::Colour (0xff204060));
    meter->setLevel (1.0f);
    const auto image = snapshot (*meter);

    // Segment 3's gap line runs along its top edge y = 120, two pixels thick; segment 4,
    // drawn next, covers the upper pixel again.
    EXPECT_EQ (image.getPixelAt (10, 119), meter->getSegmentColour (4));
    EXPECT_EQ (image.getPixelAt (10, 120), juce::Colour (0xff204060));
    EXPECT_EQ (image.getPixelAt (10, 121), meter->getSegmentColour (3));
    // At x = 0 the frame covers the gap line.
    EXPECT_EQ (image.getPixelAt (0, 120), juce::Colour (0xff5f768d));

    // The frame runs along the other edges too, checked at the left, right and bottom.
    EXPECT_EQ (image.getPixelAt (0, 50), juce::Colour (0xff5f768d));
    EXPECT_EQ (image.getPixelAt (19, 150), juce::Colour (0xff5f768d));
    EXPECT_EQ (image.getPixelAt (10, 199), juce::Colour (0xff5f768d));
}

TEST (OrbVuMeter2, RoundedSegmentsAreEllipses)
{
    auto meter = makeSegmentMeter();
    meter->setRoundedStyle (true);
    meter->setLevel (1.0f);
    const auto image = snapshot (*meter);

    // Segment 0 is the ellipse (1, 180, 18, 18).
    EXPECT_EQ (image.getPixelAt (10, 189), meter->getSegmentColour (0));
    // Points inside the segment's bounding square but outside its ellipse stay black, which tells
    // an ellipse from a rectangle.
    EXPECT_EQ (image.getPixelAt (2, 181), black);
    EXPECT_EQ (image.getPixelAt (10, 198), black);
}

TEST (OrbVuMeter2, DecibelInputFillsTheRange)
{
    struct Case
    {
        float dbMin, dbMax, amplitude, level;
    };

    // Amplitudes become decibels and then a share of the range: 0.1 is -20 dB, 40 of 60 dB above
    // -60; 0.001 is -60 dB and gives 0; 4.0 lies above 0 dB and is clamped to 1. Zero, negative
    // and NaN amplitudes, an empty range and a reversed range all give 0.
    const Case cases[] = {
        { -60.0f, 0.0f, 1.0f, 1.0f },     { -60.0f, 0.0f, 0.001f, 0.0f },  { -60.0f, 0.0f, 0.1f, 40.0f / 60.0f },
        { -60.0f, 0.0f, 0.0f, 0.0f },     { -60.0f, 0.0f, 4.0f, 1.0f },    { -60.0f, 0.0f, -0.5f, 0.0f },
        { -20.0f, -20.0f, 0.5f, 0.0f },   { 0.0f, -60.0f, 0.5f, 0.0f },
        { -60.0f, 0.0f, std::numeric_limits<float>::quiet_NaN(), 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.dbMin << ".." << c.dbMax << " dB, amplitude " << c.amplitude);
        OrbVuMeter2 meter;
        meter.setRange (c.dbMin, c.dbMax);
        meter.setLevel (c.amplitude);
        // OrbVuMeter3 must agree with OrbVuMeter2 in every case, so one table checks both.
        EXPECT_NEAR (meter.getLevel(), c.level, 1.0e-5f);

        OrbVuMeter3 bar;
        bar.setRange (c.dbMin, c.dbMax);
        bar.setLevel (c.amplitude);
        EXPECT_NEAR (bar.getLevel(), c.level, 1.0e-5f);
    }

    // In linear scale the level is only clamped to 0..1, with no decibel conversion.
    OrbVuMeter2 linear;
    linear.setLinearScale (true);
    linear.setLevel (1.7f);
    EXPECT_EQ (linear.getLevel(), 1.0f);
    linear.setLevel (-0.2f);
    EXPECT_EQ (linear.getLevel(), 0.0f);
}

TEST (OrbVuMeter2, HoldTimeCountsInStepsOfThirtyPaints)
{
    // Each hold step is 30 paints; steps below 1 count as 1 and steps above 10 as 10, so 0 and -4
    // give 30 and 15 gives 300.
    const std::pair<int, int> cases[] = { { 0, 30 }, { 1, 30 }, { 3, 90 }, { 10, 300 }, { 15, 300 }, { -4, 30 } };

    for (const auto& [steps, paints] : cases)
    {
        OrbVuMeter2 segments;
        segments.setHoldTime (steps);
        EXPECT_EQ (segments.getHoldTime(), paints) << steps;

        OrbVuMeter3 bar;
        bar.setHoldTime (steps);
        EXPECT_EQ (bar.getHoldTime(), paints) << steps;
    }
}

TEST (OrbVuMeter2, APeakStaysMarkedForTheHoldTimeAndGoesOnTheNextPaint)
{
    auto meter = makeSegmentMeter();
    meter->setHoldPeak (true);
    // One step holds a peak for 30 paints.
    meter->setHoldTime (1);

    // 0.55 marks segment 4 (n = 5, peak at y = 200 - 5 * 20); 0.1 lights segment 0 only.
    meter->setLevel (0.55f);
    // This paint records the 0.55 peak before the level drops.
    snapshot (*meter);
    meter->setLevel (0.1f);

    // For the 30 paints after the drop, segment 4's middle row, 110, keeps its colour where 0.1
    // alone would leave it black; the 31st paint no longer shows it.
    for (int paint = 1; paint <= 30; ++paint)
        ASSERT_EQ (snapshot (*meter).getPixelAt (10, 110), meter->getSegmentColour (4)) << "paint " << paint;

    EXPECT_EQ (snapshot (*meter).getPixelAt (10, 110), black);
    // After the marker goes, the live level still lights segment 0 at row 190.
    EXPECT_EQ (snapshot (*meter).getPixelAt (10, 190), meter->getSegmentColour (0));
}

TEST (OrbVuMeter2, ARisingLevelRestartsTheHoldAndFillingFromTheTopHasNoMarker)
{
    auto meter = makeSegmentMeter();
    meter->setHoldPeak (true);
    meter->setHoldTime (1);
    meter->setLevel (0.35f);

    // Twenty paints age the 0.35 peak two thirds of the way through its 30-paint hold.
    for (int paint = 0; paint < 20; ++paint)
        snapshot (*meter);

    // Raising the level to 0.75 replaces the old peak and starts a fresh hold, so segment 6 stays
    // marked for 30 more paints, longer than the 10 left on the old one.
    meter->setLevel (0.75f);
    snapshot (*meter);
    meter->setLevel (0.0f);

    for (int paint = 0; paint < 30; ++paint)
        ASSERT_EQ (snapshot (*meter).getPixelAt (10, segmentMiddle (6)), meter->getSegmentColour (6)) << paint;

    // A reversed meter fills from the top, and after 0.75 then 0 nothing is marked at any segment,
    // so no held peak is drawn in this direction.
    auto reversed = makeSegmentMeter();
    reversed->setHoldPeak (true);
    reversed->setReversed (true);
    reversed->setLevel (0.75f);
    snapshot (*reversed);
    reversed->setLevel (0.0f);
    const auto image = snapshot (*reversed);

    for (int i = 0; i < 10; ++i)
        EXPECT_EQ (image.getPixelAt (10, segmentMiddle (i, true)), black) << i;
}

TEST (OrbVuMeter2, WithoutSegmentsOnlyTheBackgroundAndFrameShow)
{
    auto meter = makeSegmentMeter();
    // With no segments, neither the level nor the held peak is drawn, but the background and frame
    // still are.
    meter->setSegments (0, 0, 0);
    meter->setHoldPeak (true);
    meter->setLevel (0.8f);
    const auto image = snapshot (*meter);

    EXPECT_EQ (image.getPixelAt (10, 100), black);
    // The frame is the black background two sevenths towards white: 255 * 2/7 truncates to 72,
    // 0x48.
    EXPECT_EQ (image.getPixelAt (0, 100), juce::Colour (0xff484848));
}

// OrbVuMeter3 -----------------------------------------------------------------------------

const juce::Colour barBackground (0xff555555);

// Linear scale, the given orientation and size, and gradients only when asked for. The size is set
// last because the zone picture is rendered on resize, as ZoneSettingsShowFromTheNextResize shows.
std::unique_ptr<OrbVuMeter3> makeBarMeter (int orientation, int width, int height, bool gradients = false)
{
    auto meter = std::make_unique<OrbVuMeter3>();
    meter->setOrientation (orientation);
    meter->setDrawGradients (gradients);
    meter->setLinearScale (true);
    meter->setSize (width, height);
    return meter;
}

TEST (OrbVuMeter3, ZonesFollowTheDecibelScale)
{
    // -64..6 dB over 140 pixels: red above 0 dB ends at y 12, yellow above -12 dB at y 36.
    auto meter = makeBarMeter (OrbVuMeter3::up, 20, 140);
    meter->setLevel (1.0f);
    const auto image = snapshot (*meter);

    // 70 dB over 140 pixels is 2 pixels per dB, so 0 dB lies 6 dB below the top at y 12 and -12 dB
    // lies 18 dB below it at y 36; rows 11/12 and 35/36 straddle the zone edges.
    EXPECT_EQ (image.getPixelAt (10, 1), juce::Colour (0xffff0000));
    EXPECT_EQ (image.getPixelAt (10, 11), juce::Colour (0xffff0000));
    EXPECT_EQ (image.getPixelAt (10, 12), juce::Colour (0xffffff00));
    EXPECT_EQ (image.getPixelAt (10, 35), juce::Colour (0xffffff00));
    EXPECT_EQ (image.getPixelAt (10, 36), juce::Colour (0xff008000));
    EXPECT_EQ (image.getPixelAt (10, 138), juce::Colour (0xff008000));

    // The frame: 0x55 two sevenths towards white.
    EXPECT_EQ (image.getPixelAt (0, 70), juce::Colour (0xff858585));
    EXPECT_EQ (image.getPixelAt (10, 139), juce::Colour (0xff858585));

    // Without the outline, the green zone reaches the left edge.
    meter->setDrawOutline (false);
    EXPECT_EQ (snapshot (*meter).getPixelAt (0, 70), juce::Colour (0xff008000));
}

TEST (OrbVuMeter3, GrowsInItsOrientation)
{
    struct Case
    {
        int orientation;
        int width, height;
        juce::Point<int> lit, unlit, redAtFullScale;
    };

    // For each orientation the bar grows from its stated end: at half level the point near that
    // end is green and the one past the middle is background, and at full level the far end
    // reaches red.
    const Case cases[] = {
        { OrbVuMeter3::up, 20, 140, { 10, 130 }, { 10, 60 }, { 10, 5 } },
        { OrbVuMeter3::down, 20, 140, { 10, 10 }, { 10, 80 }, { 10, 134 } },
        { OrbVuMeter3::right, 140, 20, { 10, 10 }, { 80, 10 }, { 134, 10 } },
        { OrbVuMeter3::left, 140, 20, { 130, 10 }, { 60, 10 }, { 5, 10 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.orientation);
        auto meter = makeBarMeter (c.orientation, c.width, c.height);

        meter->setLevel (0.5f);
        auto image = snapshot (*meter);
        EXPECT_EQ (image.getPixelAt (c.lit.x, c.lit.y), juce::Colour (0xff008000));
        EXPECT_EQ (image.getPixelAt (c.unlit.x, c.unlit.y), barBackground);

        meter->setLevel (1.0f);
        image = snapshot (*meter);
        EXPECT_EQ (image.getPixelAt (c.redAtFullScale.x, c.redAtFullScale.y), juce::Colour (0xffff0000));
    }

    // Orientation 7 is none of the four, and even at full level with hold peak on, nothing is
    // drawn at the sample point.
    auto unknown = makeBarMeter (7, 20, 140);
    unknown->setHoldPeak (true);
    unknown->setLevel (1.0f);
    EXPECT_EQ (snapshot (*unknown).getPixelAt (10, 100).getAlpha(), 0);
}

TEST (OrbVuMeter3, GradientsRunFromEachZonesColourTowardsTheNextOne)
{
    auto meter = makeBarMeter (OrbVuMeter3::up, 20, 140, true);
    meter->setLevel (1.0f);
    const auto image = snapshot (*meter);

    EXPECT_TRUE (coloursNear (image.getPixelAt (1, 1), juce::Colour (0xffff0000), 12));
    EXPECT_TRUE (coloursNear (image.getPixelAt (1, 37), juce::Colour (0xff008000), 12));

    // Near the top of the green zone the colour is plain green, while at (18, 138) it has moved
    // 35% towards yellow, and it must differ from plain green, so a flat fill fails.
    const auto greenEnd = juce::Colour (0xff008000).interpolatedWith (juce::Colour (0xffffff00), 0.35f);
    EXPECT_TRUE (coloursNear (image.getPixelAt (18, 138), greenEnd, 12));
    EXPECT_FALSE (coloursNear (image.getPixelAt (18, 138), juce::Colour (0xff008000), 12));
}

TEST (OrbVuMeter3, ThePeakMarkerTakesItsColourFromTheBarAndAgesByPaints)
{
    auto meter = makeBarMeter (OrbVuMeter3::up, 20, 140);
    meter->setHoldPeak (true);
    meter->setHoldTime (1);

    // 0.9 puts the marker at 140 - 126 + 1 = 15, in the yellow zone, two rows high.
    meter->setLevel (0.9f);
    snapshot (*meter);
    meter->setLevel (0.1f);

    // For 30 paints, marker rows 15 and 16 keep the yellow zone colour while row 18 shows
    // background, since the live level 0.1 lights only the bottom 14 rows.
    for (int paint = 1; paint <= 30; ++paint)
    {
        const auto image = snapshot (*meter);
        ASSERT_EQ (image.getPixelAt (10, 15), juce::Colour (0xffffff00)) << paint;
        ASSERT_EQ (image.getPixelAt (10, 16), juce::Colour (0xffffff00)) << paint;
        ASSERT_EQ (image.getPixelAt (10, 18), barBackground) << paint;
    }

    // The 31st paint clears the marker.
    EXPECT_EQ (snapshot (*meter).getPixelAt (10, 15), barBackground);
}

TEST (OrbVuMeter3, ZoneSettingsShowFromTheNextResize)
{
    auto meter = makeBarMeter (OrbVuMeter3::up, 20, 140);
    meter->setLevel (1.0f);
    meter->setColours (juce::Colours::blue, juce::Colours::blue, juce::Colours::blue, juce::Colours::white);

    auto image = snapshot (*meter);
    EXPECT_EQ (image.getPixelAt (10, 5), juce::Colour (0xffff0000));

    // Any change of size, even one pixel of height, renders the bar again with the new colours.
    meter->setSize (20, 141);
    image = snapshot (*meter);
    EXPECT_EQ (image.getPixelAt (10, 5), juce::Colours::blue);
}

TEST (OrbVuMeter3, DegenerateScalesAndSizesDrawNoBar)
{
    auto flat = makeBarMeter (OrbVuMeter3::up, 20, 140);
    // Leaving linear scale makes the empty -10..-10 range apply, which maps every level to 0.
    flat->setLinearScale (false);
    flat->setRange (-10.0f, -10.0f);
    flat->setSize (20, 100); // renders the picture with the empty range
    flat->setHoldPeak (true);
    flat->setLevel (0.7f);
    EXPECT_EQ (flat->getLevel(), 0.0f);
    EXPECT_EQ (snapshot (*flat).getPixelAt (10, 50), barBackground);

    OrbVuMeter3 empty;
    empty.setSize (0, 0);
    empty.setLevel (0.5f);
    // A zero-sized meter has no bar picture, and painting it onto a transparent canvas leaves the
    // canvas transparent.
    EXPECT_FALSE (empty.getBarImage().isValid());

    juce::Image canvas (juce::Image::ARGB, 8, 8, true);
    juce::Graphics g (canvas);
    empty.paint (g);
    EXPECT_EQ (canvas.getPixelAt (4, 4).getAlpha(), 0);
}

// NeedleVuMeter and ImgAnimation ----------------------------------------------------------

TEST (NeedleVuMeter, TheValuePicksTheNeedleFrameAndOutsideTheScaleThereIsNone)
{
    struct Case
    {
        float value;
        int frame; // -1: no needle
    };

    // The frame is the value times 10, truncated: 0.55 gives 5, 0.99 gives 9, and -0.05 gives 0
    // because -0.5 truncates towards zero; an index outside 0..10, as from 1.5, -0.5, 1e30 or NaN,
    // draws no needle.
    const Case cases[] = {
        { 0.0f, 0 },    { 1.0f, 10 },   { 0.55f, 5 },  { 0.99f, 9 }, { 1.5f, -1 }, { -0.5f, -1 },
        { -0.05f, 0 }, // truncated towards zero
        { 1.0e30f, -1 }, { std::numeric_limits<float>::quiet_NaN(), -1 },
    };

    // Needle frames of 20 by 10 over a larger grey face.
    NeedleVuMeter meter (TestPictures::makeSolid (40, 30, juce::Colours::grey), TestPictures::makeCodedStrip (11, 20, 10), 11);
    meter.setSize (40, 30);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.value);
        meter.setValue (c.value);
        const auto image = snapshot (meter);

        EXPECT_EQ (TestPictures::frameIndexOf (image.getPixelAt (10, 5)), c.frame);
        EXPECT_EQ (image.getPixelAt (30, 20), juce::Colours::grey);

        if (c.frame < 0)
        {
            EXPECT_EQ (image.getPixelAt (10, 5), juce::Colours::grey);
        }
    }
}

TEST (ImgAnimation, TheValuePicksAFrameWithinTheStrip)
{
    // Ten frames are indexed by the value times 9, truncated and clamped: 0.5 gives 4.5 and frame
    // 4, 0.12 gives 1.08 and frame 1, 1.5 clamps to 9 and -1 to 0.
    const std::pair<float, int> cases[] = { { 1.5f, 9 }, { -1.0f, 0 }, { 0.5f, 4 }, { 1.0f, 9 }, { 0.12f, 1 } };

    ImgAnimation animation (TestPictures::makeCodedStrip (10, 16, 16), 10);
    animation.setSize (16, 16);

    for (const auto& [value, frame] : cases)
    {
        animation.setValue (value);
        // getValue returns the value as set, even when the frame was clamped.
        EXPECT_EQ (animation.getValue(), value);
        EXPECT_EQ (TestPictures::frameIndexOf (snapshot (animation).getPixelAt (8, 8)), frame) << value;
    }
}

TEST (ImgAnimation, WithoutAUsableStripItIsBlack)
{
    // An empty image and a frame count of 0 both leave the animation black instead of drawing a
    // frame.
    ImgAnimation noPicture (juce::Image(), 10);
    ImgAnimation noFrames (TestPictures::makeCodedStrip (4, 16, 16), 0);

    for (auto* animation : { &noPicture, &noFrames })
    {
        animation->setSize (16, 16);
        animation->setValue (0.5f);
        EXPECT_EQ (snapshot (*animation).getPixelAt (8, 8), black);
    }
}

// OrbRealisticLED -------------------------------------------------------------------------

TEST (OrbRealisticLED, BrightnessIsLimitedToFourTenthsUpToOne)
{
    // Brightness is clamped to 0.4..1, and NaN falls back to 0.4.
    const std::pair<float, float> cases[] = {
        { 0.1f, 0.4f }, { 2.0f, 1.0f }, { 0.7f, 0.7f }, { 0.4f, 0.4f }, { -3.0f, 0.4f },
        { std::numeric_limits<float>::quiet_NaN(), 0.4f },
    };

    for (const auto& [input, brightness] : cases)
    {
        OrbRealisticLED led;
        led.setBrightness (input);
        EXPECT_EQ (led.getBrightness(), brightness) << input;
    }
}

TEST (OrbRealisticLED, BodyRimLightSpotAndGlow)
{
    struct Case
    {
        juce::uint32 ledColour;
        float brightness;
        juce::uint32 body, rim, spot;
    };

    // rim: each channel times 0.5263158; spot: three sevenths towards white.
    const Case cases[] = {
        { 0xffff0000, 1.0f, 0xffff0000, 0xff860000, 0xffff6d6d },
        { 0xffff0000, 0.4f, 0xff660000, 0xff350000, 0xffa76d6d },
        { 0xff00ff00, 0.5f, 0xff008000, 0xff004300, 0xff6db66d },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String::toHexString ((juce::int64) c.ledColour) + " at " + juce::String (c.brightness));
        OrbRealisticLED led;
        led.setSize (100, 100);
        led.setLedColour (juce::Colour (c.ledColour));
        led.setBrightness (c.brightness);
        const auto image = snapshot (led);

        // Body: the circle (20, 20, 60, 60); spot: the circle (33, 33, 24, 24).
        EXPECT_TRUE (coloursNear (image.getPixelAt (62, 62), juce::Colour (c.body), 1));
        EXPECT_TRUE (coloursNear (image.getPixelAt (50, 20), juce::Colour (c.rim), 1));
        EXPECT_TRUE (coloursNear (image.getPixelAt (79, 50), juce::Colour (c.rim), 1));
        EXPECT_TRUE (coloursNear (image.getPixelAt (45, 45), juce::Colour (c.spot), 3));

        // Six pixels above the body the halo is faint but there.
        const auto glow = image.getPixelAt (50, 14);
        EXPECT_GT (glow.getAlpha(), 10);
        // The glow keeps the body's hue, and the corner is fainter than the point next to the
        // body, so the halo fades outwards.
        EXPECT_EQ (glow.withAlpha (1.0f).getHue(), juce::Colour (c.body).getHue());
        EXPECT_LT (image.getPixelAt (1, 1).getAlpha(), glow.getAlpha());
    }
}

TEST (OrbRealisticLED, TheGlowReachesFurtherWhenBrighter)
{
    const auto glowAt = [] (float brightness)
    {
        OrbRealisticLED led;
        led.setSize (100, 100);
        led.setBrightness (brightness);
        // Ten pixels above the body, where the alpha grows with brightness.
        return snapshot (led).getPixelAt (50, 10).getAlpha();
    };

    EXPECT_GT (glowAt (1.0f), glowAt (0.4f));
}

TEST (OrbRealisticLED, TinyLedsDrawWithoutAGlow)
{
    OrbRealisticLED led;
    led.setSize (6, 6);
    led.setBrightness (1.0f);
    // At 6 by 6 the LED still paints its centre.
    EXPECT_GT (snapshot (led).getPixelAt (3, 3).getAlpha(), 0);
}
} // namespace
