/*
 * Splits one picture into equal frames stacked vertically and draws them. The constructor works
 * out the frame size once. getFrameBounds checks the strip and the index, and both drawing methods
 * go through it, so an unusable strip or a bad index draws nothing.
 */
#include "FilmStrip.h"

FilmStrip::FilmStrip (juce::Image picture, int numFrames)
    : image (std::move (picture)), frames (numFrames)
{
    if (image.isValid() && frames >= 1)
    {
        frameWidth = image.getWidth();
        // For example, 100 rows and 3 frames give frames 33 rows high, so frame 2 starts at y 66
        // and row 99 is left over.
        frameHeight = image.getHeight() / frames;
    }
}

bool FilmStrip::isDrawable() const noexcept
{
    return image.isValid() && frames >= 1 && frameWidth > 0 && frameHeight > 0;
}

juce::Rectangle<int> FilmStrip::getFrameBounds (int frameIndex) const noexcept
{
    // isPositiveAndBelow rejects negative indices and any index equal to or above frames.
    if (! isDrawable() || ! juce::isPositiveAndBelow (frameIndex, frames))
        return {};

    return { 0, frameIndex * frameHeight, frameWidth, frameHeight };
}

void FilmStrip::drawFrameAt (juce::Graphics& g, int frameIndex, int x, int y) const
{
    drawFrameInto (g, frameIndex, { x, y, frameWidth, frameHeight });
}

void FilmStrip::drawFrameInto (juce::Graphics& g, int frameIndex, juce::Rectangle<int> destination) const
{
    const auto source = getFrameBounds (frameIndex);

    if (source.isEmpty() || destination.isEmpty())
        return;

    g.drawImage (image,
                 destination.getX(), destination.getY(), destination.getWidth(), destination.getHeight(),
                 source.getX(), source.getY(), source.getWidth(), source.getHeight());
}
