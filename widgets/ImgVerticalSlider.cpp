/*
 * Draws a vertical slider from a background picture with a thumb picture moved over it, with an
 * optional drop shadow under the thumb. setThumbImage works out the thumb's travel from the
 * slider's height at the time of that call, and paint places the thumb and its shadow using that
 * travel.
 */
#include "ImgVerticalSlider.h"

#include "SliderProportion.h"

ImgVerticalSlider::ImgVerticalSlider (bool mobileStyle)
    : OrbLongPressSlider (juce::Slider::LinearVertical, mobileStyle)
{
    setSliderStyle (juce::Slider::LinearVertical);
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    setRange (0.0, 1.0, 0.0);
    setSliderSnapsToMousePosition (false);
}

void ImgVerticalSlider::setThumbImage (const juce::Image& image)
{
    if (image.isValid())
    {
        if (image != thumbImage)
            thumbImage = image;

        // A thumb as tall as the slider cannot move; the drag keeps its last sensitivity
        // rather than dividing by no travel at all.
        travel = juce::jmax (0, getHeight() - thumbImage.getHeight());

        if (travel > 0)
            setMouseDragSensitivity (travel);
    }

    repaint();
}

void ImgVerticalSlider::setBackgroundImage (const juce::Image& image)
{
    if (image.isValid() && image != backgroundImage)
        backgroundImage = image;

    repaint();
}

void ImgVerticalSlider::setThumbShadow (const juce::DropShadow& shadow)
{
    shadowEnabled = true;
    thumbShadow = shadow;
    thumbShadow.colour = thumbShadow.colour.withAlpha ((juce::uint8) 0xff);
    // The base offset is kept apart so that each paint adds the thumb's y to the original offset,
    // not to one already moved.
    shadowBaseOffsetY = shadow.offset.y;
}

void ImgVerticalSlider::paint (juce::Graphics& g)
{
    if (backgroundImage.isValid())
        g.drawImageAt (backgroundImage, 0, 0);

    if (! thumbImage.isValid())
        return;

    const auto p = proportionWithinRange (*this);
    // A proportion of 1 puts the thumb at the top (y = 0) and 0 at the bottom (y = travel). With
    // travel 160, a proportion of 0.25 gives y = 120.
    const auto y = (int) (travel - travel * p);

    // The shadow's blur needs a picture at least three pixels each way.
    if (shadowEnabled && thumbImage.getWidth() > 2 && thumbImage.getHeight() > 2)
    {
        auto shadow = thumbShadow;
        shadow.offset.y = y + shadowBaseOffsetY;
        // The shadow's offset carries the thumb's position, because the shadow is drawn for the
        // image placed at the origin.
        shadow.drawForImage (g, thumbImage);
    }

    g.drawImageAt (thumbImage, 0, y);
}

void ImgVerticalSlider::mouseDoubleClick (const juce::MouseEvent&)
{
    // The returned value is announced asynchronously, after this handler has finished.
    if (isDoubleClickReturnEnabled())
        setValue (getDoubleClickReturnValue(), juce::sendNotificationAsync);
}

juce::String ImgVerticalSlider::getTextFromValue (double)
{
    return getTextValueSuffix();
}
