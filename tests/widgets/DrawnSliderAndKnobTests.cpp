/*
 * Tests for two custom-drawn JUCE controls, OrbCustomSlider and OrbCustomKnob. Drawing is checked
 * by rendering a control with snapshot and reading single pixels, using coloursNear where
 * anti-aliasing blends edges. Mouse handling is checked by passing synthetic events from
 * mouseEvent straight to the control's handlers. Each test builds its own controls, so only the
 * constant colours below are shared.
 */
#include "OrbCustomKnob.h"
#include "OrbCustomSlider.h"
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using WidgetTest::coloursNear;
using WidgetTest::mouseEvent;
using WidgetTest::snapshot;

// Modifier flag for the synthetic presses and drags, so they count as left-button gestures.
constexpr auto left = juce::ModifierKeys::leftButtonModifier;
constexpr float pi = juce::MathConstants<float>::pi;

// OrbCustomSlider -------------------------------------------------------------------------

const juce::Colour defaultSliderColour (0xffa0a0a0);
// The default track is the default slider colour with each channel quartered: 0xa0 is 160, and 160
// / 4 = 40, which is 0x28.
const juce::Colour defaultTrackColour (0xff282828);

TEST (OrbCustomSlider, TheTrackIsTheSliderColourHalvedTwice)
{
    struct Case
    {
        juce::uint32 slider, track;
    };

    // Each channel, alpha aside, is divided by four with integer truncation: 0xff gives 0x3f, 0x07
    // gives 0x01 and 0x03 gives 0x00. The alpha of 0x80 is kept unchanged.
    const Case cases[] = { { 0xffa0a0a0, 0xff282828 }, { 0xff80c0ff, 0xff20303f }, { 0x80030507, 0x80000101 } };

    for (const auto& c : cases)
    {
        OrbCustomSlider slider (200, 20, false);
        slider.setSliderColour (juce::Colour (c.slider));
        EXPECT_EQ (slider.getTrackColour().getARGB(), c.track);
    }
}

TEST (OrbCustomSlider, TheThumbRunsTwoPixelsInsideTheTrackAtBothEnds)
{
    struct Case
    {
        double value;
        float thumbLeft; // the thumb is 15 wide on a 200 by 20 slider
    };

    // The thumb's left edge is 2.5 + value * 180, so a 15-wide thumb stops 2.5 from each end of
    // 200. At 1.0 that is 182.5, leaving 200 - 182.5 - 15 = 2.5 on the right.
    const Case cases[] = { { 0.0, 2.5f }, { 1.0, 182.5f }, { 0.5, 92.5f }, { 0.25, 47.5f } };

    OrbCustomSlider slider (200, 20, false);
    slider.setRange (0.0, 1.0, 0.0);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.value);
        slider.setValue (c.value, juce::dontSendNotification);
        const auto image = snapshot (slider);
        // With thumbLeft 2.5 the thumb covers 2.5 to 17.5. Pixels 2 and 17 are only half covered,
        // so the fully covered pixels run from 3 to 16.
        const auto firstFull = (int) c.thumbLeft + 1;
        const auto lastFull = (int) (c.thumbLeft + 15.0f) - 1;

        EXPECT_EQ (image.getPixelAt (firstFull - 2, 10), defaultTrackColour);
        EXPECT_EQ (image.getPixelAt (firstFull, 10), defaultSliderColour);
        EXPECT_EQ (image.getPixelAt (lastFull, 10), defaultSliderColour);
        EXPECT_EQ (image.getPixelAt (lastFull + 2, 10), defaultTrackColour);
        // Half-covered edge pixels.
        EXPECT_TRUE (coloursNear (image.getPixelAt (firstFull - 1, 10),
                                  defaultTrackColour.interpolatedWith (defaultSliderColour, 0.5f), 3));
    }
}

TEST (OrbCustomSlider, TheOutlineIsTheSliderColourAroundTheTrack)
{
    OrbCustomSlider slider (200, 20, false);
    slider.setRange (0.0, 1.0, 0.0);
    // Value 0 keeps the thumb at the left end, so the middle pixel shows bare track.
    slider.setValue (0.0, juce::dontSendNotification);
    slider.setSliderColour (juce::Colour (0xff80c0ff));

    const auto image = snapshot (slider);
    const juce::Colour outline (0xff80c0ff);
    EXPECT_TRUE (coloursNear (image.getPixelAt (0, 10), outline));
    EXPECT_TRUE (coloursNear (image.getPixelAt (199, 10), outline));
    EXPECT_TRUE (coloursNear (image.getPixelAt (100, 0), outline));
    EXPECT_TRUE (coloursNear (image.getPixelAt (100, 19), outline));
    // This is the track derived from 0xff80c0ff in the first slider test.
    EXPECT_EQ (image.getPixelAt (100, 10), juce::Colour (0xff20303f));
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0) << "the corners are rounded";
}

TEST (OrbCustomSlider, NoThumbWhenFourPixelsHighOrLessAndNoNanWithAnEmptyRange)
{
    OrbCustomSlider low (100, 4, false);
    low.setRange (0.0, 1.0, 0.0);
    low.setValue (0.5, juce::dontSendNotification);
    auto image = snapshot (low);

    // The sampled box leaves a margin at each end for the outline and rounded corners. No thumb
    // colour may appear anywhere inside it.
    for (int x = 10; x < 90; ++x)
        for (int y = 1; y < 3; ++y)
            ASSERT_EQ (image.getPixelAt (x, y), defaultTrackColour) << x << ", " << y;

    OrbCustomSlider empty (200, 20, false);
    // A range with zero width would divide by zero when the value is turned into a proportion. The
    // checks below expect the thumb drawn at its start position, 2.5 to 17.5, with the track
    // visible in the middle.
    empty.setRange (3.0, 3.0, 0.0);
    image = snapshot (empty);
    EXPECT_EQ (image.getPixelAt (5, 10), defaultSliderColour);
    EXPECT_EQ (image.getPixelAt (100, 10), defaultTrackColour);
}

TEST (OrbCustomSlider, DragsMoveRelativeToThePressAndTheWheelDoesNothing)
{
    OrbCustomSlider slider (200, 20, false);
    slider.setRange (0.0, 1.0, 0.0);
    slider.setValue (0.0, juce::dontSendNotification);

    // A press far from the thumb does not jump it; JUCE's 250 pixels drag the whole range.
    const juce::Point<float> press (150.0f, 10.0f);
    slider.mouseDown (mouseEvent (slider, press, press, left));
    EXPECT_EQ (slider.getValue(), 0.0);
    // Moving 50 pixels right from the press adds 50 / 250 = 0.2 of the range.
    slider.mouseDrag (mouseEvent (slider, press + juce::Point<float> (50.0f, 0.0f), press, left));
    EXPECT_NEAR (slider.getValue(), 0.2, 1.0e-9);
    slider.mouseUp (mouseEvent (slider, press + juce::Point<float> (50.0f, 0.0f), press, left));

    juce::MouseWheelDetails wheel {};
    wheel.deltaY = 1.0f;
    // A wheel event with no modifiers must leave the value where the drag put it.
    slider.mouseWheelMove (mouseEvent (slider, press, press, {}), wheel);
    EXPECT_NEAR (slider.getValue(), 0.2, 1.0e-9);
}

// OrbCustomKnob ---------------------------------------------------------------------------

const juce::Colour bodyColour (0xff404040);
const juce::Colour ringColour (0xff606060);
const juce::Colour notchColour (0xffabab2a);

// The pixel at a distance from the centre, in the direction an angle points (0 straight up,
// turning clockwise).
juce::Colour pixelTowards (const juce::Image& image, juce::Point<float> centre, float angle, float distance)
{
    // Angle 0 gives the offset (0, -1), pointing up because y grows downwards. Angle pi / 2 gives
    // (1, 0), pointing right.
    const auto p = centre + juce::Point<float> (std::sin (angle), -std::cos (angle)) * distance;
    // std::floor picks the pixel that contains the point.
    return image.getPixelAt ((int) std::floor (p.x), (int) std::floor (p.y));
}

TEST (OrbCustomKnob, TheBodyIsTheInscribedCircleLessTheReduction)
{
    OrbCustomKnob knob ("knob", 4.0f, false);
    knob.setSize (60, 40);
    // The inscribed circle of 60 by 40 has diameter 40. Taking the 4 reduction from each side
    // leaves 32, centred at x 30: 14 to 46 across and 4 to 36 down.
    EXPECT_EQ (knob.getShadowPath().getBounds(), juce::Rectangle<float> (14.0f, 4.0f, 32.0f, 32.0f));

    // With odd sizes the centre falls on (30.5, 20.5) and the ring on whole pixels.
    knob.setSize (61, 41);
    knob.setRange (0.0, 1.0, 0.0);
    knob.setValue (0.0, juce::dontSendNotification);
    const auto image = snapshot (knob);

    // The body radius is 41 / 2 - 4 = 16.5, so its right edge is at 30.5 + 16.5 = 47. Pixel 46 is
    // the ring, 48 is outside, and (40, 24) is about 10.8 from the centre.
    EXPECT_EQ (image.getPixelAt (30, 20), bodyColour);
    EXPECT_EQ (image.getPixelAt (40, 24), bodyColour);
    EXPECT_TRUE (coloursNear (image.getPixelAt (46, 20), ringColour, 8)) << "right of the body";
    EXPECT_TRUE (coloursNear (image.getPixelAt (30, 36), ringColour, 8)) << "below the body";
    EXPECT_EQ (image.getPixelAt (48, 20).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (30, 2).getAlpha(), 0);
}

TEST (OrbCustomKnob, TheNotchPointsAtTheValueWithJucesDefaultAngles)
{
    struct Case
    {
        double value;
        float angle; // clockwise from straight up
    };

    // The angle is 1.2 pi + value * 1.6 pi, the span between JUCE's default rotary start and end
    // angles. For example, 0.25 gives 1.2 pi + 0.4 pi = 1.6 pi.
    const Case cases[] = { { 0.0, 1.2f * pi }, { 1.0, 2.8f * pi }, { 0.5, 2.0f * pi }, { 0.25, 1.6f * pi } };

    OrbCustomKnob knob ("knob", 4.0f, false);
    knob.setSize (61, 61);
    knob.setRange (0.0, 1.0, 0.0);
    const juce::Point<float> centre (30.5f, 30.5f);
    // r is the radius the samples below are scaled from.
    const auto r = 26.0f;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.value);
        knob.setValue (c.value, juce::dontSendNotification);
        const auto image = snapshot (knob);

        // The bar runs from the rim inward for 0.3 r.
        EXPECT_TRUE (coloursNear (pixelTowards (image, centre, c.angle, 0.9f * r), notchColour));
        EXPECT_TRUE (coloursNear (pixelTowards (image, centre, c.angle, 0.78f * r), notchColour));
        // At 0.6 r the sample lies inside the body but short of the bar. A quarter turn away at
        // bar depth it also lands on plain body.
        EXPECT_EQ (pixelTowards (image, centre, c.angle, 0.6f * r), bodyColour);
        EXPECT_EQ (pixelTowards (image, centre, c.angle + 0.5f * pi, 0.85f * r), bodyColour);
    }
}

TEST (OrbCustomKnob, AnEmptyRangeRestsTheNotchAtTheStart)
{
    OrbCustomKnob knob ("knob", 4.0f, false);
    knob.setSize (61, 61);
    knob.setRange (2.0, 2.0, 0.0);
    const auto image = snapshot (knob);

    // The start angle is 1.2 pi, as at value 0 in the test above.
    EXPECT_TRUE (coloursNear (pixelTowards (image, { 30.5f, 30.5f }, 1.2f * pi, 0.85f * 26.0f), notchColour));
}

TEST (OrbCustomKnob, ColoursBelongToOneKnobAlone)
{
    OrbCustomKnob changed ("a", 0.0f, false), untouched ("b", 0.0f, false);
    juce::Slider plain;

    for (auto* knob : { &changed, &untouched })
    {
        knob->setSize (61, 61);
        knob->setRange (0.0, 1.0, 0.0);
        knob->setValue (0.5, juce::dontSendNotification);
    }

    // Colours set on one knob must not reach the other knob or a plain juce::Slider.
    changed.setKnobColour (juce::Slider::thumbColourId, juce::Colours::red);
    changed.setKnobColour (juce::Slider::backgroundColourId, juce::Colours::navy);

    // At 0.5 the notch points straight up from the rim at y 0.5.
    EXPECT_EQ (snapshot (changed).getPixelAt (30, 4), juce::Colours::red);
    EXPECT_EQ (snapshot (changed).getPixelAt (30, 40), juce::Colours::navy);
    EXPECT_EQ (snapshot (untouched).getPixelAt (30, 4), notchColour);
    EXPECT_EQ (snapshot (untouched).getPixelAt (30, 40), bodyColour);

    // The knob serves as its own LookAndFeel, which keeps these colours on this knob alone.
    EXPECT_EQ (&changed.getLookAndFeel(), static_cast<juce::LookAndFeel*> (&changed));
    EXPECT_NE (plain.findColour (juce::Slider::thumbColourId), juce::Colours::red);
}

TEST (OrbCustomKnob, TheInnerLabelIsDrawnInsideTheBody)
{
    OrbCustomKnob knob ("knob", 0.0f, false);
    knob.setSize (61, 61);
    knob.setRange (0.0, 1.0, 0.0);
    // At value 0 the notch points down-left at 1.2 pi, with its inner end near (18, 48). This
    // keeps the bright notch below the counted rows, so only the label can raise the count.
    knob.setValue (0.0, juce::dontSendNotification);
    knob.setKnobColour (juce::Slider::textBoxTextColourId, juce::Colours::white);

    const auto brightPixelsInTheMiddle = [&knob]
    {
        const auto image = snapshot (knob);
        int count = 0;

        for (int y = 20; y < 41; ++y)
            for (int x = 15; x < 46; ++x)
                count += image.getPixelAt (x, y).getBrightness() > 0.6f ? 1 : 0;

        return count;
    };

    EXPECT_EQ (brightPixelsInTheMiddle(), 0);
    knob.setInnerLabel ("HI");
    EXPECT_GT (brightPixelsInTheMiddle(), 10);
}

TEST (OrbCustomKnob, AReductionBeyondTheRadiusDrawsNothing)
{
    // A reduction of 40 exceeds the 30 radius of a 60 by 60 knob, which leaves no circle to draw.
    OrbCustomKnob knob ("knob", 40.0f, false);
    knob.setSize (60, 60);
    EXPECT_TRUE (knob.getShadowPath().isEmpty());

    const auto image = snapshot (knob);

    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x)
            ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0);
}

TEST (OrbCustomKnob, TwoHundredFiftySixPixelsTurnTheWholeRange)
{
    OrbCustomKnob knob ("knob", 0.0f, false);
    knob.setSize (60, 60);
    knob.setRange (0.0, 1.0, 0.0);
    knob.setValue (0.5, juce::dontSendNotification);

    const juce::Point<float> press (30.0f, 30.0f);
    knob.mouseDown (mouseEvent (knob, press, press, left));
    // The drag counts 32 pixels right plus 32 pixels up as 64, a quarter of 256. This raises 0.5
    // to 0.75.
    knob.mouseDrag (mouseEvent (knob, press + juce::Point<float> (32.0f, -32.0f), press, left));
    knob.mouseUp (mouseEvent (knob, press + juce::Point<float> (32.0f, -32.0f), press, left));

    EXPECT_NEAR (knob.getValue(), 0.75, 1.0e-9);
}
} // namespace
