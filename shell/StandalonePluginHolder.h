#pragma once

#include "ChosenAudioDevice.h"
#include "GlobalSettingsFile.h"
#include "MidiDeviceWatch.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <atomic>
#include <memory>
#include <vector>

namespace OrbStandalone
{
// A channel layout the program allows.
struct PluginInOuts
{
    short numIns, numOuts;
};

// Runs the instrument's processor on the computer's audio and MIDI devices, and keeps the
// device setup and the processor state in the program's settings.
class StandalonePluginHolder : public juce::AudioIODeviceCallback,
                               private juce::Timer,
                               private juce::Value::Listener
{
public:
    class SettingsComponent;

    // When deviceTypes is not empty, the device manager offers those types instead of
    // the system's.
    StandalonePluginHolder (juce::PropertySet* settingsToUse,
                            const juce::String& preferredDefaultDeviceName,
                            const juce::Array<PluginInOuts>& channels,
                            std::vector<std::unique_ptr<juce::AudioIODeviceType>> deviceTypes = {});
    ~StandalonePluginHolder() override;

    void audioDeviceIOCallbackWithContext (const float* const* inputChannelData,
                                           int numInputChannels,
                                           float* const* outputChannelData,
                                           int numOutputChannels,
                                           int numSamples,
                                           const juce::AudioIODeviceCallbackContext& context) override;
    void audioDeviceAboutToStart (juce::AudioIODevice* device) override;
    void audioDeviceStopped() override;

    virtual void createPlugin();
    virtual void deletePlugin();

    // Detaches the processor from the device; the player releases it.
    void stopPlaying();

    void showAudioSettingsDialog();
    std::unique_ptr<SettingsComponent> createSettingsComponent();

    void saveAudioDeviceState();
    void reloadAudioDeviceState (bool enableAudioInput, const juce::String& preferredDefaultDeviceName);
    void savePluginState();

    // The holder of the program's main window; null in the plug-in or when there is none.
    static StandalonePluginHolder* getInstance();

    // The settings keys the holder writes, each with room for the longest value it writes.
    static SettingsRooms getSettingsRooms();

    juce::PropertySet* settings = nullptr;
    std::unique_ptr<juce::AudioProcessor> processor;
    juce::AudioDeviceManager deviceManager;
    juce::AudioProcessorPlayer player;
    juce::Array<PluginInOuts> channelConfiguration;

    // Inputs and outputs both exist, so a microphone could feed the speakers.
    bool feedbackLoopPossible = true;

    // Read by the audio thread: replace the device input by silence.
    std::atomic<bool> muteInput { true };

    // The user's mute switch; the settings panel and the main window's banner refer to it.
    juce::Value shouldMuteInput;

private:
    struct ChannelCounts
    {
        int inputs = 0, outputs = 0;
    };

    ChannelCounts getChannelCounts() const;
    void init (bool enableAudioInput, const juce::String& preferredDefaultDeviceName);
    void openFallbackAudioDevice();
    void timerCallback() override;
    void valueChanged (juce::Value& value) override;

    juce::AudioBuffer<float> emptyInputBuffer;
    MidiDeviceWatch::SystemDevices midiDevices { deviceManager };
    MidiDeviceWatch midiWatch { midiDevices };
    ChosenAudioDevice chosenDevice { deviceManager };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StandalonePluginHolder)
};
} // namespace OrbStandalone
