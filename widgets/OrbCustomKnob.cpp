/*
 * Draws a rotary slider through the knob's own look-and-feel. The knob installs itself as its
 * look-and-feel in the constructor and removes itself in the destructor, so JUCE calls
 * drawRotarySlider here with the knob's bounds and value. The drawn radius and getShadowPath()
 * follow one rule, half the smaller side less the reduction, so a shadow made from the path
 * matches the body.
 */
#include "OrbCustomKnob.h"

#include <cmath>

OrbCustomKnob::OrbCustomKnob (const juce::String&, float reduction, bool mobileStyle)
    : OrbLongPressSlider (juce::Slider::RotaryHorizontalVerticalDrag, mobileStyle),
      radiusReduction (reduction)
{
    setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    setTextBoxStyle (juce::Slider::NoTextBox, true, 1, 1);
    // Dragging 256 pixels moves the value through its whole range.
    setMouseDragSensitivity (256);

    juce::LookAndFeel::setColour (juce::Slider::backgroundColourId, juce::Colour (0xff404040));
    juce::LookAndFeel::setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0xff606060));
    juce::LookAndFeel::setColour (juce::Slider::thumbColourId, juce::Colour (0xffabab2a));

    setLookAndFeel (this);
}

OrbCustomKnob::~OrbCustomKnob()
{
    // The look-and-feel part dies before the slider part.
    setLookAndFeel (nullptr);
}

void OrbCustomKnob::setKnobColour (int colourId, juce::Colour colour)
{
    juce::LookAndFeel::setColour (colourId, colour);
}

void OrbCustomKnob::setInnerLabel (const juce::String& text)
{
    innerLabel = text;
}

juce::Path OrbCustomKnob::getShadowPath() const
{
    // Half sizes are taken in integers. For a 50 by 40 knob with a reduction of 4, the radius is
    // 16 and the ellipse spans (9, 4) to (41, 36). A reduction as large as the half side leaves
    // the path empty.
    const auto radius = (float) juce::jmin (getWidth() / 2, getHeight() / 2) - radiusReduction;

    juce::Path path;

    if (radius > 0.0f)
        path.addEllipse ((float) (getWidth() / 2) - radius, (float) (getHeight() / 2) - radius, 2.0f * radius, 2.0f * radius);

    return path;
}

void OrbCustomKnob::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                      float rotaryStartAngle, float rotaryEndAngle, juce::Slider&)
{
    const auto r = (float) juce::jmin (width / 2, height / 2) - radiusReduction;

    // Written as a negated test, so a NaN radius also draws nothing.
    if (! (r > 0.0f))
        return;

    const auto cx = (float) x + (float) width * 0.5f;
    const auto cy = (float) y + (float) height * 0.5f;
    const juce::Rectangle<float> body (cx - r, cy - r, 2.0f * r, 2.0f * r);

    g.setColour (juce::LookAndFeel::findColour (juce::Slider::backgroundColourId));
    g.fillEllipse (body);

    if (innerLabel.isNotEmpty())
    {
        g.setColour (juce::LookAndFeel::findColour (juce::Slider::textBoxTextColourId));
        g.setFont (12.0f);
        // The label is drawn before the ring and clipped to the body's square, with an ellipsis
        // when it is too long.
        g.drawText (innerLabel, juce::Rectangle<int> ((int) (cx - r), (int) (cy - r), (int) (2.0f * r), (int) (2.0f * r)),
                    juce::Justification::centred, true);
    }

    g.setColour (juce::LookAndFeel::findColour (juce::Slider::textBoxOutlineColourId));
    g.drawEllipse (body, 1.0f);

    // An empty range has no proportion; its notch rests at the start.
    const auto proportion = std::isfinite (sliderPos) ? juce::jlimit (0.0f, 1.0f, sliderPos) : 0.0f;
    const auto angle = rotaryStartAngle + proportion * (rotaryEndAngle - rotaryStartAngle);

    juce::Path notch;
    // The bar is built pointing straight up from the centre, running from the rim inward over 30 %
    // of the radius: r = 20 gives y from -20 to -14. It is then turned by the angle and moved to
    // the centre.
    notch.addRectangle (-1.5f, -r, 3.0f, 0.3f * r);
    notch.applyTransform (juce::AffineTransform::rotation (angle).translated (cx, cy));

    g.setColour (juce::LookAndFeel::findColour (juce::Slider::thumbColourId));
    g.fillPath (notch);
}
