/*
 * Draws and animates a two-position toggle switch on juce::ToggleButton. mouseUp flips the toggle
 * state, sets progress to 0 and target to the new state's end, and starts the 33 ms timer.
 * timerCallback adds step until progress reaches 1, and getThumbPosition turns progress and target
 * into the thumb's place. buttonStateChanged jumps straight to the toggle state when no press or
 * slide is under way. paintButton dims a disabled switch and calls whichever painting version
 * setVersion stored in painter.
 */
#include "OrbRockerSwitch.h"

#include <cmath>

namespace
{
constexpr int tickMilliseconds = 33;
constexpr int defaultBodyWidth = 80;
} // namespace

OrbRockerSwitch::OrbRockerSwitch (const juce::String& name)
    : juce::ToggleButton (name)
{
    setLabels ("OFF", "ON");
}

void OrbRockerSwitch::setLabels (juce::String newOffText, juce::String newOnText)
{
    offText = newOffText;
    onText = newOnText;
}

void OrbRockerSwitch::setColours (juce::Colour background, juce::Colour newSwitchColour, juce::Colour text,
                                  juce::Colour on, juce::Colour outline)
{
    backgroundColour = background;
    switchColour = newSwitchColour;
    textColour = text;
    onColour = on;
    outlineColour = outline;
    repaint();
}

void OrbRockerSwitch::setStyle (int style)
{
    if (style == normal)
        cornerSize = 0.0f;
    else if (style == rounded)
        cornerSize = 7.0f;
    else if (style == oval)
        cornerSize = 15.0f;

    repaint();
}

void OrbRockerSwitch::setFullSize (bool shouldUseFullWidth)
{
    fullSize = shouldUseFullWidth;
    repaint();
}

void OrbRockerSwitch::setVersion (int version)
{
    // Takes effect at the next repaint.
    painter = version == 1 ? &OrbRockerSwitch::paintVersion1 : &OrbRockerSwitch::paintVersion2;
}

int OrbRockerSwitch::getBodyWidth() const noexcept
{
    return fullSize ? getWidth() : defaultBodyWidth;
}

juce::Path OrbRockerSwitch::getShadowPath() const
{
    juce::Path path;
    path.addRoundedRectangle (0.0f, 0.0f, (float) getBodyWidth(), (float) getHeight(), cornerSize);
    return path;
}

float OrbRockerSwitch::getThumbPosition() const noexcept
{
    // During a slide progress runs from 0 to 1. Target 0 (on) makes the thumb follow progress up
    // to 1, and target 1 (off) mirrors it from 1 down to 0. At rest progress is 1, so the thumb
    // sits at 1 when on and at 0 when off.
    return std::abs (progress - target);
}

void OrbRockerSwitch::mouseUp (const juce::MouseEvent& e)
{
    // Listeners run during setToggleState may delete the switch. The SafePointer tells whether
    // members may still be touched afterwards.
    juce::Component::SafePointer<OrbRockerSwitch> alive (this);

    if (! e.mods.isRightButtonDown())
    {
        setToggleState (! getToggleState(), juce::sendNotification);

        if (alive == nullptr)
            return;

        // A slide restarts from its beginning even if one is under way. Target comes from the
        // state just set, so the thumb heads for the new side.
        progress = 0.0f;
        target = getToggleState() ? 0.0f : 1.0f;

        // A running timer is kept, and the restarted slide continues on its ticks.
        if (! isTimerRunning())
            startTimer (tickMilliseconds);
    }

    // juce::Button's own release is not called; without this the switch would stay "held
    // down" and ignore every state set from outside until the mouse left it.
    setState (isMouseOver (true) ? buttonOver : buttonNormal);
}

void OrbRockerSwitch::timerCallback()
{
    // With step 2/9 progress goes 0.22, 0.44, 0.67, 0.89, then 1.11, which is clamped to 1. That
    // makes five ticks, about 165 ms.
    progress += step;

    if (progress >= 1.0f)
    {
        progress = 1.0f;
        stopTimer();

        // A state set from outside while the thumb moved is shown once it has arrived.
        target = getToggleState() ? 0.0f : 1.0f;
    }

    repaint();
}

void OrbRockerSwitch::buttonStateChanged()
{
    // While the mouse holds the button down, the click's own slide is about to begin. While the
    // timer runs the slide is left to finish, and timerCallback picks up the final state on
    // arrival.
    if (getState() == buttonDown || isTimerRunning())
        return;

    followToggleState();
}

void OrbRockerSwitch::followToggleState()
{
    target = getToggleState() ? 0.0f : 1.0f;
    progress = 1.0f;
    repaint();
}

void OrbRockerSwitch::paintButton (juce::Graphics& g, bool, bool)
{
    // Half opacity for the whole drawing: the graphics opacity alone would be replaced by
    // the next colour.
    const auto dimmed = ! isEnabled();

    if (dimmed)
        g.beginTransparencyLayer (0.5f);

    // The text is three quarters of the height, capped at 15: a 16-pixel switch gets 12, and a
    // 30-pixel one gets 15.
    g.setFont (juce::jmin (0.75f * (float) getHeight(), 15.0f));
    (this->*painter) (g);

    if (dimmed)
        g.endTransparencyLayer();
}

void OrbRockerSwitch::paintVersion1 (juce::Graphics& g)
{
    const auto b = getBodyWidth();
    // Integer half of the body. An 80-pixel body gives two 40-pixel halves, and the thumb's x runs
    // from 0 to 40.
    const auto c = b / 2;
    const auto h = getHeight();
    const auto a = getThumbPosition();

    g.setColour (backgroundColour);
    g.fillRoundedRectangle (0.0f, 0.0f, (float) b, (float) h, cornerSize);

    g.setColour (switchColour);

    if (cornerSize > 0.0f)
        g.drawRoundedRectangle (1.0f, 1.0f, (float) (b - 2), (float) (h - 2), cornerSize, 2.0f);
    else
        g.drawRect (0, 0, b, h, 1);

    g.drawText (onText, 0, 0, c, h, juce::Justification::centred, true);
    g.drawText (offText, c, 0, c, h, juce::Justification::centred, true);

    g.setColour (switchColour.interpolatedWith (onColour, a));
    // The thumb changes from switchColour towards onColour as it moves from the left half to the
    // right.
    g.fillRoundedRectangle (a * (float) c, 0.0f, (float) c, (float) h, cornerSize);
}

void OrbRockerSwitch::paintVersion2 (juce::Graphics& g)
{
    const auto b = getBodyWidth();
    const auto c = b / 2;
    const auto h = getHeight();
    const auto a = getThumbPosition();

    // In this version the whole body changes towards onColour with the thumb, and the thumb keeps
    // switchColour.
    g.setColour (backgroundColour.interpolatedWith (onColour, a));
    g.fillRoundedRectangle (0.0f, 0.0f, (float) b, (float) h, cornerSize);

    g.setColour (outlineColour);

    if (cornerSize > 0.0f)
        g.drawRoundedRectangle (1.0f, 1.0f, (float) (b - 2), (float) (h - 2), cornerSize, 2.0f);
    else
        g.drawRect (0, 0, b, h, 1);

    g.setColour (textColour);
    g.drawText (onText, 0, 0, c, h, juce::Justification::centred, true);
    g.drawText (offText, c, 0, c, h, juce::Justification::centred, true);

    g.setColour (switchColour);

    if (cornerSize != 0.0f)
        g.fillRoundedRectangle (a * (float) c + 4.0f, 4.0f, (float) (c - 8), (float) (h - 8), cornerSize - 2.0f);
    else
        g.fillRect (juce::Rectangle<float> (a * (float) c, 0.0f, (float) c, (float) h));
}
