#pragma once

#include "FilmStrip.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A background picture with a needle drawn from a film strip; both at the top left corner
// in their natural size. A value outside 0..1 picks no frame and the needle disappears.
class NeedleVuMeter : public juce::Component
{
public:
    NeedleVuMeter (juce::Image background, juce::Image needleStrip, int frames);

    void setValue (float value);

    int getCurrentFrame() const noexcept { return currentFrame; }

    void paint (juce::Graphics& g) override;

private:
    juce::Image backgroundImage;
    FilmStrip strip;
    int currentFrame = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NeedleVuMeter)
};
