/*
 * Implements the button. The constructor stores the texts, the latching mode and the drag-cancel
 * choice, and setImage prepares a rescaled picture once. The mouse handlers share an armed flag: a
 * press sets it, a long drag clears it, and a release only lets juce::Button click while it is
 * still set. paintButton fills the body in the colour for the current state, then draws either the
 * text or the picture.
 */
#include "OrbSquareButton2.h"

#include <cmath>

// Both texts start as the button name, so a button that never gets setTexts shows its name in both
// states.
OrbSquareButton2::OrbSquareButton2 (const juce::String& name, bool isMomentary, bool cancelOnDrag)
    : juce::ToggleButton (name),
      momentary (isMomentary),
      onText (name),
      offText (name),
      noDragConflict (cancelOnDrag)
{
    // Only momentary buttons get the pointing-hand cursor.
    if (momentary)
        setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void OrbSquareButton2::setTexts (juce::String newOffText, juce::String newOnText)
{
    offText = newOffText;
    // For example, setTexts ("Mute", "") shows "Mute" whether the button is on or off.
    onText = newOnText.isEmpty() ? newOffText : newOnText;
    repaint();
}

void OrbSquareButton2::setImage (const juce::Image& newImage, float opacity, int width, int height)
{
    image = newImage.isValid() ? newImage : juce::Image();
    imageOpacity = opacity;
    imageWidth = width;
    imageHeight = height;

    // The rescaled copy is made once here rather than in every paint.
    scaledImage = (image.isValid() && imageWidth > 0 && imageHeight > 0)
                      ? image.rescaled (imageWidth, imageHeight)
                      : juce::Image();
    repaint();
}

void OrbSquareButton2::setRound (bool shouldBeRound)
{
    isRound = shouldBeRound;
}

juce::Path OrbSquareButton2::getShadowPath() const
{
    juce::Path path;

    if (isRound)
        path.addEllipse (getLocalBounds().toFloat());
    else
        path.addRoundedRectangle (getLocalBounds().toFloat(), 2.0f);

    return path;
}

void OrbSquareButton2::mouseDown (const juce::MouseEvent& e)
{
    // The flag is set before juce::Button sees the press, so mouseDrag can still cancel it.
    armed = true;
    juce::Button::mouseDown (e);
}

void OrbSquareButton2::mouseDrag (const juce::MouseEvent& e)
{
    // Without noDragConflict a drag never disarms the press, and the release clicks as a plain
    // juce::Button would.
    if (! noDragConflict)
        return;

    // Each axis is tested on its own. With the threshold at 5, a drag of 4 right and 4 down stays
    // armed, but 6 in either direction disarms.
    if (std::abs (e.getDistanceFromDragStartX()) > dragThreshold || std::abs (e.getDistanceFromDragStartY()) > dragThreshold)
    {
        armed = false;
        repaint();
    }
}

void OrbSquareButton2::mouseUp (const juce::MouseEvent& e)
{
    // A disabled or disarmed press skips juce::Button::mouseUp, so there is no click and no
    // toggle.
    if (isEnabled() && armed)
    {
        juce::Button::mouseUp (e);
        return;
    }

    // A cancelled press ends without a click; only juce::Button's press state is reset.
    setState (isMouseOver (true) ? buttonOver : buttonNormal);
}

void OrbSquareButton2::paintButton (juce::Graphics& g, bool, bool)
{
    const auto bounds = getLocalBounds();
    auto c = findColour (juce::TextButton::buttonColourId);

    if (! momentary && getToggleState())
    {
        // The alpha stays 0 for a fully transparent colour and otherwise becomes opaque.
        const auto lit = juce::Colour (c.getHue(), c.getSaturation(), 0.75f, (juce::uint8) (c.getAlpha() == 0 ? 0 : 0xff));
        c = lit.withSaturation (0.85f);
    }

    // The disabled grey replaces the lit colour as well.
    if (! isEnabled())
        c = juce::Colour (0xff808080);

    g.setColour (c);

    if (isRound)
        g.fillEllipse (bounds.toFloat());
    else
        g.fillRoundedRectangle (bounds.toFloat(), 3.0f);

    if (! image.isValid())
    {
        // The text is 60% of the button height but at least 14: a 40-pixel button uses 24 and a
        // 20-pixel one uses 14.
        g.setFont (juce::jmax (0.6f * (float) getHeight(), 14.0f));
        g.setColour (c.contrasting (1.0f));
        g.drawFittedText (getToggleState() ? onText : offText, bounds, juce::Justification::centred, 1, 0.0f);
        return;
    }

    g.setOpacity (imageOpacity);

    // The rescaled copy is centred at its own size. Without one, the original is scaled to fit the
    // bounds with its aspect ratio kept.
    if (scaledImage.isValid())
        g.drawImageWithin (scaledImage, 0, 0, bounds.getWidth(), bounds.getHeight(),
                           juce::RectanglePlacement::centred | juce::RectanglePlacement::doNotResize);
    else
        g.drawImageWithin (image, 0, 0, bounds.getWidth(), bounds.getHeight(), juce::RectanglePlacement::centred);
}
