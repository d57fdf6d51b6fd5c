/*
 * Google Test cases for three drawn JUCE buttons: OrbSquareButton2, OrbSVGButton and
 * OrbRockerSwitch. The tests call each widget's mouse handlers and timer callbacks directly, then
 * read pixels from snapshots of what it paints. Scene structs own a parent component and the
 * widget, give it fixed bounds and count onClick calls, so the pixel coordinates in the assertions
 * are relative to those bounds. Animated widgets are mostly stepped one tick at a time by calling
 * timerCallback. A few tests instead pump the real message loop and check elapsed time. The
 * helpers reduce a picture to its darkest and brightest colours, or to a count of pixels close to
 * a colour.
 */
#include "OrbRockerSwitch.h"
#include "OrbSquareButton2.h"
#include "OrbSVGButton.h"
#include "TestPictures.h"
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using WidgetTest::coloursNear;
using WidgetTest::mouseEvent;
using WidgetTest::snapshot;

// Modifier flags passed to mouseEvent to choose which mouse button a synthetic event carries.
// press, release and click default to the left button.
constexpr auto left = juce::ModifierKeys::leftButtonModifier;
constexpr auto right = juce::ModifierKeys::rightButtonModifier;

// juce::Button keeps its mouse handlers protected; through juce::Component they are public.
juce::Component& asComponent (juce::Component& c) { return c; }

// Sends only a mouse-down. Its down position equals its current position, so it is a press with no
// drag yet.
void press (juce::Component& c, juce::Point<float> at, juce::ModifierKeys button = left)
{
    asComponent (c).mouseDown (mouseEvent (c, at, at, button));
}

// pressedAt is the original mouse-down position, so a release away from it lets the widget measure
// how far the pointer moved since the press.
void release (juce::Component& c, juce::Point<float> at, juce::Point<float> pressedAt, juce::ModifierKeys button = left)
{
    asComponent (c).mouseUp (mouseEvent (c, at, pressedAt, button));
}

// Presses and releases at the centre of the local bounds with no movement between them. For an 80
// by 30 button that point is (40, 15).
void click (juce::Component& c, juce::ModifierKeys button = left)
{
    const auto at = c.getLocalBounds().getCentre().toFloat();
    press (c, at, button);
    release (c, at, at, button);
}

// The darkest and the brightest pixel of an area, for finding drawn text.
std::pair<juce::Colour, juce::Colour> extremesIn (const juce::Image& image, juce::Rectangle<int> area)
{
    // Both extremes start at the area's top-left pixel. For an area with zero width or height the
    // loops never run, so that pixel comes back twice.
    auto darkest = image.getPixelAt (area.getX(), area.getY()), brightest = darkest;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = image.getPixelAt (x, y);
            // Strict comparisons keep the first pixel found, in row order, when two pixels tie on
            // perceived brightness.
            darkest = p.getPerceivedBrightness() < darkest.getPerceivedBrightness() ? p : darkest;
            brightest = p.getPerceivedBrightness() > brightest.getPerceivedBrightness() ? p : brightest;
        }

    return { darkest, brightest };
}

// Counts the pixels in the area that WidgetTest::coloursNear accepts within the tolerance. The
// tests treat a count above zero as proof that text or a picture was drawn.
int countPixels (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance)
{
    int count = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += coloursNear (image.getPixelAt (x, y), colour, tolerance) ? 1 : 0;

    return count;
}

// OrbSquareButton2 ------------------------------------------------------------------------

struct SquareButtonScene
{
    // The button sits at (10, 10) inside a 200 by 100 parent, so the parent can be disabled
    // separately. momentary and noDragConflict go to the OrbSquareButton2 constructor after the
    // text.
    SquareButtonScene (bool momentary, bool noDragConflict)
        : button ("LATCH", momentary, noDragConflict)
    {
        parent.setSize (200, 100);
        button.setBounds (10, 10, 80, 30);
        parent.addAndMakeVisible (button);
        // Counting onClick calls lets a test tell a click that went through from one cancelled by
        // a drag or by a disabled state.
        button.onClick = [this] { ++clicks; };
    }

    juce::Component parent;
    OrbSquareButton2 button;
    int clicks = 0;
};

TEST (OrbSquareButton2, APressDraggedMoreThanFivePixelsIsCancelledWithNoDragConflict)
{
    struct Case
    {
        bool noDragConflict;
        juce::Point<float> drag;
        // This one flag gives three expectations: whether the drag keeps the button armed, whether
        // the release fires onClick, and whether the button ends toggled on.
        bool clicks;
    };

    // Distances are rounded to whole pixels before they are compared.
    const Case cases[] = {
        { true, { 0.0f, 0.0f }, true },   { true, { 5.0f, 0.0f }, true },   { true, { 6.0f, 0.0f }, false },
        { true, { 0.0f, -6.0f }, false }, { true, { -5.0f, 5.0f }, true },  { true, { 5.4f, -5.4f }, true },
        { true, { 5.6f, 0.0f }, false },  { false, { 30.0f, 0.0f }, true }, { false, { 6.0f, 6.0f }, true },
    };

    // The cases expect the five-pixel limit to apply to each axis separately, not to the
    // straight-line distance. (-5, 5) still clicks although its diagonal is about 7.07. (5.4,
    // -5.4) rounds to (5, -5) and also clicks. (5.6, 0) rounds to 6 and is cancelled. With
    // noDragConflict false, even a 30-pixel drag clicks.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.noDragConflict << ": " << c.drag.x << ", " << c.drag.y);
        // Each case gets a fresh latching scene (momentary false), so the toggle state after the
        // release also shows whether the click counted.
        SquareButtonScene scene (false, c.noDragConflict);
        const juce::Point<float> at (40.0f, 15.0f);

        press (scene.button, at);
        EXPECT_TRUE (scene.button.isArmed());
        // mouseDrag is called directly. The event keeps `at` as its down position, so the drag
        // offset is exactly c.drag.
        scene.button.mouseDrag (mouseEvent (scene.button, at + c.drag, at, left));
        EXPECT_EQ (scene.button.isArmed(), c.clicks);
        release (scene.button, at + c.drag, at);

        EXPECT_EQ (scene.clicks, c.clicks ? 1 : 0);
        EXPECT_EQ (scene.button.getToggleState(), c.clicks);
        // Whether the press ended in a click or a cancel, the button must not be left in
        // buttonDown.
        EXPECT_NE (scene.button.getState(), juce::Button::buttonDown) << "the press state outlived the release";
    }
}

TEST (OrbSquareButton2, ADisabledButtonOrOneInADisabledParentDoesNotClick)
{
    // Covers both ways to disable the button: its own flag, or a disabled parent, which JUCE's
    // isEnabled also takes into account.
    for (const auto parentDisabled : { false, true })
    {
        SCOPED_TRACE (parentDisabled);
        SquareButtonScene scene (true, false);

        if (parentDisabled)
            scene.parent.setEnabled (false);
        else
            scene.button.setEnabled (false);

        click (scene.button);
        EXPECT_EQ (scene.clicks, 0);
        EXPECT_FALSE (scene.button.getToggleState());
    }
}

TEST (OrbSquareButton2, AMomentaryButtonTogglesTooAndShowsItsTextsAlternately)
{
    SquareButtonScene scene (true, false);
    scene.button.setTexts ("PLAY", "STOP");
    // A momentary button shows the pointing-hand cursor. The latching button at the end of this
    // test must not.
    EXPECT_EQ (scene.button.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));

    const auto offPicture = snapshot (scene.button);
    click (scene.button);
    EXPECT_EQ (scene.clicks, 1);
    EXPECT_TRUE (scene.button.getToggleState());

    const auto onPicture = snapshot (scene.button);
    // (3, 3) is on the face inside the rounded corner and away from the text. An unchanged pixel
    // there means the face colour did not change with the toggle.
    EXPECT_EQ (onPicture.getPixelAt (3, 3), offPicture.getPixelAt (3, 3)) << "a momentary button has no lit look";
    // Three points across the text area. The check fails only if all three are unchanged, because
    // two different texts can share pixels at some points.
    EXPECT_FALSE (onPicture.getPixelAt (40, 15) == offPicture.getPixelAt (40, 15)
                  && onPicture.getPixelAt (30, 15) == offPicture.getPixelAt (30, 15)
                  && onPicture.getPixelAt (50, 15) == offPicture.getPixelAt (50, 15))
        << "both states show the same text";

    OrbSquareButton2 latching ("x", false, false);
    EXPECT_NE (latching.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
}

TEST (OrbSquareButton2, AnEmptyOnTextShowsTheOffTextInBothStates)
{
    // A momentary button, so toggling does not change the face. Any pixel difference between the
    // two snapshots could only come from the text.
    OrbSquareButton2 button ("x", true, false);
    button.setSize (80, 30);
    button.setTexts ("MUTE", {});

    const auto off = snapshot (button);
    button.setToggleState (true, juce::dontSendNotification);
    const auto on = snapshot (button);

    // Compares every pixel of the 80 by 30 picture. ASSERT stops at the first mismatch instead of
    // reporting thousands.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 80; ++x)
            ASSERT_EQ (on.getPixelAt (x, y), off.getPixelAt (x, y)) << x << ", " << y;
}

TEST (OrbSquareButton2, ALatchingButtonThatIsOnShowsItsHueAtSaturation085AndBrightness075)
{
    // The list includes a grey (0xff606060) and a colour with partial alpha (0x80102030). Each
    // must light up at saturation 0.85 and brightness 0.75 while keeping its own hue.
    const juce::uint32 colours[] = { 0xff3d8fd6, 0xff2e8b57, 0xfff0d050, 0xff102030, 0xffff0000, 0xff606060, 0x80102030 };

    for (const auto argb : colours)
    {
        SCOPED_TRACE (testing::Message() << std::hex << argb);
        const juce::Colour colour (argb);

        OrbSquareButton2 button ("", false, false);
        button.setSize (80, 30);
        button.setColour (juce::TextButton::buttonColourId, colour);

        // When off, the face pixel is the button colour itself within 1 per channel, alpha
        // included.
        EXPECT_TRUE (coloursNear (snapshot (button).getPixelAt (4, 4), colour, 1)) << "off: the colour itself";

        button.setToggleState (true, juce::dontSendNotification);
        const auto lit = snapshot (button).getPixelAt (4, 4);
        EXPECT_EQ (lit.getAlpha(), 0xff) << "any alpha but 0 becomes opaque";
        EXPECT_NEAR (lit.getSaturation(), 0.85f, 0.01f);
        EXPECT_NEAR (lit.getBrightness(), 0.75f, 0.01f);

        // A grey has hue 0: it lights up red.
        EXPECT_NEAR (lit.getHue(), colour.getHue(), 0.01f);
    }

    // A fully transparent colour is the one exception to the rule that a lit face is opaque.
    OrbSquareButton2 invisible ("", false, false);
    invisible.setSize (80, 30);
    invisible.setColour (juce::TextButton::buttonColourId, juce::Colour (0x00ff0000));
    invisible.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (snapshot (invisible).getPixelAt (4, 4).getAlpha(), 0) << "alpha 0 stays 0";
}

TEST (OrbSquareButton2, ADisabledButtonIsGreyWithTheGreysContrastForItsText)
{
    juce::Component parent;
    OrbSquareButton2 button ("SAVE", true, false);
    button.setBounds (0, 0, 80, 30);
    parent.addAndMakeVisible (button);
    button.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff3d8fd6));

    for (const auto parentDisabled : { false, true })
    {
        // Each pass disables exactly one of the two. The first pass disables the button and
        // enables the parent; the second does the reverse.
        button.setEnabled (parentDisabled);
        parent.setEnabled (! parentDisabled);

        const auto image = snapshot (button);
        EXPECT_EQ (image.getPixelAt (4, 4), juce::Colour (0xff808080));
        // Only the darkest pixel of the text area is compared with the grey's full contrast,
        // within 8 per channel.
        EXPECT_TRUE (coloursNear (extremesIn (image, { 10, 4, 60, 22 }).first,
                                  juce::Colour (0xff808080).contrasting (1.0f), 8));
    }
}

TEST (OrbSquareButton2, TheTextIsTheContrastOfTheFaceAtAFontOfAtLeast14)
{
    OrbSquareButton2 button ("GO", true, false);
    button.setSize (80, 30);

    for (const auto argb : { 0xff202020u, 0xfff0f0f0u })
    {
        button.setColour (juce::TextButton::buttonColourId, juce::Colour (argb));
        const auto [darkest, brightest] = extremesIn (snapshot (button), { 10, 4, 60, 22 });
        const auto text = juce::Colour (argb).contrasting (1.0f);
        // Picks the extreme on the same side of 0.5 as the text's perceived brightness. For the
        // dark face 0xff202020 the text is light, so the brightest pixel must match it. For the
        // light face the darkest pixel must match.
        EXPECT_TRUE (coloursNear (text.getPerceivedBrightness() > 0.5f ? brightest : darkest, text, 8));
    }

    // At 30 pixels the font is 18 high: the text reaches well above and below a 14-pixel line.
    const auto image = snapshot (button);
    // Uses the snapshot taken with the last colour from the loop, 0xfff0f0f0. A loose tolerance of
    // 60 lets anti-aliased text edges count when marking a row as holding text.
    int rows = 0;

    for (int y = 0; y < 30; ++y)
        rows += countPixels (image, { 0, y, 80, 1 }, juce::Colour (0xfff0f0f0).contrasting (1.0f), 60) > 0 ? 1 : 0;

    // At least 11 of the 30 rows must hold text pixels.
    EXPECT_GE (rows, 11);
}

TEST (OrbSquareButton2, RoundButtonsAreEllipsesAndTheShadowPathFollowsTheShape)
{
    OrbSquareButton2 button ("", true, false);
    button.setSize (80, 30);
    button.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff3d8fd6));

    auto image = snapshot (button);
    EXPECT_EQ (image.getPixelAt (3, 3), juce::Colour (0xff3d8fd6));
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha() < 0xff, true) << "corners of radius 3";
    // The shadow path is probed just inside the corner arc at (2, 2) and outside it at (0.2, 0.2).
    EXPECT_TRUE (button.getShadowPath().contains (2.0f, 2.0f));
    EXPECT_FALSE (button.getShadowPath().contains (0.2f, 0.2f));

    button.setRound (true);
    image = snapshot (button);
    // setRound makes the face an ellipse that fills 80 by 30. At (3, 3), (37/40)² + (12/15)² ≈ 1.5
    // > 1, so the pixel is outside and transparent. At (40, 1), (14/15)² ≈ 0.87, so that point is
    // inside the shadow path.
    EXPECT_EQ (image.getPixelAt (3, 3).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (40, 15), juce::Colour (0xff3d8fd6));
    EXPECT_EQ (button.getShadowPath().getBounds(), juce::Rectangle<float> (0.0f, 0.0f, 80.0f, 30.0f));
    EXPECT_FALSE (button.getShadowPath().contains (3.0f, 3.0f));
    EXPECT_TRUE (button.getShadowPath().contains (40.0f, 1.0f));
}

TEST (OrbSquareButton2, APictureReplacesTheTextAtItsSizeOrFittedWithItsOpacity)
{
    const juce::Colour face (0xff202020);
    const auto red = TestPictures::makeSolid (10, 10, juce::Colours::red);

    OrbSquareButton2 button ("TEXT", true, false);
    button.setSize (60, 40);
    button.setColour (juce::TextButton::buttonColourId, face);

    // A width and height of 0 ask for the picture to be fitted. The square picture then keeps its
    // shape, so (8, 20) lies left of the fitted square and shows the face.
    button.setImage (red, 1.0f, 0, 0);
    auto image = snapshot (button);
    EXPECT_EQ (image.getPixelAt (12, 20), juce::Colours::red) << "fitted into 60 x 40: 40 x 40 at x 10";
    EXPECT_EQ (image.getPixelAt (8, 20), face);

    // An explicit 20 by 16 size is drawn at that size, centred, at half opacity. (21, 13) and (38,
    // 27) lie just inside its corners; (18, 13) and (21, 10) lie just outside.
    button.setImage (red, 0.5f, 20, 16);
    image = snapshot (button);
    EXPECT_TRUE (coloursNear (image.getPixelAt (21, 13), face.interpolatedWith (juce::Colours::red, 0.5f), 2))
        << "20 x 16 centred: (20, 12) to (40, 28)";
    EXPECT_TRUE (coloursNear (image.getPixelAt (38, 27), face.interpolatedWith (juce::Colours::red, 0.5f), 2));
    EXPECT_EQ (image.getPixelAt (18, 13), face);
    EXPECT_EQ (image.getPixelAt (21, 10), face);
    EXPECT_EQ (countPixels (image, { 0, 0, 60, 40 }, face.contrasting (1.0f), 40), 0) << "text drawn with a picture";

    // Clearing the image makes the button draw its text again.
    button.setImage ({}, 1.0f, 0, 0);
    EXPECT_GT (countPixels (snapshot (button), { 0, 0, 60, 40 }, face.contrasting (1.0f), 40), 0) << "the text is back";
}

// OrbSVGButton ----------------------------------------------------------------------------

// A silhouette that fills its whole box.
const char* const squareSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><rect x="0" y="0" width="24" height="24"/></svg>)";
// Its 40 by 10 box is wider than any button in these tests, so fitting it is limited by width.
const char* const wideSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 40 10"><rect x="0" y="0" width="40" height="10"/></svg>)";

// The colours the SVG button must show before setColours is called: dark for off, light for on.
const juce::Colour defaultOff (0xff404040);
const juce::Colour defaultOn (0xfff0f0f0);

struct SvgButtonScene
{
    // The square silhouette fills the 48 by 48 button at full opacity, so fill's centre pixel (24,
    // 24) is the silhouette's current colour.
    SvgButtonScene (bool latch, float fadeOutMs)
        : button (latch, fadeOutMs)
    {
        parent.setSize (100, 100);
        button.setBounds (0, 0, 48, 48);
        parent.addAndMakeVisible (button);
        button.setSVG (squareSvg, 1.0f);
    }

    juce::Colour fill() { return snapshot (button).getPixelAt (24, 24); }

    juce::Component parent;
    OrbSVGButton button;
};

TEST (OrbSVGButton, AMomentaryPressFlashesAndFadesBackInFortyMillisecondSteps)
{
    struct Case
    {
        float fadeOutMs;
        float step;
        int ticks;
    };

    // The step is 40 divided by fadeOutMs. Fades of 40 ms or less, including zero and negative
    // times, take one full step. At 250 ms the step is 0.16: six steps leave 0.04, so the seventh
    // tick ends the fade. At 400 ms the step is 0.1 and takes ten ticks.
    const Case cases[] = { { 250.0f, 0.16f, 7 }, { 400.0f, 0.1f, 10 }, { 40.0f, 1.0f, 1 }, { 0.0f, 1.0f, 1 }, { -100.0f, 1.0f, 1 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.fadeOutMs);
        SvgButtonScene scene (false, c.fadeOutMs);
        EXPECT_NEAR (scene.button.getFadeStep(), c.step, 1.0e-6f);
        EXPECT_EQ (scene.fill(), defaultOff);

        press (scene.button, { 24.0f, 24.0f });
        EXPECT_EQ (scene.fill(), defaultOn);
        // The press alone switches to the on colour and starts the 40 ms timer.
        EXPECT_TRUE (scene.button.isTimerRunning());
        EXPECT_EQ (scene.button.getTimerInterval(), 40);

        // The ticks are stepped here; the release does not shorten the flash.
        scene.button.stopTimer();
        scene.button.startTimer (40);
        release (scene.button, { 24.0f, 24.0f }, { 24.0f, 24.0f });
        scene.button.stopTimer();

        for (int tick = 1; tick <= c.ticks; ++tick)
        {
            // Each tick restarts the timer before calling timerCallback. The test can then see
            // whether the callback stopped it, which must happen only on the last tick.
            scene.button.startTimer (40);
            scene.button.timerCallback();
            // The expected fade is 1 - tick × step. At 250 ms, tick 3 expects 1 - 3 × 0.16 = 0.52
            // of the way from off to on.
            const auto fade = 1.0f - (float) tick * c.step;

            EXPECT_EQ (scene.button.isTimerRunning(), tick < c.ticks) << "tick " << tick;
            EXPECT_TRUE (coloursNear (scene.fill(), defaultOff.interpolatedWith (defaultOn, fade), 1)) << "tick " << tick;
        }

        EXPECT_EQ (scene.fill(), defaultOff);
    }
}

TEST (OrbSVGButton, TheFlashRunsOnTheMessageLoopForSevenTicksAt250Ms)
{
    SvgButtonScene scene (false, 250.0f);
    const auto start = juce::Time::getMillisecondCounterHiRes();
    press (scene.button, { 24.0f, 24.0f });
    release (scene.button, { 24.0f, 24.0f }, { 24.0f, 24.0f });

    std::vector<float> fades;
    // Runs the message loop while polling the lambda. The lambda records each fade value that
    // differs from the last one it recorded.
    ASSERT_TRUE (WidgetTest::pumpMessagesUntil ([&]
    {
        if (fades.empty() || fades.back() != scene.button.getFade())
            fades.push_back (scene.button.getFade());

        return ! scene.button.isTimerRunning();
    }));

    // JUCE counts a timer's first interval from its timer thread's last wake-up, so the first
    // tick may come up to one interval early; the other six take their 40 ms each.
    EXPECT_GE (juce::Time::getMillisecondCounterHiRes() - start, 6 * 40 - 2.0);
    EXPECT_LE (scene.button.getFade(), 0.0f);
    // At least two distinct fades means the flash was seen at one value and at least one later
    // value.
    EXPECT_GE (fades.size(), 2u) << "no step between flash and end was seen";
    EXPECT_EQ (scene.fill(), defaultOff);
}

TEST (OrbSVGButton, ALatchingButtonShowsItsStateWithoutFlashing)
{
    SvgButtonScene scene (true, 250.0f);
    scene.button.setColours (juce::Colour (0xff102030), juce::Colour (0xffffc83d));
    EXPECT_NE (scene.button.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));

    int mouseDowns = 0;
    // onMouseDown must not fire for a latching button, so mouseDowns stays at 0.
    scene.button.onMouseDown = [&] (const juce::MouseEvent&) { ++mouseDowns; };

    EXPECT_EQ (scene.fill(), juce::Colour (0xff102030));
    press (scene.button, { 24.0f, 24.0f });
    // A latching press starts no fade timer.
    EXPECT_FALSE (scene.button.isTimerRunning());
    EXPECT_EQ (mouseDowns, 0);
    release (scene.button, { 24.0f, 24.0f }, { 24.0f, 24.0f });

    EXPECT_TRUE (scene.button.getToggleState());
    EXPECT_EQ (scene.fill(), juce::Colour (0xffffc83d));
}

TEST (OrbSVGButton, AMomentaryPressCallsOnMouseDownWithTheEvent)
{
    SvgButtonScene scene (false, 250.0f);
    EXPECT_EQ (scene.button.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));

    std::vector<juce::Point<float>> presses;
    scene.button.onMouseDown = [&] (const juce::MouseEvent& e) { presses.push_back (e.position); };
    press (scene.button, { 7.0f, 9.0f });
    // The callback receives the press at its local position, unchanged.
    EXPECT_EQ (presses, (std::vector<juce::Point<float>> { { 7.0f, 9.0f } }));
}

TEST (OrbSVGButton, ADisabledButtonIsGreyAndTheOpacityAppliesToTheFill)
{
    SvgButtonScene scene (true, 250.0f);
    scene.button.setEnabled (false);
    EXPECT_EQ (scene.fill(), juce::Colour (0xff808080));

    scene.button.setEnabled (true);
    // Opacity 0.5 halves the fill's alpha to about 128. With alpha restored, the colour is still
    // defaultOff.
    scene.button.setSVG (squareSvg, 0.5f);
    EXPECT_NEAR (scene.fill().getAlpha(), 128, 2);
    EXPECT_TRUE (coloursNear (scene.fill().withAlpha ((juce::uint8) 0xff), defaultOff, 2));
}

TEST (OrbSVGButton, TheSilhouetteIsFittedCentredOnceAndBadTextKeepsIt)
{
    OrbSVGButton button (true, 250.0f);
    button.setBounds (0, 0, 64, 40);
    button.setSVG (squareSvg, 1.0f);
    // The 24 by 24 box fitted into 64 by 40 becomes 40 by 40, centred with 12 pixels on either
    // side.
    EXPECT_EQ (button.getShadowPath().getBounds(), juce::Rectangle<float> (12.0f, 0.0f, 40.0f, 40.0f));

    button.setSVG (wideSvg, 1.0f);
    // The 40 by 10 box scales by 1.6 to 64 by 16, centred vertically at y 12.
    EXPECT_EQ (button.getShadowPath().getBounds(), juce::Rectangle<float> (0.0f, 12.0f, 64.0f, 16.0f));

    // Empty text, text that is not XML, and XML that is not SVG each leave the previous silhouette
    // in place. The snapshot makes the button paint after each of them.
    for (const auto* bad : { "", "not xml", "<html/>" })
    {
        SCOPED_TRACE (bad);
        button.setSVG (bad, 1.0f);
        EXPECT_EQ (button.getShadowPath().getBounds(), juce::Rectangle<float> (0.0f, 12.0f, 64.0f, 16.0f));
        snapshot (button);
    }

    // Fitted at the time of the call, not again on a resize.
    button.setBounds (0, 0, 32, 32);
    EXPECT_EQ (button.getShadowPath().getBounds(), juce::Rectangle<float> (0.0f, 12.0f, 64.0f, 16.0f));

    // A picture without shapes is a picture: its silhouette is empty.
    button.setSVG ("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\"></svg>", 1.0f);
    EXPECT_TRUE (button.getShadowPath().isEmpty());
    snapshot (button);
}

TEST (OrbSVGButton, TheTextIsTheContrastOfTheColourThatIsNotTheFill)
{
    OrbSVGButton button (true, 250.0f);
    button.setBounds (0, 0, 120, 40);
    button.setSVG (squareSvg, 1.0f);
    button.setColours (juce::Colour (0xff101010), juce::Colour (0xfff0f0f0));
    button.setTexts ("OFF", "ON");

    // Off: the dark fill with the contrast of the light on colour (black): nearly invisible,
    // so the darkest pixel of the text area is black.
    auto [darkest, brightest] = extremesIn (snapshot (button), { 40, 8, 40, 24 });
    EXPECT_TRUE (coloursNear (darkest, juce::Colours::black, 6));

    button.setToggleState (true, juce::dontSendNotification);
    // When on, the fill is light and the text is the contrast of the dark off colour, which is
    // white. So the brightest pixel of the text area is white.
    std::tie (darkest, brightest) = extremesIn (snapshot (button), { 40, 8, 40, 24 });
    EXPECT_TRUE (coloursNear (brightest, juce::Colours::white, 6));

    // With no setTexts call the text area is one plain colour, so its darkest and brightest pixels
    // are equal.
    OrbSVGButton silent (true, 250.0f);
    silent.setBounds (0, 0, 120, 40);
    silent.setSVG (squareSvg, 1.0f);
    std::tie (darkest, brightest) = extremesIn (snapshot (silent), { 40, 8, 40, 24 });
    EXPECT_EQ (darkest, brightest) << "no texts, no text";
}

// OrbRockerSwitch -------------------------------------------------------------------------

const juce::Colour body (0xff101010);
// A separate colour for each part lets pixel reads tell them apart. setColours takes them in the
// order body, thumb, words, lit, frame.
const juce::Colour thumb (0xffa0a0a0);
const juce::Colour lit (0xff20c020);
const juce::Colour words (0xffff0000);
const juce::Colour frame (0xff0000ff);

struct RockerScene
{
    // The version is set before the colours. Width differs from 80 only in the full-size test.
    explicit RockerScene (int version = 1, int width = 80)
        : rocker ("rocker")
    {
        parent.setSize (200, 100);
        rocker.setBounds (0, 0, width, 30);
        parent.addAndMakeVisible (rocker);
        rocker.setVersion (version);
        rocker.setColours (body, thumb, words, lit, frame);
        rocker.onClick = [this] { ++clicks; };
    }

    // Runs the animation to its end, one tick at a time.
    int finishTicks()
    {
        int ticks = 0;

        // The 100-tick cap stops a timer that never ends from hanging the test. The returned count
        // lets tests check the number of ticks, 5 for a full slide.
        while (rocker.isTimerRunning() && ticks < 100)
        {
            rocker.timerCallback();
            ++ticks;
        }

        return ticks;
    }

    juce::Component parent;
    OrbRockerSwitch rocker;
    int clicks = 0;
};

// Where the thumb's left edge lies, found on a row below the texts.
float thumbLeftEdge (OrbRockerSwitch& rocker)
{
    const auto image = snapshot (rocker);

    // Row 27 lies below the texts. Scanning from x 1 skips the outline column. The first pixel
    // that is not the body colour is taken as the thumb's left edge, and -1 means none was found.
    for (int x = 1; x < rocker.getWidth(); ++x)
        if (image.getPixelAt (x, 27) != body)
            return (float) x;

    return -1.0f;
}

TEST (OrbRockerSwitch, StartsOffWithTheDefaultLabelsAndLooks)
{
    OrbRockerSwitch rocker ("Tremolo");
    EXPECT_EQ (rocker.getButtonText(), "Tremolo");
    EXPECT_TRUE (rocker.getClickingTogglesState());
    EXPECT_FALSE (rocker.getToggleState());
    EXPECT_EQ (rocker.getThumbPosition(), 0.0f);
    EXPECT_EQ (rocker.getCornerSize(), 0.0f);

    rocker.setSize (80, 30);
    const auto image = snapshot (rocker);
    // No setColours call was made, so the widget's own default colours are checked here.
    EXPECT_EQ (image.getPixelAt (20, 27), juce::Colour (0xffa0a0a0)) << "the thumb over the left half";
    EXPECT_EQ (image.getPixelAt (60, 27).getAlpha(), 0) << "a transparent body";
    EXPECT_EQ (image.getPixelAt (60, 29), juce::Colour (0xffa0a0a0)) << "the outline in the switch colour";
}

TEST (OrbRockerSwitch, AClickSlidesTheThumbInFiveTicksOfTwoNinths)
{
    RockerScene scene;
    // The click toggles the state and fires onClick at once. The thumb moves only on the 33 ms
    // timer ticks.
    click (scene.rocker);

    EXPECT_TRUE (scene.rocker.getToggleState());
    EXPECT_EQ (scene.clicks, 1);
    EXPECT_TRUE (scene.rocker.isTimerRunning());
    EXPECT_EQ (scene.rocker.getTimerInterval(), 33);
    EXPECT_EQ (scene.rocker.getThumbPosition(), 0.0f);

    scene.rocker.stopTimer();
    scene.rocker.startTimer (33);

    // Each tick adds 2/9, reaching 8/9 after four ticks. The fifth would pass 1, so it ends at 1
    // and stops the timer.
    const float expected[] = { 2.0f / 9.0f, 4.0f / 9.0f, 6.0f / 9.0f, 8.0f / 9.0f, 1.0f };

    for (int tick = 0; tick < 5; ++tick)
    {
        SCOPED_TRACE (tick + 1);
        scene.rocker.timerCallback();
        const auto a = expected[tick];

        EXPECT_NEAR (scene.rocker.getThumbPosition(), a, 1.0e-5f);
        EXPECT_EQ (scene.rocker.isTimerRunning(), tick < 4);

        // The thumb starts at a x 40 and takes the colour a of the way to the on colour.
        EXPECT_NEAR (thumbLeftEdge (scene.rocker), std::ceil (a * 40.0f), 1.0f);
        const auto image = snapshot (scene.rocker);
        // At a = 4/9 the thumb begins near x 17.8. The sampled x is (int) 17.8 + 2 = 19, which
        // lies inside the thumb.
        EXPECT_TRUE (coloursNear (image.getPixelAt ((int) (a * 40.0f) + 2, 27), thumb.interpolatedWith (lit, a), 1));
    }

    // Once on, the right half shows the lit colour and the left half, now without the thumb, shows
    // the body colour.
    EXPECT_EQ (snapshot (scene.rocker).getPixelAt (60, 27), lit);
    EXPECT_EQ (snapshot (scene.rocker).getPixelAt (20, 27), body);
}

TEST (OrbRockerSwitch, OnTheMessageLoopTheThumbArrivesAfterFive33MsTicks)
{
    RockerScene scene;
    const auto start = juce::Time::getMillisecondCounterHiRes();
    click (scene.rocker);

    ASSERT_TRUE (WidgetTest::pumpMessagesUntil ([&] { return ! scene.rocker.isTimerRunning(); }));
    // The first tick may come early (see the flash of OrbSVGButton); four take their 33 ms.
    EXPECT_GE (juce::Time::getMillisecondCounterHiRes() - start, 4 * 33 - 2.0);
    EXPECT_EQ (scene.rocker.getThumbPosition(), 1.0f);
}

TEST (OrbRockerSwitch, ARightClickNeverTogglesIt)
{
    RockerScene scene;
    // A right click must not toggle the switch, fire onClick or start the slide.
    click (scene.rocker, right);
    EXPECT_FALSE (scene.rocker.getToggleState());
    EXPECT_EQ (scene.clicks, 0);
    EXPECT_FALSE (scene.rocker.isTimerRunning());
    EXPECT_EQ (scene.rocker.getThumbPosition(), 0.0f);
}

TEST (OrbRockerSwitch, AStateSetFromOutsideJumpsToItsEnd)
{
    RockerScene scene;

    for (const auto on : { true, false, true })
    {
        // dontSendNotification keeps onClick silent, and the thumb jumps to its end with no timer.
        scene.rocker.setToggleState (on, juce::dontSendNotification);
        EXPECT_FALSE (scene.rocker.isTimerRunning());
        EXPECT_EQ (scene.rocker.getThumbPosition(), on ? 1.0f : 0.0f);
        EXPECT_EQ (snapshot (scene.rocker).getPixelAt (60, 27), on ? lit : body);
    }

    EXPECT_EQ (scene.clicks, 0);
}

TEST (OrbRockerSwitch, AClickedSwitchFollowsAStateSetFromOutsideOnceReleased)
{
    RockerScene scene;
    click (scene.rocker);
    // Five ticks finish the slide, so the thumb is at rest before the state is changed from
    // outside.
    EXPECT_EQ (scene.finishTicks(), 5);
    EXPECT_EQ (scene.rocker.getThumbPosition(), 1.0f);

    // Automation or a program change while the pointer still rests on the switch.
    scene.rocker.setToggleState (false, juce::dontSendNotification);
    EXPECT_EQ (scene.rocker.getThumbPosition(), 0.0f);
    EXPECT_EQ (snapshot (scene.rocker).getPixelAt (60, 27), body);

    scene.rocker.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (scene.rocker.getThumbPosition(), 1.0f);
}

TEST (OrbRockerSwitch, AStateSetFromOutsideDuringTheSlideIsShownWhenTheThumbArrives)
{
    RockerScene scene;
    click (scene.rocker);
    // Two ticks move the thumb to 4/9 before the outside state arrives.
    scene.rocker.timerCallback();
    scene.rocker.timerCallback();

    scene.rocker.setToggleState (false, juce::dontSendNotification);
    EXPECT_NEAR (scene.rocker.getThumbPosition(), 4.0f / 9.0f, 1.0e-5f) << "the slide goes on";

    // Three more ticks finish the slide to the clicked end (6/9, 8/9, 1). Only then does the thumb
    // jump to the outside state, 0.
    EXPECT_EQ (scene.finishTicks(), 3);
    EXPECT_EQ (scene.rocker.getThumbPosition(), 0.0f);
    EXPECT_EQ (snapshot (scene.rocker).getPixelAt (60, 27), body);
}

TEST (OrbRockerSwitch, InAWindowAClickedSwitchStillFollowsTheOutsideState)
{
    RockerScene scene;
    // Puts the scene's parent in a desktop window. The test stops here if none could be opened.
    WidgetTest::DesktopWindow window (scene.parent);
    ASSERT_TRUE (window.isOpen()) << "needs a display";

    window.press ({ 40.0f, 15.0f });
    window.release ({ 40.0f, 15.0f });
    EXPECT_TRUE (scene.rocker.getToggleState());
    EXPECT_EQ (scene.clicks, 1);
    ASSERT_TRUE (WidgetTest::pumpMessagesUntil ([&] { return ! scene.rocker.isTimerRunning(); }));

    scene.rocker.setToggleState (false, juce::dontSendNotification);
    EXPECT_EQ (scene.rocker.getThumbPosition(), 0.0f);

    // After a right click that changes nothing, an outside state change must still move the thumb.
    window.press ({ 40.0f, 15.0f }, right);
    window.release ({ 40.0f, 15.0f });
    EXPECT_FALSE (scene.rocker.getToggleState());
    scene.rocker.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (scene.rocker.getThumbPosition(), 1.0f);
}

TEST (OrbRockerSwitch, StylesSetTheCornerRadiusAndOtherValuesKeepIt)
{
    struct Case
    {
        int style;
        float corner;
    };

    // Order matters. Each value that is not a style (5, -1, 3) follows a valid one (1, 2, 0) and
    // must keep the corner size that style set.
    const Case cases[] = { { 1, 7.0f }, { 5, 7.0f }, { 2, 15.0f }, { -1, 15.0f }, { 0, 0.0f }, { 3, 0.0f } };
    OrbRockerSwitch rocker ("rocker");
    rocker.setSize (80, 30);

    for (const auto& c : cases)
    {
        rocker.setStyle (c.style);
        EXPECT_EQ (rocker.getCornerSize(), c.corner) << c.style;
    }
}

TEST (OrbRockerSwitch, TheBodyIs80WideOrAsWideAsTheComponentWhenFullSize)
{
    struct Case
    {
        bool fullSize;
        int onThumbFrom, bodyRight;
    };

    // When not full size, the body is 80 wide inside the 120-wide component and the on thumb
    // starts at x 40. When full size, the body spans all 120 and the thumb starts at x 60.
    const Case cases[] = { { false, 40, 80 }, { true, 60, 120 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.fullSize);
        RockerScene scene (1, 120);
        scene.rocker.setStyle (OrbRockerSwitch::rounded);
        scene.rocker.setFullSize (c.fullSize);
        scene.rocker.setToggleState (true, juce::dontSendNotification);

        const auto shadow = scene.rocker.getShadowPath();
        EXPECT_EQ (shadow.getBounds(), juce::Rectangle<float> (0.0f, 0.0f, (float) c.bodyRight, 30.0f));
        EXPECT_FALSE (shadow.contains (0.5f, 0.5f)) << "rounded corners";

        const auto image = snapshot (scene.rocker);
        EXPECT_EQ (image.getPixelAt (c.onThumbFrom - 2, 15), body);
        EXPECT_EQ (image.getPixelAt (c.onThumbFrom + 2, 15), lit);
        EXPECT_EQ (image.getPixelAt (c.bodyRight - 8, 15), lit);
        // Three pixels right of the body must be transparent.
        EXPECT_EQ (image.getPixelAt (c.bodyRight + 3, 15).getAlpha(), 0);
    }
}

TEST (OrbRockerSwitch, VersionTwoBlendsTheBodyAndInsetsARoundedThumb)
{
    struct Case
    {
        int style;
        bool on;
    };

    for (const auto& c : { Case { 1, false }, Case { 1, true }, Case { 0, true } })
    {
        SCOPED_TRACE (testing::Message() << "style " << c.style << (c.on ? " on" : " off"));
        RockerScene scene (2);
        scene.rocker.setStyle (c.style);
        scene.rocker.setToggleState (c.on, juce::dontSendNotification);

        const auto image = snapshot (scene.rocker);
        // In version 2 the whole body takes the lit colour when on and the body colour when off.
        // The thumb covers the left half from x 0 when off and the right half from x 40 when on.
        const auto thumbX = c.on ? 40 : 0;
        const auto bodyColour = c.on ? lit : body;

        EXPECT_EQ (image.getPixelAt (c.on ? 20 : 60, 27), bodyColour) << "the body, a of the way to the on colour";

        if (c.style == 0)
        {
            EXPECT_EQ (image.getPixelAt (thumbX + 2, 2), thumb) << "an unrounded thumb fills its half";
        }
        else
        {
            // With rounding, the thumb's edge column and its top row show the body colour. The
            // thumb colour appears only in its middle.
            EXPECT_EQ (image.getPixelAt (thumbX + 2, 15), bodyColour) << "the thumb is inset by 4";
            EXPECT_EQ (image.getPixelAt (thumbX + 20, 15), thumb);
            EXPECT_EQ (image.getPixelAt (thumbX + 20, 2), bodyColour);
        }
    }
}

TEST (OrbRockerSwitch, TheTextOfTheCurrentStateShowsBesideTheThumb)
{
    for (const auto on : { false, true })
    {
        SCOPED_TRACE (on);
        RockerScene scene (2);
        scene.rocker.setLabels ("OFF", "ON");
        scene.rocker.setToggleState (on, juce::dontSendNotification);

        const auto image = snapshot (scene.rocker);
        // Counts word-coloured pixels in each half, kept 2 pixels in from the edges. The words
        // must appear only in the half the thumb does not cover.
        const auto leftWords = countPixels (image, { 2, 2, 36, 26 }, words, 40);
        const auto rightWords = countPixels (image, { 42, 2, 36, 26 }, words, 40);
        EXPECT_EQ (leftWords > 0, on) << "\"ON\" shows in the left half when on";
        EXPECT_EQ (rightWords > 0, ! on) << "\"OFF\" shows in the right half when off";
    }
}

TEST (OrbRockerSwitch, ADisabledSwitchIsDrawnAtHalfOpacity)
{
    for (const auto parentDisabled : { false, true })
    {
        RockerScene scene;
        scene.rocker.setToggleState (true, juce::dontSendNotification);

        if (parentDisabled)
            scene.parent.setEnabled (false);
        else
            scene.rocker.setEnabled (false);

        const auto image = snapshot (scene.rocker);
        // Whether disabled by its own flag or by its parent's, the switch is drawn at about half
        // alpha (128). Once alpha is restored its colours are unchanged.
        EXPECT_NEAR (image.getPixelAt (60, 27).getAlpha(), 128, 2);
        EXPECT_TRUE (coloursNear (image.getPixelAt (60, 27).withAlpha ((juce::uint8) 0xff), lit, 3));
        EXPECT_NEAR (image.getPixelAt (20, 27).getAlpha(), 128, 2);
    }
}
} // namespace
