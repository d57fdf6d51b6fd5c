/*
 * Draws a button as a filled SVG silhouette with optional centred text. setSVG parses the text
 * into a juce::Drawable, takes its outline and scales it into the current bounds. A momentary
 * button's mouseDown calls onMouseDown, sets fade to 1 and runs a 40 ms timer that lowers fade by
 * fadeStep until it reaches 0. getFillColour mixes the off and on colours by fade; a latching
 * button instead picks one colour by its toggle state, and a disabled button is grey.
 */
#include "OrbSVGButton.h"

namespace
{
constexpr int tickMilliseconds = 40;

// The share of the flash that one 40 ms tick takes away. A time of zero or less ends the
// flash on the first tick instead of dividing by zero or never ending.
float fadeStepFor (float fadeOutMs)
{
    // For 500 ms the step is 40 / 500 = 0.08, so fade passes 0 on the 13th tick, after about 520
    // ms.
    return fadeOutMs > 0.0f ? 1000.0f / fadeOutMs / 25.0f : 1.0f;
}
} // namespace

OrbSVGButton::OrbSVGButton (bool shouldLatch, float fadeOutMs)
    : juce::ToggleButton (juce::String()),
      latch (shouldLatch),
      fadeStep (fadeStepFor (fadeOutMs))
{
    if (! latch)
        setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void OrbSVGButton::setTexts (juce::String newOffText, juce::String newOnText)
{
    offText = newOffText;
    onText = newOnText;
}

void OrbSVGButton::setColours (juce::Colour newOffColour, juce::Colour newOnColour)
{
    offColour = newOffColour;
    onColour = newOnColour;
}

void OrbSVGButton::setSVG (const juce::String& svgText, float newOpacity)
{
    opacity = newOpacity;
    // Dropped before parsing, so after a failed parse drawable is null while outline keeps the old
    // silhouette.
    drawable.reset();

    if (const auto xml = juce::XmlDocument::parse (svgText))
        drawable = juce::Drawable::createFromSVG (*xml);

    if (drawable == nullptr)
        return;

    outline = drawable->getOutlineAsPath();

    // An empty outline or an unsized button leaves the outline unscaled. Only setSVG fits the
    // outline, so a later resize does not refit it.
    if (! outline.getBounds().isEmpty() && ! getLocalBounds().isEmpty())
        outline.applyTransform (outline.getTransformToScaleToFit (getLocalBounds().toFloat(), true,
                                                                  juce::Justification::centred));

    repaint();
}

juce::Path OrbSVGButton::getShadowPath() const
{
    return outline;
}

juce::Colour OrbSVGButton::getFillColour() const
{
    if (! isEnabled())
        return juce::Colour (0xff808080);

    if (latch)
        return getToggleState() ? onColour : offColour;

    return offColour.interpolatedWith (onColour, fade);
}

void OrbSVGButton::mouseDown (const juce::MouseEvent& e)
{
    if (! latch)
    {
        juce::Component::SafePointer<OrbSVGButton> alive (this);

        // A copy is called, and the SafePointer skips the flash if the callback deleted the
        // button.
        if (auto callback = onMouseDown)
            callback (e);

        if (alive == nullptr)
            return;

        fade = 1.0f;

        if (! isTimerRunning())
            startTimer (tickMilliseconds);
    }

    // The base press runs after the flash has started, and for latching buttons as well.
    juce::Button::mouseDown (e);
}

void OrbSVGButton::timerCallback()
{
    fade -= fadeStep;

    // The last tick may leave fade slightly below 0. The timer stops there, and the repaint below
    // still draws that step.
    if (fade <= 0.0f)
        stopTimer();

    repaint();
}

void OrbSVGButton::paintButton (juce::Graphics& g, bool, bool)
{
    const auto on = latch && getToggleState();

    g.setColour (getFillColour());
    // Set after the colour because setOpacity changes the opacity of the colour already set.
    g.setOpacity (opacity);
    g.fillPath (outline);

    if (onText.isEmpty() && offText.isEmpty())
        return;

    g.setFont (18.0f);
    // The text contrasts with the other state's colour: a latched-on button uses offColour, and
    // every other case uses onColour.
    g.setColour ((on ? offColour : onColour).contrasting (1.0f));
    g.drawFittedText (on ? onText : offText, getLocalBounds(), juce::Justification::centred, 1, 0.0f);
}
