#pragma once

#include "StandalonePluginHolder.h"

#include <functional>

namespace OrbStandalone
{
// The audio and MIDI device choice, on black, with a mute switch for the audio input when
// the processor could feed the speakers back into a microphone.
class StandalonePluginHolder::SettingsComponent : public juce::Component,
                                                  private juce::ChangeListener
{
public:
    SettingsComponent (StandalonePluginHolder& holder,
                       juce::AudioDeviceManager& deviceManagerToUse,
                       int maxAudioInputChannels,
                       int maxAudioOutputChannels);
    ~SettingsComponent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    int numInputChannels = 0;
    int numOutputChannels = 0;

    // Called with the input and output counts after every refresh of them.
    std::function<void (int, int)> onChannelCountsChanged;

    juce::LookAndFeel_V4 panelLookAndFeel;

private:
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void readChannelCounts();

    StandalonePluginHolder& owner;
    juce::AudioDeviceSelectorComponent deviceSelector;
    juce::Label shouldMuteLabel;
    juce::ToggleButton shouldMuteButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsComponent)
};
} // namespace OrbStandalone
