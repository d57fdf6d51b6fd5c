#include "TextFieldWithLabel.h"

TextFieldWithLabel::TextFieldWithLabel (const juce::String& id, const juce::String& labelText,
                                        const juce::String& initialText, int labelWidth, int editorWidth, int height)
{
    setSize (labelWidth + editorWidth, height);
    setComponentID (id);

    const juce::Font font (juce::Font::getDefaultSansSerifFontName(), (float) juce::jmax (height - 6, 8),
                           juce::Font::plain);

    label = std::make_unique<juce::Label> ("lbl_" + id, labelText);
    label->setBounds (0, 0, labelWidth, height);
    label->setFont (font);
    addAndMakeVisible (*label);

    editor = std::make_unique<juce::TextEditor> ("txe_" + id);

    // The forwarding is in place before the initial text is set: JUCE posts no change
    // message for a field that has no change function yet. Copies run, so that an owner may
    // replace its function from inside it.
    editor->onTextChange = [this]
    {
        if (auto forward = onTextChange)
            forward (editor->getText());
    };
    editor->onReturnKey = [this]
    {
        if (auto forward = onReturnKey)
            forward();
    };
    editor->onEscapeKey = [this]
    {
        if (auto forward = onEscapeKey)
            forward();
    };
    editor->onFocusLost = [this]
    {
        if (auto forward = onFocusLost)
            forward();
    };

    editor->setBounds (labelWidth, 0, editorWidth, height);
    editor->setFont (font);
    editor->setScrollbarsShown (false);
    editor->setText (initialText, true);
    editor->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff000000));
    editor->setColour (juce::TextEditor::outlineColourId, juce::Colour (0xffadd8e6));
    editor->setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0xffffffff));
    addAndMakeVisible (*editor);
}
