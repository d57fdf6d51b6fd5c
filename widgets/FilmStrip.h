#pragma once

#include <juce_graphics/juce_graphics.h>

// A picture of equal frames stacked vertically. Frame k is the rectangle
// (0, k * frameHeight, frameWidth, frameHeight), with frameHeight = picture height / frames in
// integer division, so rows that do not fill a whole frame at the bottom are never shown.
// A strip without a valid picture, with fewer than one frame or with frames less than one
// pixel high draws nothing, and neither does a frame index outside 0 .. frames - 1.
class FilmStrip
{
public:
    FilmStrip() = default;
    FilmStrip (juce::Image picture, int numFrames);

    bool isDrawable() const noexcept;

    const juce::Image& getImage() const noexcept { return image; }
    int getNumFrames() const noexcept { return frames; }
    int getFrameWidth() const noexcept { return frameWidth; }
    int getFrameHeight() const noexcept { return frameHeight; }

    // The frame's rectangle within the picture, empty when it would draw nothing.
    juce::Rectangle<int> getFrameBounds (int frameIndex) const noexcept;

    // Draws a frame at (x, y) in its natural size.
    void drawFrameAt (juce::Graphics& g, int frameIndex, int x, int y) const;

    // Draws a frame scaled into the destination rectangle.
    void drawFrameInto (juce::Graphics& g, int frameIndex, juce::Rectangle<int> destination) const;

private:
    juce::Image image;
    int frames = 0;
    int frameWidth = 0;
    int frameHeight = 0;
};
