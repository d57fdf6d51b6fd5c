#pragma once

#include "GlobalSettingsFile.h"
#include "ParameterTable.h"
#include "ProgramManager.h"
#include "dsp/AmbienceReverb.h"
#include "dsp/DeclickFader.h"
#include "dsp/FadingSound.h"
#include "dsp/LockFreeQueue.h"
#include "dsp/OutputGainMeter.h"
#include "dsp/PendingChanges.h"
#include "dsp/SnapshotExchange.h"
#include "dsp/Tremolo.h"
#include "dsp/VibraphoneModel.h"
#include "dsp/VibraphoneModelHandle.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_utils/juce_audio_utils.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

class OrbNotificationSystem;

class PluginProjectAudioProcessor : public juce::AudioProcessor,
                                    public juce::ActionBroadcaster,
                                    public juce::AudioProcessorParameter::Listener,
                                    public juce::MidiKeyboardState::Listener
{
public:
    // Asks the maker's server of the build (MakerServer::root()) for news and the catalogue.
    PluginProjectAudioProcessor();
    // Asks the server at this root instead: tests hand a loopback server's.
    explicit PluginProjectAudioProcessor (const juce::String& serverRoot);
    ~PluginProjectAudioProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    // The host's bypass: silent, but what the player releases still reaches the model.
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlockBypassed;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int, bool) override {}

    void handleNoteOn (juce::MidiKeyboardState* source, int midiChannel, int midiNoteNumber, float velocity) override;
    void handleNoteOff (juce::MidiKeyboardState* source, int midiChannel, int midiNoteNumber, float velocity) override;

    // Output rate and hold factor as chosen by the last prepareToPlay.
    float getBaseRate() const { return baseRate; }
    int getHoldFactor() const { return holdFactor; }

    const juce::String& getDataFolder() const { return dataFolder; }

    // The global settings file (".globals"), shared by every instance on the machine.
    juce::String getGlobalSetting (const juce::String& key, const juce::String& defaultValue) const;
    void readGlobalSettings();
    void setGlobalSetting (const juce::String& key, const juce::String& value);

    // The program bank; hold getProgramLock() around any use, since hosts may call the
    // program and state operations from more than one thread.
    ProgramManager& getProgramManager() const { return *programManager; }
    const juce::CriticalSection& getProgramLock() const { return programLock; }

    int getMidiChannel() const { return midiChannel.load(); }
    float getConcertPitch() const { return concertPitch.load(); }
    int getVelocityThreshold() const { return velocityThreshold.load(); }
    float getStereoWidth() const { return stereoWidth.load(); }
    bool isSustainPedalDown() const { return sustainPedalDown.load(); }
    // The editor's pedal button: the model takes the state at the start of the next block.
    void setSustainPedalDown (bool down);
    float getPublishedPeak() const { return outputGainMeter->publishedPeak.load (std::memory_order_relaxed); }
    // The 49 bars' mode-1 envelope levels (index 0 is MIDI note 48) as the audio thread last
    // published them: at the end of a block, once at least 256 output samples went by.
    void getPublishedNoteLevels (float* levels) const;

    // Message thread: completes a MIDI program change the audio thread made, then sends an
    // "UpdateParameter=" message for each parameter changed since (on any thread) and a
    // "ProgramChanged" that is owed. The processor's own operations call it when they finish
    // on the message thread; the editor's display tick calls it for what other threads did.
    // Nothing is built or sent while a parameter is being changed.
    void sendPendingMessages();

    // The model and the stages, for tests; they belong to the audio thread while blocks are
    // processed.
    VibraphoneModel* getModel() const { return modelHandle != nullptr ? modelHandle->model : nullptr; }
    const Tremolo& getTremolo() const { return *tremolo; }
    const AmbienceReverb& getAmbienceReverb() const { return *ambienceReverb; }
    const OutputGainMeter& getOutputGainMeter() const { return *outputGainMeter; }
    const DeclickFader& getDeclickFader() const { return *declickFader; }

    // The maker's news, checked once per processor; its bell is shown by the editor. Made on
    // the message thread: null until that has run once, when the processor was made elsewhere.
    OrbNotificationSystem* getNotificationSystem() const { return notificationSystem.get(); }
    // Where the news and the editor's catalogue are asked for; empty: nowhere.
    const juce::String& getServerRoot() const noexcept { return serverRoot; }

    // The product catalogue's picture strip, made by the first editor that receives the
    // catalogue and kept for the processor's life, so later editors don't ask again.
    std::unique_ptr<juce::Image> catalogueImage;

protected:
    // A parameter's value as prepareToPlay reads it to send it again; a test steps in here
    // to change the parameter between the read and the send.
    virtual float readValueToResend (int index) const;

private:
    // A screen-keyboard note on its way to the audio thread.
    struct KeyboardEvent
    {
        juce::uint8 status = 0, note = 0, velocity = 0;
    };

    // What a parameter's value is mapped onto; each row's is found by its ID once.
    enum class Mapping
    {
        none,
        volume,
        malletHardness,
        decayMode,
        tremoloSwitch,
        tremoloSpeed,
        damperHardness,
        shortDecay,
        longDecay,
        harmonic2,
        harmonic4,
        harmonic9,
        harmonicShift,
        metallicHit,
        micStereoSpread,
        muteBelowVelocity,
        ambienceLevel,
        ambienceSize
    };

    // The latest MIDI program change the audio thread applied, for another thread to make
    // current: the program's ID and list position in the values the audio thread used, and
    // the count of value sets it was applied as. A later set (a selection, a restored state,
    // the defaults) makes it stale.
    struct ProgramHandOver
    {
        std::int32_t id = 0;
        std::uint16_t valueSet = 0;
        std::uint8_t index = 0;
        std::uint8_t flags = 0; // isSet, found

        static constexpr std::uint8_t isSet = 1, found = 2;
    };

    // What a program change or a restored state still owes its listeners.
    enum Owed : int
    {
        programChangedMessage = 1,
        hostDisplayUpdate = 2
    };

    void createDsp (float rate);
    void process (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, bool bypassed);
    void handleMidiEvent (const juce::uint8* data, int numBytes);
    void handleKeyboardNotes();
    void applyPendingChanges();
    void applyProgramChange (int index);
    void renderOutput (juce::AudioBuffer<float>& buffer, int start, int end);
    void advanceUnheard (int numSamples);
    void silenceOutputStages();
    void allSoundOff();
    void applyParameter (int index, float x);
    void resendParameter (int index);
    static Mapping mappingOf (const juce::String& id);
    void mapParameter (Mapping mapping, float x);
    void publishProgramValues();
    void publishNoteLevels();
    void completeProgramChange();
    void owe (int what);
    void sendPendingMessagesIfOnMessageThread();
    void makeNotificationSystem();

    static void setTremoloOn (void* tremolo, float value);

    std::unique_ptr<ProgramManager> programManager;
    LockFreeQueue<KeyboardEvent, 1024> keyboardMidi;
    std::atomic<bool> sustainPedalDown { false };
    std::unique_ptr<VibraphoneModelHandle, VibraphoneModelHandleDeleter> modelHandle;
    std::unique_ptr<Tremolo> tremolo;
    std::unique_ptr<AmbienceReverb> ambienceReverb;
    std::unique_ptr<OutputGainMeter> outputGainMeter;
    std::unique_ptr<DeclickFader> declickFader;
    std::unique_ptr<FadingSound> fadingSound;
    float baseRate = 44100.0f;
    int holdFactor = 0;
    juce::String dataFolder;
    std::unique_ptr<GlobalSettingsFile> globalSettings;
    std::atomic<int> midiChannel { 17 };
    std::atomic<float> concertPitch { 440.0f };
    std::atomic<juce::uint8> velocityThreshold { 0 };
    std::atomic<float> stereoWidth { 0.35f };

    // Hold state of the output loop: kept across blocks, so the model's rate doesn't
    // depend on the block size.
    int holdCounter = 0;
    float heldLeft = 0.0f, heldRight = 0.0f;

    // Audio thread only: whether the host bypasses the blocks now; whether an all sound off
    // waits for a place to fade in (every place was fading); and whether nothing has been
    // struck since the last all sound off, which then need not look again: only a stroke
    // makes the chain sound, while the pedal, a release, a parameter, a program change or a
    // bypass only change how what is there decays (the last all sound off cleared what the
    // pedal could wake).
    bool bypassing = false;
    bool allSoundOffWaiting = false;
    bool knownSilent = false;

    // Multi-field changes posted from any thread, applied by the audio thread.
    PendingChanges pendingChanges;

    // The parameters whose "UpdateParameter=" message is owed: marked by the parameter
    // listener on whatever thread (an atomic store while JUCE holds the parameter's listener
    // lock) and sent later by sendPendingMessages on the message thread, one per parameter
    // however often it changed meanwhile (the editor shows the value it then has).
    std::array<std::atomic<bool>, numParameters> changedSinceMessage {};
    std::atomic<int> owed { 0 };

    std::array<std::atomic<float>, vibraphone::numBars> publishedNoteLevels {};
    int samplesSinceLevelsPublished = 0;

    std::array<juce::AudioProcessorParameter*, numParameters> parameters {};
    std::array<Mapping, numParameters> mappings {};

    juce::CriticalSection programLock;

    // Every program's values, published by the thread that (re)loads the bank, so that a
    // MIDI program change sets them on the audio thread at its own sample.
    SnapshotExchange<std::vector<ProgramValues>> programValues;

    // Only the latest counts: an older MIDI program change is overwritten by a newer one.
    std::atomic<ProgramHandOver> latestProgramChange {};
    static_assert (std::atomic<ProgramHandOver>::is_always_lock_free);

    // A MIDI program change that met a set of values being applied on another thread; the
    // audio thread tries it again at the start of its next block (-1: none).
    int deferredProgramChange = -1;

    juce::String serverRoot;

    // Lets a creation posted to the message thread find out whether the processor still exists.
    std::shared_ptr<PluginProjectAudioProcessor*> lifetime = std::make_shared<PluginProjectAudioProcessor*> (this);

    // A component: made and deleted on the message thread.
    std::unique_ptr<OrbNotificationSystem> notificationSystem;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginProjectAudioProcessor)
};
