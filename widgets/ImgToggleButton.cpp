/*
 * Turns mouse presses into clicks, long presses and popup menu requests, and picks the strip frame
 * from the pressed and toggle state. mouseDown starts a press and the long-press timer, and
 * mouseDrag can cancel the press. Whichever of mouseUp and timerCallback runs first clears
 * pressed, and the other then does nothing.
 */
#include "ImgToggleButton.h"

#include <cmath>

namespace
{
constexpr int longPressMilliseconds = 1000;
}

ImgToggleButton::ImgToggleButton (juce::Image stripImage, int frames, bool shouldLatch, bool reversedStrip)
    : juce::ToggleButton (juce::String()),
      latch (shouldLatch),
      reversed (reversedStrip),
      strip (std::move (stripImage), frames)
{
    if (strip.isDrawable())
        setSize (strip.getFrameWidth(), strip.getFrameHeight());
}

void ImgToggleButton::mouseDown (const juce::MouseEvent& e)
{
    pressed = true;

    // A right press is still marked as pressed, so that mouseUp can open the popup, but it shows
    // no pressed frame and starts no timer.
    if (e.mods.isRightButtonDown())
        return;

    // Only a strip with three or more frames has a pressed frame; with two frames, frame 1 is the
    // on frame.
    if (strip.getNumFrames() > 2)
    {
        currentFrame = 1;
        repaint();
    }

    if (onLongPress)
        startTimer (longPressMilliseconds);
}

void ImgToggleButton::mouseDrag (const juce::MouseEvent& e)
{
    // Dragging away cancels the click; the long press keeps counting.
    if (std::abs (e.getDistanceFromDragStartX()) > getWidth()
        || std::abs (e.getDistanceFromDragStartY()) > getHeight())
    {
        pressed = false;
        repaint();
    }
}

void ImgToggleButton::mouseUp (const juce::MouseEvent& e)
{
    if (! pressed)
        return;

    pressed = false;
    stopTimer();

    if (e.mods.isRightButtonDown())
    {
        if (onPopupMenu)
            onPopupMenu();

        return;
    }

    // A click may close whatever owns the button.
    juce::Component::SafePointer<ImgToggleButton> alive (this);

    if (latch)
        setToggleState (! getToggleState(), juce::sendNotification);
    else if (onClick)
        onClick();

    if (alive != nullptr && onMouseClick)
        onMouseClick (e);

    if (alive != nullptr)
        repaint();
}

void ImgToggleButton::timerCallback()
{
    stopTimer();
    pressed = false;
    repaint();

    if (onLongPress)
        onLongPress();
}

void ImgToggleButton::paint (juce::Graphics& g)
{
    auto on = getToggleState();

    if (reversed)
        on = ! on;

    // While pressed, the frame that mouseDown chose stays; otherwise the frame follows the state,
    // with 0 for off and the last frame for on.
    if (! pressed)
        currentFrame = on ? juce::jmax (0, strip.getNumFrames() - 1) : 0;

    strip.drawFrameInto (g, currentFrame, getLocalBounds());
}
