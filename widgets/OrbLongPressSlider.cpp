/*
 * Adds a long press and a right-click function to juce::Slider and, in mobile style, holds drags
 * back until their axis is known. mouseDown starts a one-second timer when onLongPress is set, and
 * any drag event or the release stops it, so timerCallback fires only for a press held still. In
 * mobile style each drag calls decideDragAxis until dragAxis is settled, and dragReachesSlider
 * then decides whether juce::Slider sees the drag. mouseUp returns drags to the enclosing viewport
 * and resets the axis for the next gesture.
 */
#include "OrbLongPressSlider.h"

#include <cmath>

namespace
{
constexpr int longPressMilliseconds = 1000;
}

OrbLongPressSlider::OrbLongPressSlider (int dragStyleToUse, bool useMobileStyle)
    : dragStyle (dragStyleToUse), mobileStyle (useMobileStyle)
{
}

OrbLongPressSlider::~OrbLongPressSlider() = default;

void OrbLongPressSlider::mouseDown (const juce::MouseEvent& e)
{
    juce::Slider::mouseDown (e);

    // Without a long-press function no timer runs at all.
    if (onLongPress)
        startTimer (longPressMilliseconds);
}

void OrbLongPressSlider::mouseDrag (const juce::MouseEvent& e)
{
    if (mobileStyle && dragAxis == undecided)
        decideDragAxis (e);

    if (! mobileStyle || dragReachesSlider())
        juce::Slider::mouseDrag (e);

    // Any drag event cancels the pending long press, even one the slider never receives.
    stopTimer();
}

void OrbLongPressSlider::mouseUp (const juce::MouseEvent& e)
{
    if (mobileStyle)
    {
        // Clears the flag set in decideDragAxis so the enclosing viewport scrolls again, and makes
        // the next press decide its axis afresh.
        setViewportIgnoreDragFlag (false);
        dragAxis = undecided;
    }

    juce::Slider::mouseUp (e);
    stopTimer();

    // The release event's modifiers still carry the released button, so a right click calls
    // onPopupMenu after the slider has handled the release.
    if (e.mods.isRightButtonDown() && onPopupMenu)
        onPopupMenu();
}

void OrbLongPressSlider::timerCallback()
{
    // Stopped before the call so the function runs once per press.
    stopTimer();

    if (onLongPress)
        onLongPress();
}

void OrbLongPressSlider::decideDragAxis (const juce::MouseEvent& e)
{
    const auto dx = std::abs (e.getDistanceFromDragStartX());
    const auto dy = std::abs (e.getDistanceFromDragStartY());

    // dragAxis stays undecided until a movement exceeds dragThreshold. Only the axis the slider
    // moves along takes the drag from the viewport. With the default threshold of 2, dx 3 and dy 1
    // on a horizontal slider set horizontal and the flag.
    switch (dragStyle)
    {
        case juce::Slider::LinearHorizontal:
            // A vertical start belongs to the scrolling view, even if the drag turns later.
            if (dy > dragThreshold)
            {
                dragAxis = vertical;
            }
            else if (dx > dragThreshold)
            {
                setViewportIgnoreDragFlag (true);
                dragAxis = horizontal;
            }
            break;

        case juce::Slider::LinearVertical:
            if (dx > dragThreshold)
            {
                dragAxis = horizontal;
            }
            else if (dy > dragThreshold)
            {
                setViewportIgnoreDragFlag (true);
                dragAxis = vertical;
            }
            break;

        // A straight-line distance beyond the threshold in any direction takes the drag for the
        // knob. The value vertical only marks the axis as decided.
        case juce::Slider::RotaryHorizontalVerticalDrag:
            if (e.getDistanceFromDragStart() > dragThreshold)
            {
                setViewportIgnoreDragFlag (true);
                dragAxis = vertical;
            }
            break;

        default:
            break;
    }
}

bool OrbLongPressSlider::dragReachesSlider() const noexcept
{
    switch (dragStyle)
    {
        case juce::Slider::LinearHorizontal:              return dragAxis == horizontal;
        case juce::Slider::LinearVertical:                return dragAxis == vertical;
        case juce::Slider::RotaryHorizontalVerticalDrag:  return true; // turns from the first drag event
        // In mobile style, a slider with an unlisted style never receives a drag.
        default:                                          return false;
    }
}
