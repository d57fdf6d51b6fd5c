/*
 * Builds the main window around a holder that it creates first and destroys last, and whose
 * content shows the processor's editor (or a generic one) under a banner for a muted input. The
 * window can be resized only when the editor can be. Its bounds are saved under "WindowBounds"
 * when it is destroyed and restored when it is built. The content follows the editor's size and
 * the mute value, and the window's size limits follow the editor's constrainer.
 */
#include "StandaloneFilterWindow.h"

namespace OrbStandalone
{
StandaloneFilterWindow::StandaloneFilterWindow (const juce::String& title,
                                                juce::Colour backgroundColour,
                                                juce::PropertySet* settingsToUse,
                                                const juce::String& preferredDefaultDeviceName,
                                                const juce::Array<PluginInOuts>& channels,
                                                std::vector<std::unique_ptr<juce::AudioIODeviceType>> deviceTypes)
    : juce::DocumentWindow (title, backgroundColour, juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton)
{
    setTitleBarButtonsRequired (juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton, false);
    setWantsKeyboardFocus (false);

    // The holder must exist before the content, because the content's constructor reads the
    // processor through it.
    pluginHolder = std::make_unique<StandalonePluginHolder> (settingsToUse, preferredDefaultDeviceName, channels, std::move (deviceTypes));

    // Passing true sizes the window to the content, which already has the editor's size.
    setContentOwned (new MainContentComponent (*this), true);

    const auto* editor = pluginHolder->processor->getActiveEditor();
    editorIsResizable = editor != nullptr && editor->isResizable();
    setResizable (editorIsResizable, false);

    if (editorIsResizable)
        setTitleBarButtonsRequired (juce::DocumentWindow::allButtons, false);

    // The window is centred first, then saved bounds, where present, replace that position.
    centreWithSize (getWidth(), getHeight());

    if (auto* settings = pluginHolder->settings; settings != nullptr && settings->containsKey ("WindowBounds"))
        restoreWindowBounds (settings->getValue ("WindowBounds"));
}

StandaloneFilterWindow::~StandaloneFilterWindow()
{
    if (auto* settings = pluginHolder->settings)
        settings->setValue ("WindowBounds", getWindowStateAsString());

    // Playback stops and the state is saved before the content and the editor go, and the content
    // goes before the holder it refers to.
    pluginHolder->stopPlaying();
    pluginHolder->savePluginState();

    clearContentComponent();
    pluginHolder = nullptr;
}

SettingsRooms StandaloneFilterWindow::getSettingsRooms()
{
    // The holder's keys come first and the window's key is added after them; the room is 50
    // characters.
    auto rooms = StandalonePluginHolder::getSettingsRooms();
    // "fs " and four ints of up to 11 characters, separated by blanks.
    rooms.push_back ({ "WindowBounds", 3 + 4 * 11 + 3 });
    return rooms;
}

void StandaloneFilterWindow::restoreWindowBounds (const juce::String& state)
{
    if (editorIsResizable)
    {
        // A full-screen state reads like "fs 10 20 800 600": the prefix is cut off for the
        // rectangle, then the full string restores the full-screen flag.
        const auto rectangle = state.startsWithIgnoreCase ("fs ") ? state.substring (3) : state;
        setBounds (juce::Rectangle<int>::fromString (rectangle));
        restoreWindowStateFromString (state);
    }
    else
    {
        // A fixed-size window takes only the saved position and keeps the size its editor gave it.
        const auto stored = juce::Rectangle<int>::fromString (state);
        setBoundsConstrained ({ stored.getX(), stored.getY(), getWidth(), getHeight() });
    }
}

void StandaloneFilterWindow::resized()
{
    juce::DocumentWindow::resized();
}

void StandaloneFilterWindow::closeButtonPressed()
{
    // Closing the window quits the program, and the window is destroyed in the application's
    // shutdown.
    juce::JUCEApplicationBase::quit();
}

StandaloneFilterWindow::MainContentComponent::MainContentComponent (StandaloneFilterWindow& filterWindow)
    : owner (filterWindow), notification (this)
{
    auto& holder = *owner.getPluginHolder();
    auto& processor = *holder.processor;

    // Without an editor of its own, the processor is shown through a generic editor.
    if (processor.hasEditor())
        editor.reset (processor.createEditorIfNeeded());
    else
        editor = std::make_unique<juce::GenericAudioProcessorEditor> (processor);

    if (editor != nullptr)
    {
        // The content listens to the editor so that the editor's own resizes reach
        // componentMovedOrResized.
        editor->addComponentListener (this);
        const auto area = getSizeToContainEditor();
        // At this point shouldShowNotification is still false, so the height is the editor's
        // alone, and the call at the end corrects it.
        setSize (area.getWidth(), area.getHeight() + (shouldShowNotification ? NotificationArea::height : 0));
        addAndMakeVisible (editor.get());
    }

    // The banner starts hidden, and inputMutedChanged decides whether it shows.
    addChildComponent (notification);

    if (holder.feedbackLoopPossible)
    {
        holder.shouldMuteInput.addListener (this);
        shouldShowNotification = holder.shouldMuteInput.getValue();
    }

    // When no feedback loop is possible this passes false, so the banner stays hidden.
    inputMutedChanged (shouldShowNotification);
}

StandaloneFilterWindow::MainContentComponent::~MainContentComponent()
{
    auto& holder = *owner.getPluginHolder();
    holder.shouldMuteInput.removeListener (this);

    if (editor != nullptr)
    {
        editor->removeComponentListener (this);
        // The processor is told before the editor is destroyed.
        holder.processor->editorBeingDeleted (editor.get());
        editor = nullptr;
    }
}

juce::Rectangle<int> StandaloneFilterWindow::MainContentComponent::getSizeToContainEditor() const
{
    if (editor == nullptr)
        return {};

    // Maps the editor's bounds through its transform, so an editor of 400 by 300 scaled by 2 needs
    // 800 by 600.
    return getLocalArea (editor.get(), editor->getLocalBounds());
}

void StandaloneFilterWindow::MainContentComponent::inputMutedChanged (bool newInputMutedValue)
{
    shouldShowNotification = newInputMutedValue;
    notification.setVisible (shouldShowNotification);

    if (editor == nullptr)
        return;

    const int extraHeight = shouldShowNotification ? NotificationArea::height : 0;
    const auto area = getSizeToContainEditor();

    if (auto* constrainer = editor->getConstrainer())
    {
        const auto border = owner.getContentComponentBorder();
        // Limits are the editor's plus the window border plus the banner, with at least 10: a
        // minimum of 300 by 200, a border of 8 across and 34 down, and the banner give 308 by 264.
        owner.setResizeLimits (juce::jmax (10, constrainer->getMinimumWidth() + border.getLeftAndRight()),
                               juce::jmax (10, constrainer->getMinimumHeight() + border.getTopAndBottom() + extraHeight),
                               constrainer->getMaximumWidth() + border.getLeftAndRight(),
                               constrainer->getMaximumHeight() + border.getTopAndBottom() + extraHeight);
    }

    setSize (area.getWidth(), area.getHeight() + extraHeight);
}

void StandaloneFilterWindow::MainContentComponent::resized()
{
    auto area = getLocalBounds();

    if (shouldShowNotification)
        notification.setBounds (area.removeFromTop (NotificationArea::height));

    if (editor != nullptr)
    {
        // A transformed editor takes bounds in its own units: at a scale of 2, an area of 800 by
        // 570 starting at y 30 becomes 400 by 285 at y 15, which the transform draws back at y 30.
        const auto editorArea = editor->getLocalArea (this, area.toFloat());
        const auto topLeft = area.getTopLeft().toFloat().transformedBy (editor->getTransform().inverted());
        editor->setBoundsConstrained (editorArea.withPosition (topLeft).toNearestInt());
    }
}

void StandaloneFilterWindow::MainContentComponent::valueChanged (juce::Value& value)
{
    // The Value's variant converts to the bool that was stored.
    inputMutedChanged (value.getValue());
}

void StandaloneFilterWindow::MainContentComponent::buttonClicked (juce::Button*)
{
    // The only button listened to is the banner's settings button.
    owner.getPluginHolder()->showAudioSettingsDialog();
}

void StandaloneFilterWindow::MainContentComponent::componentMovedOrResized (juce::Component&, bool, bool)
{
    if (editor == nullptr)
        return;

    const auto area = getSizeToContainEditor();
    // Setting the same size again changes nothing, so the layout in resized does not start an
    // endless exchange.
    setSize (area.getWidth(), area.getHeight() + (shouldShowNotification ? NotificationArea::height : 0));
}

StandaloneFilterWindow::MainContentComponent::NotificationArea::NotificationArea (juce::Button::Listener* settingsButtonListener)
    : notification ("notification", "Audio input is muted to avoid feedback loop"),
      settingsButton ("Settings...")
{
    setOpaque (true);
    notification.setColour (juce::Label::textColourId, juce::Colour (0xff000000));
    settingsButton.addListener (settingsButtonListener);

    addAndMakeVisible (notification);
    addAndMakeVisible (settingsButton);
}

void StandaloneFilterWindow::MainContentComponent::NotificationArea::paint (juce::Graphics& g)
{
    auto area = getLocalBounds();
    g.setColour (juce::Colour (0xffb8860b));
    // The bottom row of pixels is a line, and the rest is filled.
    g.fillRect (area.removeFromBottom (1));
    g.setColour (juce::Colour (0xfffafad2));
    g.fillRect (area);
}

void StandaloneFilterWindow::MainContentComponent::NotificationArea::resized()
{
    // A 5-pixel inset, with a 70-pixel button at the right and the message in the remaining space.
    auto area = getLocalBounds().reduced (5);
    settingsButton.setBounds (area.removeFromRight (70));
    notification.setBounds (area);
}
} // namespace OrbStandalone
