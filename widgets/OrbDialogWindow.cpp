/*
 * Runs one reusable dialog panel. show() fills in the texts, lays out the buttons by type, centres
 * the panel, fades it in and enters the modal state. A button click, Return or Escape goes through
 * answer(), which closes the panel first and only then runs the stored callback. The texts and
 * panel colour live in members read by paint(), so each show() simply overwrites them.
 */
#include "OrbDialogWindow.h"

namespace
{
constexpr int fadeMilliseconds = 150;
constexpr int buttonWidth = 120;
constexpr int buttonHeight = 30;

// This red's alpha is just below full, so what lies beneath shows faintly through.
const juce::Colour alertPanelColour (0xfac02020);
const juce::Colour titleBarColour (0xffa0a0a0);
const juce::Colour textColour (0xfffafafa);
} // namespace

OrbDialogWindow::OrbDialogWindow()
    : okButton (std::make_unique<SquareButton> ("OK")),
      cancelButton (std::make_unique<SquareButton> ("Cancel"))
{
    setSize (400, 200);
    addKeyListener (this);
    setWantsKeyboardFocus (true);

    addAndMakeVisible (*okButton);
    addChildComponent (*cancelButton);
    // The size is fixed above, so Cancel's place, 120 by 30 at (240, 160), is set once here; OK
    // moves with each type in show().
    cancelButton->setBounds (getWidth() - 160, getHeight() - 40, buttonWidth, buttonHeight);

    okButton->onClick = [this] (const juce::MouseEvent&) { answer (true); };
    cancelButton->onClick = [this] (const juce::MouseEvent&) { answer (false); };
}

OrbDialogWindow::~OrbDialogWindow()
{
    removeKeyListener (this);
}

void OrbDialogWindow::show (int type, const juce::String& newTitle, const juce::String& newMessage,
                            std::function<void (bool)> callback)
{
    // Taken first, so that a call from another thread does not change the texts under a paint.
    const juce::MessageManagerLock lock;

    title = newTitle;
    message = newMessage;
    resultCallback = std::move (callback);
    // Looked up on every show, so a changed colour takes effect on the next one.
    backgroundColour = findColour (juce::AlertWindow::backgroundColourId);
    setDescription ("Alert window: " + title + "Text: " + message);

    okButton->setVisible (true);

    // A second show() while the first is foremost leaves the modal state here; with isModal, the
    // panel enters it again at the end.
    if (isCurrentlyModal (true))
        exitModalState (0);

    const auto w = getWidth();
    const auto h = getHeight();

    if (type == questionType)
    {
        // OK sits at x 40 and Cancel at x 240, side by side in the 400-pixel panel.
        okButton->setBounds (40, h - 40, buttonWidth, buttonHeight);
        cancelButton->setVisible (true);
    }
    else
    {
        // An unknown type still needs a way out: it shows "OK" alone, as an alert does.
        okButton->setBounds ((w - buttonWidth) / 2, h - 40, buttonWidth, buttonHeight);
        // With OK centred, (400 - 120) / 2 puts it at x 140.
        cancelButton->setVisible (false);

        if (type == alertType)
            backgroundColour = alertPanelColour;
    }

    repaint();
    centreWithSize (w, h);
    juce::Desktop::getInstance().getAnimator().fadeIn (this, fadeMilliseconds);
    // Takes the keyboard focus too, so Return and Escape reach keyPressed at once.
    toFront (true);

    // Enters with no callback and without deleting itself on dismissal, so the same panel can be
    // shown again.
    if (isModal && ! isCurrentlyModal (false))
        enterModalState (true, nullptr, false);
}

void OrbDialogWindow::close()
{
    const juce::MessageManagerLock lock;

    juce::Desktop::getInstance().getAnimator().fadeOut (this, fadeMilliseconds);

    if (isCurrentlyModal (true))
        exitModalState (0);
}

void OrbDialogWindow::answer (bool result)
{
    // Closing comes before the callback, so a callback that calls show() again starts from a
    // closed, non-modal panel.
    close();

    // A copy runs: a callback that shows the dialog again replaces the stored one, which
    // must not be destroyed while it runs.
    if (auto callback = resultCallback)
        callback (result);
}

bool OrbDialogWindow::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    const auto mods = key.getModifiers();

    if (! (mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown()))
    {
        if (key.getKeyCode() == juce::KeyPress::returnKey)
            answer (true);
        else if (key.getKeyCode() == juce::KeyPress::escapeKey)
            answer (false);
    }

    return false;
}

void OrbDialogWindow::mouseDown (const juce::MouseEvent&)
{
    // Taking the focus again means keys reach the dialog after the user has clicked elsewhere.
    toFront (true);
}

void OrbDialogWindow::paint (juce::Graphics& g)
{
    const auto w = getWidth();
    const auto h = getHeight();

    g.setColour (backgroundColour);
    g.fillRoundedRectangle (0.0f, 0.0f, (float) w, (float) h, 5.0f);

    g.setColour (titleBarColour);
    g.fillRoundedRectangle (2.0f, 2.0f, (float) (w - 4), 30.0f, 5.0f);

    g.setColour (textColour);
    g.setFont (22.0f);
    g.drawText (title, 6, 4, w - 12, 30, juce::Justification::centredLeft, true);

    g.setFont (16.0f);
    // y 60 is the first line's baseline, below the 32-pixel title bar; lines wrap 10 pixels short
    // of each side.
    g.drawMultiLineText (message, 10, 60, w - 20, juce::Justification::topLeft, 0.0f);
}
