/*
 * Checks the built VST3 as a host sees it: the description a scan of the bundle returns, then a
 * loaded instance's MIDI flags and buses, then its parameter list. Each test scans or builds its
 * own HostedGlockwave, so no state passes between them. The parameter test walks the plug-in's own
 * parameters in order against a table of names, defaults and switch flags, then checks the entries
 * JUCE's wrapper appends after them.
 */
#include "HostedPlugin.h"

#include <gtest/gtest.h>

#include <iterator>

TEST (HostView, ScanFindsAnInstrumentNamedGlockwave)
{
    const auto description = scanGlockwave();

    EXPECT_EQ (description.name, "Glockwave");
    EXPECT_EQ (description.pluginFormatName, "VST3");
    EXPECT_EQ (description.manufacturerName, "Orbenfield");
    EXPECT_EQ (description.category, "Instrument|Synth");
    EXPECT_TRUE (description.isInstrument);
    EXPECT_EQ (description.numInputChannels, 0);
    EXPECT_EQ (description.numOutputChannels, 2);
}

TEST (HostView, InstanceTakesMidiAndHasOnlyOneStereoOutput)
{
    HostedGlockwave host (44100.0, 512);
    auto& plugin = host.plugin();

    EXPECT_EQ (plugin.getName(), "Glockwave");
    EXPECT_TRUE (plugin.acceptsMidi());
    EXPECT_FALSE (plugin.producesMidi());
    EXPECT_FALSE (plugin.isMidiEffect());
    EXPECT_EQ (plugin.getTotalNumInputChannels(), 0);
    ASSERT_EQ (plugin.getBusCount (false), 1);
    EXPECT_EQ (plugin.getBus (false, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_EQ (plugin.getTotalNumOutputChannels(), 2);
}

namespace
{
// One row per own parameter, in the order the host lists them; isSwitch marks those that must be
// discrete with two steps.
struct ExpectedParameter
{
    const char* name;
    float defaultValue;
    bool isSwitch;
};

const ExpectedParameter expectedParameters[] = {
    { "Volume", 1.0f, false },
    { "Mallet Hardness", 0.5f, false },
    { "Decay Mode", 0.0f, true },
    { "Tremolo Switch", 0.0f, true },
    { "Tremolo Speed", 0.5f, false },
    { "Short Decay Time", 0.5f, false },
    { "Long Decay Time", 0.5f, false },
    { "Damper Hardness", 0.5f, false },
    { "Harmonic #2", 0.5f, false },
    { "Harmonic #4", 0.5f, false },
    { "Harmonic #9", 0.5f, false },
    { "Harmonic Shift", 0.5f, false },
    { "Metallic Hit", 0.5f, false },
    { "Mic Stereo Spread", 0.5f, false },
    { "Ambience Level", 0.5f, false },
    { "Ambience Size", 0.5f, false },
    { "Mute Below Velocity", 0.0f, false },
};

// Derived from the table, so adding a row also moves the expected bypass index and the expected
// total below.
constexpr int numOwnParameters = (int) std::size (expectedParameters);

// JUCE's VST3 wrapper adds a bypass parameter, as the plug-in has none of its own, and one
// proxy parameter per MIDI channel and controller.
constexpr int numMidiControllerProxies = 16 * 130;
} // namespace

TEST (HostView, OwnParametersComeFirstThenBypassAndTheMidiControllerProxies)
{
    HostedGlockwave host (48000.0, 256);
    const auto& parameters = host.plugin().getParameters();

    // With 17 own parameters this is 17 + 1 + 2080 = 2098 entries.
    ASSERT_EQ (parameters.size(), numOwnParameters + 1 + numMidiControllerProxies);

    for (int i = 0; i < numOwnParameters; ++i)
    {
        SCOPED_TRACE (i);
        const auto& expected = expectedParameters[i];
        const auto* parameter = parameters[i];

        EXPECT_EQ (parameter->getName (100), expected.name);
        EXPECT_FLOAT_EQ (parameter->getDefaultValue(), expected.defaultValue);
        EXPECT_TRUE (parameter->isAutomatable());
        EXPECT_EQ (parameter->isDiscrete(), expected.isSwitch);

        // Switches report two steps; every continuous parameter must report JUCE's default step
        // count.
        if (expected.isSwitch)
            EXPECT_EQ (parameter->getNumSteps(), 2);
        else
            EXPECT_EQ (parameter->getNumSteps(), juce::AudioProcessor::getDefaultNumParameterSteps());
    }

    // The bypass sits right after the own parameters, and the proxies' names run as
    // channel|controller from 0|0 to 15|129.
    EXPECT_EQ (parameters[numOwnParameters], host.plugin().getBypassParameter());
    EXPECT_EQ (parameters[numOwnParameters + 1]->getName (100), "MIDI CC 0|0");
    EXPECT_EQ (parameters.getLast()->getName (100), "MIDI CC 15|129");
}
