#include "AllocationCounter.h"
#include "HostedPlugin.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <thread>

namespace
{
// Stores through a volatile pointer, so the compiler can't drop an allocation it can see
// is freed straight away.
void* volatile sink = nullptr;

struct DeliberateAllocation
{
    const char* name;
    void (*allocate)();
};

const DeliberateAllocation deliberateAllocations[] = {
    { "malloc", [] { sink = std::malloc (24); std::free (sink); } },
    { "calloc", [] { sink = std::calloc (3, 8); std::free (sink); } },
    { "realloc", [] { sink = std::realloc (nullptr, 24); std::free (sink); } },
    { "posix_memalign", [] { void* p = nullptr; if (posix_memalign (&p, 64, 24) == 0) sink = p; std::free (sink); } },
    { "aligned_alloc", [] { sink = std::aligned_alloc (64, 64); std::free (sink); } },
    { "new", [] { sink = new int (1); delete static_cast<int*> (sink); } },
    { "new[]", [] { sink = new int[6]; delete[] static_cast<int*> (sink); } },
    { "aligned new", [] { struct alignas (64) Wide { float x[16]; }; sink = new Wide(); delete static_cast<Wide*> (sink); } },
    { "juce::String", [] { juce::String text ("a string longer than any small-string buffer"); sink = &text; } },
};
} // namespace

TEST (AllocationCounter, SeesEachKindOfAllocationMadeOnThisThread)
{
    for (const auto& c : deliberateAllocations)
    {
        AllocationCounter::begin();
        c.allocate();
        const auto allocations = AllocationCounter::end();

        EXPECT_EQ (allocations.size(), 1u) << c.name;
    }

    AllocationCounter::begin();
    const auto none = AllocationCounter::end();
    EXPECT_TRUE (none.empty());
}

TEST (AllocationCounter, IgnoresOtherThreads)
{
    std::atomic<int> step { 0 };
    std::thread other ([&] {
        while (step.load() != 1) {}
        sink = std::malloc (24);
        std::free (sink);
        step.store (2);
    });

    AllocationCounter::begin();
    step.store (1);
    while (step.load() != 2) {}
    const auto allocations = AllocationCounter::end();
    other.join();

    EXPECT_TRUE (allocations.empty());
}

// The hooks must reach into the dlopen'ed plug-in too, and tell its allocations from the
// host's: saving the state allocates on both sides.
TEST (AllocationCounter, AttributesAllocationsInsideThePluginToIt)
{
    HostedGlockwave host (44100.0, 64);
    juce::MemoryBlock state;

    AllocationCounter::begin();
    host.plugin().getStateInformation (state);
    const auto allocations = AllocationCounter::end();

    const auto binary = glockwaveBinary().getFullPathName().toStdString();
    int inPlugin = 0;

    for (const auto& a : allocations)
        inPlugin += AllocationCounter::cameFrom (a, binary) ? 1 : 0;

    EXPECT_GT (inPlugin, 0);
    EXPECT_LT (inPlugin, (int) allocations.size());
}

namespace
{
std::string caseName (const testing::TestParamInfo<RenderCase>& info) { return info.param.name(); }

constexpr int numOwnParameters = 17;

// What the host puts into block b (counted after the warm-up block): notes, the controllers
// the plug-in maps (7 volume, 12 tremolo switch, 1 tremolo speed, 64 sustain), all notes off
// and all sound off, a program change, and every parameter automated now and then.
void addEvents (juce::MidiBuffer& midi, int b, int blockSize)
{
    const auto add = [&] (const juce::MidiMessage& m, int offset) { midi.addEvent (m, std::min (offset, blockSize - 1)); };
    const auto cc = [] (int number, int value) { return juce::MidiMessage::controllerEvent (1, number, value); };

    switch (b % 12)
    {
        case 0:
            for (int note : { 69, 60, 64, 67 })
                add (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
            break;
        case 1:
            add (cc (7, 90), 0);
            add (cc (12, 127), 1);
            add (cc (1, 30 + b % 90), 2);
            add (cc (64, 127), 3);
            break;
        case 2:
            add (juce::MidiMessage::noteOff (1, 69), 0);
            add (juce::MidiMessage::noteOff (1, 60), blockSize / 2);
            break;
        case 4:
            add (cc (64, 0), 0);
            add (cc (12, 0), 0);
            add (cc (7, 0), 0);
            add (juce::MidiMessage::noteOn (1, 72, (juce::uint8) 20), 1);
            add (juce::MidiMessage::noteOff (1, 72), 2);
            break;
        case 6:
            add (cc (7, 127), 0);
            for (int note = 48; note < 96; note += 3)
                add (juce::MidiMessage::noteOn (1, note, (juce::uint8) (40 + note)), (note - 48) * blockSize / 48);
            break;
        case 8:
            for (int note = 48; note < 96; note += 3)
                add (juce::MidiMessage::noteOff (1, note), 0);
            add (juce::MidiMessage::noteOff (1, 64), 0);
            add (juce::MidiMessage::noteOff (1, 67), 0);
            break;
        case 9:
            add (cc (123, 0), 0);
            add (cc (120, 0), blockSize / 2);
            break;
        case 10:
            add (juce::MidiMessage::programChange (1, 0), blockSize / 3);
            add (juce::MidiMessage::noteOn (1, 62, (juce::uint8) 70), blockSize / 3);
            break;
        default:
            break;
    }
}

// Every own parameter gets a new value before blocks 3, 5, 7 and so on; the switches flip.
void automate (const juce::Array<juce::AudioProcessorParameter*>& parameters, int b)
{
    if (b % 2 == 0 || b < 3)
        return;

    for (int i = 0; i < numOwnParameters; ++i)
    {
        auto* p = parameters[i];
        const float value = p->isDiscrete() ? (float) ((b / 2 + i) % 2)
                                            : (float) std::fmod (0.37 * i + 0.29 * b, 1.0);
        p->setValue (value);
    }
}

class AllocationsThroughHost : public testing::TestWithParam<RenderCase>
{
};

struct Found
{
    int pass, block;
    AllocationCounter::Allocation allocation;
};

std::string describe (const std::vector<Found>& found)
{
    std::string text;

    for (const auto& f : found)
        text += "pass " + std::to_string (f.pass) + ", block " + std::to_string (f.block) + ": "
              + AllocationCounter::describe (f.allocation);

    return text;
}
} // namespace

// The same run of blocks twice on one audio thread, each process call counted on its own.
// Allocations are put down to where they happen:
// - in the plug-in's binary: none allowed, not even glibc's set-up of a dlopen'ed library's
//   thread-local storage (the plug-in is built with static TLS for that);
// - in JUCE's hosting code only: its MIDI event list grows whenever a block carries more
//   events than any before; that is the host's doing, reported but not the plug-in's fault.
// On the second pass every path has run once on this thread, so nothing may allocate at all.
TEST_P (AllocationsThroughHost, NoneInsideTheProcessCall)
{
    const auto [rate, blockSize] = GetParam();
    HostedGlockwave host (rate, blockSize);
    auto& plugin = host.plugin();
    const auto parameters = plugin.getParameters();
    const auto binary = glockwaveBinary().getFullPathName().toStdString();

    // Long enough for every kind of block to come round a few times and for notes to ring.
    const int numBlocks = std::max (48, (int) (0.3 * rate) / blockSize);

    std::vector<Found> inPlugin, threadLocalSetUp, inHostOnly, onSecondPass;

    runOnAudioThread ([&] {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        midi.ensureSize (8192);

        plugin.processBlock (buffer, midi);

        for (int pass = 1; pass <= 2; ++pass)
        {
            for (int b = 0; b < numBlocks; ++b)
            {
                buffer.clear();
                midi.clear();
                addEvents (midi, b, blockSize);
                automate (parameters, b);

                // The host bypasses the plug-in while notes are let go.
                const bool bypassed = b % 12 == 2 || b % 12 == 3;

                AllocationCounter::begin();

                if (bypassed)
                    plugin.processBlockBypassed (buffer, midi);
                else
                    plugin.processBlock (buffer, midi);

                const auto allocations = AllocationCounter::end();

                for (const auto& a : allocations)
                {
                    const Found found { pass, b, a };

                    if (pass == 2)
                        onSecondPass.push_back (found);
                    else if (! a.recorded || AllocationCounter::cameFrom (a, binary))
                        (AllocationCounter::isThreadLocalSetUp (a) ? threadLocalSetUp : inPlugin).push_back (found);
                    else
                        inHostOnly.push_back (found);
                }
            }
        }
    });

    EXPECT_TRUE (inPlugin.empty()) << "allocations inside the plug-in:\n" << describe (inPlugin);
    EXPECT_TRUE (threadLocalSetUp.empty()) << "thread-local set-up inside the plug-in:\n" << describe (threadLocalSetUp);
    EXPECT_TRUE (onSecondPass.empty()) << "allocations once every path had run:\n" << describe (onSecondPass);

    std::printf ("first pass: %d allocation(s) in JUCE's hosting code, %d thread-local set-up(s) in the plug-in\n",
                 (int) inHostOnly.size(), (int) threadLocalSetUp.size());
}

INSTANTIATE_TEST_SUITE_P (RatesAndBlockSizes, AllocationsThroughHost,
                          testing::Values (RenderCase { 44100.0, 1 }, RenderCase { 44100.0, 7 },
                                           RenderCase { 44100.0, 32 }, RenderCase { 44100.0, 441 },
                                           RenderCase { 44100.0, 512 }, RenderCase { 44100.0, 4096 },
                                           RenderCase { 48000.0, 1 }, RenderCase { 48000.0, 441 },
                                           RenderCase { 48000.0, 4096 },
                                           RenderCase { 96000.0, 1 }, RenderCase { 96000.0, 32 },
                                           RenderCase { 96000.0, 512 }, RenderCase { 96000.0, 4096 }),
                          caseName);
