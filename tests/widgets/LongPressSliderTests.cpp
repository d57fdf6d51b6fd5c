/*
 * Drives the three long-press slider kinds through direct mouseDown, mouseDrag and mouseUp calls,
 * and through a real desktop window inside a drag-scrolling viewport. makeSlider puts every kind
 * on a 0..1 range at 0.5 without notification, so any value other than 0.5 means a gesture moved
 * it. A press arms a one-second timer that calls onLongPress once unless a drag or release comes
 * first, and a right-button release calls onPopupMenu. In mobile style the first move past a small
 * threshold fixes an axis, and only a drag along the slider's own axis moves it and sets the
 * viewport-ignore flag, which the release clears.
 */
#include "ImgVerticalSlider.h"
#include "OrbCustomKnob.h"
#include "OrbCustomSlider.h"
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
using WidgetTest::mouseEvent;

constexpr auto left = juce::ModifierKeys::leftButtonModifier;
constexpr auto right = juce::ModifierKeys::rightButtonModifier;

enum class Kind
{
    horizontal,
    vertical,
    rotary
};

// Gives every kind the same range and starting value so the tests can loop over kinds; the
// horizontal slider takes its size in the constructor, while the other two are sized afterwards.
std::unique_ptr<OrbLongPressSlider> makeSlider (Kind kind, bool mobileStyle)
{
    std::unique_ptr<OrbLongPressSlider> slider;

    switch (kind)
    {
        case Kind::horizontal:
            slider = std::make_unique<OrbCustomSlider> (200, 20, mobileStyle);
            break;
        case Kind::vertical:
            slider = std::make_unique<ImgVerticalSlider> (mobileStyle);
            slider->setSize (20, 200);
            break;
        case Kind::rotary:
            slider = std::make_unique<OrbCustomKnob> ("knob", 0.0f, mobileStyle);
            slider->setSize (60, 60);
            break;
    }

    slider->setRange (0.0, 1.0, 0.0);
    // The 0.5 start, set without notification, is the reference value the tests compare against to
    // decide whether a gesture moved the slider.
    slider->setValue (0.5, juce::dontSendNotification);
    return slider;
}

TEST (OrbLongPressSlider, HoldingStillForASecondCallsTheLongPressOnce)
{
    // Each kind is built with mobileStyle off, so only the press timer is under test here, not the
    // axis decision.
    for (const auto kind : { Kind::horizontal, Kind::vertical, Kind::rotary })
    {
        auto slider = makeSlider (kind, false);
        int longPresses = 0;
        slider->onLongPress = [&] { ++longPresses; };

        // The press point (10, 10) lies inside all three sizes: 200 by 20, 20 by 200 and 60 by 60.
        const juce::Point<float> at (10.0f, 10.0f);
        slider->mouseDown (mouseEvent (*slider, at, at, left));

        // The press arms a one-second timer; a busy machine may deliver it late.
        const auto& timer = WidgetTest::timerOf (*slider);
        EXPECT_TRUE (timer.isTimerRunning());
        EXPECT_EQ (timer.getTimerInterval(), 1000);
        EXPECT_EQ (longPresses, 0);
        // pumpMessagesUntil waits on the real message loop instead of a fixed delay, so a late
        // timer still passes, while one that never fires makes it return false.
        EXPECT_TRUE (WidgetTest::pumpMessagesUntil ([&] { return longPresses > 0; }));

        // Another second would have brought a second one.
        EXPECT_FALSE (timer.isTimerRunning());
        // With the timer stopped after the first call, running every timer due in the next second
        // must leave the count at one; a repeating timer would have raised it to two.
        WidgetTest::runTimersDueWithin (1000);
        EXPECT_EQ (longPresses, 1);

        slider->mouseUp (mouseEvent (*slider, at, at, left));
        EXPECT_EQ (slider->getValue(), 0.5) << "a long press leaves the value alone";
    }
}

TEST (OrbLongPressSlider, TheSlightestDragOrAReleaseCancelsTheLongPress)
{
    // Runs the same press twice, once ended by a release and once by a drag of only 0.4 pixels, to
    // show that either one stops the timer before it fires.
    for (const auto release : { false, true })
    {
        SCOPED_TRACE (release ? "released" : "dragged");
        auto slider = makeSlider (Kind::horizontal, false);
        int longPresses = 0;
        slider->onLongPress = [&] { ++longPresses; };

        const juce::Point<float> at (10.0f, 10.0f);
        slider->mouseDown (mouseEvent (*slider, at, at, left));

        if (release)
            slider->mouseUp (mouseEvent (*slider, at, at, left));
        else
            slider->mouseDrag (mouseEvent (*slider, at + juce::Point<float> (0.0f, 0.4f), at, left));

        // The long press was due a second after the press.
        EXPECT_FALSE (WidgetTest::timerOf (*slider).isTimerRunning());
        // Runs the timers due within the second the long press needed; a count of zero confirms
        // that the cancelled timer does not fire late.
        WidgetTest::runTimersDueWithin (1000);
        EXPECT_EQ (longPresses, 0);
    }
}

TEST (OrbLongPressSlider, ReleasingTheRightButtonCallsThePopupMenu)
{
    auto slider = makeSlider (Kind::rotary, false);
    int popups = 0;
    slider->onPopupMenu = [&] { ++popups; };

    const juce::Point<float> at (30.0f, 30.0f);
    // A left press and release must not count, which ties the popup to the right button and not to
    // any release.
    slider->mouseDown (mouseEvent (*slider, at, at, left));
    slider->mouseUp (mouseEvent (*slider, at, at, left));
    EXPECT_EQ (popups, 0);

    slider->mouseDown (mouseEvent (*slider, at, at, right));
    slider->mouseUp (mouseEvent (*slider, at, at, right));
    EXPECT_EQ (popups, 1);
}

TEST (OrbLongPressSlider, MobileStyleDecidesTheAxisOnceBeforeTheSliderMoves)
{
    struct Case
    {
        const char* what;
        Kind kind;
        bool mobileStyle;
        std::vector<juce::Point<float>> path; // offsets from the press point
        bool moves;
        bool claims;                          // the viewport-ignore flag before the release
    };

    // Offsets of 2 by 2 leave the axis undecided, while 3 pixels along one axis decide it, and the
    // decision then holds: a horizontal slider decided vertically ignores later sideways moves of
    // 60 or 80 pixels. Without mobile style the slider moves but never claims the drag, and a
    // rotary knob moves from its first pixel but claims the drag only once the axis is decided.
    const Case cases[] = {
        { "horizontal, vertical first", Kind::horizontal, true, { { 0, 3 }, { 40, 3 }, { 80, 0 } }, false, false },
        { "horizontal, horizontal first", Kind::horizontal, true, { { 3, 0 }, { 40, 30 } }, true, true },
        { "horizontal, within the threshold", Kind::horizontal, true, { { 2, 2 }, { -2, -2 } }, false, false },
        { "horizontal, undecided then vertical", Kind::horizontal, true, { { 2, 2 }, { 2, 5 }, { 60, 5 } }, false, false },
        { "horizontal, not mobile", Kind::horizontal, false, { { 0, 3 }, { 40, 3 } }, true, false },
        { "vertical, horizontal first", Kind::vertical, true, { { 3, 0 }, { 3, -40 } }, false, false },
        { "vertical, vertical first", Kind::vertical, true, { { 0, -3 }, { 30, -40 } }, true, true },
        { "rotary, before the decision", Kind::rotary, true, { { 1, 0 } }, true, false },
        { "rotary, after the decision", Kind::rotary, true, { { 1, 0 }, { 2, -3 } }, true, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto slider = makeSlider (c.kind, c.mobileStyle);
        // The press starts at the slider's centre, and every drag offset is added to it while the
        // same start is passed as the press position.
        const auto start = slider->getLocalBounds().getCentre().toFloat();

        slider->mouseDown (mouseEvent (*slider, start, start, left));

        for (const auto& offset : c.path)
            slider->mouseDrag (mouseEvent (*slider, start + offset, start, left));

        // Prints the value on failure so that a small unexpected move is visible.
        EXPECT_EQ (slider->getValue() != 0.5, c.moves) << slider->getValue();
        EXPECT_EQ (slider->getViewportIgnoreDragFlag(), c.claims);

        // Releasing at the last drag point must clear the flag in every case, including those that
        // never set it.
        slider->mouseUp (mouseEvent (*slider, start + c.path.back(), start, left));
        EXPECT_FALSE (slider->getViewportIgnoreDragFlag());
    }
}

// A mobile-style slider on a page that scrolls both ways when dragged.
struct ScrollingPage
{
    ScrollingPage()
    {
        // The page is larger than the 300 by 300 viewport, so it can scroll both ways, and viewing
        // it from (100, 100) leaves room to scroll back as well as forward.
        page.setSize (800, 800);
        slider.setRange (0.0, 1.0, 0.0);
        slider.setValue (0.5, juce::dontSendNotification);
        slider.setTopLeftPosition (50, 100);
        page.addAndMakeVisible (slider);

        viewport.setSize (300, 300);
        viewport.setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::all);
        // false leaves the page owned by this struct, which holds it as a member.
        viewport.setViewedComponent (&page, false);
        viewport.setViewPosition (100, 100);
    }

    // The slider's centre in the viewport's coordinates.
    juce::Point<float> sliderCentre() const
    {
        // The slider sits at (50, 100) on the page, so its centre (100, 10) is (150, 110) on the
        // page and, with the view at (100, 100), (50, 10) in the viewport.
        return viewport.getLocalPoint (&slider, slider.getLocalBounds().getCentre()).toFloat();
    }

    juce::Component page;
    // Built with mobile style on, this slider leaves cross-axis drags to the viewport.
    OrbCustomSlider slider { 200, 20, true };
    // Declared last, so it is destroyed first, before the page it views.
    juce::Viewport viewport;
};

TEST (OrbLongPressSlider, AMobileSliderLeavesACrossDragToTheScrollingView)
{
    ScrollingPage view;
    WidgetTest::DesktopWindow window (view.viewport);
    // Mouse input only reaches the viewport's drag scrolling through a real window, so without a
    // display the test stops here.
    ASSERT_TRUE (window.isOpen()) << "needs a display";

    const auto start = view.sliderCentre();
    window.press (start);
    // The first 4-pixel move is vertical, which decides the axis against the horizontal slider
    // before the larger moves.
    window.dragTo (start + juce::Point<float> (0.0f, -4.0f));
    window.dragTo (start + juce::Point<float> (0.0f, -40.0f));
    window.dragTo (start + juce::Point<float> (60.0f, -40.0f));

    EXPECT_EQ (view.slider.getValue(), 0.5);
    EXPECT_NE (view.viewport.getViewPosition(), juce::Point<int> (100, 100)) << "the view did not scroll";

    window.release (start + juce::Point<float> (60.0f, -40.0f));
    // The release must not apply the sideways part of the drag afterwards either.
    EXPECT_EQ (view.slider.getValue(), 0.5);
}

TEST (OrbLongPressSlider, AMobileSliderKeepsADragAlongItsAxisFromTheScrollingView)
{
    ScrollingPage view;
    WidgetTest::DesktopWindow window (view.viewport);
    ASSERT_TRUE (window.isOpen()) << "needs a display";

    const auto start = view.sliderCentre();
    window.press (start);
    // A 4-pixel move along the slider decides the horizontal axis, so the later vertical move of
    // 40 pixels stays with the slider.
    window.dragTo (start + juce::Point<float> (4.0f, 0.0f));
    window.dragTo (start + juce::Point<float> (50.0f, 0.0f));
    window.dragTo (start + juce::Point<float> (50.0f, 40.0f));

    EXPECT_GT (view.slider.getValue(), 0.5);
    EXPECT_EQ (view.viewport.getViewPosition(), juce::Point<int> (100, 100)) << "the view scrolled";
    // The flag stays set for the rest of the press, and only the release clears it.
    EXPECT_TRUE (view.slider.getViewportIgnoreDragFlag());

    window.release (start + juce::Point<float> (50.0f, 40.0f));
    EXPECT_FALSE (view.slider.getViewportIgnoreDragFlag());
}
} // namespace
