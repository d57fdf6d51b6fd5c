#pragma once

#include "AnimationEnder.h"
#include "SquareButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

// The interface's own message box: a 400 by 200 panel drawn inside its parent, with a title
// bar, a message and "OK" or "OK" and "Cancel". It is made once and reused: show() fades it
// in and makes it modal, an answer fades it out and then reports true (OK, Return) or false
// (Cancel, Escape) to the callback of the last show().
class OrbDialogWindow : public juce::Component,
                        public juce::KeyListener
{
public:
    // Types for show(): an alert with "OK" on a red panel, or a question with "OK" and "Cancel".
    // Any other type shows the message with "OK" alone on the usual panel.
    static constexpr int alertType = 2;
    static constexpr int questionType = 3;

    OrbDialogWindow();
    ~OrbDialogWindow() override;

    // May be called from any thread; it takes the message manager lock.
    void show (int type, const juce::String& title, const juce::String& message, std::function<void (bool)> callback);

    // Fades out and leaves the modal state without calling the callback.
    void close();

    // The dialog enters the modal state when shown.
    bool isModal = true;

    const juce::String& getTitle() const noexcept { return title; }
    const juce::String& getMessage() const noexcept { return message; }
    juce::Colour getPanelColour() const noexcept { return backgroundColour; }
    SquareButton& getOkButton() noexcept { return *okButton; }
    SquareButton& getCancelButton() noexcept { return *cancelButton; }

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;

    // Return answers true and Escape false, each only without Shift, Ctrl or Alt. Every key
    // travels on.
    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;
    using juce::Component::keyPressed;

private:
    void answer (bool result);

    std::unique_ptr<SquareButton> okButton;
    std::unique_ptr<SquareButton> cancelButton;
    juce::String title;
    juce::String message;
    juce::Colour backgroundColour { 0x00000000 };
    std::function<void (bool)> resultCallback;
    AnimationEnder fades { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrbDialogWindow)
};
