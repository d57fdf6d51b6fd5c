#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <functional>
#include <memory>
#include <optional>

namespace OrbStandalone
{
// The audio device the user chose, which stays the choice while another device plays in its
// place. A saved device may not open at the start (a JACK server still starting or too busy
// to take a client in time, a card unplugged); the device that plays instead is not saved
// unless the user picks it. A type that lists nothing, or lists the device but did not open
// it, may be a server that answers late: it is scanned again from the message loop, so that
// the window is not held back, and the device opens once it is listed.
class ChosenAudioDevice : private juce::Timer,
                          private juce::ChangeListener
{
public:
    static constexpr int rescans = 4;
    static constexpr int rescanIntervalMilliseconds = 500;

    // Opens a setup (the default devices for none) and, should no device open, a fallback
    // that is not taken as chosen.
    using Opener = std::function<void (const juce::XmlElement* setup)>;

    explicit ChosenAudioDevice (juce::AudioDeviceManager& manager);
    ~ChosenAudioDevice() override;

    // Opens the saved setup, which may be none.
    void open (std::unique_ptr<juce::XmlElement> savedSetup, Opener opener);

    // The device manager's state to save: while a stand-in plays, the chosen device with the
    // MIDI devices of now.
    std::unique_ptr<juce::XmlElement> createStateXml() const;

private:
    // A device as a type and names; empty names for none.
    struct Device
    {
        juce::String type, output, input;

        static Device namedBy (const juce::XmlElement& setup);
        static Device currentOf (const juce::AudioDeviceManager& manager);

        bool isNamed() const { return output.isNotEmpty() || input.isNotEmpty(); }
        bool operator== (const Device& other) const { return type == other.type && output == other.output && input == other.input; }
    };

    void timerCallback() override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    void settle (bool mayLookAgain);
    bool isChosenOpen() const;
    bool isStandingIn() const;
    bool adoptUsersPick();
    bool isListedBy (const juce::AudioIODeviceType& type) const;
    juce::AudioIODeviceType* findChosenType() const;
    void sayWhatPlays() const;

    juce::AudioDeviceManager& manager;
    Opener openDevices;
    std::unique_ptr<juce::XmlElement> saved;
    Device chosen;
    std::optional<Device> standIn; // what plays while the chosen device does not
    int rescansLeft = 0;

    JUCE_DECLARE_NON_COPYABLE (ChosenAudioDevice)
};
} // namespace OrbStandalone
