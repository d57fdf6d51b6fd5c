#include "AllocationCounter.h"
#include "LockWaitProbe.h"
#include "PluginProjectAudioProcessor.h"
#include "PluginProjectAudioProcessorEditor.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <pthread.h>

namespace
{
using Clock = std::chrono::steady_clock;

constexpr double rate = 44100.0;
constexpr int blockSize = 32;
constexpr int numPrograms = 4;
// The first blocks run each path once; what they set up is not counted.
constexpr int warmUpBlocks = 2000;

// As long as the environment asks (GLOCKWAVE_STRESS_SECONDS), else a short run for the suite.
int stressSeconds()
{
    const auto* text = std::getenv ("GLOCKWAVE_STRESS_SECONDS");
    const auto seconds = text != nullptr ? std::atoi (text) : 0;
    return seconds > 0 ? seconds : 8;
}

// The real-time priority a host gives its audio thread, when GLOCKWAVE_STRESS_PRIORITY is
// "realtime" (and the system grants it).
bool tryRealtimePriority()
{
    if (const auto* asked = std::getenv ("GLOCKWAVE_STRESS_PRIORITY"); asked == nullptr || std::strcmp (asked, "realtime") != 0)
        return false;

    sched_param parameters {};
    parameters.sched_priority = 70;
    return pthread_setschedparam (pthread_self(), SCHED_FIFO, &parameters) == 0;
}

juce::MidiMessage cc (int number, int value) { return juce::MidiMessage::controllerEvent (1, number, value); }

// Notes, the three mapped controllers and a program change in every block, at offsets that
// move through the block.
void addEvents (juce::MidiBuffer& midi, int b)
{
    midi.addEvent (juce::MidiMessage::noteOn (1, 48 + b % 49, (juce::uint8) 100), (b * 7) % blockSize);
    midi.addEvent (juce::MidiMessage::noteOff (1, 48 + (b + 20) % 49), (b * 11 + 3) % blockSize);
    midi.addEvent (cc (7, 40 + b % 80), (b * 5 + 1) % blockSize);
    midi.addEvent (cc (1, b % 128), (b * 3 + 2) % blockSize);
    midi.addEvent (cc (12, (b / 50) % 2 == 0 ? 0 : 127), (b * 13 + 4) % blockSize);
    midi.addEvent (juce::MidiMessage::programChange (1, (b / 3) % numPrograms), (b * 17 + 5) % blockSize);
}

// Four programs, each with its own values, as the bank holds them.
void fillBank (PluginProjectAudioProcessor& processor)
{
    const juce::ScopedLock lock (processor.getProgramLock());
    auto& bank = processor.getProgramManager();

    for (int p = 1; p < numPrograms; ++p)
    {
        for (int i = 0; i < processor.getParameters().size(); ++i)
            processor.getParameters()[i]->setValueNotifyingHost ((float) ((i * 7 + p * 3) % 10) / 10.0f);

        ASSERT_GE (bank.saveProgram ("Program " + juce::String (p + 1)), 0);
    }
}

// Every value the parameters are mapped onto, by name.
using MappedValues = std::vector<std::pair<std::string, float>>;

MappedValues mappedValues (const PluginProjectAudioProcessor& p)
{
    const auto& model = *p.getModel();
    MappedValues values {
        { "volume target", p.getOutputGainMeter().targetGain.load() },
        { "mallet contact", model.getMalletContact() },
        { "mallet decay", model.getMalletDecay() },
        { "click gain", model.getClickGain() },
        { "mallet mode", model.isMalletMode() ? 1.0f : 0.0f },
        { "tremolo on", p.getTremolo().on ? 1.0f : 0.0f },
        { "tremolo increment", p.getTremolo().lfo.increment.load() },
        { "damper radius", model.getDamperRadius() },
        { "short radius", model.getShortRadius() },
        { "long radius", model.getLongRadius() },
        { "harmonic-2 weight", model.getHarmonic2Weight() },
        { "mode-3 ratio", model.getMode3Ratio() },
        { "metallic weight", model.getMetallicWeight() },
        { "stereo width", p.getStereoWidth() },
        { "velocity threshold", (float) p.getVelocityThreshold() },
        { "ambience level", p.getAmbienceReverb().wet.load() },
    };

    for (int bar = 0; bar < vibraphone::numBars; ++bar)
    {
        const auto ofBar = " of bar " + std::to_string (bar);
        values.emplace_back ("mode-2 limit" + ofBar, model.getMode (2).limit[bar]);
        values.emplace_back ("mode-3 limit" + ofBar, model.getMode (3).limit[bar]);
        values.emplace_back ("pan" + ofBar, model.getPan (bar));
    }

    for (int d = 0; d < AmbienceReverb::numDelays; ++d)
        values.emplace_back ("ambience delay " + std::to_string (d), (float) p.getAmbienceReverb().getLength (d));

    return values;
}

// A value the parameter stores as it is, so that what its listener hears is what it reads
// back (a value between two of its steps is heard as given and read back snapped).
float onItsSteps (juce::AudioProcessorParameter& parameter, float value)
{
    const auto& ranged = dynamic_cast<juce::RangedAudioParameter&> (parameter);
    return ranged.convertTo0to1 (ranged.convertFrom0to1 (value));
}

struct AudioThreadFigures
{
    std::int64_t blocks = 0;
    std::vector<AllocationCounter::Allocation> allocations;
    LockWaitProbe::Figures locks;
    bool realtime = false;
    int prepares = 0;
    bool tremoloOnAtEnd = false;
    double lastRate = 0.0;
    // After the automation stopped and the fader ran what it queued: what the sound held
    // and the parameters' values.
    MappedValues heldAtEnd;
    std::array<float, numParameters> valuesAtEnd {};
};

// ThreadSanitizer keeps malloc and pthread_mutex_lock to itself: there the hooks see nothing.
#if defined(__SANITIZE_THREAD__)
constexpr bool hooksMeasure = false;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
constexpr bool hooksMeasure = false;
#else
constexpr bool hooksMeasure = true;
#endif
#else
constexpr bool hooksMeasure = true;
#endif

// Every few hundred blocks the host stops and restarts its device, at the other base rate,
// while the other threads go on setting parameters (not counted: hosts prepare outside
// the audio callback).
constexpr int blocksBetweenPrepares = 400;

// At the end the audio thread plays nothing that sets a parameter and prepares every few
// blocks, while the automation thread sets its parameters more often than before; the
// automation stops as the last of these prepares ends, and what the sound holds must then be
// what the parameters say.
constexpr int blocksBetweenFinalPrepares = 4, finalPrepares = 50;

// The tremolo switch changes (controller 12) in every block, far faster than every 50 ms;
// after the run it toggles in this many more blocks, then silence long enough for the wait
// and both fades at either base rate.
constexpr int finalSwitchChanges = 1500, finalToggles = 300;
constexpr int samplesForTheFade = 4 * 2400;

// A check the message thread asks for after it published a bank: the next block plays only
// a program change to `index`, and the values must then be those the bank holds for it.
struct BankCheck
{
    std::atomic<int> index { -1 };
    std::array<float, numParameters> values {}; // written before index is set
    std::atomic<int> done { 0 }, mismatches { 0 };
};

// Saves one program with whatever values play now, so the bank is published anew; gives
// what the bank now holds for it (negative: left alone) and returns its index, or -1 when
// the save failed.
int saveProgramAgain (PluginProjectAudioProcessor& processor, int program, std::array<float, numParameters>& values)
{
    const juce::ScopedLock lock (processor.getProgramLock());
    auto& bank = processor.getProgramManager();
    const int index = bank.saveProgram ("Program " + juce::String (program + 1));

    if (index < 0)
        return -1;

    values.fill (-1.0f);

    for (const auto& entry : bank.getProgram (index).values)
        if (const int i = parameterIndexOf (entry.id); i >= 0 && i < numParameters)
            values[(size_t) i] = entry.value;

    return index;
}

void nameThisThread (const char* name) { pthread_setname_np (pthread_self(), name); }

// What a host's automation thread sets all the while, also while the audio thread prepares:
// values that prepareToPlay hands over anew (the tremolo's rate, the volume, the fader's
// jobs) and one the audio thread applies later.
const char* const automatedIds[] = { "sld_TremoloSpeed", "sld_Volume", "btn_TremoloSwitch", "sld_AmbienceSize" };

bool isAutomated (int index)
{
    for (const auto* id : automatedIds)
        if (parameterIndexOf (id) == index)
            return true;

    return false;
}

// What the sound holds when the parameters are set to these values on one thread, at a rate.
MappedValues heldFor (const std::array<float, numParameters>& values, double rate)
{
    PluginProjectAudioProcessor processor;
    processor.setRateAndBufferSizeDetails (rate, blockSize);
    processor.prepareToPlay (rate, blockSize);

    for (int i = 0; i < numParameters; ++i)
        processor.getParameters()[i]->setValueNotifyingHost (values[(size_t) i]);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    for (int s = 0; s < samplesForTheFade; s += blockSize)
        processor.processBlock (buffer, midi);

    return mappedValues (processor);
}
} // namespace

// A host's audio thread plays notes, controllers and program changes in every block, and
// now and then prepares again, while its automation thread sets parameters and the message
// thread selects programs, restores states, sets parameters, republishes the bank and opens
// and closes the editor. The audio thread must never allocate; how long it waited for locks
// is reported. A bank published while program changes play is the one the next change
// plays; once the automation, which goes on while the audio thread prepares, has stopped,
// the sound holds what the parameters say; and the tremolo switch ends in the state its
// last change asked for.
TEST (Stress, TheAudioThreadPlaysOnWhileTheMessageThreadChangesEverything)
{
    nameThisThread ("message");

    auto processor = std::make_unique<PluginProjectAudioProcessor>();
    fillBank (*processor);
    processor->setRateAndBufferSizeDetails (rate, blockSize);
    processor->prepareToPlay (rate, blockSize);

    juce::MemoryBlock state;
    processor->getStateInformation (state);

    std::atomic<bool> stop { false };
    AudioThreadFigures audio;
    audio.lastRate = rate;
    // Set by the message thread at the end; the audio thread answers at the start of its
    // first block without controllers or program changes, counts its prepares from then,
    // and says when the last of them is done.
    std::atomic<bool> finalPhase { false }, finalPhaseStarted { false }, finalPreparesDone { false };
    std::atomic<int> preparesInFinalPhase { 0 };
    // How often the automation set each of its parameters after the audio thread's last
    // controller and program change.
    std::array<std::atomic<int>, std::size (automatedIds)> setsInFinalPhase {};
    const auto automationSetEach = [&] {
        for (const auto& sets : setsInFinalPhase)
            if (sets.load() == 0)
                return false;

        return true;
    };
    BankCheck bankCheck;
    // The value of the last of the switch's changes.
    bool lastSwitchOn = false;

    std::thread audioThread ([&] {
        nameThisThread ("audio");
        audio.realtime = tryRealtimePriority();
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        midi.ensureSize (4096);
        const auto period = std::chrono::microseconds ((int) (1.0e6 * blockSize / rate));
        auto next = Clock::now();

        LockWaitProbe::take();
        LockWaitProbe::watchThisThread();

        int b = 0;

        for (; ! stop.load(); ++b)
        {
            const bool final = finalPhase.load();

            if (final && ! finalPhaseStarted.load())
                finalPhaseStarted = true;

            if (b > 0 && b % (final ? blocksBetweenFinalPrepares : blocksBetweenPrepares) == 0 && ! finalPreparesDone.load())
            {
                LockWaitProbe::stopWatchingThisThread();
                processor->releaseResources();
                audio.lastRate = ++audio.prepares % 2 != 0 ? 48000.0 : rate;
                processor->prepareToPlay (audio.lastRate, blockSize);
                LockWaitProbe::watchThisThread();

                if (final && ++preparesInFinalPhase >= finalPrepares && automationSetEach())
                    finalPreparesDone = true;
            }

            midi.clear();
            const int checked = bankCheck.index.load (std::memory_order_acquire);

            if (checked >= 0)
                midi.addEvent (juce::MidiMessage::programChange (1, checked), 0);
            else if (final)
                midi.addEvent (juce::MidiMessage::noteOn (1, 48 + b % 49, (juce::uint8) 100), (b * 7) % blockSize);
            else
                addEvents (midi, b);

            const bool counting = b >= warmUpBlocks;

            if (counting)
                AllocationCounter::begin();

            processor->processBlock (buffer, midi);

            if (counting)
            {
                auto found = AllocationCounter::end();

                if (audio.allocations.size() < 8)
                    audio.allocations.insert (audio.allocations.end(), found.begin(), found.end());
            }

            if (checked >= 0)
            {
                for (size_t i = 0; i < bankCheck.values.size(); ++i)
                    if (const float v = bankCheck.values[i]; v >= 0.0f && ! isAutomated ((int) i) && std::abs (processor->getParameters()[(int) i]->getValue() - v) > 1.0e-6f)
                        ++bankCheck.mismatches;

                bankCheck.index.store (-1);
                ++bankCheck.done;
            }

            ++audio.blocks;
            next += period;

            if (next < Clock::now())
                next = Clock::now();
            else
                std::this_thread::sleep_until (next);
        }

        LockWaitProbe::stopWatchingThisThread();
        audio.locks = LockWaitProbe::take();

        // The automation has stopped: silence until the fader has run the jobs it queued.
        midi.clear();

        for (int s = 0; s < samplesForTheFade; s += blockSize)
            processor->processBlock (buffer, midi);

        audio.heldAtEnd = mappedValues (*processor);

        for (int i = 0; i < numParameters; ++i)
            audio.valuesAtEnd[(size_t) i] = processor->getParameters()[i]->getValue();

        // More switch changes than the fader's queue holds, however recently it was prepared,
        // the last one known, then silence until the fader has faded out, switched and faded in.
        lastSwitchOn = (b / 50) % 2 == 0;

        for (int k = finalSwitchChanges - 1; k >= 0; --k)
        {
            // Held at the other value for more changes than the queue holds, then toggled.
            const bool on = k >= finalToggles ? ! lastSwitchOn : (k % 2 == 0) == lastSwitchOn;
            midi.clear();
            midi.addEvent (cc (12, on ? 127 : 0), 0);
            processor->processBlock (buffer, midi);
        }

        for (int s = 0; s < samplesForTheFade; s += blockSize)
            processor->processBlock (buffer, midi);

        audio.tremoloOnAtEnd = processor->getTremolo().on;
    });

    std::thread automationThread ([&] {
        nameThisThread ("automation");
        juce::Random automationRandom (0xa070);

        while (! finalPreparesDone.load())
        {
            const bool final = finalPhaseStarted.load();
            const int which = automationRandom.nextInt ((int) std::size (automatedIds));
            auto& parameter = *processor->getParameters()[parameterIndexOf (automatedIds[which])];
            parameter.setValueNotifyingHost (onItsSteps (parameter, automationRandom.nextFloat()));

            if (final)
            {
                ++setsInFinalPhase[(size_t) which];
                std::this_thread::yield();
            }
            else
            {
                std::this_thread::sleep_for (std::chrono::microseconds (200));
            }
        }
    });

    juce::Random random (0x5eed);
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    auto* messageManager = juce::MessageManager::getInstance();
    const auto deadline = Clock::now() + std::chrono::seconds (stressSeconds());
    int actions = 0;

    while (Clock::now() < deadline)
    {
        switch (random.nextInt (9))
        {
            case 7:
            {
                // No message-thread call between the publication and the check: it must not
                // take a collection of the bank's garbage for the audio thread to see it.
                const int index = saveProgramAgain (*processor, 1 + random.nextInt (numPrograms - 1), bankCheck.values);

                if (index >= 0)
                {
                    const int checks = bankCheck.done.load();
                    bankCheck.index.store (index, std::memory_order_release);

                    while (bankCheck.done.load() == checks)
                        std::this_thread::yield();
                }
                break;
            }
            case 0: processor->setCurrentProgram (random.nextInt (numPrograms)); break;
            case 1: processor->setStateInformation (state.getData(), (int) state.getSize()); break;
            case 2: processor->getStateInformation (state); break;
            case 3:
            case 4:
                for (int k = 0; k < 4; ++k)
                    processor->getParameters()[random.nextInt (processor->getParameters().size())]->setValueNotifyingHost (random.nextFloat());
                break;
            case 5:
                if (editor == nullptr)
                    editor.reset (processor->createEditorIfNeeded());
                else
                    editor = nullptr;
                break;
            default:
                if (auto* ours = dynamic_cast<PluginProjectAudioProcessorEditor*> (editor.get()))
                {
                    const char* commands[] = { "btn_Next", "btn_Prev", "sld_Volume", "sld_MalletHardness", "btn_DecayMode" };
                    ours->handleUiCommand ({}, commands[random.nextInt (5)], random.nextInt (2));
                }
                break;
        }

        ++actions;
        messageManager->runDispatchLoopUntil (1 + random.nextInt (3));
    }

    // The audio thread stops playing controllers and program changes, and the message thread
    // sets the other parameters once more, while the audio thread prepares again and again.
    finalPhase = true;

    while (! finalPhaseStarted.load())
        std::this_thread::yield();

    for (int i = 0; i < numParameters; ++i)
        if (! isAutomated (i))
            processor->getParameters()[i]->setValueNotifyingHost (onItsSteps (*processor->getParameters()[i], random.nextFloat()));

    // The automation ends with the last prepare, before the audio thread ends, so that the
    // switch's last change is the audio thread's.
    automationThread.join();
    stop = true;
    audioThread.join();
    editor = nullptr;

    const auto expected = heldFor (audio.valuesAtEnd, audio.lastRate);
    int differing = 0;

    for (size_t k = 0; k < expected.size() && k < audio.heldAtEnd.size(); ++k)
        if (audio.heldAtEnd[k].second != expected[k].second && ++differing <= 10)
            ADD_FAILURE() << "after the run the sound holds " << audio.heldAtEnd[k].first << " " << audio.heldAtEnd[k].second
                          << ", its parameter says " << expected[k].second;

    std::printf ("stress: %d s, %lld blocks of %d samples (%s), %d prepares, %d message-thread actions\n", stressSeconds(),
                 (long long) audio.blocks, blockSize, audio.realtime ? "SCHED_FIFO" : "normal priority", audio.prepares, actions);
    std::printf ("stress: %d banks published while program changes played, %d value(s) the next change did not play\n",
                 bankCheck.done.load(), bankCheck.mismatches.load());
    std::printf ("stress: %d prepares at the end while the automation went on; after it stopped, %d of %d mapped values "
                 "differ from what their parameters say\n",
                 preparesInFinalPhase.load(), differing, (int) expected.size());

    if (hooksMeasure)
    {
        std::printf ("stress: audio thread waited for a taken lock %lld times, longest %.3f ms, %lld over 1 ms, %.3f ms in all\n",
                     (long long) audio.locks.contended, (double) audio.locks.longestNs / 1.0e6,
                     (long long) audio.locks.longerThan1ms, (double) audio.locks.totalNs / 1.0e6);
        std::printf ("stress: the longest wait was in\n%s", LockWaitProbe::describeLongestWait().c_str());
        std::printf ("stress: %d allocation(s) on the audio thread after the first %d blocks\n", (int) audio.allocations.size(),
                     warmUpBlocks);
    }
    else
    {
        std::printf ("stress: not measured under ThreadSanitizer, which keeps pthread_mutex_lock and malloc to itself: "
                     "the audio thread's lock waits and allocations\n");
    }

    EXPECT_GT (audio.blocks, warmUpBlocks);
    EXPECT_GT (audio.prepares, 0);
    EXPECT_GT (bankCheck.done.load(), 0);
    EXPECT_EQ (bankCheck.mismatches.load(), 0) << "a program change after a publication played older values";
    EXPECT_EQ (audio.heldAtEnd.size(), expected.size());
    EXPECT_EQ (audio.tremoloOnAtEnd, lastSwitchOn) << "the tremolo switch's last change was lost";

    for (const auto& a : audio.allocations)
        ADD_FAILURE() << "allocation on the audio thread:\n" << AllocationCounter::describe (a);
}
