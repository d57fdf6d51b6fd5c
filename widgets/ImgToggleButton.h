#pragma once

#include "FilmStrip.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// A latching or momentary button drawn from a film strip: with two frames off and on, with
// three or more off, pressed and (last frame) on. It handles the mouse itself: a drag beyond
// its own size cancels the press, a right click calls onPopupMenu and a press held 1000 ms
// calls onLongPress instead of clicking.
class ImgToggleButton : public juce::ToggleButton,
                        private juce::Timer
{
public:
    ImgToggleButton (juce::Image strip, int frames, bool latch, bool reversed);

    std::function<void()> onPopupMenu;
    std::function<void()> onLongPress;
    std::function<void (const juce::MouseEvent&)> onMouseClick;

    // The frame drawn last.
    int getCurrentFrame() const noexcept { return currentFrame; }
    bool isPressed() const noexcept { return pressed; }

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

private:
    void timerCallback() override;

    bool latch;
    bool pressed = false;
    bool reversed;
    FilmStrip strip;
    int currentFrame = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImgToggleButton)
};
