/*
 * Paints a group frame in one of three styles, picked once at construction from words in a style
 * text. The classic style hands painting to juce::GroupComponent. The other two draw the frame, a
 * title band and the title themselves, from the component's outline and text colours read at paint
 * time, so a colour change on the component restyles them.
 */
#include "OrbCustomGroupComponent.h"

OrbCustomGroupComponent::OrbCustomGroupComponent (const juce::String& componentName, const juce::String& text,
                                                  const juce::String& styleText)
    : juce::GroupComponent (componentName, text),
      style (styleFromText (styleText))
{
    setTextLabelPosition (juce::Justification::left);
    setInterceptsMouseClicks (false, true);
}

int OrbCustomGroupComponent::styleFromText (const juce::String& text)
{
    if (text.containsIgnoreCase ("Custom") || text.containsIgnoreCase ("Filled"))
        return filled;

    if (text.containsIgnoreCase ("Framed"))
        return framed;

    return classic;
}

void OrbCustomGroupComponent::paint (juce::Graphics& g)
{
    if (style == classic)
    {
        juce::GroupComponent::paint (g);
        return;
    }

    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto o = findColour (juce::GroupComponent::outlineColourId);
    const auto t = findColour (juce::GroupComponent::textColourId);
    // The band and the framed outlines use a shade that contrasts with the text colour, so the
    // title drawn in the text colour stays readable on the band.
    const auto k = t.contrasting (0.65f);

    if (style == filled)
    {
        g.setColour (o);
        g.fillRoundedRectangle (0.0f, 0.0f, w, h, 10.0f);
    }
    else
    {
        g.setColour (k);
        g.drawRoundedRectangle (0.0f, 0.0f, w, h, 10.0f, 2.0f);
        // The second outline sits one pixel inside the first and has half its corner radius.
        g.drawRoundedRectangle (1.0f, 1.0f, juce::jmax (w - 2.0f, 0.0f), juce::jmax (h - 2.0f, 0.0f), 5.0f, 2.0f);
    }

    juce::Path band;
    band.addRoundedRectangle (0.0f, 0.0f, w, 20.0f, 10.0f);
    // The rectangle over the band's lower half squares its bottom corners, leaving only the top
    // two rounded.
    band.addRectangle (0.0f, 10.0f, w, 10.0f);
    g.setColour (k);
    g.fillPath (band);

    const auto justification = getTextLabelPosition();
    // A centred title uses the full width; any other position starts 10 pixels in, clear of the
    // rounded corner.
    const auto titleArea = justification.testFlags (juce::Justification::horizontallyCentred)
                               ? juce::Rectangle<int> (0, 0, getWidth(), 20)
                               : juce::Rectangle<int> (10, 0, juce::jmax (getWidth() - 10, 0), 20);

    // The title is drawn fully opaque, whatever the alpha of the text colour.
    g.setColour (t.withAlpha ((juce::uint8) 0xff));
    g.setFont (juce::Font (15.0f, juce::Font::plain));
    g.drawFittedText (getText(), titleArea, justification, 1, 0.0f);
}
