/*
 * Tests the strip-based controls. ImgRotaryKnob and ImgToggleButton pick frames from coded strips,
 * ImgVerticalSlider draws a thumb picture over a track picture, and SingleFrameImgButton scales
 * one picture. Most tests call the mouse handlers directly with synthesized events, render the
 * component with snapshot, and read the frame index or colour back from pixels. Two tests use a
 * real desktop window, and several pump the message loop for timers and asynchronous
 * notifications. The helpers read a frame index from a render, check that nothing was painted, and
 * make a press-drag-release of a given distance.
 */
#include "ImgRotaryKnob.h"
#include "ImgToggleButton.h"
#include "ImgVerticalSlider.h"
#include "SingleFrameImgButton.h"
#include "TestPictures.h"
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using WidgetTest::coloursNear;
using WidgetTest::mouseEvent;
using WidgetTest::snapshot;

constexpr auto left = juce::ModifierKeys::leftButtonModifier;
constexpr auto right = juce::ModifierKeys::rightButtonModifier;

// Renders the component and reads the frame index from the coded colour at one point.
int frameShownAt (juce::Component& c, int x, int y)
{
    return TestPictures::frameIndexOf (snapshot (c).getPixelAt (x, y));
}

// True only when every pixel of the render is fully transparent.
bool paintsNothing (juce::Component& c)
{
    const auto image = snapshot (c);

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() != 0)
                return false;

    return true;
}

// A drag of the given distance from the middle of a component, pressed and released.
void dragBy (juce::Component& c, juce::Point<float> distance, juce::ModifierKeys button = left)
{
    // Press and drag share the centre as their down position, so the component sees exactly the
    // given distance between press and release.
    const auto start = c.getLocalBounds().getCentre().toFloat();
    c.mouseDown (mouseEvent (c, start, start, button));
    c.mouseDrag (mouseEvent (c, start + distance, start, button));
    c.mouseUp (mouseEvent (c, start + distance, start, button));
}

// ImgRotaryKnob ---------------------------------------------------------------------------

TEST (ImgRotaryKnob, TheValuePicksTheFrameAndReversedStripsCountDown)
{
    struct Case
    {
        int frames;
        bool reversed;
        double value;
        int expectedFrame;
    };

    // The expected frame is value·(frames − 1) truncated, counted from the end when reversed. For
    // example, 0.5 of 63 is 31.5 → 31 and 0.999 of 9 is 8.99 → 8; reversed 0.25 uses 0.75·63 =
    // 47.25 → 47.
    const Case cases[] = {
        { 64, false, 0.0, 0 },   { 64, false, 1.0, 63 },  { 64, false, 0.5, 31 },
        { 64, true, 1.0, 0 },    { 64, true, 0.0, 63 },   { 64, true, 0.25, 47 },
        { 10, false, 0.999, 8 }, { 2, false, 0.99, 0 },   { 1, false, 1.0, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.frames << " frames, reversed " << c.reversed << ", value " << c.value);
        ImgRotaryKnob knob (TestPictures::makeCodedStrip (c.frames, 24, 24), c.frames, c.reversed, false);
        knob.setSize (24, 24);
        knob.setValue (c.value, juce::dontSendNotification);

        EXPECT_EQ (frameShownAt (knob, 12, 12), c.expectedFrame);
        // The reported frame must agree with the one drawn.
        EXPECT_EQ (knob.getCurrentFrame(), c.expectedFrame);
    }
}

TEST (ImgRotaryKnob, DrawsTheFrameUnscaledAtTheTopLeftAndFadesWhenDisabled)
{
    ImgRotaryKnob knob (TestPictures::makeCodedStrip (4, 20, 20, 3), 4, false, false);
    knob.setSize (40, 40);
    knob.setValue (1.0, juce::dontSendNotification);

    auto image = snapshot (knob);
    // Frame 3 is drawn 20×20 at the origin of the 40×40 knob, so column 20 and row 20 must stay
    // clear; row 20 staying clear shows the 3 spare rows under the last frame are not drawn.
    EXPECT_EQ (TestPictures::frameIndexOf (image.getPixelAt (19, 19)), 3);
    EXPECT_EQ (image.getPixelAt (20, 10).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (10, 20).getAlpha(), 0) << "the remainder rows of the strip showed";

    knob.setEnabled (false);
    image = snapshot (knob);
    // A disabled knob draws at about 51 of 255 alpha, one fifth opacity.
    EXPECT_NEAR (image.getPixelAt (10, 10).getAlpha(), 51, 2);
}

TEST (ImgRotaryKnob, UnusableStripsPaintNothing)
{
    // 0 and −1 give no frames, and 500 frames in an 80-row strip leave each frame less than one
    // row tall.
    for (const auto frames : { 0, -1, 500 })
    {
        SCOPED_TRACE (frames);
        ImgRotaryKnob knob (TestPictures::makeCodedStrip (4, 20, 20), frames, false, false);
        knob.setSize (20, 20);
        knob.setValue (0.7, juce::dontSendNotification);
        EXPECT_TRUE (paintsNothing (knob));
    }

    ImgRotaryKnob withoutPicture (juce::Image(), 16, false, false);
    withoutPicture.setSize (20, 20);
    EXPECT_TRUE (paintsNothing (withoutPicture));

    ImgRotaryKnob emptyRange (TestPictures::makeCodedStrip (8, 20, 20), 8, false, false);
    emptyRange.setSize (20, 20);
    emptyRange.setRange (0.5, 0.5, 0.0);
    // An empty range shows frame 0.
    EXPECT_EQ (frameShownAt (emptyRange, 10, 10), 0);
}

TEST (ImgRotaryKnob, DraggingUpRaisesTheValueUnlessReversed)
{
    // 128 pixels turn the knob through its range; 32 pixels up are a quarter.
    for (const auto reversed : { false, true })
    {
        SCOPED_TRACE (reversed);
        ImgRotaryKnob knob (TestPictures::makeCodedStrip (64, 32, 32), 64, reversed, false);
        knob.setSize (32, 32);
        knob.setValue (0.5, juce::dontSendNotification);

        dragBy (knob, { 0.0f, -32.0f });

        // Either way the pictures advance by a quarter turn.
        EXPECT_NEAR (knob.getValue(), reversed ? 0.25 : 0.75, 1.0e-9);
        // The reversed knob falls to 0.25, which it shows as (int)(0.75·63) = 47, the same frame
        // the plain knob reaches at 0.75.
        EXPECT_EQ (frameShownAt (knob, 16, 16), 47);
    }
}

TEST (ImgRotaryKnob, AnEndlessKnobWrapsPastTheEnd)
{
    for (const auto endless : { false, true })
    {
        SCOPED_TRACE (endless);
        ImgRotaryKnob knob (TestPictures::makeCodedStrip (16, 32, 32), 16, false, false);
        knob.setSize (32, 32);
        knob.setEndless (endless);
        knob.setValue (0.9, juce::dontSendNotification);

        dragBy (knob, { 0.0f, -32.0f });

        // From 0.9 a quarter-range drag reaches 1.15. An endless knob wraps to 0.15, while the
        // other stops at 1.0, and stopAtEnd reflects which is which.
        EXPECT_NEAR (knob.getValue(), endless ? 0.15 : 1.0, 1.0e-9);
        EXPECT_EQ (knob.getRotaryParameters().stopAtEnd, ! endless);
    }
}

TEST (ImgStripSliders, TextIsTheSuffixAlone)
{
    ImgRotaryKnob knob (TestPictures::makeCodedStrip (4, 8, 8), 4, false, false);
    ImgVerticalSlider slider (false);

    // Both sliders return the suffix alone for any value, so no number ever appears in their text.
    for (auto* s : { static_cast<juce::Slider*> (&knob), static_cast<juce::Slider*> (&slider) })
    {
        for (const auto value : { 0.0, 0.37, 1.0, -12.5 })
            EXPECT_EQ (s->getTextFromValue (value), juce::String());

        s->setTextValueSuffix (" dB");

        for (const auto value : { 0.0, 0.37, 1.0, -12.5 })
            EXPECT_EQ (s->getTextFromValue (value), juce::String (" dB"));
    }
}

// ImgVerticalSlider -----------------------------------------------------------------------

const juce::Colour trackColour (0xff2040c0);
const juce::Colour thumbColour (0xffe0a020);

// A 40×200 fader with solid pictures, so the thumb and track colours show where each was drawn.
std::unique_ptr<ImgVerticalSlider> makeFader (int thumbHeight = 20)
{
    auto slider = std::make_unique<ImgVerticalSlider> (false);
    slider->setSize (40, 200);
    slider->setBackgroundImage (TestPictures::makeSolid (40, 200, trackColour));
    slider->setThumbImage (TestPictures::makeSolid (40, thumbHeight, thumbColour));
    return slider;
}

TEST (ImgVerticalSlider, TheThumbTravelsFromTheBottomAtTheMinimumToTheTopAtTheMaximum)
{
    struct Case
    {
        double value;
        int thumbTop;
    };

    // travel = 200 - 20; the top edge is (int) (travel - travel * p).
    const Case cases[] = { { 0.0, 180 }, { 1.0, 0 }, { 0.5, 90 }, { 0.25, 135 }, { 0.999, 0 } };

    // With 0.25 the thumb top is 180 − 45 = 135, and 0.999 leaves 0.18, which truncates to 0.
    auto slider = makeFader();
    EXPECT_EQ (slider->getTravel(), 180);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.value);
        slider->setValue (c.value, juce::dontSendNotification);
        const auto image = snapshot (*slider);

        // The thumb's first and last rows must show thumb colour, and the rows just outside it
        // track colour wherever those rows exist.
        EXPECT_EQ (image.getPixelAt (20, c.thumbTop), thumbColour);
        EXPECT_EQ (image.getPixelAt (20, c.thumbTop + 19), thumbColour);

        if (c.thumbTop > 0)
        {
            EXPECT_EQ (image.getPixelAt (20, c.thumbTop - 1), trackColour);
        }

        if (c.thumbTop + 20 < 200)
        {
            EXPECT_EQ (image.getPixelAt (20, c.thumbTop + 20), trackColour);
        }
    }
}

TEST (ImgVerticalSlider, AFullRangeDragMovesThePointerAsFarAsTheThumbTravels)
{
    auto slider = makeFader();
    slider->setValue (0.0, juce::dontSendNotification);

    // The pointer moves as far as the thumb travels: 90 of 180 pixels is half the range. The later
    // 180-pixel drag down from 0.5 would pass the minimum, so it stops at 0.
    dragBy (*slider, { 0.0f, -90.0f });
    EXPECT_NEAR (slider->getValue(), 0.5, 1.0e-9);

    dragBy (*slider, { 0.0f, 180.0f });
    EXPECT_NEAR (slider->getValue(), 0.0, 1.0e-9);
}

TEST (ImgVerticalSlider, AThumbAsTallAsTheSliderStaysAtTheTopAndDragsStayFinite)
{
    for (const auto thumbHeight : { 200, 260 })
    {
        SCOPED_TRACE (thumbHeight);
        auto slider = makeFader (thumbHeight);
        // A thumb as tall as the slider or taller leaves zero travel rather than a negative one.
        EXPECT_EQ (slider->getTravel(), 0);

        slider->setValue (0.3, juce::dontSendNotification);
        dragBy (*slider, { 0.0f, -40.0f });
        // With no travel, the drag must not turn the value infinite or NaN.
        EXPECT_TRUE (std::isfinite (slider->getValue()));

        for (const auto value : { 0.0, 1.0 })
        {
            slider->setValue (value, juce::dontSendNotification);
            // With no travel, every value puts the thumb at the top.
            EXPECT_EQ (snapshot (*slider).getPixelAt (20, 0), thumbColour);
        }
    }
}

TEST (ImgVerticalSlider, InvalidPicturesAreIgnoredAndWithoutAThumbOnlyTheTrackShows)
{
    ImgVerticalSlider slider (false);
    slider.setSize (40, 200);
    slider.setBackgroundImage (TestPictures::makeSolid (40, 200, trackColour));
    slider.setValue (1.0, juce::dontSendNotification);

    // Without a thumb picture only the track is drawn, even at the maximum.
    EXPECT_EQ (snapshot (slider).getPixelAt (20, 5), trackColour);

    slider.setThumbImage (TestPictures::makeSolid (40, 20, thumbColour));
    // Empty pictures are ignored, so the thumb and track set before them stay in use.
    slider.setThumbImage (juce::Image());
    slider.setBackgroundImage (juce::Image());

    const auto image = snapshot (slider);
    EXPECT_EQ (image.getPixelAt (20, 5), thumbColour);
    EXPECT_EQ (image.getPixelAt (20, 100), trackColour);
}

TEST (ImgVerticalSlider, TheThumbShadowIsOpaqueWhateverAlphaItWasGiven)
{
    auto slider = makeFader();
    slider->setBackgroundImage (TestPictures::makeSolid (40, 200, juce::Colours::white));
    slider->setThumbShadow (juce::DropShadow (juce::Colour (0x40000000), 4, { 0, 6 }));
    slider->setValue (0.5, juce::dontSendNotification);

    // The shadow colour comes back fully opaque although an alpha of 0x40 was given.
    EXPECT_EQ (slider->getThumbShadow().colour, juce::Colour (0xff000000));

    // The thumb covers rows 90 to 109; its shadow shows six rows further down.
    const auto image = snapshot (*slider);
    // At 0.5 the thumb top is 90, and the 6-row offset puts shadow below the thumb's last row at
    // 109, so row 112 over the white track must be dark.
    EXPECT_LT (image.getPixelAt (20, 112).getBrightness(), 0.35f);
    EXPECT_EQ (image.getPixelAt (20, 100), thumbColour);
    EXPECT_EQ (image.getPixelAt (20, 130), juce::Colours::white);
}

TEST (ImgVerticalSlider, DoubleClickReturnsToItsValueOnlyWhenEnabled)
{
    auto slider = makeFader();
    int changes = 0;
    slider->onValueChange = [&] { ++changes; };
    slider->setValue (0.8, juce::dontSendNotification);

    const auto middle = slider->getLocalBounds().getCentre().toFloat();
    slider->mouseDoubleClick (mouseEvent (*slider, middle, middle, left));
    // Without a return value set, a double click leaves the value alone.
    EXPECT_EQ (slider->getValue(), 0.8);

    slider->setDoubleClickReturnValue (true, 0.25);
    slider->mouseDoubleClick (mouseEvent (*slider, middle, middle, left));
    EXPECT_EQ (slider->getValue(), 0.25);
    EXPECT_EQ (changes, 0) << "the notification is asynchronous";

    // The single change report arrives only once the message loop runs.
    EXPECT_TRUE (WidgetTest::pumpMessagesUntil ([&] { return changes > 0; }));
    EXPECT_EQ (changes, 1);
}

// ImgToggleButton -------------------------------------------------------------------------

struct ClickCounter : juce::Button::Listener
{
    // Counts buttonClicked calls from the listener list, which are separate from onClick.
    void buttonClicked (juce::Button*) override { ++clicks; }
    int clicks = 0;
};

TEST (ImgToggleButton, SizesItselfToOneFrame)
{
    // The button takes one frame's size, 30×20, without the 2 spare rows.
    ImgToggleButton button (TestPictures::makeCodedStrip (3, 30, 20, 2), 3, true, false);
    EXPECT_EQ (button.getWidth(), 30);
    EXPECT_EQ (button.getHeight(), 20);

    // A count of 0 frames leaves nothing to draw.
    ImgToggleButton unusable (TestPictures::makeCodedStrip (3, 30, 20), 0, true, false);
    unusable.setSize (30, 20);
    EXPECT_TRUE (paintsNothing (unusable));
}

TEST (ImgToggleButton, ShowsThePressedFrameWhileHeldAndTheStateAfterwards)
{
    struct Case
    {
        const char* what;
        int frames;
        bool latch;
        bool reversed;
        int frameBefore, frameHeld, frameAfter;
        bool stateAfter;
    };

    // While held, a button shows frame 1 when there is a pressed frame. After a latching click it
    // shows its last frame for on. A 2-frame strip has no pressed frame, so it shows 0 while held.
    // A reversed strip counts from the other end.
    const Case cases[] = {
        { "momentary, 3 frames", 3, false, false, 0, 1, 0, false },
        { "latching, 3 frames", 3, true, false, 0, 1, 2, true },
        { "latching, 4 frames", 4, true, false, 0, 1, 3, true },
        { "latching, 2 frames", 2, true, false, 0, 0, 1, true },
        { "latching, reversed", 3, true, true, 2, 1, 0, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ImgToggleButton button (TestPictures::makeCodedStrip (c.frames, 16, 16), c.frames, c.latch, c.reversed);
        button.setSize (32, 32); // frames are scaled to the whole button

        ClickCounter listener;
        button.addListener (&listener);
        int onClicks = 0, mouseClicks = 0;
        button.onClick = [&] { ++onClicks; };
        button.onMouseClick = [&] (const juce::MouseEvent&) { ++mouseClicks; };

        EXPECT_EQ (frameShownAt (button, 16, 16), c.frameBefore);

        const juce::Point<float> at (10.0f, 10.0f);
        button.mouseDown (mouseEvent (button, at, at, left));
        EXPECT_EQ (frameShownAt (button, 16, 16), c.frameHeld);

        button.mouseUp (mouseEvent (button, at, at, left));
        EXPECT_EQ (frameShownAt (button, 16, 16), c.frameAfter);
        EXPECT_EQ (button.getToggleState(), c.stateAfter);
        EXPECT_EQ (onClicks, 1);
        EXPECT_EQ (mouseClicks, 1);
        // Listeners hear the click only from a latching button, while onClick and onMouseClick
        // fire either way.
        EXPECT_EQ (listener.clicks, c.latch ? 1 : 0);

        button.removeListener (&listener);
    }
}

TEST (ImgToggleButton, ADragBeyondItsOwnSizeCancelsTheClick)
{
    struct Case
    {
        juce::Point<float> distance;
        bool clicks;
    };

    // The button is 30 by 20; only a distance greater than that cancels.
    const Case cases[] = {
        { { 31.0f, 0.0f }, false }, { { 0.0f, -21.0f }, false }, { { -31.0f, 5.0f }, false },
        { { 30.0f, 20.0f }, true }, { { 4.0f, 3.0f }, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.distance.x << ", " << c.distance.y);
        ImgToggleButton button (TestPictures::makeCodedStrip (3, 30, 20), 3, true, false);
        int clicks = 0;
        button.onClick = [&] { ++clicks; };

        // dragBy starts at the centre (15, 10) and measures the distance from there, so exactly 30
        // by 20 still clicks.
        dragBy (button, c.distance);

        EXPECT_EQ (clicks, c.clicks ? 1 : 0);
        EXPECT_EQ (button.getToggleState(), c.clicks);
        // Cancelled or not, the release leaves the button unpressed.
        EXPECT_FALSE (button.isPressed());
    }
}

TEST (ImgToggleButton, ARightClickCallsThePopupMenuAndNeverToggles)
{
    for (const auto latch : { true, false })
    {
        SCOPED_TRACE (latch);
        ImgToggleButton button (TestPictures::makeCodedStrip (3, 30, 20), 3, latch, false);
        int clicks = 0, popups = 0;
        button.onClick = [&] { ++clicks; };
        button.onPopupMenu = [&] { ++popups; };

        const juce::Point<float> at (5.0f, 5.0f);
        button.mouseDown (mouseEvent (button, at, at, right));
        EXPECT_EQ (frameShownAt (button, 5, 5), 0) << "a right press shows no pressed frame";
        button.mouseUp (mouseEvent (button, at, at, right));

        // The right release calls onPopupMenu once and neither clicks nor toggles, whether
        // latching or not.
        EXPECT_EQ (popups, 1);
        EXPECT_EQ (clicks, 0);
        EXPECT_FALSE (button.getToggleState());
    }
}

TEST (ImgToggleButton, ALongPressReplacesTheClickEvenAfterACancellingDrag)
{
    for (const auto dragAwayFirst : { false, true })
    {
        SCOPED_TRACE (dragAwayFirst);
        ImgToggleButton button (TestPictures::makeCodedStrip (3, 30, 20), 3, true, false);
        int clicks = 0, longPresses = 0;
        button.onClick = [&] { ++clicks; };
        button.onLongPress = [&] { ++longPresses; };

        const juce::Point<float> at (5.0f, 5.0f);
        button.mouseDown (mouseEvent (button, at, at, left));

        if (dragAwayFirst)
            button.mouseDrag (mouseEvent (button, at + juce::Point<float> (100.0f, 0.0f), at, left));

        // The press arms a one-second timer, which a drag away does not stop.
        EXPECT_TRUE (WidgetTest::timerOf (button).isTimerRunning());
        EXPECT_EQ (WidgetTest::timerOf (button).getTimerInterval(), 1000);
        EXPECT_EQ (longPresses, 0);
        // Dragged 100 pixels away, the button shows its resting frame 0 instead of the pressed
        // frame 1.
        EXPECT_EQ (frameShownAt (button, 5, 5), dragAwayFirst ? 0 : 1);

        EXPECT_TRUE (WidgetTest::pumpMessagesUntil ([&] { return longPresses > 0; }));
        EXPECT_EQ (longPresses, 1);
        // Once the long press fires, the pressed frame is dropped.
        EXPECT_EQ (frameShownAt (button, 5, 5), 0);

        button.mouseUp (mouseEvent (button, at, at, left));
        // Even after posted messages are delivered, the release after a long press neither clicks
        // nor toggles.
        WidgetTest::deliverPostedMessages();
        EXPECT_EQ (clicks, 0);
        EXPECT_EQ (longPresses, 1);
        EXPECT_FALSE (button.getToggleState());
    }
}

TEST (ImgToggleButton, AClickThroughTheWindowTogglesALatchingButton)
{
    ImgToggleButton button (TestPictures::makeCodedStrip (3, 30, 20), 3, true, false);
    ClickCounter listener;
    button.addListener (&listener);

    WidgetTest::DesktopWindow window (button);
    ASSERT_TRUE (window.isOpen()) << "needs a display";

    window.press ({ 10.0f, 10.0f });
    // The press arrives through the desktop, and the button shows as pressed until released.
    EXPECT_TRUE (button.isPressed());
    window.release ({ 10.0f, 10.0f });
    EXPECT_TRUE (button.getToggleState());

    window.press ({ 10.0f, 10.0f });
    // A release 2 pixels right of and 1 below the press still counts as a click and toggles the
    // button back off.
    window.release ({ 12.0f, 11.0f });
    EXPECT_FALSE (button.getToggleState());
    EXPECT_EQ (listener.clicks, 2);

    button.removeListener (&listener);
}

// SingleFrameImgButton --------------------------------------------------------------------

TEST (SingleFrameImgButton, ScalesItsPictureToItsBoundsWithItsOpacity)
{
    juce::Image picture (juce::Image::ARGB, 10, 10, true);
    picture.clear ({ 0, 0, 10, 5 }, juce::Colours::red);
    picture.clear ({ 0, 5, 10, 5 }, juce::Colours::blue);

    SingleFrameImgButton button (picture, 0.5f);
    button.setSize (40, 40);

    // The opacity is applied as the component's alpha, within one step of 255.
    EXPECT_NEAR (button.getAlpha(), 0.5f, 1.0f / 255.0f);
    EXPECT_EQ (button.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));

    const auto image = snapshot (button);
    // The 10×10 picture is stretched over 40×40, so its red top half covers rows 0–19 and blue the
    // rest.
    EXPECT_TRUE (coloursNear (image.getPixelAt (20, 4), juce::Colours::red));
    EXPECT_TRUE (coloursNear (image.getPixelAt (38, 36), juce::Colours::blue));

    SingleFrameImgButton empty (juce::Image(), 1.0f);
    empty.setSize (40, 40);
    EXPECT_TRUE (paintsNothing (empty));
}

TEST (SingleFrameImgButton, AnyButtonClicksUnlessTheMouseWasDragged)
{
    SingleFrameImgButton button (TestPictures::makeSolid (8, 8, juce::Colours::green), 1.0f);
    button.setSize (40, 40);
    int clicks = 0;
    button.onMouseClick = [&] (const juce::MouseEvent&) { ++clicks; };

    const juce::Point<float> at (20.0f, 20.0f);
    // Presses and releases at the same point click with either the left or the right button.
    button.mouseUp (mouseEvent (button, at, at, left));
    button.mouseUp (mouseEvent (button, at, at, right));
    EXPECT_EQ (clicks, 2);

    // A release 15 pixels from its press counts as dragged and does not click.
    button.mouseUp (mouseEvent (button, at + juce::Point<float> (15.0f, 0.0f), at, left));
    EXPECT_EQ (clicks, 2);
}
} // namespace
