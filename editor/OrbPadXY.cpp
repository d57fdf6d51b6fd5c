/*
 * A two-axis pad: a handle image moves over a background image within margins, and its position
 * maps linearly to a pair of values between rangeMin and rangeMax. setXY places the handle from
 * given values. Presses and drags place it from the mouse and work the values back, reporting them
 * through onValueChange, with onDragStart, onPress and onDragEnd around each gesture. The travel
 * on each axis is worked out from the current size at every call, so it follows resizes.
 */
#include "OrbPadXY.h"

namespace
{
// The handle's position on one axis for a value; at the travel's start when there is none.
int handlePositionFor (float value, float rangeMin, float rangeMax, int margin, int travel)
{
    if (travel <= 0)
        return margin;

    // For margin 10, travel 250 and range 0 to 1, the value 0.5 gives 10 + 125 = 135.
    return (int) ((float) margin + (value - rangeMin) * (float) travel / (rangeMax - rangeMin));
}

// The handle's position on one axis for the mouse: centred on it, kept within the travel.
int handlePositionForMouse (int mouse, int handleSize, int margin, int travel)
{
    const int start = mouse - handleSize / 2;

    // A pointer left of the margin pins the handle at the margin, and the jmin below stops it at
    // the travel's end.
    if (start < margin || travel <= 0)
        return margin;

    return juce::jmin (start, margin + travel);
}
} // namespace

OrbPadXY::OrbPadXY (juce::Image backgroundImage, juce::Image handleImage, int mx, int my)
    : background (std::move (backgroundImage)),
      handle (std::move (handleImage)),
      handleX (mx),
      handleY (my),
      handleBounds (handle.getBounds()),
      marginX (mx),
      marginY (my)
{
}

int OrbPadXY::travelX() const
{
    // For width 300, a handle 40 wide and margin 10, end is 300 - 20 - 20 = 260, giving a travel
    // of 250.
    const int end = getWidth() - handleBounds.getWidth() / 2 - 2 * marginX;
    return end - marginX;
}

int OrbPadXY::travelY() const
{
    const int end = getHeight() - handleBounds.getHeight() / 2 - 2 * marginY;
    return end - marginY;
}

void OrbPadXY::setXY (float x, float y)
{
    valueX = x;
    valueY = y;
    handleX = handlePositionFor (x, rangeMin, rangeMax, marginX, travelX());
    handleY = handlePositionFor (y, rangeMin, rangeMax, marginY, travelY());
    repaint();
}

void OrbPadXY::updateFromMouse (const juce::MouseEvent& e)
{
    const auto mouse = e.getEventRelativeTo (this).getPosition();
    const int tx = travelX();
    const int ty = travelY();

    handleX = handlePositionForMouse (mouse.x, handleBounds.getWidth(), marginX, tx);
    handleY = handlePositionForMouse (mouse.y, handleBounds.getHeight(), marginY, ty);
    repaint();

    // This is the inverse of handlePositionFor: handle 135, margin 10 and travel 250 give 0.5 for
    // range 0 to 1. With no travel the value is left as it was.
    if (tx > 0)
        valueX = (float) (handleX - marginX) * (rangeMax - rangeMin) / (float) tx + rangeMin;

    if (ty > 0)
        valueY = (float) (handleY - marginY) * (rangeMax - rangeMin) / (float) ty + rangeMin;

    // Reported on every press, drag and release, even when the handle did not move.
    if (onValueChange)
        onValueChange (valueX, valueY);
}

void OrbPadXY::paint (juce::Graphics& g)
{
    if (background.isValid())
        g.drawImageAt (background, 0, 0);

    if (handle.isValid())
        g.drawImageAt (handle, handleX, handleY);
}

void OrbPadXY::mouseDown (const juce::MouseEvent& e)
{
    if (onDragStart)
        onDragStart();

    updateFromMouse (e);

    if (onPress)
        onPress (e);
}

void OrbPadXY::mouseDrag (const juce::MouseEvent& e)
{
    updateFromMouse (e);
}

void OrbPadXY::mouseUp (const juce::MouseEvent& e)
{
    updateFromMouse (e);

    if (onPress)
        onPress (e);

    if (onDragEnd)
        onDragEnd();
}
