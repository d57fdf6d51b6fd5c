#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// A two-dimensional controller: a handle picture dragged over a background picture. Each
// press, drag step and release moves the handle's top-left corner within its travel and
// reports the pair (x, y), each 0 at the start of the travel and 1 at its end (y grows
// downwards).
//
// The handle's left edge travels from marginX to width - handleWidth / 2 - 2 * marginX, its
// top edge likewise; a pad too small for any travel on an axis keeps that axis's value.
class OrbPadXY : public juce::Component
{
public:
    OrbPadXY (juce::Image background, juce::Image handle, int marginX, int marginY);

    // Called after every mouse update with the new values.
    std::function<void (float x, float y)> onValueChange;

    // Called after the update on mouse-down and mouse-up.
    std::function<void (const juce::MouseEvent&)> onPress;

    // A drag from the press to the release: called before the first update of a press and
    // after the last one of its release, so that every value lies between the two.
    std::function<void()> onDragStart;
    std::function<void()> onDragEnd;

    // Sets the values and moves the handle to match, without reporting. Values outside the
    // range place the handle outside its travel until the next mouse action.
    void setXY (float x, float y);

    // Moves the handle to the mouse (centred on it, kept within the travel) and reports.
    void updateFromMouse (const juce::MouseEvent& e);

    float getValueX() const noexcept { return valueX; }
    float getValueY() const noexcept { return valueY; }
    juce::Point<int> getHandlePosition() const noexcept { return { handleX, handleY }; }

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

private:
    // The length of the handle's travel on each axis; 0 or less when there is none.
    int travelX() const;
    int travelY() const;

    juce::Image background;
    juce::Image handle;
    int handleX = 0, handleY = 0;
    float rangeMin = 0.0f, rangeMax = 1.0f;
    juce::Rectangle<int> handleBounds;
    float valueX = 0.0f, valueY = 0.0f;
    int marginX = 0, marginY = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrbPadXY)
};
