#include "SquareButton.h"

SquareButton::SquareButton (const juce::String& text)
    : juce::Button (text)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setWantsKeyboardFocus (false);
}

void SquareButton::paintButton (juce::Graphics& g, bool, bool)
{
    const auto h = (float) getHeight();

    g.setColour (juce::Colour (0xff404244));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 2.0f);

    g.setFont (juce::jmin (0.6f * h, 14.0f));
    g.setColour (isEnabled() ? juce::Colour (0xffffffff) : juce::Colour (0xff808080));
    g.drawFittedText (getButtonText(), getLocalBounds(), juce::Justification::centred, 1, 0.0f);
}

void SquareButton::mouseUp (const juce::MouseEvent& e)
{
    // juce::Button's own release is not called, so its press state is ended here.
    setState (isMouseOver (true) ? buttonOver : buttonNormal);

    if (! isEnabled() || e.mouseWasDraggedSinceMouseDown())
        return;

    // The click may close or delete whatever owns the button.
    juce::Component::SafePointer<SquareButton> alive (this);

    if (auto callback = onClick)
        callback (e);

    if (alive != nullptr)
        repaint();
}
