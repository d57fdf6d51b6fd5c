#include "ChosenAudioDevice.h"

namespace
{
// What in JUCE's device setup names and configures the audio device, as opposed to MIDI.
const char* const audioDeviceAttributes[] = { "deviceType",      "audioDeviceName",       "audioOutputDeviceName", "audioInputDeviceName",
                                              "audioDeviceRate", "audioDeviceBufferSize", "audioDeviceInChans",    "audioDeviceOutChans" };
} // namespace

namespace OrbStandalone
{
ChosenAudioDevice::Device ChosenAudioDevice::Device::namedBy (const juce::XmlElement& setup)
{
    const auto type = setup.getStringAttribute ("deviceType");

    // As JUCE reads it: one name for both directions wins over the two of its own.
    if (const auto both = setup.getStringAttribute ("audioDeviceName"); both.isNotEmpty())
        return { type, both, both };

    return { type, setup.getStringAttribute ("audioOutputDeviceName"), setup.getStringAttribute ("audioInputDeviceName") };
}

ChosenAudioDevice::Device ChosenAudioDevice::Device::currentOf (const juce::AudioDeviceManager& manager)
{
    const auto setup = manager.getAudioDeviceSetup();
    return { manager.getCurrentAudioDeviceType(), setup.outputDeviceName, setup.inputDeviceName };
}

ChosenAudioDevice::ChosenAudioDevice (juce::AudioDeviceManager& managerToUse) : manager (managerToUse)
{
    manager.addChangeListener (this);
}

ChosenAudioDevice::~ChosenAudioDevice()
{
    stopTimer();
    manager.removeChangeListener (this);
}

void ChosenAudioDevice::open (std::unique_ptr<juce::XmlElement> savedSetup, Opener opener)
{
    stopTimer();
    openDevices = std::move (opener);
    saved = std::move (savedSetup);
    chosen = saved != nullptr ? Device::namedBy (*saved) : Device();
    standIn.reset();
    rescansLeft = rescans;

    openDevices (saved.get());
    settle (true);
}

void ChosenAudioDevice::settle (bool mayLookAgain)
{
    if (! chosen.isNamed())
    {
        if (manager.getCurrentAudioDevice() == nullptr)
            juce::Logger::writeToLog ("No audio device is open.");

        return;
    }

    if (isChosenOpen())
    {
        standIn.reset();
        stopTimer();
        return;
    }

    standIn = Device::currentOf (manager);

    // A type that lists other devices but not this one has lost it (unplugged, say).
    const auto* type = findChosenType();
    const bool mayAnswerLate = type != nullptr
                            && (isListedBy (*type) || (type->getDeviceNames (false).isEmpty() && type->getDeviceNames (true).isEmpty()));

    if (mayLookAgain && mayAnswerLate)
    {
        if (! isTimerRunning())
            startTimer (rescanIntervalMilliseconds);

        return;
    }

    stopTimer();
    sayWhatPlays();
}

void ChosenAudioDevice::timerCallback()
{
    if (adoptUsersPick())
        return;

    if (auto* type = findChosenType())
    {
        type->scanForDevices();

        if (isListedBy (*type))
            openDevices (createStateXml().get());
    }

    settle (--rescansLeft > 0);
}

void ChosenAudioDevice::changeListenerCallback (juce::ChangeBroadcaster*)
{
    adoptUsersPick();
}

bool ChosenAudioDevice::adoptUsersPick()
{
    // While a stand-in plays, nothing but the user on the settings page changes the device:
    // what the user picked is the choice from then on.
    if (! standIn.has_value() || Device::currentOf (manager) == *standIn)
        return false;

    standIn.reset();
    stopTimer();
    return true;
}

bool ChosenAudioDevice::isListedBy (const juce::AudioIODeviceType& type) const
{
    return (chosen.output.isNotEmpty() && type.getDeviceNames (false).contains (chosen.output))
        || (chosen.input.isNotEmpty() && type.getDeviceNames (true).contains (chosen.input));
}

bool ChosenAudioDevice::isChosenOpen() const
{
    return manager.getCurrentAudioDevice() != nullptr && Device::currentOf (manager) == chosen;
}

bool ChosenAudioDevice::isStandingIn() const
{
    return standIn.has_value() && Device::currentOf (manager) == *standIn;
}

juce::AudioIODeviceType* ChosenAudioDevice::findChosenType() const
{
    for (auto* type : manager.getAvailableDeviceTypes())
        if (type->getTypeName() == chosen.type)
            return type;

    return nullptr;
}

std::unique_ptr<juce::XmlElement> ChosenAudioDevice::createStateXml() const
{
    auto state = manager.createStateXml();

    // JUCE writes the device that plays into its state whenever a MIDI setting changes.
    if (! isStandingIn() || (state != nullptr && Device::namedBy (*state) == chosen))
        return state;

    if (state == nullptr)
        state = std::make_unique<juce::XmlElement> ("DEVICESETUP");

    for (const auto* name : audioDeviceAttributes)
        state->removeAttribute (name);

    for (const auto* name : audioDeviceAttributes)
        if (saved->hasAttribute (name))
            state->setAttribute (name, saved->getStringAttribute (name));

    return state;
}

void ChosenAudioDevice::sayWhatPlays() const
{
    // Without a word the program would play elsewhere, or nowhere, unnoticed.
    const auto* device = manager.getCurrentAudioDevice();
    const auto inUse = device != nullptr ? "the program plays through \"" + device->getName() + "\" (" + device->getTypeName() + ")"
                                         : juce::String ("no audio device is open");
    const auto name = chosen.output.isNotEmpty() ? chosen.output : chosen.input;

    juce::Logger::writeToLog ("The saved audio device \"" + name + "\" (" + chosen.type + ") did not open; " + inUse + ".");
}
} // namespace OrbStandalone
