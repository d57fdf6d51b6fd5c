#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A two-position switch, 80 pixels wide or as wide as the component: the left half shows
// the on text and the right half the off text, and a thumb covers the half that is not
// current. A click slides the thumb over in five 33 ms steps; a state set from outside
// jumps there. Two painting versions and three corner styles.
class OrbRockerSwitch : public juce::ToggleButton,
                        public juce::Timer
{
public:
    enum Style
    {
        normal = 0,
        rounded = 1,
        oval = 2
    };

    explicit OrbRockerSwitch (const juce::String& name);

    // No repaint.
    void setLabels (juce::String offText, juce::String onText);
    // Repaints.
    void setColours (juce::Colour background, juce::Colour switchColour, juce::Colour text, juce::Colour on,
                     juce::Colour outline);
    // 0 normal, 1 rounded, 2 oval; any other value keeps the corners. Repaints.
    void setStyle (int style);
    // Repaints.
    void setFullSize (bool shouldUseFullWidth);
    // 1 selects the first painting version, any other value the second. No repaint.
    void setVersion (int version);

    // The body: its width (80, or the component's width when full size) by the height, with
    // the corner radius.
    juce::Path getShadowPath() const;

    float getProgress() const noexcept { return progress; }
    float getTarget() const noexcept { return target; }
    float getCornerSize() const noexcept { return cornerSize; }
    // 1 with the thumb over the right half (on), 0 over the left half (off).
    float getThumbPosition() const noexcept;

    void mouseUp (const juce::MouseEvent& e) override;
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void buttonStateChanged() override;
    void timerCallback() override;

private:
    void paintVersion1 (juce::Graphics& g);
    void paintVersion2 (juce::Graphics& g);
    void followToggleState();
    int getBodyWidth() const noexcept;

    juce::String offText;
    juce::String onText;
    juce::Colour backgroundColour { 0x00000000 };
    juce::Colour outlineColour { 0x00000000 };
    juce::Colour switchColour { 0xffa0a0a0 };
    juce::Colour textColour { 0xff000000 };
    juce::Colour onColour { 0xffa0a0a0 };
    float cornerSize = 0.0f;
    bool fullSize = false;
    void (OrbRockerSwitch::*painter) (juce::Graphics&) = &OrbRockerSwitch::paintVersion1;
    float progress = 0.0f;
    float step = 2.0f / 9.0f;
    float target = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrbRockerSwitch)
};
