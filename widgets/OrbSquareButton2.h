#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A flat button drawn in code: a rectangle or ellipse in juce::TextButton::buttonColourId
// with an on text and an off text, or a picture. A latching button that is on shows the
// colour's hue at saturation 0.85 and brightness 0.75. With noDragConflict a press that is
// dragged more than dragThreshold pixels is cancelled, so a scrolling view can take it.
class OrbSquareButton2 : public juce::ToggleButton
{
public:
    OrbSquareButton2 (const juce::String& name, bool momentary, bool noDragConflict);

    // An empty on text shows the off text in both states; repaints.
    void setTexts (juce::String offText, juce::String onText);
    // A width and height above 0 rescale the picture to that size, otherwise it is fitted
    // into the button; an invalid picture removes it. Repaints.
    void setImage (const juce::Image& image, float opacity, int width, int height);
    // No repaint.
    void setRound (bool shouldBeRound);

    // The body's outline, for a drop shadow.
    juce::Path getShadowPath() const;

    bool isArmed() const noexcept { return armed; }
    bool isMomentary() const noexcept { return momentary; }

    int dragThreshold = 5;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    bool momentary;
    juce::Image image;
    juce::Image scaledImage;
    int imageWidth = 0;
    int imageHeight = 0;
    float imageOpacity = 1.0f;
    juce::String onText;
    juce::String offText;
    bool isRound = false;
    bool armed = false;
    bool noDragConflict;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrbSquareButton2)
};
