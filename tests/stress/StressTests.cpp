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
#include <thread>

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

struct AudioThreadFigures
{
    std::int64_t blocks = 0;
    std::vector<AllocationCounter::Allocation> allocations;
    LockWaitProbe::Figures locks;
    bool realtime = false;
    int prepares = 0;
    bool tremoloOnAtEnd = false;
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
} // namespace

// A host's audio thread plays notes, controllers and program changes in every block, and
// now and then prepares again, while its automation thread sets parameters and the message
// thread selects programs, restores states, sets parameters, republishes the bank and opens
// and closes the editor. The audio thread must never allocate; how long it waited for locks
// is reported. A bank published while program changes play is the one the next change
// plays, and the tremolo switch ends in the state its last change asked for.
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
            if (b > 0 && b % blocksBetweenPrepares == 0)
            {
                LockWaitProbe::stopWatchingThisThread();
                processor->releaseResources();
                processor->prepareToPlay (++audio.prepares % 2 != 0 ? 48000.0 : rate, blockSize);
                LockWaitProbe::watchThisThread();
            }

            midi.clear();
            const int checked = bankCheck.index.load (std::memory_order_acquire);

            if (checked >= 0)
                midi.addEvent (juce::MidiMessage::programChange (1, checked), 0);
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

    std::atomic<bool> stopAutomation { false };
    std::thread automationThread ([&] {
        nameThisThread ("automation");
        juce::Random automationRandom (0xa070);

        while (! stopAutomation.load())
        {
            const auto* id = automatedIds[automationRandom.nextInt ((int) std::size (automatedIds))];
            processor->getParameters()[parameterIndexOf (id)]->setValueNotifyingHost (automationRandom.nextFloat());
            std::this_thread::sleep_for (std::chrono::microseconds (200));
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

    // The automation ends first, so that the switch's last change is the audio thread's.
    stopAutomation = true;
    automationThread.join();
    stop = true;
    audioThread.join();
    editor = nullptr;

    std::printf ("stress: %d s, %lld blocks of %d samples (%s), %d prepares, %d message-thread actions\n", stressSeconds(),
                 (long long) audio.blocks, blockSize, audio.realtime ? "SCHED_FIFO" : "normal priority", audio.prepares, actions);
    std::printf ("stress: %d banks published while program changes played, %d value(s) the next change did not play\n",
                 bankCheck.done.load(), bankCheck.mismatches.load());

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
    EXPECT_EQ (audio.tremoloOnAtEnd, lastSwitchOn) << "the tremolo switch's last change was lost";

    for (const auto& a : audio.allocations)
        ADD_FAILURE() << "allocation on the audio thread:\n" << AllocationCounter::describe (a);
}
