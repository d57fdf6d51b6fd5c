/*
 * A rotary slider drawn from a film strip. paint works out the frame from the value each time it
 * draws. When the knob is reversed, both the drawn frame and the slider's proportion mapping are
 * flipped, so the picture and the dragging stay in step.
 */
#include "ImgRotaryKnob.h"

#include "SliderProportion.h"

ImgRotaryKnob::ImgRotaryKnob (juce::Image stripImage, int frames, bool reversedStrip, bool mobileStyle)
    : OrbLongPressSlider (juce::Slider::RotaryHorizontalVerticalDrag, mobileStyle),
      strip (std::move (stripImage), frames),
      reversed (reversedStrip)
{
    setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    setRange (0.0, 1.0, 0.0);
    setSliderSnapsToMousePosition (false);
    // The drag needs 128 pixels to cover the whole 0..1 range.
    setMouseDragSensitivity (128);
}

void ImgRotaryKnob::setEndless (bool endless)
{
    auto parameters = getRotaryParameters();
    parameters.stopAtEnd = ! endless;
    setRotaryParameters (parameters);
}

void ImgRotaryKnob::paint (juce::Graphics& g)
{
    if (! isEnabled())
        g.setOpacity (0.2f);

    auto p = proportionWithinRange (*this);

    if (reversed)
        p = 1.0 - p;

    // The cast truncates: p = 0.5 with 31 frames gives 30 * 0.5 = frame 15. jmax keeps the index
    // at 0 or above when the strip has no frames.
    currentFrame = juce::jmax (0, (int) (p * (strip.getNumFrames() - 1)));
    strip.drawFrameAt (g, currentFrame, 0, 0);
}

juce::String ImgRotaryKnob::getTextFromValue (double)
{
    return getTextValueSuffix();
}

// The value is flipped here and in valueToProportionOfLength, so the two stay inverses of each
// other.
double ImgRotaryKnob::proportionOfLengthToValue (double proportion)
{
    return juce::Slider::proportionOfLengthToValue (reversed ? 1.0 - proportion : proportion);
}

double ImgRotaryKnob::valueToProportionOfLength (double value)
{
    const auto proportion = juce::Slider::valueToProportionOfLength (value);
    return reversed ? 1.0 - proportion : proportion;
}
