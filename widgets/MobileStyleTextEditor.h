#pragma once

#include "AnimationEnder.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

// A touch-style entry overlay that covers its owner: a dark layer with a prompt at the top,
// a one-line field with a round clear button, "OK" beside it and an optional hint below.
// Return or "OK" hands the text to onCommit and fades out; Escape or a tap outside the field
// fades out without committing. After each fade-in the field takes the keyboard focus with
// its whole text selected.
class MobileStyleTextEditor : public juce::Component,
                              private juce::ChangeListener
{
public:
    // A single-line field with a round clear button at its right end.
    class TextEditorWithClearButton : public juce::TextEditor
    {
    public:
        TextEditorWithClearButton();

        juce::Rectangle<float> getClearButtonBounds() const noexcept { return clearButtonBounds; }

        void paint (juce::Graphics& g) override;
        void mouseUp (const juce::MouseEvent& e) override;
        void resized() override;

    private:
        juce::Rectangle<float> clearButtonBounds;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TextEditorWithClearButton)
    };

    // maxLength 0 means no limit; an empty allowedCharacters allows every character.
    MobileStyleTextEditor (int maxLength, const juce::String& allowedCharacters);
    ~MobileStyleTextEditor() override;

    // Receives the field's text on Return or "OK", before the overlay fades out.
    std::function<void (const juce::String&)> onCommit;

    // Shows the overlay with a prompt, an initial text and a field of the given size, or
    // (show false) fades it out; the other arguments are then ignored.
    void showEditor (bool show, const juce::String& prompt, const juce::String& text, int fieldWidth, int fieldHeight);

    // Shows a line in italics below the field.
    void setHintText (const juce::String& hint);

    void commitAndClose();

    juce::Label& getPromptLabel() noexcept { return promptLabel; }
    juce::Label& getHintLabel() noexcept { return hintLabel; }
    TextEditorWithClearButton& getTextField() noexcept { return textField; }
    juce::TextButton* getOkButton() const noexcept { return okButton.get(); }

    void paint (juce::Graphics& g) override;
    void mouseUp (const juce::MouseEvent& e) override;

private:
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void hide();

    juce::Label promptLabel;
    juce::Label hintLabel;
    TextEditorWithClearButton textField;
    std::unique_ptr<juce::TextButton> okButton;
    int maxLength;
    juce::String allowedCharacters;
    AnimationEnder fades { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MobileStyleTextEditor)
};
