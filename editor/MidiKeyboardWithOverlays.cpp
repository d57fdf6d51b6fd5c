/*
 * Extends JUCE's keyboard in two ways. Key drawing is overridden to add gradient shading, overlay
 * rectangles and note numbers. Mouse handling is intercepted so right-clicks reach onKeyPopupClick
 * instead of playing notes. Each setter stores a flag that the drawing code reads, then repaints.
 * The velocity bubble is a hidden child that mouseMove shows over the key under the mouse.
 * Overlays live in a list that is searched for each key as it is drawn.
 */
#include "MidiKeyboardWithOverlays.h"

#include "OrbColours.h"

MidiKeyboardWithOverlays::MidiKeyboardWithOverlays (juce::MidiKeyboardState& state)
    : juce::MidiKeyboardComponent (state, horizontalKeyboard)
{
    bubble.setColour (juce::BubbleComponent::backgroundColourId, juce::Colour (0xffffffff));
    // Added hidden; showAt makes it visible for a while.
    addChildComponent (bubble);
}

void MidiKeyboardWithOverlays::addOverlay (Overlay overlay)
{
    overlays.push_back (overlay);
    // The list is read only while drawing, so a repaint is needed for the change to show.
    repaint();
}

void MidiKeyboardWithOverlays::clearOverlays()
{
    overlays.clear();
    repaint();
}

void MidiKeyboardWithOverlays::setCustomKeyLook (bool shouldUseCustomLook)
{
    customKeyLook = shouldUseCustomLook;
    repaint();
}

void MidiKeyboardWithOverlays::setNoteNumbersShown (bool shouldShowNoteNumbers)
{
    noteNumbersShown = shouldShowNoteNumbers;
    repaint();
}

void MidiKeyboardWithOverlays::setVelocityBubbleShown (bool shouldShowVelocityBubble)
{
    // No repaint: the bubble appears or stops appearing from the next mouse move on.
    velocityBubbleShown = shouldShowVelocityBubble;
}

juce::String MidiKeyboardWithOverlays::velocityBubbleText (int mouseY, float keyHeight)
{
    // A key 101 high gives a divisor of 100, so a mouse at y 50 reads 50 * 127 / 100 = 63 in
    // integer arithmetic. A key 1 or less high gives 0, and the text stays empty rather than
    // dividing by zero.
    const int divisor = (int) (keyHeight - 1.0f);

    if (divisor <= 0)
        return {};

    return juce::String (mouseY * 127 / divisor);
}

void MidiKeyboardWithOverlays::drawOverlay (juce::Graphics& g, int note, juce::Colour defaultColour) const
{
    // Only the first overlay for a note is drawn; later ones for the same note are skipped by the
    // return.
    for (const auto& overlay : overlays)
    {
        if (overlay.note == note)
        {
            // An ARGB of 0 means "use the default", so fully transparent black cannot be chosen as
            // an overlay colour.
            g.setColour (overlay.colour.getARGB() == 0 ? defaultColour : overlay.colour);
            g.fillRect (overlay.area);
            return;
        }
    }
}

void MidiKeyboardWithOverlays::drawWhiteNote (int midiNoteNumber, juce::Graphics& g, juce::Rectangle<float> area,
                                              bool isDown, bool isOver, juce::Colour lineColour, juce::Colour textColour)
{
    if (customKeyLook)
    {
        const auto c = findColour (whiteNoteColourId);
        // The face is inset 2 pixels on each side; the widths are clamped at 0 for keys narrower
        // or shorter than 4 pixels.
        const juce::Rectangle<float> face (area.getX() + 2.0f, area.getY() + 2.0f,
                                           juce::jmax (0.0f, area.getWidth() - 4.0f), juce::jmax (0.0f, area.getHeight() - 4.0f));
        // The gradient is drawn before the base class draws the key, so the base drawing lies on
        // top of the shading. It runs from the darkened colour at y 0 to the plain key colour at
        // the key's height.
        g.setGradientFill (juce::ColourGradient (OrbColours::darkenedToFiveSevenths (c), 0.0f, 0.0f, c, 0.0f, area.getHeight(), false));
        g.fillRect (face);
    }

    juce::MidiKeyboardComponent::drawWhiteNote (midiNoteNumber, g, area, isDown, isOver, lineColour, textColour);
    // Drawn after the base class so the overlay covers the key's own drawing.
    drawOverlay (g, midiNoteNumber, whiteKeyOverlayColour);

    if (noteNumbersShown)
    {
        g.setColour (textColour);
        // The font height is 0.8 of the key width, capped at 10: a key 10 wide gives 8.
        g.setFont (juce::Font (juce::jmin (getKeyWidth() * 0.8f, 10.0f)).withHorizontalScale (0.8f));
        // Leaving 16 pixels at the bottom puts the number 16 pixels above the key's lower edge,
        // centred across the key.
        const juce::Rectangle<float> textArea (area.getX() + 1.0f, area.getY(),
                                               juce::jmax (0.0f, area.getWidth() - 1.0f), juce::jmax (0.0f, area.getHeight() - 16.0f));
        g.drawText (juce::String (midiNoteNumber), textArea, juce::Justification::centredBottom, false);
    }
}

void MidiKeyboardWithOverlays::drawBlackNote (int midiNoteNumber, juce::Graphics& g, juce::Rectangle<float> area,
                                              bool isDown, bool isOver, juce::Colour noteFillColour)
{
    if (! customKeyLook)
    {
        juce::MidiKeyboardComponent::drawBlackNote (midiNoteNumber, g, area, isDown, isOver, noteFillColour);
    }
    else
    {
        // The fill starts from the given colour and takes the key-down and mouse-over overlay
        // colours on top, as they apply.
        auto c = noteFillColour;

        if (isDown)
            c = c.overlaidWith (findColour (keyDownOverlayColourId));

        if (isOver)
            c = c.overlaidWith (findColour (mouseOverKeyOverlayColourId));

        g.setColour (c);
        g.fillRoundedRectangle (area, 4.0f);

        // A pressed key gets only an outline in its plain colour; a key at rest gets the lighter
        // highlight inside it.
        if (isDown)
        {
            g.setColour (noteFillColour);
            g.drawRoundedRectangle (area, 4.0f, 1.0f);
        }
        else
        {
            const auto w = area.getWidth();
            const auto h = area.getHeight();
            auto highlight = area;

            switch (getOrientation())
            {
                // Across the key, 17.5% is cut from each side, and 87.5% of its length is kept
                // from the root end. A key 10 wide and 60 long gives a highlight 6.5 wide and 52.5
                // long.
                case horizontalKeyboard:          highlight = area.reduced (w * 0.175f, 0.0f).removeFromTop (h * 0.875f); break;
                case verticalKeyboardFacingLeft:  highlight = area.reduced (0.0f, h * 0.175f).removeFromRight (w * 0.875f); break;
                case verticalKeyboardFacingRight: highlight = area.reduced (0.0f, h * 0.175f).removeFromLeft (w * 0.875f); break;
                // Any other orientation keeps the whole key as the highlight.
                default: break;
            }

            g.setGradientFill (juce::ColourGradient (c, 0.0f, 0.0f, OrbColours::twoSeventhsTowardsWhite (c), 0.0f, h, false));
            g.fillRoundedRectangle (highlight, 3.0f);
        }
    }

    drawOverlay (g, midiNoteNumber, blackKeyOverlayColour);
}

void MidiKeyboardWithOverlays::pressKeyUnderMouse (const juce::MouseEvent& e)
{
    // The right button is kept for a menu of the key and plays nothing.
    if (e.mods.isPopupMenu())
        return;

    juce::MidiKeyboardComponent::mouseDown (e);
}

void MidiKeyboardWithOverlays::mouseDown (const juce::MouseEvent& e)
{
    // Press and drag both go through the same filter, so dragging with the right button plays no
    // keys.
    pressKeyUnderMouse (e);
}

void MidiKeyboardWithOverlays::mouseDrag (const juce::MouseEvent& e)
{
    pressKeyUnderMouse (e);
}

void MidiKeyboardWithOverlays::mouseUp (const juce::MouseEvent& e)
{
    if (! e.mods.isPopupMenu())
    {
        // Anything but a right-button release goes to the base class, which releases the note it
        // started.
        juce::MidiKeyboardComponent::mouseUp (e);
        return;
    }

    if (onKeyPopupClick)
        onKeyPopupClick (getNoteAndVelocityAtPosition (e.position).note);
}

void MidiKeyboardWithOverlays::mouseMove (const juce::MouseEvent& e)
{
    if (velocityBubbleShown)
    {
        const auto note = getNoteAndVelocityAtPosition (e.position).note;

        // Off the keys the note is -1 and no bubble is shown.
        if (note >= 0)
        {
            const auto key = getRectangleForKey (note);
            const auto text = velocityBubbleText (e.getPosition().y, key.getHeight());

            if (text.isNotEmpty())
                bubble.showAt (key.toNearestInt(), juce::AttributedString (text), 1000);
        }
    }

    // The base class always gets the move, so its mouse-over highlighting keeps working while the
    // bubble is shown.
    juce::MidiKeyboardComponent::mouseMove (e);
}
