/*
 * Runs the instrument's processor as a standalone program on the device manager's audio and MIDI
 * devices. The constructor creates the processor and registers any given device types. It then
 * calls init, which opens a device, restores the processor state from the settings, and only then
 * hands the processor to the player. Each audio block passes through
 * audioDeviceIOCallbackWithContext to the player. When muted, the device input is first swapped
 * for a silent buffer that audioDeviceAboutToStart sizes. The mute switch reaches the audio thread
 * through valueChanged and the atomic muteInput, and the save methods write the device setup, the
 * mute switch and the processor state back into the settings.
 */
#include "StandalonePluginHolder.h"

#include "Platform.h"
#include "ProgramManager.h"
#include "SettingsComponent.h"
#include "StandaloneFilterWindow.h"
#include "UntrustedXml.h"

// Declared here so createPlugin can call it; the processor it returns is then owned by the
// holder's unique_ptr.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace
{
// A device setup is a line of XML; a real one takes a few hundred bytes.
constexpr size_t maximumDeviceSetupBytes = 64 * 1024;

// JUCE's decoder reads the byte count before the "." into an int and allocates that many
// bytes: only a count that a state block can have is decoded.
bool isStateTextOfAPossibleSize (const juce::String& text)
{
    // When the text has no '.', this is the whole text, so the containsChar test below is what
    // rejects it.
    const auto count = text.upToFirstOccurrenceOf (".", false, false);

    // Nine digits at most keeps getLargeIntValue far from overflow, and the limit is the largest
    // state block, 8 bytes plus ProgramManager::maximumStateBytes. For example "12.abc" passes the
    // size test, while ".abc" (empty count), "-3.abc" (a sign) and "abc" (no dot) are refused.
    return text.containsChar ('.') && count.isNotEmpty() && count.length() <= 9 && count.containsOnly ("0123456789")
        && (juce::uint64) count.getLargeIntValue() <= 8 + ProgramManager::maximumStateBytes;
}
} // namespace

namespace OrbStandalone
{
StandalonePluginHolder::StandalonePluginHolder (juce::PropertySet* settingsToUse,
                                                const juce::String& preferredDefaultDeviceName,
                                                const juce::Array<PluginInOuts>& channels,
                                                std::vector<std::unique_ptr<juce::AudioIODeviceType>> deviceTypes)
    : settings (settingsToUse), channelConfiguration (channels)
{
    // Registered before the assignment so that this and every later change of the switch reach
    // valueChanged and so muteInput.
    shouldMuteInput.addListener (this);
    shouldMuteInput = true;

    // Must come before the device setup below: getChannelCounts and the input test read the
    // processor.
    createPlugin();

    // Types added before the first scan take the place of the system's.
    for (auto& type : deviceTypes)
        deviceManager.addAudioDeviceType (std::move (type));

    // The first allowed layout decides whether an input is asked for; with no layouts the
    // processor's main input bus does.
    const bool inputRequired = channelConfiguration.isEmpty() ? processor->getMainBusNumInputChannels() > 0
                                                              : channelConfiguration.getReference (0).numIns > 0;
    init (inputRequired, preferredDefaultDeviceName);
}

StandalonePluginHolder::~StandalonePluginHolder()
{
    // The timer stops first so that midiWatch is not checked while the holder is torn down.
    stopTimer();
    // Detaches the player before the processor is destroyed, then saves the device setup while the
    // device manager still holds it.
    deletePlugin();
    saveAudioDeviceState();
    deviceManager.removeMidiInputDeviceCallback ({}, &player);
    deviceManager.removeAudioCallback (this);
}

// The first listed layout wins; with none, the processor's main buses are read, so a processor
// must exist.
StandalonePluginHolder::ChannelCounts StandalonePluginHolder::getChannelCounts() const
{
    if (channelConfiguration.isEmpty())
        return { processor->getMainBusNumInputChannels(), processor->getMainBusNumOutputChannels() };

    const auto& first = channelConfiguration.getReference (0);
    return { first.numIns, first.numOuts };
}

void StandalonePluginHolder::createPlugin()
{
    const auto standalone = juce::AudioProcessor::wrapperType_Standalone;
    // Set before the factory call so that the new processor reports itself as standalone, and
    // reset right after so later processors do not inherit the type.
    juce::PluginHostType::jucePlugInClientCurrentWrapperType = standalone;
    juce::AudioProcessor::setTypeOfNextNewPlugin (standalone);
    processor.reset (createPluginFilter());
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

    processor->disableNonMainBuses();
    // A rate and block size for the time before the player prepares the processor for the opened
    // device.
    processor->setRateAndBufferSizeDetails (44100.0, 512);

    const auto counts = getChannelCounts();
    // A layout of 2 inputs and 2 outputs gives true; 0 inputs gives false.
    feedbackLoopPossible = counts.inputs > 0 && counts.outputs > 0;
}

void StandalonePluginHolder::deletePlugin()
{
    stopPlaying();
    // Only after stopPlaying, so the player no longer holds a pointer to the processor being
    // destroyed.
    processor = nullptr;
}

void StandalonePluginHolder::stopPlaying()
{
    player.setProcessor (nullptr);
}

void StandalonePluginHolder::init (bool enableAudioInput, const juce::String& preferredDefaultDeviceName)
{
    // The device manager calls this holder for audio, and the player for MIDI from every enabled
    // input (empty identifier).
    deviceManager.addAudioCallback (this);
    deviceManager.addMidiInputDeviceCallback ({}, &player);

    // The device is opened before the state is restored and before the player gets the processor.
    reloadAudioDeviceState (enableAudioInput, preferredDefaultDeviceName);

    if (settings != nullptr)
    {
        juce::MemoryBlock state;

        // A missing key gives empty text, which has no '.' and so is never decoded.
        const auto text = settings->getValue ("filterState");

        // The size test comes first so that the decoder never allocates for a count that no state
        // block can have; an empty decoded block is also skipped.
        if (isStateTextOfAPossibleSize (text) && state.fromBase64Encoding (text) && state.getSize() > 0)
            processor->setStateInformation (state.getData(), (int) state.getSize());
    }

    // Given to the player only now, so the first block it plays already uses the restored state.
    player.setProcessor (processor.get());
    // Once a second, timerCallback checks the MIDI devices.
    startTimer (1000);
}

void StandalonePluginHolder::reloadAudioDeviceState (bool enableAudioInput, const juce::String& preferredDefaultDeviceName)
{
    std::unique_ptr<juce::XmlElement> savedSetup;

    if (settings != nullptr)
    {
        // Read under the same byte limit that getSettingsRooms gives this key.
        savedSetup = parseUntrustedXml (settings->getValue ("audioSetup"), maximumDeviceSetupBytes);
        // Without a stored value the input starts muted.
        shouldMuteInput.setValue (settings->getBoolValue ("shouldMuteInput", true));
    }

    const auto counts = getChannelCounts();

    // The lambda copies its arguments, so it does not depend on the caller's strings staying
    // alive.
    chosenDevice.open (std::move (savedSetup), [this, enableAudioInput, preferredDefaultDeviceName, counts] (const juce::XmlElement* setup) {
        // With input disabled no input channels are requested; the true lets the manager fall back
        // to a default device when the setup cannot be opened.
        deviceManager.initialise (enableAudioInput ? counts.inputs : 0, counts.outputs, setup, true, preferredDefaultDeviceName, nullptr);

        // When neither the setup nor a default opens, the platform's fallback type is tried.
        if (deviceManager.getCurrentAudioDevice() == nullptr)
            openFallbackAudioDevice();
    });
}

void StandalonePluginHolder::openFallbackAudioDevice()
{
    deviceManager.closeAudioDevice();

    // Only the type whose name matches is used; when none matches, no device is opened.
    const auto fallbackName = platform::fallbackAudioDeviceTypeName();

    for (auto* type : deviceManager.getAvailableDeviceTypes())
    {
        if (type->getTypeName() != fallbackName)
            continue;

        juce::AudioDeviceManager::AudioDeviceSetup setup;
        // The first output device of that type; StringArray gives an empty name when the type
        // lists none.
        setup.outputDeviceName = type->getDeviceNames (false)[0];

        // Played through, but not the user's choice: that stays the saved setup.
        deviceManager.setCurrentAudioDeviceType (fallbackName, false);
        // The false keeps this setup from being stored as the user's choice, as the comment above
        // says.
        deviceManager.setAudioDeviceSetup (setup, false);
        return;
    }
}

SettingsRooms StandalonePluginHolder::getSettingsRooms()
{
    // The largest state block that a start restores, as memory-block text.
    const juce::MemoryBlock largestState (8 + ProgramManager::maximumStateBytes);

    // The mute switch is stored as a bool, which the property set writes as one character.
    return { { "audioSetup", maximumDeviceSetupBytes },
             { "shouldMuteInput", 1 },
             { "filterState", largestState.toBase64Encoding().getNumBytesAsUTF8() } };
}

void StandalonePluginHolder::saveAudioDeviceState()
{
    if (settings == nullptr)
        return;

    // The setup read at the start comes back as it was read, so it is XML from outside.
    const auto state = chosenDevice.createStateXml();
    // Without a chosen setup, an empty string is stored, which the parser at the next start is
    // given in place of XML.
    settings->setValue ("audioSetup", state != nullptr ? toSingleLineText (*state) : juce::String());
    settings->setValue ("shouldMuteInput", (bool) shouldMuteInput.getValue());
}

void StandalonePluginHolder::savePluginState()
{
    if (settings == nullptr || processor == nullptr)
        return;

    juce::MemoryBlock state;
    processor->getStateInformation (state);
    // Written as "<byte count>.<data>", the form that isStateTextOfAPossibleSize checks at the
    // next start.
    settings->setValue ("filterState", state.toBase64Encoding());
}

void StandalonePluginHolder::audioDeviceIOCallbackWithContext (const float* const* inputChannelData,
                                                               int numInputChannels,
                                                               float* const* outputChannelData,
                                                               int numOutputChannels,
                                                               int numSamples,
                                                               const juce::AudioIODeviceCallbackContext& context)
{
    if (muteInput.load())
    {
        // A device that hands over more than it announced gets no input at all rather
        // than a read past the silent buffer.
        if (numInputChannels > emptyInputBuffer.getNumChannels() || numSamples > emptyInputBuffer.getNumSamples())
        {
            // No input channels at all are passed on; the player gets an empty input.
            numInputChannels = 0;
        }
        else
        {
            // Cleared on every block, so the player always reads silence from it.
            emptyInputBuffer.clear();
            // The channel count stays as the device gave it, so the player sees the same number of
            // channels, all silent.
            inputChannelData = emptyInputBuffer.getArrayOfReadPointers();
        }
    }

    player.audioDeviceIOCallbackWithContext (inputChannelData, numInputChannels, outputChannelData, numOutputChannels, numSamples, context);
}

void StandalonePluginHolder::audioDeviceAboutToStart (juce::AudioIODevice* device)
{
    // One silent channel per active input and as many samples as one device buffer: 2 active
    // inputs at 512 samples give a 2 × 512 buffer.
    emptyInputBuffer.setSize (device->getActiveInputChannels().countNumberOfSetBits(), device->getCurrentBufferSizeSamples());
    emptyInputBuffer.clear();

    player.audioDeviceAboutToStart (device);
    // The MIDI output is attached only after the player has been told about the device.
    player.setMidiOutput (deviceManager.getDefaultMidiOutput());
}

void StandalonePluginHolder::audioDeviceStopped()
{
    player.setMidiOutput (nullptr);
    player.audioDeviceStopped();
    // Emptied, so a muted block that arrives before the next start passes no input rather than
    // reading this buffer.
    emptyInputBuffer.setSize (0, 0);
}

void StandalonePluginHolder::timerCallback()
{
    midiWatch.check();
}

void StandalonePluginHolder::valueChanged (juce::Value& value)
{
    // The audio thread reads only the atomic, never the juce::Value itself.
    muteInput.store ((bool) value.getValue());
}

void StandalonePluginHolder::showAudioSettingsDialog()
{
    int maxInputs = 0, maxOutputs = 0;

    if (! channelConfiguration.isEmpty())
    {
        // Negative counts in the layout are raised to 0.
        maxInputs = juce::jmax (0, (int) channelConfiguration.getReference (0).numIns);
        maxOutputs = juce::jmax (0, (int) channelConfiguration.getReference (0).numOuts);
    }

    // The default layout of a main bus overrides the layout table: a table of 2 inputs with a mono
    // main input bus gives 1.
    if (auto* bus = processor->getBus (true, 0))
        maxInputs = juce::jmax (0, bus->getDefaultLayout().size());

    if (auto* bus = processor->getBus (false, 0))
        maxOutputs = juce::jmax (0, bus->getDefaultLayout().size());

    auto content = std::make_unique<SettingsComponent> (*this, deviceManager, maxInputs, maxOutputs);
    content->setSize (500, 550);

    juce::DialogWindow::LaunchOptions options;
    // The dialog takes ownership of the panel; launchAsync returns at once.
    options.content.setOwned (content.release());
    options.dialogTitle = TRANS ("Audio/MIDI Settings");
    options.dialogBackgroundColour = options.content->getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId);
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = false;
    options.launchAsync();
}

std::unique_ptr<StandalonePluginHolder::SettingsComponent> StandalonePluginHolder::createSettingsComponent()
{
    // Unlike showAudioSettingsDialog, the limits here come from the layout table alone, and with
    // no layouts both stay 0.
    int maxInputs = 0, maxOutputs = 0;

    if (! channelConfiguration.isEmpty())
    {
        maxInputs = juce::jmax (0, (int) channelConfiguration.getReference (0).numIns);
        maxOutputs = juce::jmax (0, (int) channelConfiguration.getReference (0).numOuts);
    }

    return std::make_unique<SettingsComponent> (*this, deviceManager, maxInputs, maxOutputs);
}

StandalonePluginHolder* StandalonePluginHolder::getInstance()
{
    // In any other wrapper there is no standalone window to search.
    if (juce::PluginHostType::getPluginLoadedAs() != juce::AudioProcessor::wrapperType_Standalone)
        return nullptr;

    auto& desktop = juce::Desktop::getInstance();

    // The first desktop component that is a StandaloneFilterWindow gives the holder.
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = dynamic_cast<StandaloneFilterWindow*> (desktop.getComponent (i)))
            return window->getPluginHolder();

    return nullptr;
}
} // namespace OrbStandalone
