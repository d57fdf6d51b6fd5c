/*
 * Shows the film strip frame picked by a value: setValue turns the value into a frame index and
 * paint draws that frame.
 */
#include "ImgAnimation.h"

#include <cmath>

ImgAnimation::ImgAnimation (juce::Image stripImage, int frames)
    : strip (std::move (stripImage), frames)
{
}

void ImgAnimation::setValue (float newValue)
{
    value = newValue;

    const auto lastFrame = juce::jmax (0, strip.getNumFrames() - 1);
    const auto position = (double) lastFrame * (double) newValue;
    // For example, 10 frames and a value of 0.5 give 9 * 0.5 = 4.5, which truncates to frame 4.
    // Values outside 0..1 are clamped to the ends, and NaN gives frame 0.
    currentFrame = std::isnan (position) ? 0 : (int) juce::jlimit (0.0, (double) lastFrame, position);

    // A single frame never changes.
    if (strip.getNumFrames() >= 2)
        repaint();
}

void ImgAnimation::paint (juce::Graphics& g)
{
    if (! strip.isDrawable())
    {
        g.fillAll (juce::Colour (0xff000000));
        return;
    }

    strip.drawFrameAt (g, currentFrame, 0, 0);
}
