/*
 * Exercises the plugin processor from outside: the parameter table and its controller numbers,
 * what the processor tells a host, how a host rate becomes a base rate and hold factor, MIDI
 * handling, the mapping from parameter values into the model, tremolo, reverb and gain, threading
 * races, messages to action listeners, the news checker, bypass and all sound off. Tests build
 * processors with makeProcessor or directly, drive them through the process, render and
 * renderEvents helpers, and read state back through getters on the processor and its model. Some
 * effects are deferred: audio-side changes show only after flush or a render, and action messages
 * only after sendPendingMessages and MessageLog::deliver.
 */
#include "OrbNotificationSystem.h"
#include "ProcessorTestSupport.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

// Lookup by id is exact, and the controller numbers set in the table must form exactly the three
// pairs expected below, so giving a new parameter a controller means extending that map.
TEST (ParameterTable, LookupsAndControllers)
{
    EXPECT_EQ (parameterIndexOf ("sld_Volume"), 0);
    EXPECT_EQ (parameterIndexOf ("sld_MuteBelowVelocity"), 16);

    // Empty, wrong case and a trailing space all miss, so parameterIndexOf neither folds case nor
    // trims.
    for (const char* id : { "", "SLD_VOLUME", "sld_Volume " })
        EXPECT_EQ (parameterIndexOf (id), -1) << id;

    // For sld_TremoloSpeed both conversions return 0.25 unchanged, so this parameter's stored
    // value already is its 0..1 value.
    EXPECT_EQ (normaliseParameterValue ("sld_TremoloSpeed", 0.25f), 0.25f);
    EXPECT_EQ (denormaliseParameterValue ("sld_TremoloSpeed", 0.25f), 0.25f);

    // Collects controller number to parameter index for every entry whose midiCC is not negative;
    // a duplicate controller number would keep only the later index.
    std::map<int, int> controllers;
    for (size_t i = 0; i < parameterTable.size(); ++i)
        if (parameterTable[i].midiCC >= 0)
            controllers[parameterTable[i].midiCC] = (int) i;

    EXPECT_EQ (controllers, (std::map<int, int> { { 7, 0 }, { 12, 3 }, { 1, 4 } }));
}

// A synth with MIDI in, no MIDI out, no tail, no inputs and a stereo output, exposing one host
// parameter per table entry in table order.
TEST_F (ProcessorTest, HostFacingAnswers)
{
    auto p = makeProcessor();
    EXPECT_EQ (p->getName(), "Glockwave");
    EXPECT_TRUE (p->acceptsMidi());
    EXPECT_FALSE (p->producesMidi());
    EXPECT_EQ (p->getTailLengthSeconds(), 0.0);
    EXPECT_EQ (p->getTotalNumInputChannels(), 0);
    EXPECT_EQ (p->getTotalNumOutputChannels(), 2);
    ASSERT_EQ (p->getParameters().size(), numParameters);

    for (int i = 0; i < numParameters; ++i)
    {
        const auto* param = p->getParameters()[i];
        // Each parameter's name and default come straight from the table entry with the same
        // index.
        EXPECT_EQ (param->getName (100), parameterTable[(size_t) i].name);
        EXPECT_EQ (param->getDefaultValue(), parameterTable[(size_t) i].value);
        // Only indexes 2 and 3 are discrete; index 3 is what controller 12 drives, and the
        // Controllers test shows that is btn_TremoloSwitch.
        EXPECT_EQ (param->isDiscrete(), i == 2 || i == 3) << i;
        // Every parameter reports itself as both meta and automatable.
        EXPECT_TRUE (param->isMetaParameter());
        EXPECT_TRUE (param->isAutomatable());
    }

    // Outside the VST3 wrapper the bank's own count shows.
    EXPECT_EQ (p->getNumPrograms(), 1);
    EXPECT_EQ (p->getProgramName (0), "Glock Wave");
    // Out-of-range indexes differ: a negative one gives an empty name, while index 1, past the one
    // program, gives "Empty Program".
    EXPECT_EQ (p->getProgramName (-1), "");
    EXPECT_EQ (p->getProgramName (1), "Empty Program");
    EXPECT_EQ (p->getCurrentProgram(), 0);
}

// Saving two more programs under the program lock still leaves one program when the processor is
// built as a VST3 plugin.
TEST_F (ProcessorTest, InsideTheVst3WrapperThereIsOneProgram)
{
    // The wrapper type is read at construction, so it is set just before and put back at once, or
    // later processors in other tests would be built as VST3 too.
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_VST3);
    auto p = std::make_unique<PluginProjectAudioProcessor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

    {
        // The program manager is used under the processor's program lock.
        const juce::ScopedLock lock (p->getProgramLock());
        p->getProgramManager().saveProgram ("Second");
        p->getProgramManager().saveProgram ("Third");
    }

    EXPECT_EQ (p->getNumPrograms(), 1);
}

// Worked cases: 88200 gives base 44100 with hold 1, 192000 gives 48000 with 3 and 384000 gives
// 48000 with 7, so hold is the rate over the base, minus one. Rates under 44100 give base 44100
// with hold -1, and 64000, no multiple of either base, gives 44100 with hold 0.
TEST_F (ProcessorTest, BaseRateAndHoldFactorFollowTheHostRate)
{
    const struct
    {
        double rate;
        float base;
        int hold;
    } cases[] = {
        { 44100, 44100, 0 }, { 48000, 48000, 0 }, { 88200, 44100, 1 }, { 96000, 48000, 1 },   { 176400, 44100, 3 }, { 192000, 48000, 3 },
        { 352800, 44100, 7 }, { 384000, 48000, 7 }, { 22050, 44100, -1 }, { 32000, 44100, -1 }, { 64000, 44100, 0 },
    };

    auto p = makeProcessor();

    for (const auto& c : cases)
    {
        // One processor is prepared at every rate in turn, so each prepareToPlay must recompute
        // base, hold and the model's rate rather than keep anything from the previous rate.
        p->prepareToPlay (c.rate, 256);
        EXPECT_EQ (p->getBaseRate(), c.base) << c.rate;
        EXPECT_EQ (p->getHoldFactor(), c.hold) << c.rate;
        EXPECT_EQ (p->getModel()->getSampleRate(), c.base) << c.rate;
    }
}

// The hold counter lives across blocks: the model's rate must not depend on the block size.
TEST_F (ProcessorTest, OutputDoesNotDependOnTheBlockSize)
{
    // Output must match a single 4096-sample render to the bit, not approximately; blocks of 3 and
    // 7 do not divide the four-sample hold at 176400, so the hold phase must carry across block
    // boundaries.
    for (double rate : { 44100.0, 96000.0, 176400.0, 22050.0 })
    {
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 69, (juce::uint8) 100), 0);

        auto whole = makeProcessor (rate, 4096);
        const auto reference = render (*whole, 4096, 4096, midi);

        for (int blockSize : { 1, 3, 7, 64 })
        {
            auto p = makeProcessor (rate, blockSize);
            const auto out = render (*p, 4096, blockSize, midi);

            for (int ch = 0; ch < 2; ++ch)
                ASSERT_EQ (std::memcmp (out.getReadPointer (ch), reference.getReadPointer (ch), 4096 * sizeof (float)), 0)
                    << "rate " << rate << " block " << blockSize;
        }
    }
}

// 2048 samples at 48000 and 4096 at 96000 are both 2048 model samples, so note 69's level must
// match exactly; its bar index is 69 - 48, as note 60 is bar 12 elsewhere here.
TEST_F (ProcessorTest, AtTwiceTheBaseRateEachModelSampleFeedsTwoOutputSamples)
{
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 69, (juce::uint8) 100), 0);

    auto base = makeProcessor (48000.0, 256);
    auto doubled = makeProcessor (96000.0, 256);
    render (*base, 2048, 256, midi);
    render (*doubled, 4096, 256, midi);

    // Both models advanced by the same number of model samples.
    float a[vibraphone::numBars], b[vibraphone::numBars];
    base->getModel()->getNoteLevels (a);
    doubled->getModel()->getNoteLevels (b);
    EXPECT_EQ (a[69 - 48], b[69 - 48]);
    EXPECT_GT (a[69 - 48], 0.0f);
}

// MIDI in a block of zero samples still reaches the model, and the stroke it starts sounds in the
// next render.
TEST_F (ProcessorTest, AZeroSampleBlockHandlesItsMidi)
{
    auto p = makeProcessor();
    process (*p, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    EXPECT_TRUE (p->getModel()->isSounding (60));

    const auto out = render (*p, 512);
    EXPECT_GT (out.getMagnitude (0, 512), 0.0f);
}

// A velocity under the threshold does not strike: the bar is released, its mode 1 radius is set to
// the damper radius and its mallet stays idle.
TEST_F (ProcessorTest, MuteBelowVelocityDampsWithoutStriking)
{
    auto p = makeProcessor();
    // The 0..63 range is rounded to the nearest step: 20/63 gives 20, and in the mapping test 0.5
    // gives 31.5, rounded to 32.
    parameter (*p, "sld_MuteBelowVelocity").setValueNotifyingHost (20.0f / 63.0f);
    ASSERT_EQ (p->getVelocityThreshold(), 20);

    const float damper = p->getModel()->getDamperRadius();
    process (*p, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 19));
    EXPECT_FALSE (p->getModel()->isSounding (60));
    EXPECT_TRUE (p->getModel()->isReleased (60));
    EXPECT_EQ (p->getModel()->getMode (1).radius[12], damper);
    EXPECT_EQ (p->getModel()->getMallets().state[12], MalletExciter::idle);

    // Note 30 under the threshold goes through first, then velocity 20, equal to the threshold,
    // sounds note 61, so only velocities strictly below the threshold damp.
    process (*p, juce::MidiMessage::noteOn (1, 30, (juce::uint8) 19));
    process (*p, juce::MidiMessage::noteOn (1, 61, (juce::uint8) 20));
    EXPECT_TRUE (p->getModel()->isSounding (61));

    // A threshold of 0 lets even velocity 1 strike.
    parameter (*p, "sld_MuteBelowVelocity").setValueNotifyingHost (0.0f);
    process (*p, juce::MidiMessage::noteOn (1, 62, (juce::uint8) 1));
    EXPECT_TRUE (p->getModel()->isSounding (62));
}

// With receive channel 5, notes, the pedal and controller 123 on channel 1 are all ignored.
TEST_F (ProcessorTest, MidiChannelFilter)
{
    auto p = makeProcessor();
    p->setGlobalSetting ("MidiChannel", "5");

    process (*p, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100));
    EXPECT_FALSE (p->getModel()->isSounding (60));

    process (*p, juce::MidiMessage::noteOn (5, 60, (juce::uint8) 100));
    EXPECT_TRUE (p->getModel()->isSounding (60));

    process (*p, juce::MidiMessage::controllerEvent (5, 64, 127));
    EXPECT_TRUE (p->isSustainPedalDown());
    process (*p, juce::MidiMessage::controllerEvent (1, 64, 0));
    EXPECT_TRUE (p->isSustainPedalDown());

    // All notes off too, on the receive channel alone.
    process (*p, juce::MidiMessage::controllerEvent (1, 123, 0));
    EXPECT_FALSE (p->getModel()->isReleased (60));
    process (*p, juce::MidiMessage::controllerEvent (5, 123, 0));
    EXPECT_TRUE (p->getModel()->isReleased (60));

    // "17" is outside 1..16, and a pedal-up on channel 9 is then heard again, so such a value
    // makes every channel count.
    p->setGlobalSetting ("MidiChannel", "17");
    process (*p, juce::MidiMessage::controllerEvent (9, 64, 0));
    EXPECT_FALSE (p->isSustainPedalDown());
}

// Controllers 64, 7, 1 and 12 write through to both the processor state and the matching
// parameter.
TEST_F (ProcessorTest, Controllers)
{
    auto p = makeProcessor();

    // The pedal goes down at 64, up at 63.
    process (*p, juce::MidiMessage::controllerEvent (1, 64, 64));
    EXPECT_TRUE (p->isSustainPedalDown());
    EXPECT_TRUE (p->getModel()->isPedalDown());
    process (*p, juce::MidiMessage::controllerEvent (1, 64, 63));
    EXPECT_FALSE (p->isSustainPedalDown());
    EXPECT_FALSE (p->getModel()->isPedalDown());

    // Controller 7 at 0 sets the volume parameter itself to 0, not just the gain, so host and
    // editor see the same value.
    process (*p, juce::MidiMessage::controllerEvent (1, 7, 0));
    EXPECT_EQ (p->getOutputGainMeter().targetGain.load(), 0.0f);
    EXPECT_EQ (parameter (*p, "sld_Volume").getValue(), 0.0f);

    process (*p, juce::MidiMessage::controllerEvent (1, 1, 127));
    // The LFO increment is per model sample at 44100, so controller 1 at 127 gives 8 Hz, the top
    // of the tremolo speed range.
    EXPECT_FLOAT_EQ (p->getTremolo().lfo.increment.load() * 44100.0f, 8.0f);

    // Controller 12 at 1: the switch snaps to 0, but the mapping sees 1/127 and turns the
    // tremolo on once the fader has faded out.
    process (*p, juce::MidiMessage::controllerEvent (1, 12, 1));
    EXPECT_EQ (parameter (*p, "btn_TremoloSwitch").getValue(), 0.0f);
    EXPECT_FALSE (p->getTremolo().on);
    // 5000 samples cover the roughly 2204 of waiting and 2205 of fading out that the next test
    // measures.
    render (*p, 5000);
    EXPECT_TRUE (p->getTremolo().on);
}

// A tremolo switch change is not applied at once: the sound is faded to silence first, the switch
// flips at the bottom of the fade, and the gain then comes back up.
TEST_F (ProcessorTest, TremoloSwitchWaitsForSilence)
{
    auto p = makeProcessor();
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    render (*p, 100, 100, midi);

    parameter (*p, "btn_TremoloSwitch").setValueNotifyingHost (1.0f);

    int switchedAt = -1;
    // Renders one sample per call so the exact sample of the flip is found; 6000 leaves room
    // beyond the expected 4409.
    for (int s = 0; s < 6000 && switchedAt < 0; ++s)
    {
        render (*p, 1, 1);
        if (p->getTremolo().on)
            switchedAt = s;
    }

    // About 2204 samples of waiting, then about 2205 of fading out.
    EXPECT_NEAR (switchedAt, 2204 + 2205, 3);
    // At the flip the fader is within one fade step, 1/2205, of zero.
    EXPECT_LE (p->getDeclickFader().getGain(), 0.0f + 1.0f / 2205.0f);

    render (*p, 2210, 1);
    EXPECT_GE (p->getDeclickFader().getGain(), 1.0f);
}

// Controller 12 turned like a knob, or dense automation: 3000 switch changes, one every
// 32 samples, far more than the fader's queue holds and none far enough apart for the fade
// to start. Once the stream stops, the fade runs and the last change asked for is in force.
TEST_F (ProcessorTest, TheLastOfAStreamOfTremoloSwitchChangesWins)
{
    // 3000 blocks of 32 samples, the first 2000 held at the value opposite `last`.
    constexpr int numChanges = 3000, blockSize = 32, held = 2000;

    for (const bool last : { true, false })
    {
        SCOPED_TRACE (last ? "last on" : "last off");
        auto p = makeProcessor();
        juce::AudioBuffer<float> block (2, blockSize);

        // Held at the other value first, then toggled in every block, ending on `last`.
        for (int k = 0; k < numChanges; ++k)
        {
            // With last true, k below 2000 gives off; k = 2999 gives (0 % 2 == 0) == true, on; k =
            // 2998 gives off, so the values alternate and end on `last`. With last false the same
            // formula ends on off.
            const bool on = k < held ? ! last : ((numChanges - 1 - k) % 2 == 0) == last;
            juce::MidiBuffer midi;
            // Each event sits at a different offset in its block, k % 32.
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 12, on ? 127 : 0), k % blockSize);
            p->processBlock (block, midi);
            // Exactly 1, not near it: no fade may even begin while a change arrives every 32
            // samples.
            ASSERT_EQ (p->getDeclickFader().getGain(), 1.0f) << "no fade while changes keep coming, block " << k;
        }

        EXPECT_FALSE (p->getTremolo().on) << "nothing ran yet";

        float lowest = 1.0f;
        // Four fade lengths of single-sample renders, tracking the lowest gain to prove a full
        // fade to zero happened.
        for (int s = 0; s < 4 * 2205; ++s)
        {
            render (*p, 1, 1);
            lowest = std::min (lowest, p->getDeclickFader().getGain());
        }

        EXPECT_LE (lowest, 0.0f) << "the jobs ran in silence";
        EXPECT_GE (p->getDeclickFader().getGain(), 1.0f);
        // Only the last requested state survives, whatever the number of changes queued before it.
        EXPECT_EQ (p->getTremolo().on, last);
    }
}

// After a processor is built the meter shows 0, and the first sample steps it like a one-pole
// smoother with coefficient 0.99 from 0.000001 toward 1: 0.00000099 + 0.01 = 0.01000099.
TEST_F (ProcessorTest, GainRisesFromSilenceAfterARebuild)
{
    auto p = makeProcessor (48000.0);
    EXPECT_EQ (p->getOutputGainMeter().currentGain, 0.0f);
    render (*p, 1, 1);
    EXPECT_FLOAT_EQ (p->getOutputGainMeter().currentGain, 0.000001f * 0.99f + 1.0f * (1.0f - 0.99f));
}

namespace
{
// One row of the mapping table: a parameter id, a 0..1 value to set, a reader for the resulting
// state, and the value that reader should return.
struct MappingCase
{
    const char* id;
    float x;
    std::function<float (const PluginProjectAudioProcessor&)> read;
    float expected;
};

// Calls a const getter of the processor's model through a member pointer, so each reader below is
// a single line.
float modelValue (const PluginProjectAudioProcessor& p, float (VibraphoneModel::*getter)() const) { return (p.getModel()->*getter)(); }
} // namespace

// Each reader pulls one value out of the processor, model, tremolo or reverb; rate scales the
// per-sample increment by 44100 to get Hz.
TEST_F (ProcessorTest, ParameterMapping)
{
    using M = VibraphoneModel;
    const auto gain = [] (const PluginProjectAudioProcessor& p) { return p.getOutputGainMeter().targetGain.load(); };
    const auto contact = [] (const PluginProjectAudioProcessor& p) { return modelValue (p, &M::getMalletContact); };
    const auto click = [] (const PluginProjectAudioProcessor& p) { return modelValue (p, &M::getClickGain); };
    const auto mode = [] (const PluginProjectAudioProcessor& p) { return p.getModel()->isMalletMode() ? 1.0f : 0.0f; };
    const auto rate = [] (const PluginProjectAudioProcessor& p) { return p.getTremolo().lfo.increment.load() * 44100.0f; };
    const auto damper = [] (const PluginProjectAudioProcessor& p) { return modelValue (p, &M::getDamperRadius); };
    const auto shortR = [] (const PluginProjectAudioProcessor& p) { return modelValue (p, &M::getShortRadius); };
    const auto longR = [] (const PluginProjectAudioProcessor& p) { return modelValue (p, &M::getLongRadius); };
    const auto h2 = [] (const PluginProjectAudioProcessor& p) { return modelValue (p, &M::getHarmonic2Weight); };
    const auto limit2 = [] (const PluginProjectAudioProcessor& p) { return p.getModel()->getMode (2).limit[30]; };
    const auto limit3 = [] (const PluginProjectAudioProcessor& p) { return p.getModel()->getMode (3).limit[30]; };
    const auto ratio = [] (const PluginProjectAudioProcessor& p) { return modelValue (p, &M::getMode3Ratio); };
    const auto metal = [] (const PluginProjectAudioProcessor& p) { return modelValue (p, &M::getMetallicWeight); };
    const auto pan0 = [] (const PluginProjectAudioProcessor& p) { return p.getModel()->getPan (0); };
    const auto width = [] (const PluginProjectAudioProcessor& p) { return p.getStereoWidth(); };
    const auto threshold = [] (const PluginProjectAudioProcessor& p) { return (float) p.getVelocityThreshold(); };
    const auto wet = [] (const PluginProjectAudioProcessor& p) { return p.getAmbienceReverb().wet.load(); };
    const auto tankA = [] (const PluginProjectAudioProcessor& p) { return (float) p.getAmbienceReverb().getLength (AmbienceReverb::tankADelay); };

    // Worked checks: tremolo speed is 1.5 + 6.5x (0.5 gives 4.75); ambience level is (0.7 + 0.6x)
    // squared (0 gives 0.49, 1 gives 1.69); harmonic shift stays at 9 up to 0.1 before rising.
    const MappingCase cases[] = {
        { "sld_Volume", 0.0f, gain, 0.0f },
        { "sld_Volume", 0.5f, gain, 0.5f },
        { "sld_MalletHardness", 0.0f, contact, 2.9f },
        { "sld_MalletHardness", 0.5f, contact, 1.59375f },
        { "sld_MalletHardness", 1.0f, click, 49.0f },
        { "sld_MalletHardness", 0.5f, click, 39.5f },
        { "btn_DecayMode", 1.0f, mode, 1.0f },
        { "btn_DecayMode", 0.0f, mode, 0.0f },
        { "sld_TremoloSpeed", 0.0f, rate, 1.5f },
        { "sld_TremoloSpeed", 0.5f, rate, 4.75f },
        { "sld_TremoloSpeed", 1.0f, rate, 8.0f },
        { "sld_DamperHardness", 0.0f, damper, 0.9998f },
        { "sld_DamperHardness", 0.5f, damper, 0.9994f },
        { "sld_DamperHardness", 1.0f, damper, 0.999f },
        { "sld_ShortDecay", 0.0f, shortR, 0.9993f },
        { "sld_ShortDecay", 0.5f, shortR, 0.9996f },
        { "sld_ShortDecay", 1.0f, shortR, 0.9999f },
        { "sld_LongDecay", 0.0f, longR, 0.99996f },
        { "sld_LongDecay", 0.5f, longR, 0.999975f },
        { "sld_LongDecay", 1.0f, longR, 0.99999f },
        { "sld_Harmonic2", 0.0f, h2, 0.5f },
        { "sld_Harmonic2", 0.5f, h2, 0.75f },
        { "sld_Harmonic2", 1.0f, h2, 1.5f },
        { "sld_Harmonic4", 0.0f, limit2, 0.01f },
        { "sld_Harmonic4", 0.5f, limit2, 0.05f },
        { "sld_Harmonic4", 1.0f, limit2, 0.17f },
        { "sld_Harmonic9", 0.0f, limit3, 0.001f },
        { "sld_Harmonic9", 0.5f, limit3, 0.051f },
        { "sld_Harmonic9", 1.0f, limit3, 0.101f },
        { "sld_HarmonicShift", 0.0f, ratio, 9.0f },
        { "sld_HarmonicShift", 0.1f, ratio, 9.0f },
        { "sld_HarmonicShift", 0.2f, ratio, 9.65f },
        { "sld_HarmonicShift", 0.5f, ratio, 10.0f },
        { "sld_HarmonicShift", 1.0f, ratio, 10.65f },
        { "sld_MetallicHit", 0.0f, metal, 4.0f },
        { "sld_MetallicHit", 0.5f, metal, 8.0f },
        { "sld_MetallicHit", 1.0f, metal, 20.0f },
        { "sld_MicStereoSpread", 0.0f, pan0, 0.5f },
        { "sld_MicStereoSpread", 0.5f, pan0, 0.25f },
        { "sld_MicStereoSpread", 1.0f, pan0, 0.0f },
        { "sld_MicStereoSpread", 0.0f, width, 0.5f },
        { "sld_MicStereoSpread", 0.5f, width, 0.35f },
        { "sld_MicStereoSpread", 1.0f, width, 0.2f },
        { "sld_MuteBelowVelocity", 0.0f, threshold, 0.0f },
        { "sld_MuteBelowVelocity", 0.007f, threshold, 0.0f },
        { "sld_MuteBelowVelocity", 0.008f, threshold, 1.0f },
        { "sld_MuteBelowVelocity", 0.5f, threshold, 32.0f },
        { "sld_MuteBelowVelocity", 1.0f, threshold, 63.0f },
        { "sld_AmbienceLevel", 0.0f, wet, 0.49f },
        { "sld_AmbienceLevel", 0.5f, wet, 1.0f },
        { "sld_AmbienceLevel", 1.0f, wet, 1.69f },
        { "sld_AmbienceSize", 0.0f, tankA, 2311.0f },
        { "sld_AmbienceSize", 0.5f, tankA, 2313.0f },
        { "sld_AmbienceSize", 1.0f, tankA, 2354.0f },
    };

    // All rows run on one processor in order, so each row sees the settings left by earlier rows,
    // and a reader must depend only on its own parameter.
    auto p = makeProcessor();

    for (const auto& c : cases)
    {
        parameter (*p, c.id).setValueNotifyingHost (c.x);
        flush (*p); // the audio side applies the changes it owns
        // The tolerance is relative, one part in a million, plus 1e-7 so expected zeros still
        // compare.
        EXPECT_NEAR (c.read (*p), c.expected, std::abs (c.expected) * 1e-6f + 1e-7f) << c.id << " at " << c.x;
    }
}

// Hosts and files can hand over values outside 0..1; they are clamped, NaN is ignored.
TEST_F (ProcessorTest, ValuesOutsideTheRangeAreClamped)
{
    auto p = makeProcessor();
    // The processor is itself a parameter listener; calling it directly hands it raw values that
    // never pass through the parameter's own range.
    auto* listener = static_cast<juce::AudioProcessorParameter::Listener*> (p.get());

    listener->parameterValueChanged (parameterIndexOf ("sld_HarmonicShift"), 7.0f);
    EXPECT_EQ (p->getModel()->getMode3Ratio(), 10.65f);
    listener->parameterValueChanged (parameterIndexOf ("sld_HarmonicShift"), -3.0f);
    EXPECT_EQ (p->getModel()->getMode3Ratio(), 9.0f);
    // NaN is dropped and the previous value, 9, stays in force.
    listener->parameterValueChanged (parameterIndexOf ("sld_HarmonicShift"), std::nanf (""));
    EXPECT_EQ (p->getModel()->getMode3Ratio(), 9.0f);

    listener->parameterValueChanged (parameterIndexOf ("sld_MuteBelowVelocity"), 1.0e9f);
    EXPECT_EQ (p->getVelocityThreshold(), 63);

    listener->parameterValueChanged (parameterIndexOf ("sld_Volume"), std::numeric_limits<float>::infinity());
    EXPECT_EQ (p->getOutputGainMeter().targetGain.load(), 1.0f);

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 72, (juce::uint8) 127), 0);
    // A full-velocity note with the clamped extremes in force must still render only finite
    // samples.
    const auto out = render (*p, 4096, 512, midi);

    for (int ch = 0; ch < 2; ++ch)
        for (int s = 0; s < out.getNumSamples(); ++s)
            ASSERT_TRUE (std::isfinite (out.getSample (ch, s)));
}

namespace
{
// Another thread's change of one parameter runs whole between prepareToPlay's read of that
// parameter and its send of the value read.
class ChangedWhilePreparing : public PluginProjectAudioProcessor
{
public:
    // Mutable because the const readValueToResend resets it; after one change it goes back to -1,
    // so only one change is injected per prepare.
    mutable int changeAt = -1;
    float newer = 0.0f;

protected:
    // Reads the value as the base class would, then, for the armed index only, lets another thread
    // finish a full change before the stale read is returned to prepareToPlay.
    float readValueToResend (int index) const override
    {
        const float read = PluginProjectAudioProcessor::readValueToResend (index);

        if (index == changeAt)
        {
            changeAt = -1;
            // Joined at once, so the change has run completely by the time prepareToPlay goes on
            // to send the older value.
            std::thread ([this, index] { getParameters()[index]->setValueNotifyingHost (newer); }).join();
        }

        return read;
    }
};

// The values a parameter's listeners hear (a host's wrapper is one).
struct HeardValues : juce::AudioProcessorParameter::Listener
{
    // Keeps every value heard, in order, so a test can check both what was reported and how often.
    void parameterValueChanged (int, float value) override { values.push_back (value); }
    void parameterGestureChanged (int, bool) override {}
    std::vector<float> values;
};
} // namespace

// A host prepares on one thread while another sets a parameter. A change that comes between
// prepareToPlay's read of the parameter and its send leaves the newer value in the sound,
// with the same base rate and after a rebuild, and prepareToPlay reports nothing itself.
TEST_F (ProcessorTest, AChangeWhilePrepareToPlaySendsTheValuesAgainIsNotUndone)
{
    using M = VibraphoneModel;
    const auto tremoloOn = [] (const PluginProjectAudioProcessor& p) { return p.getTremolo().on ? 1.0f : 0.0f; };
    const auto increment = [] (const PluginProjectAudioProcessor& p) { return p.getTremolo().lfo.increment.load(); };
    const auto gain = [] (const PluginProjectAudioProcessor& p) { return p.getOutputGainMeter().targetGain.load(); };
    const auto contact = [] (const PluginProjectAudioProcessor& p) { return modelValue (p, &M::getMalletContact); };
    const auto tankA = [] (const PluginProjectAudioProcessor& p) { return (float) p.getAmbienceReverb().getLength (AmbienceReverb::tankADelay); };

    const struct
    {
        const char* id;
        float older, newer;
        std::function<float (const PluginProjectAudioProcessor&)> read;
    } cases[] = {
        { "btn_TremoloSwitch", 0.0f, 1.0f, tremoloOn },
        { "btn_TremoloSwitch", 1.0f, 0.0f, tremoloOn },
        { "sld_TremoloSpeed", 0.0f, 1.0f, increment },
        { "sld_Volume", 0.25f, 0.75f, gain },
        { "sld_MalletHardness", 0.0f, 0.5f, contact },
        { "sld_AmbienceSize", 0.0f, 1.0f, tankA },
    };

    // Long enough for the pending changes and the fader's jobs at either base rate.
    const auto settle = [] (PluginProjectAudioProcessor& p) { render (p, 4 * 2400); };

    // What the sound holds for a value set the plain way and then sent again by a prepare
    // (which sends the parameter's value as it stores it, on its 0.001 grid).
    const auto held = [&] (const char* id, float value, double rate, const auto& read) {
        // Reference: a fresh processor gets the value the plain way, is prepared again so it
        // passes through the resend's 0.001 grid, and settles.
        auto p = makeProcessor (rate);
        parameter (*p, id).setValueNotifyingHost (value);
        p->prepareToPlay (rate, 512);
        settle (*p);
        return read (*p);
    };

    // 44.1 kHz again keeps the stages; 48 kHz rebuilds them.
    for (const double rate : { 44100.0, 48000.0 })
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (testing::Message() << c.id << " from " << c.older << " to " << c.newer << ", prepared at " << rate);

            ChangedWhilePreparing p;
            // Built directly rather than with makeProcessor, so rate and block size are set before
            // the first prepare.
            p.setRateAndBufferSizeDetails (44100.0, 512);
            p.prepareToPlay (44100.0, 512);
            auto& changed = parameter (p, c.id);
            changed.setValueNotifyingHost (c.older);
            settle (p);

            HeardValues heard;
            changed.addListener (&heard);
            p.newer = c.newer;
            // Arms the hook for this parameter only, so the race hits exactly the parameter under
            // test.
            p.changeAt = parameterIndexOf (c.id);
            p.setRateAndBufferSizeDetails (rate, 512);
            p.prepareToPlay (rate, 512);
            changed.removeListener (&heard);

            // Proves the hook fired; otherwise the remaining checks would test nothing.
            ASSERT_EQ (p.changeAt, -1) << "the other thread's change came";
            // prepareToPlay's own resend reaches no listener; only the other thread's change does.
            EXPECT_EQ (heard.values, std::vector<float> { c.newer }) << "only the other thread's change is reported";
            settle (p);

            const float wanted = held (c.id, c.newer, rate, c.read);
            // The older and newer values must sound different, or the final comparison could not
            // tell which one won.
            ASSERT_NE (held (c.id, c.older, rate, c.read), wanted);
            EXPECT_EQ (c.read (p), wanted);
        }
    }
}

TEST_F (ProcessorTest, UpdateParameterMessages)
{
    auto p = makeProcessor();
    // Records the text of each action message the processor broadcasts.
    MessageLog log;
    p->addActionListener (&log);
    // Delivers and discards whatever was queued before the test starts, so only this test's
    // messages are counted.
    MessageLog::deliver();
    log.messages.clear();

    // The listener only marks the parameter (JUCE holds the parameter's lock around it); the
    // message goes out when the message thread sends what is pending, as the editor's tick
    // does, once however often the parameter changed meanwhile.
    parameter (*p, "sld_TremoloSpeed").setValueNotifyingHost (0.3f);
    // Setting the same value twice still yields a single message below.
    parameter (*p, "sld_TremoloSpeed").setValueNotifyingHost (0.3f);
    MessageLog::deliver();
    EXPECT_TRUE (log.messages.isEmpty());
    p->sendPendingMessages();
    MessageLog::deliver();
    // Index 4 is sld_TremoloSpeed, as in the controller map, where controller 1 drives it.
    EXPECT_EQ (log.messages, juce::StringArray ({ "UpdateParameter=4" }));

    // From another thread likewise.
    log.messages.clear();
    std::thread ([&] { parameter (*p, "sld_Harmonic2").setValueNotifyingHost (0.1f); }).join();
    p->sendPendingMessages();
    MessageLog::deliver();
    // Index 8 is sld_Harmonic2.
    EXPECT_EQ (log.messages, juce::StringArray ({ "UpdateParameter=8" }));

    // A MIDI controller on the audio thread, likewise; the parameter's other listeners (the
    // host's wrapper among them) hear of it within the process call, on the audio thread,
    // and never again later.
    struct ThreadRecorder : juce::AudioProcessorParameter::Listener
    {
        // Stores each value with the thread that delivered it.
        void parameterValueChanged (int, float value) override
        {
            values.push_back (value);
            threads.push_back (std::this_thread::get_id());
        }
        void parameterGestureChanged (int, bool) override {}
        std::vector<float> values;
        std::vector<std::thread::id> threads;
    } recorder;

    parameter (*p, "sld_Volume").addListener (&recorder);
    log.messages.clear();
    // Runs one process call on a thread of its own to stand in for the audio thread.
    std::thread audioThread ([&] { process (*p, juce::MidiMessage::controllerEvent (1, 7, 100)); });
    // Read before join, since a joined std::thread reports a default id.
    const auto audioThreadId = audioThread.get_id();
    audioThread.join();
    EXPECT_FLOAT_EQ (p->getOutputGainMeter().targetGain.load(), 100.0f / 127.0f);
    EXPECT_EQ (recorder.values, std::vector<float> { 100.0f / 127.0f });
    EXPECT_EQ (recorder.threads, std::vector<std::thread::id> { audioThreadId });
    p->sendPendingMessages();
    MessageLog::deliver();
    EXPECT_EQ (log.messages, juce::StringArray ({ "UpdateParameter=0" }));
    // Sending the pending messages does not notify the parameter's listeners a second time.
    EXPECT_EQ (recorder.values.size(), 1u);
    parameter (*p, "sld_Volume").removeListener (&recorder);

    p->removeActionListener (&log);
}

// The news checker belongs to the processor; its findings reach the editor as a message, and
// none when nothing is unread.
TEST_F (ProcessorTest, UnreadNewsIsAnnouncedAsShowNotifications)
{
    // The processor installs onNotificationsAvailable on its news checker; the callback's argument
    // is the unread count.
    auto p = makeProcessor();
    MessageLog log;
    p->addActionListener (&log);
    MessageLog::deliver();
    log.messages.clear();

    auto& news = *p->getNotificationSystem();
    ASSERT_TRUE (news.onNotificationsAvailable != nullptr);
    EXPECT_TRUE (news.notifications.empty()) << "no server, no news";

    // A count of zero broadcasts nothing.
    news.onNotificationsAvailable (0);
    MessageLog::deliver();
    EXPECT_TRUE (log.messages.isEmpty());

    news.onNotificationsAvailable (2);
    MessageLog::deliver();
    EXPECT_EQ (log.messages, juce::StringArray ({ "ShowNotifications" }));

    p->removeActionListener (&log);
}

// A host may make the processor on a thread of its own while the message thread runs: the
// news checker, a component, is not made there but on the message thread, once it runs; a
// processor gone before that makes none.
TEST_F (ProcessorTest, MakesItsNewsCheckerOnTheMessageThreadOnly)
{
    // Filled on the host thread and read on this thread after join.
    std::unique_ptr<PluginProjectAudioProcessor> p;
    bool madeOnTheHostsThread = true;

    std::thread host ([&] {
        p = std::make_unique<PluginProjectAudioProcessor>();
        madeOnTheHostsThread = p->getNotificationSystem() != nullptr;
        // This second processor is destroyed at the end of the lambda, before the message loop
        // ever runs, so whatever it scheduled for the message thread must make no checker.
        auto gone = std::make_unique<PluginProjectAudioProcessor>();
    });
    host.join();

    EXPECT_FALSE (madeOnTheHostsThread);

    // Runs the message loop until the scheduled creation has happened.
    MessageLoop::runUntil ([&] { return p->getNotificationSystem() != nullptr; });

    ASSERT_NE (p->getNotificationSystem(), nullptr);
    EXPECT_TRUE (p->getNotificationSystem()->onNotificationsAvailable != nullptr);

    // The one made on the message thread has it at once.
    EXPECT_NE (makeProcessor()->getNotificationSystem(), nullptr);
}

// A screen keyboard velocity of 0.999 reaches the model as 126, since 0.999 × 127 = 126.87 is
// truncated, not rounded.
TEST_F (ProcessorTest, ScreenKeyboardNotesArriveWithTruncatedVelocity)
{
    auto p = makeProcessor();
    juce::MidiKeyboardState keyboard;
    keyboard.addListener (p.get());
    keyboard.noteOn (1, 60, 0.999f);
    keyboard.removeListener (p.get());

    render (*p, 1, 1);
    ASSERT_TRUE (p->getModel()->isSounding (60));

    // (126 / 127) raised to 0.75; the expected peak then scales it by 0.085 and adds 0.005 plus 12
    // × 0.0015 = 0.018, matching bar 12 for note 60.
    const float v = std::pow (126.0f * 0.007874016f, 0.75f);
    EXPECT_FLOAT_EQ (p->getModel()->getMallets().peak[12], v * 0.085f + 0.005f + 12.0f * 0.0015f);
}

// releaseResources releases each sounding note and lifts the pedal, so nothing hangs when playback
// resumes.
TEST_F (ProcessorTest, ReleaseResourcesLetsGoOfEveryNote)
{
    auto p = makeProcessor();
    process (*p, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100));
    process (*p, juce::MidiMessage::controllerEvent (1, 64, 127));
    p->releaseResources();
    EXPECT_TRUE (p->getModel()->isReleased (60));
    EXPECT_FALSE (p->getModel()->isPedalDown());
}

namespace
{
// Bitwise comparison of both models' state: the s1, s2, env and radius arrays of modes 1 to 3, the
// mallet levels, each note's sounding and released flags, and the pedal.
bool sameBars (const VibraphoneModel& a, const VibraphoneModel& b)
{
    const auto same = [] (const float* x, const float* y) { return std::memcmp (x, y, vibraphone::numBars * sizeof (float)) == 0; };

    for (int m = 1; m <= 3; ++m)
        if (! same (a.getMode (m).s1, b.getMode (m).s1) || ! same (a.getMode (m).s2, b.getMode (m).s2)
            || ! same (a.getMode (m).env, b.getMode (m).env) || ! same (a.getMode (m).radius, b.getMode (m).radius))
            return false;

    if (! same (a.getMallets().level, b.getMallets().level))
        return false;

    for (int note = vibraphone::firstNote; note <= vibraphone::lastNote; ++note)
        if (a.isSounding (note) != b.isSounding (note) || a.isReleased (note) != b.isReleased (note))
            return false;

    return a.isPedalDown() == b.isPedalDown();
}
} // namespace

// Bypassed, the model runs the samples it would have run at every rate and block size (one
// model sample held for several output samples, or none held): after a pedal, a release and
// a stroke in the bypass its bars are, to the bit, those of a model played through without
// the stroke. The output stays silent, and the meter reads nothing.
TEST_F (ProcessorTest, BypassedTheModelRunsOnWithoutStrokes)
{
    // Rates and block sizes cover hold -1, 0, 1 and 7, with blocks of 1 and 7 that cut across the
    // hold period.
    for (const auto& [rate, blockSize] : { std::pair { 22050.0, 7 }, std::pair { 44100.0, 512 }, std::pair { 96000.0, 1 },
                                           std::pair { 96000.0, 7 }, std::pair { 352800.0, 512 } })
    {
        SCOPED_TRACE (juce::String (rate) + " Hz, blocks of " + juce::String (blockSize));
        const auto at = [&] (double seconds) { return (int) (seconds * rate); };
        const std::vector<TimedEvent> chord { { 0, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100) },
                                              { 0, juce::MidiMessage::noteOn (1, 69, (juce::uint8) 100) },
                                              { 0, juce::MidiMessage::noteOn (1, 76, (juce::uint8) 100) } };
        // Pedal down, note 60 off, then pedal up, heard by both processors; only the bypassed one
        // also gets a stroke.
        std::vector<TimedEvent> meanwhile { { 3, juce::MidiMessage::controllerEvent (1, 64, 127) },
                                            { at (0.1), juce::MidiMessage::noteOff (1, 60) },
                                            { at (0.2) + 5, juce::MidiMessage::controllerEvent (1, 64, 0) } };

        auto played = makeProcessor (rate, blockSize);
        auto bypassed = makeProcessor (rate, blockSize);
        // Both start from the same chord, so the only later difference is the stroke and the
        // bypass.
        renderEvents (*played, at (0.1) + 3, blockSize, chord);
        renderEvents (*bypassed, at (0.1) + 3, blockSize, chord);

        renderEvents (*played, at (0.4), blockSize, meanwhile);
        // Added after the played processor has rendered the list, so only the bypassed one
        // receives note 72.
        meanwhile.push_back ({ at (0.15), juce::MidiMessage::noteOn (1, 72, (juce::uint8) 100) });
        const float loudest = renderEvents (*bypassed, at (0.4), blockSize, meanwhile, true).getMagnitude (0, at (0.4));

        // Bypassed output is exactly zero and the published peak stays 0, while the model keeps
        // running and note 69 still sounds.
        EXPECT_EQ (loudest, 0.0f);
        EXPECT_EQ (bypassed->getPublishedPeak(), 0.0f);
        EXPECT_TRUE (bypassed->getModel()->isSounding (69));
        EXPECT_TRUE (sameBars (*bypassed->getModel(), *played->getModel()));
    }
}

// All sound off at every rate that plays in tune: a chord held with the pedal is below
// -90 dBFS within a tenth of a second, also when 120s come faster than their fades end, a
// note struck between each: one that finds every place fading takes, as soon as the oldest
// fade ends, all that sounds then.
TEST_F (ProcessorTest, AllSoundOffSilencesWithinATenthOfASecondAtEveryRateInTune)
{
    // Each rate below plays in tune; every case holds a pedalled seven-note chord and then sends
    // controller 120.
    const auto cc = [] (int number, int value) { return juce::MidiMessage::controllerEvent (1, number, value); };
    const auto strike = [] (int note) { return juce::MidiMessage::noteOn (1, note, (juce::uint8) 100); };

    for (const double rate : { 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0, 352800.0, 384000.0 })
    {
        // Besides a single 120, one more 120 than FadingSound::maxFades, so the fade slots
        // overflow.
        for (const int more : { 0, FadingSound::maxFades + 1 })
        {
            SCOPED_TRACE (juce::String (rate) + " Hz, " + juce::String (more) + " more, each after a note");
            const auto at = [&] (double seconds) { return (int) (seconds * rate); };
            std::vector<TimedEvent> events { { 0, cc (64, 127) } };

            for (int note : { 48, 60, 64, 67, 69, 72, 96 })
                events.push_back ({ 0, strike (note) });

            // `last` ends as the time of the last 120; silence is measured from a tenth of a
            // second after it.
            int last = at (0.5);
            events.push_back ({ last, cc (120, 0) });

            for (int k = 1; k <= more; ++k)
            {
                // k = 1 lands at 0.502 s, each next note and 120 two milliseconds later.
                last = at (0.5 + 0.002 * k);
                events.push_back ({ last, strike (72 + k) });
                events.push_back ({ last, cc (120, 0) });
            }

            auto p = makeProcessor (rate, 512);
            const auto out = renderEvents (*p, at (1.0), 512, events);

            // The tenth of a second before the first 120 must be clearly sounding, or the silence
            // check would prove nothing.
            EXPECT_GT (out.getMagnitude (at (0.4), at (0.1)), 0.01f);
            // -90 dBFS is 10 to the power -4.5, about 3.16e-5, checked from a tenth of a second
            // after the last 120 to the end.
            EXPECT_LT (out.getMagnitude (last + at (0.1), at (1.0) - last - at (0.1)), std::pow (10.0f, -90.0f / 20.0f));
        }
    }
}
