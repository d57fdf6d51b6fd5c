/*
 * A full-window entry overlay that takes text from the user and hands it to an owner's function.
 * showEditor lays out the prompt, the field and a fresh "OK" button in positions relative to the
 * overlay, then fades it in with the desktop animator. When the animator broadcasts a change while
 * the overlay is showing, the field takes the keyboard focus. Return and "OK" go through
 * commitAndClose, which calls onCommit and then hide. Escape and a tap outside the field go
 * straight to hide. hide is showEditor with show false, which fades the overlay out.
 */
#include "MobileStyleTextEditor.h"

#include <cmath>

namespace
{
constexpr int fadeMilliseconds = 200;

juce::ComponentAnimator& desktopAnimator()
{
    return juce::Desktop::getInstance().getAnimator();
}

// Rounded up so that a label sized to the text is never a fraction of a pixel too narrow to show
// it.
int widthOf (const juce::String& text, const juce::Font& font)
{
    return (int) std::ceil (font.getStringWidthFloat (text));
}

// The default sans-serif typeface in italics. Families that have no "Italic" style often
// slant as "Oblique" instead (DejaVu does).
juce::Font hintFont()
{
    // Asks for the style by name, then checks which style the typeface actually found, since a
    // family without it falls back to another style.
    const juce::Font italic (juce::Font::getDefaultSansSerifFontName(), "Italic", 15.0f);

    if (italic.getTypefacePtr()->getStyle().containsIgnoreCase ("Italic"))
        return italic;

    const juce::Font oblique (juce::Font::getDefaultSansSerifFontName(), "Oblique", 15.0f);
    // When neither style is found, the "Italic" request is still returned, whatever it resolved
    // to.
    return oblique.getTypefacePtr()->getStyle().containsIgnoreCase ("Oblique") ? oblique : italic;
}
} // namespace

MobileStyleTextEditor::TextEditorWithClearButton::TextEditorWithClearButton() = default;

void MobileStyleTextEditor::TextEditorWithClearButton::resized()
{
    // The button is a square inset 6 px from the top, bottom and right. For a 200 by 36 field the
    // side is 24, x is 200 - 36 + 6 = 170, and the square ends at 194, 6 px short of the right
    // edge.
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto side = juce::jmax (h - 12.0f, 0.0f);
    clearButtonBounds = { w - h + 6.0f, 6.0f, side, side };

    juce::TextEditor::resized();
}

void MobileStyleTextEditor::TextEditorWithClearButton::paint (juce::Graphics& g)
{
    // The background first, so that an opaque field colour does not hide the button.
    juce::TextEditor::paint (g);

    // The fill and the cross use the colour that contrasts with the field background, so they stay
    // visible on a light or dark field.
    const auto c = findColour (juce::TextEditor::backgroundColourId).contrasting (1.0f);

    g.setColour (c.withAlpha ((juce::uint8) 0x59));
    g.fillEllipse (clearButtonBounds);

    // The cross is inset 5 px inside the circle and limited to 0 so that a tiny button gives an
    // empty cross rather than a negative one.
    const juce::Rectangle<float> cross (clearButtonBounds.getX() + 5.0f, clearButtonBounds.getY() + 5.0f,
                                        juce::jmax (clearButtonBounds.getWidth() - 10.0f, 0.0f),
                                        juce::jmax (clearButtonBounds.getHeight() - 10.0f, 0.0f));

    g.setColour (c.withAlpha ((juce::uint8) 0xff));
    g.drawLine (cross.getX(), cross.getY(), cross.getRight(), cross.getBottom(), 1.5f);
    g.drawLine (cross.getRight(), cross.getY(), cross.getX(), cross.getBottom(), 1.5f);
}

void MobileStyleTextEditor::TextEditorWithClearButton::mouseUp (const juce::MouseEvent& e)
{
    // A tap on the button empties the field without a change notification. The base class still
    // gets the event so that its own click handling is not lost.
    if (clearButtonBounds.contains (e.getPosition().toFloat()))
        setText ({}, false);

    juce::TextEditor::mouseUp (e);
}

MobileStyleTextEditor::MobileStyleTextEditor (int maximumLength, const juce::String& allowed)
    : maxLength (maximumLength), allowedCharacters (allowed)
{
    // The labels are sized to their text; JUCE's default inset would squeeze or wrap it.
    for (auto* label : { &promptLabel, &hintLabel })
    {
        // Labels pass clicks through, so a tap on the prompt or hint reaches the overlay's mouseUp
        // and closes it.
        label->setBorderSize ({});
        label->setInterceptsMouseClicks (false, false);
        addChildComponent (*label);
    }

    addChildComponent (textField);

    // The overlay's own fill colour. The field and the button take the look-and-feel's label
    // background instead, set in showEditor.
    setColour (juce::Label::backgroundColourId, juce::Colour (0xff000000));
    // The animator is shared by the whole desktop, so the destructor must remove this listener
    // before the overlay goes.
    desktopAnimator().addChangeListener (this);
}

MobileStyleTextEditor::~MobileStyleTextEditor()
{
    desktopAnimator().removeChangeListener (this);
}

void MobileStyleTextEditor::showEditor (bool show, const juce::String& prompt, const juce::String& text,
                                        int fieldWidth, int fieldHeight)
{
    if (! show)
    {
        desktopAnimator().fadeOut (this, fadeMilliseconds);
        return;
    }

    // The text height follows the field: a 36 px field gets a font of 0.85 * 36 = 30.6.
    const juce::Font font (juce::Font::getDefaultSansSerifFontName(), 0.85f * (float) fieldHeight, juce::Font::plain);

    promptLabel.setVisible (true);
    promptLabel.setText (prompt, juce::dontSendNotification);
    promptLabel.setSize (widthOf (prompt, font), fieldHeight);
    promptLabel.setFont (font);
    promptLabel.setCentreRelative (0.5f, 0.05f);
    promptLabel.setInterceptsMouseClicks (false, false);

    textField.setVisible (true);
    textField.setInputRestrictions (maxLength, allowedCharacters);
    textField.setSelectAllWhenFocused (true);
    textField.setFont (font);
    textField.setSize (fieldWidth, fieldHeight);
    // The field is centred at 46% of the width, leaving room for the 80 px "OK" button placed 5 px
    // to its right at the same height.
    textField.setCentreRelative (0.46f, 0.16f);

    const auto labelBackground = getLookAndFeel().findColour (juce::Label::backgroundColourId);
    textField.setColour (juce::TextEditor::backgroundColourId, labelBackground);
    textField.setColour (juce::TextEditor::textColourId, labelBackground.contrasting (1.0f));
    textField.setColour (juce::TextEditor::highlightColourId, juce::Colour (0xff3399ff));

    textField.onReturnKey = [this] { commitAndClose(); };
    textField.onEscapeKey = [this] { hide(); };
    // This is set after the callbacks so that the initial text is in place when the field later
    // selects all on focus.
    textField.setText (text, false);

    // Each showing builds a new button. Assigning it to the unique_ptr deletes the previous one.
    okButton = std::make_unique<juce::TextButton> ("OK");
    addAndMakeVisible (*okButton);
    okButton->setBounds (textField.getRight() + 5, textField.getY(), 80, textField.getHeight());
    okButton->onClick = [this] { commitAndClose(); };
    okButton->setColour (juce::TextButton::buttonColourId, labelBackground);

    desktopAnimator().fadeIn (this, fadeMilliseconds);
}

void MobileStyleTextEditor::setHintText (const juce::String& hint)
{
    // The label is a fixed 160 px high and centred a quarter of the way down.
    const auto font = hintFont();

    hintLabel.setVisible (true);
    hintLabel.setText (hint, juce::dontSendNotification);
    hintLabel.setSize (widthOf (hint, font), 160);
    hintLabel.setFont (font);
    hintLabel.setCentreRelative (0.5f, 0.25f);
    hintLabel.setInterceptsMouseClicks (false, false);
}

void MobileStyleTextEditor::commitAndClose()
{
    // The owner may delete or replace the overlay from its commit function.
    juce::Component::SafePointer<MobileStyleTextEditor> alive (this);

    // The function is copied before the call, so it stays valid even if the commit function
    // replaces onCommit or deletes the overlay.
    if (auto commit = onCommit)
        commit (textField.getText());

    if (alive != nullptr)
        hide();
}

void MobileStyleTextEditor::hide()
{
    // With show false, showEditor only fades out; the prompt and sizes here are never used.
    showEditor (false, "Enter: ", {}, 200, 36);
}

void MobileStyleTextEditor::paint (juce::Graphics& g)
{
    g.fillAll (findColour (juce::Label::backgroundColourId));
}

void MobileStyleTextEditor::mouseUp (const juce::MouseEvent& e)
{
    // The "OK" button handles its own clicks. This method only sees taps on the overlay itself,
    // where anything outside the field closes without committing.
    if (! textField.getBounds().contains (e.getPosition()))
        hide();
}

void MobileStyleTextEditor::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // The animator broadcasts for animations anywhere on the desktop; the isShowing check keeps a
    // hidden overlay from taking the focus.
    if (source == &desktopAnimator() && isShowing())
    {
        textField.setVisible (true);
        textField.grabKeyboardFocus();
    }
}
