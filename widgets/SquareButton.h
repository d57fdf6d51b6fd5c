#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// A flat text button on a dark face that answers on release only, the dialog's "OK" and
// "Cancel". It takes no keyboard focus, so Return and Escape reach the dialog that owns it.
class SquareButton : public juce::Button
{
public:
    explicit SquareButton (const juce::String& text);

    // Replaces juce::Button's click: a release that was not dragged calls it.
    std::function<void (const juce::MouseEvent&)> onClick;

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void mouseUp (const juce::MouseEvent& e) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SquareButton)
};
