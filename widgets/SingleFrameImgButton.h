#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// One picture scaled to the component's bounds that reports a click with any mouse button.
class SingleFrameImgButton : public juce::Component
{
public:
    SingleFrameImgButton (juce::Image image, float opacity);

    std::function<void (const juce::MouseEvent&)> onMouseClick;

    void paint (juce::Graphics& g) override;
    void mouseUp (const juce::MouseEvent& e) override;

private:
    juce::Image image;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SingleFrameImgButton)
};
