#include "ProcessorTestSupport.h"

#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

namespace
{
juce::MidiMessage noteOn (int note, int velocity) { return juce::MidiMessage::noteOn (1, note, (juce::uint8) velocity); }
juce::MidiMessage noteOff (int note) { return juce::MidiMessage::noteOff (1, note); }
juce::MidiMessage controller (int number, int value) { return juce::MidiMessage::controllerEvent (1, number, value); }

// As a host does: on an audio thread of its own, while the message thread waits, so no
// message loop runs during the render.
juce::AudioBuffer<float> renderOnAudioThread (PluginProjectAudioProcessor& p, int numSamples, int blockSize, const std::vector<TimedEvent>& events)
{
    juce::AudioBuffer<float> out;
    std::thread ([&] { out = renderEvents (p, numSamples, blockSize, events); }).join();
    return out;
}

bool bitIdentical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumSamples() != b.getNumSamples())
        return false;

    for (int ch = 0; ch < 2; ++ch)
        if (std::memcmp (a.getReadPointer (ch), b.getReadPointer (ch), (size_t) a.getNumSamples() * sizeof (float)) != 0)
            return false;

    return true;
}

// The idle model leaves a floor of about 3e-8; anything below -120 dB counts as silence.
constexpr float silence = 1.0e-6f;

// The first sample index at which either channel rises above silence, or -1.
int firstSound (const juce::AudioBuffer<float>& out)
{
    for (int s = 0; s < out.getNumSamples(); ++s)
        if (std::abs (out.getSample (0, s)) > silence || std::abs (out.getSample (1, s)) > silence)
            return s;

    return -1;
}

constexpr int renderLength = 4096;
const int blockSizes[] = { renderLength, 64, 333, 1 };
const double rates[] = { 44100.0, 48000.0, 96000.0, 88200.0 };
} // namespace

// The output must equal what the host would get by splitting its block at every event, so
// the host's block size must not matter. Offsets 332, 2047, 3329 and 4095 are last samples
// of blocks of 333, 64 or 4096; the note-off and note-on of bar 64 share an offset.
TEST_F (ProcessorTest, EveryEventActsAtItsOwnSample)
{
    const std::vector<TimedEvent> events {
        { 1, noteOn (69, 100) },
        { 5, controller (12, 127) },
        { 332, controller (7, 64) },
        { 777, noteOn (60, 90) },
        { 777, noteOn (64, 90) },
        { 777, noteOn (67, 90) },
        { 1501, noteOff (69) },
        { 1501, controller (1, 99) },
        { 2047, noteOn (72, 110) },
        { 2997, noteOff (64) },
        { 2997, noteOn (64, 80) },
        { 3329, controller (7, 127) },
        { 4095, noteOn (84, 100) },
    };

    for (const double rate : rates)
    {
        auto reference = makeProcessor (rate, renderLength);
        const auto whole = renderEvents (*reference, renderLength, renderLength, events);
        ASSERT_GT (whole.getMagnitude (0, renderLength), 0.01f) << rate;

        // Same-offset events keep their order: bar 64 was struck again after its note-off.
        EXPECT_TRUE (reference->getModel()->isSounding (64)) << rate;
        EXPECT_FALSE (reference->getModel()->isReleased (64)) << rate;

        for (const int blockSize : blockSizes)
        {
            auto p = makeProcessor (rate, blockSize);
            EXPECT_TRUE (bitIdentical (renderEvents (*p, renderLength, blockSize, events), whole))
                << rate << " Hz in blocks of " << blockSize;

            // A single note: silence up to its own sample. The first model sample after a
            // strike is still silent and the second carries it; above 48 kHz each is held
            // for holdFactor + 1 output samples, from wherever the hold stands at k.
            constexpr int k = 1001;
            auto single = makeProcessor (rate, blockSize);
            const auto out = renderEvents (*single, renderLength, blockSize, { { k, noteOn (69, 100) } });
            const int first = firstSound (out);
            EXPECT_GE (first, k) << rate << " Hz in blocks of " << blockSize;
            EXPECT_LE (first, k + 2 * (single->getHoldFactor() + 1)) << rate << " Hz in blocks of " << blockSize;
        }
    }
}

namespace
{
// Program 0 is plain; program 1 mutes every note below velocity 63, sets the volume twice
// (the later value counts) and leaves the ambience level alone; the third, stored with the
// ID "05", sets the same values.
const char* const testBank = R"(<?xml version="1.0" encoding="UTF-8"?>
<Glockwave>
  <Program ID="0" Name="Plain"><Parameter ID="sld_MuteBelowVelocity" Value="0.0"/></Program>
  <Program ID="1" Name="Muted">
    <Parameter ID="sld_MuteBelowVelocity" Value="1.0"/>
    <Parameter ID="sld_Volume" Value="0.3"/>
    <Parameter ID="sld_Volume" Value="0.6"/>
    <Parameter ID="sld_AmbienceLevel" Value="-1"/>
  </Program>
  <Program ID="05" Name="Padded">
    <Parameter ID="sld_MuteBelowVelocity" Value="1.0"/>
    <Parameter ID="sld_Volume" Value="0.6"/>
  </Program>
</Glockwave>
)";

struct ProgramChangeCase
{
    const char* name;
    int program;
    int programAt, noteAt;
    bool noteSounds;
    int currentAfterwards;
    juce::StringArray messages;
};
} // namespace

// A MIDI program change sets the program's values at its own sample on the audio thread,
// with no message loop running; from then on it is the current program, and the message
// thread announces it after the values, without setting them a second time.
TEST_F (ProcessorTest, MidiProgramChangeActsAtItsOwnSample)
{
    const ProgramChangeCase cases[] = {
        { "change then note", 1, 100, 101, false, 1, { "UpdateParameter=0", "UpdateParameter=16", "ProgramChanged" } },
        { "note then change", 1, 101, 100, true, 1, { "UpdateParameter=0", "UpdateParameter=16", "ProgramChanged" } },
        { "same sample, change first", 1, 100, 100, false, 1, { "UpdateParameter=0", "UpdateParameter=16", "ProgramChanged" } },
        { "an ID with a leading zero", 2, 100, 101, false, 2, { "UpdateParameter=0", "UpdateParameter=16", "ProgramChanged" } },
        { "beyond the bank", 5, 100, 101, true, 0, {} },
    };

    for (const auto& c : cases)
    {
        for (const int blockSize : { 1, renderLength })
        {
            SCOPED_TRACE (std::string (c.name) + " in blocks of " + std::to_string (blockSize));
            dataFolder().deleteRecursively();
            auto p = makeProcessor (44100.0, blockSize);

            // A bank that changes after construction: its values must reach the audio thread.
            ASSERT_TRUE (dataFolder().getChildFile ("Glockwave.programs").replaceWithText (testBank));
            {
                const juce::ScopedLock lock (p->getProgramLock());
                ASSERT_TRUE (p->getProgramManager().loadPrograms());
            }
            parameter (*p, "sld_AmbienceLevel").setValueNotifyingHost (0.25f);

            MessageLog log;
            p->addActionListener (&log);
            p->sendPendingMessages();
            MessageLog::deliver();
            log.messages.clear();

            const std::vector<TimedEvent> events { { c.programAt, juce::MidiMessage::programChange (1, c.program) },
                                                   { c.noteAt, noteOn (60, 50) } };
            const auto out = renderOnAudioThread (*p, renderLength, blockSize, events);
            if (c.noteSounds)
                EXPECT_GT (out.getMagnitude (0, renderLength), 0.01f);
            else
                EXPECT_LT (out.getMagnitude (0, renderLength), silence);

            const bool applied = c.currentAfterwards != 0;
            EXPECT_EQ (parameter (*p, "sld_MuteBelowVelocity").getValue(), applied ? 1.0f : 0.0f);
            EXPECT_FLOAT_EQ (parameter (*p, "sld_Volume").getValue(), applied ? 0.6f : 1.0f);
            EXPECT_FLOAT_EQ (parameter (*p, "sld_AmbienceLevel").getValue(), 0.25f);
            // Current from the moment its values are set; the messages wait for the message thread.
            EXPECT_EQ (p->getCurrentProgram(), c.currentAfterwards);
            MessageLog::deliver();
            EXPECT_TRUE (log.messages.isEmpty());

            p->sendPendingMessages();
            MessageLog::deliver();
            EXPECT_EQ (p->getCurrentProgram(), c.currentAfterwards);
            EXPECT_EQ (log.messages, c.messages);

            p->removeActionListener (&log);
        }
    }
}
