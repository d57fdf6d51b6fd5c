#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// Shows one picture of a horizontal film strip of equally wide pictures. Dragging the strip
// sideways changes the picture (it snaps to the nearest one when let go); a tap within 20
// pixels of the left or right edge steps once, a double tap there jumps to the first or last
// picture; a tap elsewhere reports a click. setValue selects a picture from a value.
// Pictures are reported as a drag reaches them; after a release, the picture the strip comes
// to rest on is reported once when it rests.
class OrbImageSlideSelector : public juce::Viewport,
                              public juce::Timer
{
public:
    // A count below 1 shows the whole strip as one picture.
    OrbImageSlideSelector (const juce::Image& strip, int frameCount);
    ~OrbImageSlideSelector() override;

    // The selected picture changed through the user.
    std::function<void (int index)> onChange;
    // A tap away from the edges, or at an edge with no picture beyond it.
    std::function<void (int index)> onClick;

    // Resizes the selector to one picture. A null picture changes nothing but the count.
    void setImage (const juce::Image& strip, int frameCount);
    // Stored for the owner's mapping of indices to values.
    void setRange (double min, double max);
    void setShowArrows (juce::Colour colour);
    // Glides to the picture for the value without an onChange report. Values outside the
    // range select the first or last picture; an empty range selects the first.
    void setValue (double value);

    int getCurrentIndex() const noexcept { return currentIndex; }
    int getFrameCount() const noexcept { return frameCount; }
    int getFrameWidth() const noexcept { return frameWidth; }
    int getFrameHeight() const noexcept { return frameHeight; }
    double getRangeMin() const noexcept { return rangeMin; }
    double getRangeMax() const noexcept { return rangeMax; }
    // The picture index a value maps to.
    int indexForValue (double value) const noexcept;
    // The glide to a picture is running; a pending one runs the timer.
    bool isSnapping() const noexcept { return snapAnimator.isAnimating(); }
    juce::ImageComponent& getImageComponent() noexcept { return imageComponent; }

    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;
    void visibleAreaChanged (const juce::Rectangle<int>& newVisibleArea) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void timerCallback() override;

private:
    int snapOffset = 0;
    int currentIndex = 0;
    int frameCount = 1;
    int frameWidth = 0;
    int frameHeight = 0;
    bool userMoved = true;
    bool changeAtRest = false; // a picture reached after a release, reported when the strip rests
    bool showArrows = false;
    double rangeMin = 0.0;
    double rangeMax = 1.0;
    juce::Colour arrowColour { 0xffffffff };
    juce::ImageComponent imageComponent;
    juce::ComponentAnimator snapAnimator;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrbImageSlideSelector)
};
