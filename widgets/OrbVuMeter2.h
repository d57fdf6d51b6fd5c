#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A segmented level meter: by default 7 green, 2 yellow and 1 red segment from the bottom,
// the segment above the lit ones shown partly lit, with an optional peak marker that ages
// by paints, optional fill from the top and optional elliptical segments.
class OrbVuMeter2 : public juce::Component
{
public:
    OrbVuMeter2();

    // Rebuilds the segment colours; no repaint.
    void setSegments (int green, int yellow, int red);
    void setBackgroundColour (juce::Colour colour);
    void setLinearScale (bool linear);
    void setRange (float dbMin, float dbMax);
    void setReversed (bool fillFromTop);
    void setHoldPeak (bool hold);
    void setRoundedStyle (bool rounded);
    // The marker stays timeUnit paints per step, for 1 to 10 steps.
    void setHoldTime (int steps);

    // An amplitude (or a 0..1 level with the linear scale); repaints.
    void setLevel (float input);

    float getLevel() const noexcept { return level; }
    int getHoldTime() const noexcept { return holdTime; }
    int getNumSegments() const noexcept { return segmentColours.size(); }
    juce::Colour getSegmentColour (int index) const noexcept;

    void paint (juce::Graphics& g) override;

private:
    void drawSegment (juce::Graphics& g, float y, float segmentHeight, juce::Colour colour) const;

    int timeUnit = 30;
    bool roundedStyle = false;
    juce::Array<juce::Colour> segmentColours;
    bool linearScale = false;
    bool reversed = false;
    bool holdPeak = false;
    float peakLevel = 0.0f;
    float peakY = -1.0f;
    float level = 0.0f;
    float dbMin = -60.0f, dbMax = 0.0f;
    juce::Colour backgroundColour { 0xff000000 };
    juce::Colour peakColour { 0x00000000 };
    int holdCounter = 0;
    int holdTime = 30;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrbVuMeter2)
};
