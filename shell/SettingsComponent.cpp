/*
 * Shows the device selector for the holder's device manager, with a mute switch above it that is
 * bound to the holder's shouldMuteInput value and shown only when a feedback loop is possible. The
 * panel listens to the device manager, and after each change that leaves a device open it reads
 * the channel counts again and passes them to onChannelCountsChanged. The constructor reads the
 * counts once but does not call the callback.
 */
#include "SettingsComponent.h"

namespace OrbStandalone
{
// The selector's settings are no minimum channels and the given maximums, MIDI inputs only when
// the processor accepts MIDI, a MIDI output only when it produces MIDI, channels shown as stereo
// pairs, and advanced options not hidden.
StandalonePluginHolder::SettingsComponent::SettingsComponent (StandalonePluginHolder& holder,
                                                              juce::AudioDeviceManager& deviceManagerToUse,
                                                              int maxAudioInputChannels,
                                                              int maxAudioOutputChannels)
    : owner (holder),
      deviceSelector (deviceManagerToUse,
                      0,
                      maxAudioInputChannels,
                      0,
                      maxAudioOutputChannels,
                      holder.processor != nullptr && holder.processor->acceptsMidi(),
                      holder.processor != nullptr && holder.processor->producesMidi(),
                      true,
                      false),
      shouldMuteLabel ("Feedback Loop:", "Feedback Loop:"),
      shouldMuteButton ("Mute audio input")
{
    // Opaque holds because paint fills the whole area.
    setOpaque (true);

    // Children without a look and feel of their own use this one, so these backgrounds hold for
    // the selector's boxes, menus, lists and buttons.
    panelLookAndFeel.setColour (juce::ResizableWindow::backgroundColourId, juce::Colour (0xff000000));
    panelLookAndFeel.setColour (juce::ComboBox::backgroundColourId, juce::Colour (0xff000000));
    panelLookAndFeel.setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xff000000));
    panelLookAndFeel.setColour (juce::ListBox::backgroundColourId, juce::Colour (0xff000000));
    panelLookAndFeel.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff000000));
    panelLookAndFeel.setColour (juce::ScrollBar::thumbColourId, juce::Colour (0xff808080));
    setLookAndFeel (&panelLookAndFeel);

    shouldMuteButton.setClickingTogglesState (true);
    // Because the toggle shares the holder's value, a click changes shouldMuteInput, and the main
    // window's banner listens to that same value.
    shouldMuteButton.getToggleStateValue().referTo (owner.shouldMuteInput);

    addAndMakeVisible (deviceSelector);

    deviceManagerToUse.addChangeListener (this);
    // With no device open, both counts stay at 0.
    readChannelCounts();

    if (owner.feedbackLoopPossible)
    {
        addAndMakeVisible (shouldMuteButton);
        addAndMakeVisible (shouldMuteLabel);
        // The label sits to the left of the button.
        shouldMuteLabel.attachToComponent (&shouldMuteButton, true);
    }
}

StandalonePluginHolder::SettingsComponent::~SettingsComponent()
{
    deviceSelector.deviceManager.removeChangeListener (this);
    // The look and feel is detached before the members go, so no component still refers to
    // panelLookAndFeel when it is destroyed.
    setLookAndFeel (nullptr);
}

void StandalonePluginHolder::SettingsComponent::paint (juce::Graphics& g)
{
    g.fillAll (getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));
}

void StandalonePluginHolder::SettingsComponent::resized()
{
    auto r = getLocalBounds();

    if (owner.feedbackLoopPossible)
    {
        const int itemHeight = deviceSelector.getItemHeight();
        // With a width of 500 and an item height of 24, the button takes x 175, y 12, 300 by 24,
        // and 36 pixels are removed from the top, so the selector starts below it.
        shouldMuteButton.setBounds ((int) (getWidth() * 0.35), itemHeight / 2, (int) (getWidth() * 0.6), itemHeight);
        r.removeFromTop (itemHeight);
        r.removeFromTop (itemHeight / 2);
    }

    deviceSelector.setBounds (r);
}

void StandalonePluginHolder::SettingsComponent::readChannelCounts()
{
    if (auto* device = deviceSelector.deviceManager.getCurrentAudioDevice())
    {
        numInputChannels = device->getInputChannelNames().size();
        numOutputChannels = device->getOutputChannelNames().size();
    }
}

void StandalonePluginHolder::SettingsComponent::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // When no device is open, the counts keep those of the last open device and no callback is
    // made.
    if (deviceSelector.deviceManager.getCurrentAudioDevice() == nullptr)
        return;

    readChannelCounts();

    if (onChannelCountsChanged)
        onChannelCountsChanged (numInputChannels, numOutputChannels);
}
} // namespace OrbStandalone
