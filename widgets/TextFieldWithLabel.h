#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

// A one-line text field with a label on its left. The field's text changes, Return, Escape
// and loss of focus are forwarded to the owner's functions, each only when set.
class TextFieldWithLabel : public juce::Component
{
public:
    TextFieldWithLabel (const juce::String& id, const juce::String& labelText, const juce::String& initialText,
                        int labelWidth, int editorWidth, int height);

    // Receives the field's whole text after every change, the initial text included.
    std::function<void (const juce::String&)> onTextChange;
    std::function<void()> onReturnKey;
    std::function<void()> onEscapeKey;
    std::function<void()> onFocusLost;

    std::unique_ptr<juce::Label> label;
    std::unique_ptr<juce::TextEditor> editor;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TextFieldWithLabel)
};
