#include "NeedleVuMeter.h"

#include <cmath>

NeedleVuMeter::NeedleVuMeter (juce::Image background, juce::Image needleStrip, int frames)
    : backgroundImage (std::move (background)), strip (std::move (needleStrip), frames)
{
}

void NeedleVuMeter::setValue (float value)
{
    const auto lastFrame = strip.getNumFrames() - 1;
    const auto position = (double) lastFrame * (double) value;

    // Far outside the strip every index draws nothing alike; limiting it first keeps the
    // conversion to int defined.
    currentFrame = std::isnan (position) ? -1 : (int) juce::jlimit (-1.0, (double) lastFrame + 1.0, position);
    repaint();
}

void NeedleVuMeter::paint (juce::Graphics& g)
{
    if (backgroundImage.isValid())
        g.drawImageAt (backgroundImage, 0, 0);

    strip.drawFrameAt (g, currentFrame, 0, 0);
}
