#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

namespace OrbStandalone
{
// Follows MIDI devices that are plugged in or pulled out: an input that comes back is
// enabled again if it was enabled when it went away, and the default output is chosen
// again when it reappears. The holder ticks it once a second.
class MidiDeviceWatch
{
public:
    // What the watch reads and changes: the system's device lists and the device
    // manager's choices.
    struct Devices
    {
        virtual ~Devices() = default;
        virtual juce::Array<juce::MidiDeviceInfo> getAvailableInputs() = 0;
        virtual juce::Array<juce::MidiDeviceInfo> getAvailableOutputs() = 0;
        virtual bool isInputEnabled (const juce::String& identifier) = 0;
        virtual void setInputEnabled (const juce::String& identifier, bool enabled) = 0;
        virtual juce::String getDefaultOutput() = 0;
        virtual void setDefaultOutput (const juce::String& identifier) = 0;
    };

    // The system's MIDI devices as JUCE lists them, and a device manager's choices.
    class SystemDevices : public Devices
    {
    public:
        explicit SystemDevices (juce::AudioDeviceManager& manager) : deviceManager (manager) {}

        juce::Array<juce::MidiDeviceInfo> getAvailableInputs() override { return juce::MidiInput::getAvailableDevices(); }
        juce::Array<juce::MidiDeviceInfo> getAvailableOutputs() override { return juce::MidiOutput::getAvailableDevices(); }
        bool isInputEnabled (const juce::String& identifier) override { return deviceManager.isMidiInputDeviceEnabled (identifier); }
        void setInputEnabled (const juce::String& identifier, bool enabled) override { deviceManager.setMidiInputDeviceEnabled (identifier, enabled); }
        juce::String getDefaultOutput() override { return deviceManager.getDefaultMidiOutputIdentifier(); }
        void setDefaultOutput (const juce::String& identifier) override { deviceManager.setDefaultMidiOutputDevice (identifier); }

    private:
        juce::AudioDeviceManager& deviceManager;
    };

    explicit MidiDeviceWatch (Devices& devicesToWatch) : devices (devicesToWatch) {}

    // Compares the device lists with those of the previous call and acts on the change.
    void check();

private:
    void checkInputs();
    void checkOutputs();

    Devices& devices;
    juce::Array<juce::MidiDeviceInfo> lastMidiInputs, lastMidiOutputs;
    juce::String rememberedDefaultMidiOutput;
    juce::StringArray rememberedEnabledMidiInputs;

    JUCE_DECLARE_NON_COPYABLE (MidiDeviceWatch)
};
} // namespace OrbStandalone
