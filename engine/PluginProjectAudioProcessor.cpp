#include "PluginProjectAudioProcessor.h"

#include "MakerServer.h"
#include "OrbNotificationSystem.h"
#include "Platform.h"
#include "PluginProjectAudioProcessorEditor.h"
#include "UntrustedXml.h"
#include "dsp/SoftClip.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace
{
const juce::String productName { "Glockwave" };
const juce::String makerName { "Orbenfield" };

// The two rates the model runs at.
constexpr float lowBaseRate = 44100.0f;
constexpr float highBaseRate = 48000.0f;

constexpr int modelChunk = 64;

// The channel-mode messages that stop notes.
constexpr int allSoundOffController = 120;
constexpr int allNotesOffController = 123;

// What all sound off counts as nothing: -120 dB, far below hearing and far above the idle
// model's floor of about 3e-8.
constexpr float silenceFloor = 1.0e-6f;

static_assert (modelChunk <= FadingSound::maxChunk);

// Output samples between two publications of the bars' levels: a few milliseconds.
constexpr int levelPublishingInterval = 256;

juce::String makeDataFolder()
{
    const auto sep = juce::File::getSeparatorString();
    return platform::userApplicationDataFolder() + sep + makerName + sep + productName + sep;
}

// Text to integer as strtol reads it: blanks, a sign, digits up to the first other character.
long integerOf (const juce::String& text)
{
    return std::strtol (text.toRawUTF8(), nullptr, 10);
}

float concertPitchOf (const juce::String& tuningStep)
{
    return juce::jlimit (430.0f, 450.0f, (float) integerOf (tuningStep) + 430.0f - 1.0f);
}

bool isStepped (const ParameterEntry& row)
{
    return row.id.startsWithIgnoreCase ("cmb") || row.id.startsWithIgnoreCase ("btn") || row.max > 1.0f;
}
} // namespace

PluginProjectAudioProcessor::PluginProjectAudioProcessor()
    : PluginProjectAudioProcessor (MakerServer::root())
{
}

PluginProjectAudioProcessor::PluginProjectAudioProcessor (const juce::String& root)
    : AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      serverRoot (root)
{
    dataFolder = makeDataFolder();

    juce::PropertiesFile::Options options;
    options.applicationName = productName;
    options.filenameSuffix = ".globals";
    options.folderName = dataFolder;
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    // The settings page writes whole numbers.
    globalSettings = std::make_unique<GlobalSettingsFile> (options, SettingsRooms { { "MidiChannel", 11 }, { "GlobalTuning", 11 } });
    globalSettings->save();
    globalSettings->onSaveFailed = [this] { sendActionMessage ("SettingsNotSaved"); };

    for (size_t i = 0; i < parameterTable.size(); ++i)
        mappings[i] = mappingOf (parameterTable[i].id);

    for (size_t i = 0; i < parameterTable.size(); ++i)
    {
        const auto& row = parameterTable[i];
        const bool stepped = isStepped (row);
        const auto range = stepped ? juce::NormalisableRange<float> (0.0f, row.max, 1.0f, 1.0f)
                                   : juce::NormalisableRange<float> (0.0f, 1.0f, 0.001f, 1.0f);
        const auto attributes = juce::AudioProcessorValueTreeStateParameterAttributes()
                                    .withDiscrete (stepped)
                                    .withMeta (true)
                                    .withAutomatable (true)
                                    .withInverted (false);

        auto parameter = std::make_unique<juce::AudioProcessorValueTreeState::Parameter> (
            juce::ParameterID { row.id, 0 }, row.name, range, row.value, attributes);
        parameter->addListener (this);
        parameters[i] = parameter.get();
        addParameter (parameter.release());
    }

    readGlobalSettings();
    createDsp (lowBaseRate);

    {
        const juce::ScopedLock lock (programLock);
        programManager = std::make_unique<ProgramManager> (dataFolder, productName.replace (" ", "-"), getParameters());
        programManager->onProgramsLoaded = [this] { publishProgramValues(); };
        publishProgramValues();
        programManager->selectProgram (0);
    }

    // The news checker is a component, made on the message thread only; a host may make the
    // processor on another thread, and then the check starts once the message thread runs.
    if (juce::MessageManager::existsAndIsCurrentThread())
        makeNotificationSystem();
    else
        juce::MessageManager::callAsync ([self = std::weak_ptr<PluginProjectAudioProcessor*> (lifetime)] {
            if (const auto processor = self.lock())
                (*processor)->makeNotificationSystem();
        });
}

void PluginProjectAudioProcessor::makeNotificationSystem()
{
    notificationSystem = std::make_unique<OrbNotificationSystem> (dataFolder, serverRoot);
    notificationSystem->onNotificationsAvailable = [this] (int count) {
        if (count > 0)
            sendActionMessage ("ShowNotifications");
    };
}

PluginProjectAudioProcessor::~PluginProjectAudioProcessor()
{
    lifetime = nullptr;
    notificationSystem = nullptr;

    for (auto* p : parameters)
        p->removeListener (this);
}

const juce::String PluginProjectAudioProcessor::getName() const { return productName; }

// The model and the stages are made once and re-initialised in place afterwards, so a
// parameter change arriving from another thread during a rebuild never meets freed
// memory; prepareToPlay re-sends every value once the rebuild is done.
void PluginProjectAudioProcessor::createDsp (float rate)
{
    if (modelHandle == nullptr)
    {
        tremolo = std::make_unique<Tremolo>();
        ambienceReverb = std::make_unique<AmbienceReverb>();
        ambienceReverb->reserve (highBaseRate, 1.0f);
        outputGainMeter = std::make_unique<OutputGainMeter>();
        declickFader = std::make_unique<DeclickFader>();
        fadingSound = std::make_unique<FadingSound>();
        fadingSound->reserve (highBaseRate, 1.0f);

        VibraphoneModelHandle* handle = nullptr;
        createVibraphoneModel (&handle, rate, concertPitch.load());
        modelHandle.reset (handle);
    }
    else
    {
        modelHandle->model->init (rate, concertPitch.load());
    }

    tremolo->prepare (rate);

    ambienceReverb->prepare (rate);
    ambienceReverb->dampingCoefA = ambienceReverb->dampingCoefB = 0.985f;
    ambienceReverb->dampingInputA = ambienceReverb->dampingInputB = 1.0f - 0.985f;
    ambienceReverb->feedback = 0.0085f;
    ambienceReverb->wet.store (1.0f);
    ambienceReverb->setSize (0.6f);

    outputGainMeter->prepare (rate);
    declickFader->prepare (rate);
    fadingSound->prepare (rate);
}

void PluginProjectAudioProcessor::prepareToPlay (double sampleRate, int)
{
    const bool is48k = sampleRate == 48000.0 || sampleRate == 96000.0 || sampleRate == 192000.0 || sampleRate == 384000.0;
    const float newBaseRate = is48k ? highBaseRate : lowBaseRate;

    holdFactor = (int) ((float) sampleRate / newBaseRate) - 1;
    holdCounter = 0;
    heldLeft = heldRight = 0.0f;
    knownSilent = false;

    if (newBaseRate != baseRate)
    {
        baseRate = newBaseRate;
        createDsp (newBaseRate);
    }

    // Every value reaches the model and the stages again through the mapping alone, and the
    // editor hears of each. The parameters' listeners are not told: JUCE's VST3 wrapper would
    // report every value to the host as an edit, and a host that keeps what a plug-in reports
    // (Ardour does) pushes those values back later, over the ones a restored project set.
    for (int i = 0; i < numParameters; ++i)
        resendParameter (i);

    publishNoteLevels();

    sendPendingMessagesIfOnMessageThread();
}

void PluginProjectAudioProcessor::releaseResources()
{
    if (auto* model = getModel())
        model->allNotesOff();
}

bool PluginProjectAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    return layouts.getMainInputChannelSet().isDisabled() && layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
}

void PluginProjectAudioProcessor::applyPendingChanges()
{
    auto& model = *modelHandle->model;

    pendingChanges.applyAll ([&] (PendingChanges::Item item, float value) {
        switch (item)
        {
            case PendingChanges::sustainPedal: model.setSustainPedal (value > 0.0f); break;
            case PendingChanges::concertPitch: model.setConcertPitch (value); break;
            case PendingChanges::micStereoSpread: model.setMicStereoSpread (value); break;
            case PendingChanges::harmonic4: model.setHarmonic4 (value); break;
            case PendingChanges::harmonic9: model.setHarmonic9 (value); break;
            case PendingChanges::ambienceSize: ambienceReverb->setSize (value); break;
            case PendingChanges::numItems: break;
        }
    });
}

void PluginProjectAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    process (buffer, midi, false);
}

// Nothing is heard, but every event except a stroke acts as usual and the model runs on
// unheard, so that a bar released during the bypass has decayed as it would have and a key
// held through it sounds on. The stages after the model stand still, which keeps a bypassed
// block cheap; they forget what they held when the bypass began.
void PluginProjectAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    process (buffer, midi, true);
}

// Every event acts at its own sample: the output is rendered up to the event, then the
// event is handled, exactly as if the host had split the block there.
void PluginProjectAudioProcessor::process (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, bool bypassed)
{
    juce::ScopedNoDenormals noDenormals;

    if (modelHandle == nullptr)
        return;

    buffer.clear();

    if (bypassed && ! bypassing)
        silenceOutputStages();

    bypassing = bypassed;
    applyPendingChanges();

    if (allSoundOffWaiting)
        allSoundOff();

    if (deferredProgramChange >= 0)
        applyProgramChange (std::exchange (deferredProgramChange, -1));

    const int numSamples = buffer.getNumSamples();
    int rendered = 0;

    // Screen-keyboard notes count as events at sample position 0, after the block's own.
    bool keyboardNotesHandled = false;

    for (const auto event : midi)
    {
        // An event past the block's end acts after its last sample.
        const int position = juce::jlimit (0, numSamples, event.samplePosition);

        if (! keyboardNotesHandled && position > 0)
        {
            handleKeyboardNotes();
            keyboardNotesHandled = true;
        }

        if (position > rendered)
        {
            if (bypassing)
                advanceUnheard (position - rendered);
            else
                renderOutput (buffer, rendered, position);

            rendered = position;
        }

        handleMidiEvent (event.data, event.numBytes);
    }

    if (! keyboardNotesHandled)
        handleKeyboardNotes();

    midi.clear();

    if (rendered < numSamples)
    {
        if (bypassing)
            advanceUnheard (numSamples - rendered);
        else
            renderOutput (buffer, rendered, numSamples);
    }

    // The editor looks every 33 ms; small blocks need not publish each time.
    samplesSinceLevelsPublished += numSamples;

    if (samplesSinceLevelsPublished >= levelPublishingInterval)
        publishNoteLevels();
}

// The editor's bar glow reads these, never the model, which the audio thread is writing.
void PluginProjectAudioProcessor::publishNoteLevels()
{
    samplesSinceLevelsPublished = 0;

    float levels[vibraphone::numBars];
    modelHandle->model->getNoteLevels (levels);

    for (size_t i = 0; i < publishedNoteLevels.size(); ++i)
        publishedNoteLevels[i].store (levels[i], std::memory_order_relaxed);
}

void PluginProjectAudioProcessor::getPublishedNoteLevels (float* levels) const
{
    for (size_t i = 0; i < publishedNoteLevels.size(); ++i)
        levels[i] = publishedNoteLevels[i].load (std::memory_order_relaxed);
}

void PluginProjectAudioProcessor::handleKeyboardNotes()
{
    while (const auto event = keyboardMidi.pop())
    {
        const juce::uint8 bytes[] = { event->status, event->note, event->velocity };
        handleMidiEvent (bytes, 3);
    }
}

void PluginProjectAudioProcessor::handleMidiEvent (const juce::uint8* data, int numBytes)
{
    if (numBytes < 1)
        return;

    const int status = data[0];
    const int channel = status >= 0xF0 ? 0 : (status & 0x0F) + 1;
    const int channelFilter = midiChannel.load (std::memory_order_relaxed);

    if (channelFilter >= 1 && channelFilter <= 16 && channel != channelFilter)
        return;

    auto& model = *modelHandle->model;
    const int type = status & 0xF0;
    const int data1 = numBytes > 1 ? data[1] : 0;
    const int data2 = numBytes > 2 ? data[2] : 0;

    if (type == 0x90 && data2 > 0)
    {
        // A muted stroke damps, so it counts as a release also while bypassed.
        if (data2 < velocityThreshold.load (std::memory_order_relaxed))
        {
            model.mutedStroke (data1);
        }
        else if (! bypassing)
        {
            model.noteOn (data1, data2);
            knownSilent = false;
        }
    }
    else if (type == 0x80 || type == 0x90)
    {
        model.noteOff (data1, false);
    }
    else if (type == 0xB0)
    {
        const float v = (float) data2 / 127.0f;

        if (data1 == 64)
        {
            sustainPedalDown.store (v >= 0.5f);
            model.setSustainPedal (v >= 0.5f);
        }
        else if (data1 == allNotesOffController)
        {
            model.releaseHeldKeys();
        }
        else if (data1 == allSoundOffController)
        {
            allSoundOff();
        }
        else
        {
            // Every listener hears of the change here, on the audio thread: JUCE's VST3
            // wrapper then reports it to the host as an output change of this process call,
            // where a report from the message thread would come back later as a host edit.
            for (size_t i = 0; i < parameterTable.size(); ++i)
            {
                if (parameterTable[i].midiCC == data1)
                {
                    parameters[i]->setValue (v);
                    parameters[i]->sendValueChangedMessageToListeners (v);
                }
            }

            applyPendingChanges();
        }
    }
    else if (type == 0xC0)
    {
        applyProgramChange (data1);
    }
}

// The values were read from the programs file when the bank was loaded, so nothing here
// touches the file; another thread makes the program current afterwards. While another
// thread applies a set of values the change waits for the next block: two sets never mix.
void PluginProjectAudioProcessor::applyProgramChange (int index)
{
    const auto* programs = programValues.acquire();

    if (programs == nullptr || index < 0 || index >= (int) programs->size())
        return;

    auto& turns = programManager->getValueSetTurns();

    if (! turns.tryBegin())
    {
        deferredProgramChange = index;
        return;
    }

    deferredProgramChange = -1;
    const auto& program = (*programs)[(size_t) index];

    if (program.found)
        for (size_t i = 0; i < parameters.size(); ++i)
            if (const float value = program.values[i]; value >= 0.0f)
                parameters[i]->setValueNotifyingHost (value);

    ProgramHandOver handOver;
    handOver.id = program.id;
    handOver.valueSet = (std::uint16_t) turns.getCount();
    handOver.index = (std::uint8_t) index;
    handOver.flags = (std::uint8_t) (ProgramHandOver::isSet | (program.found ? ProgramHandOver::found : 0));
    latestProgramChange.store (handOver, std::memory_order_release);
    turns.end();

    applyPendingChanges();
}

// Under the program lock. A hand-over is stale once another set of values came after it (a
// selection, a restored state, the defaults); the program is found by its ID, so a bank
// that changed meanwhile still names the program whose values play, or none.
void PluginProjectAudioProcessor::completeProgramChange()
{
    const auto handOver = latestProgramChange.exchange ({}, std::memory_order_acquire);

    if ((handOver.flags & ProgramHandOver::isSet) == 0
        || handOver.valueSet != (std::uint16_t) programManager->getValueSetTurns().getCount())
        return;

    if ((handOver.flags & ProgramHandOver::found) != 0)
    {
        const auto index = programManager->findProgram (handOver.id, handOver.index);

        if (index < 0)
            return;

        programManager->setCurrentProgramIndex (index);
    }

    owe (programChangedMessage | hostDisplayUpdate);
}

void PluginProjectAudioProcessor::owe (int what)
{
    owed.fetch_or (what, std::memory_order_relaxed);
}

// On other threads the editor's next display tick sends them.
void PluginProjectAudioProcessor::sendPendingMessagesIfOnMessageThread()
{
    if (juce::MessageManager::existsAndIsCurrentThread())
        sendPendingMessages();
}

void PluginProjectAudioProcessor::publishProgramValues()
{
    programValues.publish (std::make_unique<std::vector<ProgramValues>> (programManager->readProgramValues()));
}

// Renders output samples start to end - 1; the hold counter and the stages' states carry
// over from the samples before, whether they were in this call or in an earlier one.
void PluginProjectAudioProcessor::renderOutput (juce::AudioBuffer<float>& buffer, int start, int end)
{
    const int numChannels = buffer.getNumChannels();
    float* outLeft = numChannels > 0 ? buffer.getWritePointer (0) : nullptr;
    float* outRight = numChannels > 1 ? buffer.getWritePointer (1) : nullptr;

    auto& model = *modelHandle->model;
    const int period = std::max (holdFactor, 0) + 1;
    const float width = stereoWidth.load (std::memory_order_relaxed);

    float modelLeft[modelChunk], modelRight[modelChunk];
    auto meter = outputGainMeter->begin();
    auto fader = declickFader->begin();
    int s = start;

    while (s < end)
    {
        if (allSoundOffWaiting)
            allSoundOff();

        // The model samples due in the rest of the range, up to one chunk.
        const int firstDue = holdCounter == 0 ? 0 : period - holdCounter;
        const int remaining = end - s;
        const int count = firstDue < remaining ? std::min (modelChunk, 1 + (remaining - firstDue - 1) / period) : 0;
        const int chunkEnd = count == modelChunk ? std::min (end, s + firstDue + count * period) : end;

        model.renderBlock (modelLeft, modelRight, count);

        const bool fading = fadingSound->isFading();

        if (fading)
            fadingSound->renderModels (count);

        for (int k = 0; s < chunkEnd; ++s)
        {
            if (holdCounter == 0)
            {
                float left = modelLeft[k], right = modelRight[k];

                if (tremolo->on)
                    tremolo->process (left, right);

                ambienceReverb->processStereo (left, right);

                if (fading)
                {
                    const auto [clippedLeft, clippedRight] = fadingSound->mix (k, left, right);
                    heldLeft = clippedLeft;
                    heldRight = clippedRight;
                }
                else
                {
                    heldLeft = softClip (left);
                    heldRight = softClip (right);
                }

                ++k;
            }

            if (++holdCounter > holdFactor)
                holdCounter = 0;

            const float sum = (heldLeft + heldRight) * width;
            const float difference = heldLeft - heldRight;
            auto [l, r] = outputGainMeter->process (meter, sum, difference);

            const float gain = declickFader->process (fader);
            l *= gain;
            r *= gain;

            if (outLeft != nullptr)
                outLeft[s] = l;
            if (outRight != nullptr)
                outRight[s] = r;
        }

        if (fading)
            fadingSound->endFinished();
    }

    outputGainMeter->end (meter);
    declickFader->end (fader);
}

// While bypassed: the model makes the samples it would have made, so that its bars decay
// in time, and the fader runs its jobs.
void PluginProjectAudioProcessor::advanceUnheard (int numSamples)
{
    const int period = std::max (holdFactor, 0) + 1;
    const int firstDue = holdCounter == 0 ? 0 : period - holdCounter;
    int due = numSamples > firstDue ? 1 + (numSamples - firstDue - 1) / period : 0;
    holdCounter = (holdCounter + numSamples) % period;

    auto& model = *modelHandle->model;
    float left[modelChunk], right[modelChunk];

    // With every bar silent, what the output filters and delays still hold is far below
    // hearing: nothing needs to run.
    if (model.isAnyBarSounding())
        for (; due > 0; due -= modelChunk)
            model.renderBlock (left, right, std::min (due, modelChunk));

    auto fader = declickFader->begin();

    for (int s = 0; s < numSamples; ++s)
        declickFader->process (fader);

    declickFader->end (fader);
}

// The bypass begins: what the stages after the model hold would sound after it, with the
// sound of bars released meanwhile; the output comes back by the volume's smoothing.
void PluginProjectAudioProcessor::silenceOutputStages()
{
    tremolo->clear();
    ambienceReverb->clear();
    fadingSound->clear();
    heldLeft = heldRight = 0.0f;
    outputGainMeter->silence();
}

// All sound off, where it arrives: what sounds now fades out in 50 ms beside what is struck
// from now on, which starts from silence. With nothing sounding no sample heard changes, and
// what the bars hold below hearing is cleared.
void PluginProjectAudioProcessor::allSoundOff()
{
    allSoundOffWaiting = false;

    if (knownSilent)
        return;

    // Every place fades: the oldest is free within 50 ms, and takes all that sounds then.
    if (! bypassing && fadingSound->isFull())
    {
        allSoundOffWaiting = true;
        return;
    }

    auto& model = *modelHandle->model;

    if (model.isSilent (silenceFloor) && tremolo->isSilent (silenceFloor) && ambienceReverb->isSilent (silenceFloor))
        model.clearResidue();
    else if (bypassing)
        model.silence(); // unheard: the stages after the model were cleared as the bypass began
    else
        fadingSound->take (model, *tremolo, *ambienceReverb);

    knownSilent = true;
}

void PluginProjectAudioProcessor::setTremoloOn (void* t, float value)
{
    static_cast<Tremolo*> (t)->on = value > 0.0f;
}

void PluginProjectAudioProcessor::sendPendingMessages()
{
    programValues.collectGarbage();

    // Completed before the parameter messages go out, so that the values of a program the
    // audio thread changed to are announced before the program itself.
    {
        const juce::ScopedLock lock (programLock);
        completeProgramChange();
    }

    for (size_t i = 0; i < changedSinceMessage.size(); ++i)
        if (changedSinceMessage[i].exchange (false, std::memory_order_relaxed))
            sendActionMessage ("UpdateParameter=" + juce::String ((int) i));

    const auto what = owed.exchange (0, std::memory_order_relaxed);

    if ((what & programChangedMessage) != 0)
        sendActionMessage ("ProgramChanged");

    if ((what & hostDisplayUpdate) != 0)
        updateHostDisplay();
}

PluginProjectAudioProcessor::Mapping PluginProjectAudioProcessor::mappingOf (const juce::String& id)
{
    static const std::pair<const char*, Mapping> mappingsById[] = {
        { "sld_Volume", Mapping::volume },
        { "sld_MalletHardness", Mapping::malletHardness },
        { "btn_DecayMode", Mapping::decayMode },
        { "btn_TremoloSwitch", Mapping::tremoloSwitch },
        { "sld_TremoloSpeed", Mapping::tremoloSpeed },
        { "sld_DamperHardness", Mapping::damperHardness },
        { "sld_ShortDecay", Mapping::shortDecay },
        { "sld_LongDecay", Mapping::longDecay },
        { "sld_Harmonic2", Mapping::harmonic2 },
        { "sld_Harmonic4", Mapping::harmonic4 },
        { "sld_Harmonic9", Mapping::harmonic9 },
        { "sld_HarmonicShift", Mapping::harmonicShift },
        { "sld_MetallicHit", Mapping::metallicHit },
        { "sld_MicStereoSpread", Mapping::micStereoSpread },
        { "sld_MuteBelowVelocity", Mapping::muteBelowVelocity },
        { "sld_AmbienceLevel", Mapping::ambienceLevel },
        { "sld_AmbienceSize", Mapping::ambienceSize },
    };

    for (const auto& [name, mapping] : mappingsById)
        if (id == name)
            return mapping;

    return Mapping::none;
}

void PluginProjectAudioProcessor::parameterValueChanged (int index, float x)
{
    applyParameter (index, x);
}

float PluginProjectAudioProcessor::readValueToResend (int index) const
{
    return parameters[(size_t) index]->getValue();
}

// Not under the parameter's listener lock: another thread may set the parameter after the
// read and map its newer value before this send lands. Reading again after each send, and
// sending again until the value stays, leaves the newest value mapped last.
void PluginProjectAudioProcessor::resendParameter (int index)
{
    for (float sent = readValueToResend (index);;)
    {
        applyParameter (index, sent);
        const float now = readValueToResend (index);

        // Bit for bit, so that a NaN a host stored compares equal to itself.
        if (std::memcmp (&now, &sent, sizeof now) == 0)
            return;

        sent = now;
    }
}

// On any thread: from the parameter's listener, while JUCE holds the parameter's listener
// lock, and from prepareToPlay's re-send, without it. Atomic stores and queued jobs only.
void PluginProjectAudioProcessor::applyParameter (int index, float x)
{
    if (modelHandle == nullptr || index < 0 || index >= numParameters)
        return;

    changedSinceMessage[(size_t) index].store (true, std::memory_order_relaxed);

    // Hosts and files can hand over values outside 0..1; the formulas hold only inside.
    if (! std::isnan (x))
        mapParameter (mappings[(size_t) index], juce::jlimit (0.0f, 1.0f, x));
}

void PluginProjectAudioProcessor::mapParameter (Mapping mapping, float x)
{
    auto& model = *modelHandle->model;

    switch (mapping)
    {
        case Mapping::volume: outputGainMeter->targetGain.store (x, std::memory_order_relaxed); break;
        case Mapping::malletHardness: model.setMalletHardness (x); break;
        case Mapping::decayMode: model.setDecayMode (x > 0.0f); break;
        case Mapping::tremoloSwitch:
        {
            declickFader->addJob ({ &PluginProjectAudioProcessor::setTremoloOn, tremolo.get(), x });
            break;
        }
        case Mapping::tremoloSpeed: tremolo->setRate (6.5f * x + 1.5f); break;
        case Mapping::damperHardness: model.setDamperHardness (x); break;
        case Mapping::shortDecay: model.setShortDecay (x); break;
        case Mapping::longDecay: model.setLongDecay (x); break;
        case Mapping::harmonic2: model.setHarmonic2 (x); break;
        case Mapping::harmonic4: pendingChanges.post (PendingChanges::harmonic4, x); break;
        case Mapping::harmonic9: pendingChanges.post (PendingChanges::harmonic9, x); break;
        case Mapping::harmonicShift: model.setHarmonicShift (x); break;
        case Mapping::metallicHit: model.setMetallicHit (x); break;
        case Mapping::micStereoSpread:
            pendingChanges.post (PendingChanges::micStereoSpread, x);
            stereoWidth.store (0.5f - 0.3f * x, std::memory_order_relaxed);
            break;
        case Mapping::muteBelowVelocity:
            velocityThreshold.store ((juce::uint8) std::lround (63.0f * x), std::memory_order_relaxed);
            break;
        case Mapping::ambienceLevel:
        {
            const float level = 0.6f * x + 0.7f;
            ambienceReverb->wet.store (level * level, std::memory_order_relaxed);
            break;
        }
        case Mapping::ambienceSize:
        {
            const float size = (float) (std::pow (0.4 * (double) x, 5.0) + 0.05) + 0.5f;
            pendingChanges.post (PendingChanges::ambienceSize, size);
            break;
        }
        case Mapping::none: break;
    }
}

void PluginProjectAudioProcessor::handleNoteOn (juce::MidiKeyboardState*, int channel, int note, float velocity)
{
    keyboardMidi.push ({ (juce::uint8) (0x90 | ((channel - 1) & 0x0F)), (juce::uint8) note, (juce::uint8) (int) (velocity * 127.0f) });
}

void PluginProjectAudioProcessor::handleNoteOff (juce::MidiKeyboardState*, int channel, int note, float)
{
    keyboardMidi.push ({ (juce::uint8) (0x80 | ((channel - 1) & 0x0F)), (juce::uint8) note, 0 });
}

// The newest editor is the only one that hears the processor's news. It shows every value
// as it builds, so what earlier changes left for no editor is dropped first.
juce::AudioProcessorEditor* PluginProjectAudioProcessor::createEditor()
{
    for (auto& changed : changedSinceMessage)
        changed.store (false, std::memory_order_relaxed);

    auto* editor = new PluginProjectAudioProcessorEditor (*this);
    removeAllActionListeners();
    addActionListener (editor);
    return editor;
}

void PluginProjectAudioProcessor::setSustainPedalDown (bool down)
{
    sustainPedalDown.store (down);
    pendingChanges.post (PendingChanges::sustainPedal, down ? 1.0f : 0.0f);
}

int PluginProjectAudioProcessor::getNumPrograms()
{
    if (wrapperType == wrapperType_VST3)
        return 1;

    return programManager->getNumPrograms();
}

// A MIDI program change counts from the moment its values were set.
int PluginProjectAudioProcessor::getCurrentProgram()
{
    const juce::ScopedLock lock (programLock);
    completeProgramChange();
    return programManager->getCurrentProgramIndex();
}

void PluginProjectAudioProcessor::setCurrentProgram (int index)
{
    {
        const juce::ScopedLock lock (programLock);
        programManager->selectProgram (index);
    }

    owe (programChangedMessage | hostDisplayUpdate);

    sendPendingMessagesIfOnMessageThread();
}

const juce::String PluginProjectAudioProcessor::getProgramName (int index)
{
    const juce::ScopedLock lock (programLock);
    return programManager->getProgramName (index);
}

void PluginProjectAudioProcessor::changeProgramName (int index, const juce::String& newName)
{
    const juce::ScopedLock lock (programLock);
    programManager->setProgramAttribute (index, "Name", newName);
}

void PluginProjectAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    std::unique_ptr<juce::XmlElement> xml;
    {
        const juce::ScopedLock lock (programLock);
        completeProgramChange();
        xml = programManager->createStateElement();
    }

    copyXmlToBinary (*xml, destData);
}

// The block as JUCE's copyXmlToBinary writes it ("VC2!", text length, text), unwrapped by
// the rules of getXmlFromBinary, but the text goes through the parser for hostile input:
// a host may hand over any bytes. A text cut off anywhere does not parse.
static std::unique_ptr<juce::XmlElement> parseStateBlock (const void* data, int sizeInBytes)
{
    constexpr juce::uint32 magic = 0x21324356;

    if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != magic)
        return nullptr;

    const auto length = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));

    if (length <= 0)
        return nullptr;

    // As JUCE reads it, the text ends at a zero byte.
    const auto* text = static_cast<const char*> (data) + 8;
    const auto available = (size_t) std::min (sizeInBytes - 8, length);
    const auto* end = static_cast<const char*> (std::memchr (text, 0, available));
    return parseUntrustedXml (text, end != nullptr ? (size_t) (end - text) : available, ProgramManager::maximumStateBytes);
}

void PluginProjectAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = parseStateBlock (data, sizeInBytes);

    if (xml == nullptr || modelHandle == nullptr)
        return;

    {
        const juce::ScopedLock lock (programLock);
        programManager->setState (*xml);
    }

    owe (programChangedMessage);

    sendPendingMessagesIfOnMessageThread();
}

juce::String PluginProjectAudioProcessor::getGlobalSetting (const juce::String& key, const juce::String& defaultValue) const
{
    const auto value = globalSettings->getValue (key);
    return value.isEmpty() ? defaultValue : value;
}

void PluginProjectAudioProcessor::readGlobalSettings()
{
    globalSettings->reload();
    midiChannel.store ((int) integerOf (getGlobalSetting ("MidiChannel", "17")));
    concertPitch.store (concertPitchOf (getGlobalSetting ("GlobalTuning", "11")));
}

void PluginProjectAudioProcessor::setGlobalSetting (const juce::String& key, const juce::String& value)
{
    globalSettings->setValue (key, value);

    if (key.isEmpty())
        return;

    if (key == "GlobalTuning")
    {
        concertPitch.store (concertPitchOf (value));

        if (modelHandle != nullptr)
            pendingChanges.post (PendingChanges::concertPitch, concertPitch.load());
    }
    else if (key == "MidiChannel")
    {
        midiChannel.store ((int) integerOf (value));
    }
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new PluginProjectAudioProcessor();
}
