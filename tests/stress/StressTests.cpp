#include "AllocationCounter.h"
#include "LockWaitProbe.h"
#include "PluginProjectAudioProcessor.h"
#include "PluginProjectAudioProcessorEditor.h"

#include <gtest/gtest.h>

#include <atomic>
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
};
} // namespace

// A host's audio thread plays notes, controllers and program changes in every block while
// the message thread selects programs, restores states, sets parameters and opens and closes
// the editor. The audio thread must never allocate; how long it waited for locks is reported.
TEST (Stress, TheAudioThreadPlaysOnWhileTheMessageThreadChangesEverything)
{
    auto processor = std::make_unique<PluginProjectAudioProcessor>();
    fillBank (*processor);
    processor->setRateAndBufferSizeDetails (rate, blockSize);
    processor->prepareToPlay (rate, blockSize);

    juce::MemoryBlock state;
    processor->getStateInformation (state);

    std::atomic<bool> stop { false };
    AudioThreadFigures audio;

    std::thread audioThread ([&] {
        audio.realtime = tryRealtimePriority();
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        midi.ensureSize (4096);
        const auto period = std::chrono::microseconds ((int) (1.0e6 * blockSize / rate));
        auto next = Clock::now();

        LockWaitProbe::take();
        LockWaitProbe::watchThisThread();

        for (int b = 0; ! stop.load(); ++b)
        {
            midi.clear();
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

            ++audio.blocks;
            next += period;

            if (next < Clock::now())
                next = Clock::now();
            else
                std::this_thread::sleep_until (next);
        }

        LockWaitProbe::stopWatchingThisThread();
        audio.locks = LockWaitProbe::take();
    });

    juce::Random random (0x5eed);
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    auto* messageManager = juce::MessageManager::getInstance();
    const auto deadline = Clock::now() + std::chrono::seconds (stressSeconds());
    int actions = 0;

    while (Clock::now() < deadline)
    {
        switch (random.nextInt (8))
        {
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

    stop = true;
    audioThread.join();
    editor = nullptr;

    std::printf ("stress: %d s, %lld blocks of %d samples (%s), %d message-thread actions\n", stressSeconds(),
                 (long long) audio.blocks, blockSize, audio.realtime ? "SCHED_FIFO" : "normal priority", actions);
    std::printf ("stress: audio thread waited for a taken lock %lld times, longest %.3f ms, %lld over 1 ms, %.3f ms in all\n",
                 (long long) audio.locks.contended, (double) audio.locks.longestNs / 1.0e6,
                 (long long) audio.locks.longerThan1ms, (double) audio.locks.totalNs / 1.0e6);
    std::printf ("stress: the longest wait was in\n%s", LockWaitProbe::describeLongestWait().c_str());
    std::printf ("stress: %d allocation(s) on the audio thread after the first %d blocks\n", (int) audio.allocations.size(),
                 warmUpBlocks);

    EXPECT_GT (audio.blocks, warmUpBlocks);

    for (const auto& a : audio.allocations)
        ADD_FAILURE() << "allocation on the audio thread:\n" << AllocationCounter::describe (a);
}
