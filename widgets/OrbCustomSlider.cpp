/*
 * Paints a horizontal linear slider itself from two settings, a colour and a corner radius. JUCE's
 * slider part keeps the value and handles dragging, which moves the thumb from where it was rather
 * than jumping to the pointer.
 */
#include "OrbCustomSlider.h"

OrbCustomSlider::OrbCustomSlider (int width, int height, bool mobileStyle)
    : OrbLongPressSlider (juce::Slider::LinearHorizontal, mobileStyle)
{
    setSize (width, height);
    setSliderStyle (juce::Slider::LinearHorizontal);
    setSliderSnapsToMousePosition (false);
    setTextBoxStyle (juce::Slider::NoTextBox, false, 1, getHeight());
    setScrollWheelEnabled (false);
}

void OrbCustomSlider::setSliderColour (juce::Colour colour)
{
    sliderColour = colour;
    repaint();
}

void OrbCustomSlider::setCornerSize (float radius)
{
    cornerSize = radius;
}

juce::Colour OrbCustomSlider::getTrackColour() const noexcept
{
    // Halving twice in integers divides each channel by four: the default grey's 160 becomes 40.
    // Alpha is kept.
    const auto quarter = [] (juce::uint8 c) { return (juce::uint8) ((c / 2) / 2); };

    return juce::Colour (quarter (sliderColour.getRed()),
                         quarter (sliderColour.getGreen()),
                         quarter (sliderColour.getBlue()),
                         sliderColour.getAlpha());
}

void OrbCustomSlider::paint (juce::Graphics& g)
{
    // Sizes one pixel short of the bounds, drawn from 0.5, put the one-pixel outline on pixel
    // centres inside the component.
    const auto trackW = (float) juce::jmax (getWidth() - 1, 0);
    const auto trackH = (float) juce::jmax (getHeight() - 1, 0);
    const auto thumbSize = trackH - 4.0f;
    const auto radius = juce::jmax (0.0f, cornerSize);

    g.setColour (getTrackColour());
    g.fillRoundedRectangle (0.5f, 0.5f, trackW, trackH, radius);

    // A slider four pixels high or less has no room for a thumb.
    if (thumbSize > 0.0f)
    {
        const auto minimum = (float) getMinimum();
        const auto span = (float) getMaximum() - minimum;
        // The thumb travels the track less its own size and a 2-pixel margin on each side. At 101
        // by 21, the thumb is 16 and the travel is 80, so the middle value puts it at x = 42.5 and
        // the maximum at 82.5, two pixels short of the track's right edge. An empty or reversed
        // range pins it at the left.
        const auto offset = span > 0.0f ? ((float) getValue() - minimum) * (trackW - thumbSize - 4.0f) / span
                                        : 0.0f;

        g.setColour (sliderColour);
        g.fillRoundedRectangle (offset + 2.5f, 2.5f, thumbSize, thumbSize, juce::jmax (0.0f, cornerSize - 1.0f));
    }

    g.setColour (sliderColour);
    g.drawRoundedRectangle (0.5f, 0.5f, trackW, trackH, radius, 1.0f);
}
