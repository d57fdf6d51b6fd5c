#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The slider every own slider and knob derives from. It adds a long press (held 1000 ms
// without a drag) and a right-click function, and in mobile style it decides the axis of a
// drag first, so that a drag across the slider is left to an enclosing scrolling view.
class OrbLongPressSlider : public juce::Slider,
                           private juce::Timer
{
public:
    // dragStyle is the slider style whose axis rule applies: juce::Slider::LinearHorizontal,
    // LinearVertical or RotaryHorizontalVerticalDrag. It steers only the axis decision; the
    // subclasses set the slider style themselves.
    OrbLongPressSlider (int dragStyle, bool mobileStyle);
    ~OrbLongPressSlider() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    // Pixels that a drag must exceed on an axis before the axis is decided (mobile style).
    int dragThreshold = 2;

    std::function<void()> onLongPress;
    std::function<void()> onPopupMenu;

private:
    enum DragAxis
    {
        undecided = 0,
        vertical = 1, // for the rotary rule: moved in any direction
        horizontal = 2
    };

    void timerCallback() override;
    void decideDragAxis (const juce::MouseEvent& e);
    bool dragReachesSlider() const noexcept;

    const int dragStyle;
    const bool mobileStyle;
    int dragAxis = undecided;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrbLongPressSlider)
};
