#pragma once

#include "MessageLoop.h"
#include "PluginProjectAudioProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

// Action messages as the editor would receive them.
struct MessageLog : juce::ActionListener
{
    void actionListenerCallback (const juce::String& message) override { messages.add (message); }

    // Lets the processor's timer run and the messages queued until then arrive, however late
    // a busy machine delivers them.
    static void deliver() { MessageLoop::runTimersDueWithin (60); }

    juce::StringArray messages;
};

// Each test starts from a machine that has never run the instrument.
class ProcessorTest : public ::testing::Test
{
protected:
    void SetUp() override { dataFolder().deleteRecursively(); }

    static juce::File dataFolder()
    {
        return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("Orbenfield").getChildFile ("Glockwave");
    }

    static std::unique_ptr<PluginProjectAudioProcessor> makeProcessor (double rate = 44100.0, int blockSize = 512)
    {
        auto p = std::make_unique<PluginProjectAudioProcessor>();
        p->setRateAndBufferSizeDetails (rate, blockSize);
        p->prepareToPlay (rate, blockSize);
        return p;
    }

    // Runs blocks of blockSize until numSamples are rendered; MIDI goes into the first block.
    static juce::AudioBuffer<float> render (PluginProjectAudioProcessor& p, int numSamples, int blockSize = 512, juce::MidiBuffer midi = {})
    {
        juce::AudioBuffer<float> out (2, numSamples);
        juce::AudioBuffer<float> block (2, blockSize);

        for (int start = 0; start < numSamples; start += blockSize)
        {
            const int n = std::min (blockSize, numSamples - start);
            block.setSize (2, n, false, false, true);
            p.processBlock (block, midi);
            midi.clear();

            for (int ch = 0; ch < 2; ++ch)
                out.copyFrom (ch, start, block, ch, 0, n);
        }

        return out;
    }

    static void process (PluginProjectAudioProcessor& p, const juce::MidiMessage& message, int numSamples = 0)
    {
        juce::MidiBuffer midi;
        midi.addEvent (message, 0);
        juce::AudioBuffer<float> block (2, numSamples);
        p.processBlock (block, midi);
    }

    // A block of no samples: handles pending hand-overs and nothing else.
    static void flush (PluginProjectAudioProcessor& p)
    {
        juce::MidiBuffer midi;
        juce::AudioBuffer<float> block (2, 0);
        p.processBlock (block, midi);
    }

    static juce::AudioProcessorParameter& parameter (PluginProjectAudioProcessor& p, const juce::String& id)
    {
        return *p.getParameters()[parameterIndexOf (id)];
    }
};

struct TimedEvent
{
    int sample;
    juce::MidiMessage message;
};

// Renders numSamples in blocks of blockSize as a host would, bypassed or not: each event goes
// into the block that holds its sample, at its offset there, in the order of the list.
inline juce::AudioBuffer<float> renderEvents (PluginProjectAudioProcessor& p, int numSamples, int blockSize,
                                              const std::vector<TimedEvent>& events, bool bypassed = false)
{
    juce::AudioBuffer<float> out (2, numSamples);
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;

    for (int start = 0; start < numSamples; start += blockSize)
    {
        const int n = std::min (blockSize, numSamples - start);
        block.setSize (2, n, false, false, true);
        midi.clear();

        for (const auto& e : events)
            if (e.sample >= start && e.sample < start + n)
                midi.addEvent (e.message, e.sample - start);

        if (bypassed)
            p.processBlockBypassed (block, midi);
        else
            p.processBlock (block, midi);

        for (int ch = 0; ch < 2; ++ch)
            out.copyFrom (ch, start, block, ch, 0, n);
    }

    return out;
}
