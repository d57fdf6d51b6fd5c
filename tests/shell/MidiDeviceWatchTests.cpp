/*
 * Tests MidiDeviceWatch against FakeMidiDevices, input and output lists that each test replaces by
 * hand. A fixture first plugs the inputs and enables some of them, then lets the watch take its
 * first look. Each tick replaces the input list and calls check. The tests then read which inputs
 * end up enabled, in list order, and which default outputs were asked for.
 */
#include "MidiDeviceWatch.h"

#include <gtest/gtest.h>

using OrbStandalone::MidiDeviceWatch;

namespace
{
// Device lists the test changes by hand, and a device manager's choices over them: like
// JUCE's, it cannot enable an input that is not there.
struct FakeMidiDevices : MidiDeviceWatch::Devices
{
    juce::Array<juce::MidiDeviceInfo> getAvailableInputs() override { return inputs; }
    juce::Array<juce::MidiDeviceInfo> getAvailableOutputs() override { return outputs; }
    bool isInputEnabled (const juce::String& identifier) override { return enabled.contains (identifier); }

    // Every call is counted, even one that changes nothing, so any call shows up in changes.
    // Enabling an input that is not plugged in is ignored.
    void setInputEnabled (const juce::String& identifier, bool enable) override
    {
        ++changes;

        if (! enable)
            enabled.removeString (identifier);
        else if (isPresent (inputs, identifier))
            enabled.addIfNotAlreadyThere (identifier);
    }

    juce::String getDefaultOutput() override { return defaultOutput; }

    void setDefaultOutput (const juce::String& identifier) override
    {
        ++changes;
        defaultOutput = identifier;
        // Each request is recorded in order, so a test can check that exactly one was made.
        defaultOutputRequests.add (identifier);
    }

    static bool isPresent (const juce::Array<juce::MidiDeviceInfo>& list, const juce::String& identifier)
    {
        for (const auto& device : list)
            if (device.identifier == identifier)
                return true;

        return false;
    }

    // Plugs in exactly these inputs, by name (the identifier is derived from it).
    void plugInputs (std::initializer_list<const char*> names)
    {
        // The whole list is replaced, so an input left out of names counts as pulled out.
        inputs.clear();

        for (auto* name : names)
            inputs.add ({ name, juce::String ("id-") + name });
    }

    void plugOutputs (std::initializer_list<const char*> names)
    {
        outputs.clear();

        for (auto* name : names)
            outputs.add ({ name, juce::String ("id-") + name });
    }

    void enableByUser (const char* name, bool enable) { setInputEnabled (juce::String ("id-") + name, enable); }

    // Names follow the order of the plugged list, not the order of enabling: with C, A, B plugged
    // and A and B enabled, the result is "A,B".
    juce::String enabledNames() const
    {
        juce::StringArray names;

        for (const auto& device : inputs)
            if (enabled.contains (device.identifier))
                names.add (device.name);

        return names.joinIntoString (",");
    }

    juce::Array<juce::MidiDeviceInfo> inputs, outputs;
    juce::StringArray enabled;
    juce::String defaultOutput;
    juce::StringArray defaultOutputRequests;
    int changes = 0;
};

class MidiDeviceWatchTest : public ::testing::Test
{
protected:
    // The inputs as they are at start, enabled as the restored device setup left them.
    void start (std::initializer_list<const char*> plugged, std::initializer_list<const char*> enabledAtStart)
    {
        devices.plugInputs (plugged);

        for (auto* name : enabledAtStart)
            devices.enableByUser (name, true);

        // Inputs are enabled before the first check, so the watch sees them as the restored setup.
        watch.check();
    }

    void tick (std::initializer_list<const char*> plugged)
    {
        devices.plugInputs (plugged);
        watch.check();
    }

    FakeMidiDevices devices;
    // Declared after devices, so devices is already built when the watch is given it.
    MidiDeviceWatch watch { devices };
};
} // namespace

TEST_F (MidiDeviceWatchTest, AnInputPulledOutIsDisabledAndComesBackEnabled)
{
    start ({ "A", "B" }, { "A", "B" });

    tick ({ "A" });
    EXPECT_FALSE (devices.isInputEnabled ("id-B"));
    EXPECT_EQ (devices.enabledNames(), "A");

    tick ({ "A", "B" });
    EXPECT_EQ (devices.enabledNames(), "A,B");
}

TEST_F (MidiDeviceWatchTest, AnInputThatWasNeverEnabledStaysOff)
{
    start ({ "A", "B" }, { "A" });

    tick ({ "A" });
    tick ({ "A", "B" });
    EXPECT_EQ (devices.enabledNames(), "A");

    tick ({ "A", "B", "New" });
    EXPECT_EQ (devices.enabledNames(), "A");
}

TEST_F (MidiDeviceWatchTest, TwoInputsPulledOutOneAfterTheOtherBothComeBack)
{
    start ({ "A", "B" }, { "A", "B" });

    tick ({ "A" });
    tick ({});
    // The fake cannot enable an absent input, so nothing can remain enabled here.
    EXPECT_EQ (devices.enabled.size(), 0);

    tick ({ "A", "B" });
    EXPECT_EQ (devices.enabledNames(), "A,B");
}

TEST_F (MidiDeviceWatchTest, AnInputReplacedAtTheSameCountStaysOffWhileRememberedOnesReturn)
{
    start ({ "A", "B" }, { "A", "B" });

    tick ({ "A" });
    // The list has one input again, as before, but it is a different one.
    tick ({ "C" });
    EXPECT_EQ (devices.enabledNames(), "");

    tick ({ "C", "A", "B" });
    EXPECT_EQ (devices.enabledNames(), "A,B");
}

TEST_F (MidiDeviceWatchTest, AnInputSwitchedOffByTheUserIsNotBroughtBack)
{
    start ({ "A", "B", "C" }, { "A", "B", "C" });

    tick ({ "A", "B" });
    // B is switched off while still plugged in, which the watch must tell apart from B being
    // pulled out.
    devices.enableByUser ("B", false);
    tick ({ "B" });
    tick ({ "A", "B", "C" });

    EXPECT_EQ (devices.enabledNames(), "A,C");
}

TEST_F (MidiDeviceWatchTest, EqualListsChangeNothing)
{
    start ({ "A", "B" }, { "A" });
    devices.plugOutputs ({ "X" });
    devices.defaultOutput = "id-X";
    watch.check();

    devices.enableByUser ("B", true);
    // The count is reset after setup, so only the last check is measured.
    devices.changes = 0;
    watch.check();

    EXPECT_EQ (devices.changes, 0);
    EXPECT_EQ (devices.enabledNames(), "A,B");
}

TEST_F (MidiDeviceWatchTest, TheDefaultOutputIsChosenAgainWhenItReappears)
{
    devices.plugOutputs ({ "X" });
    devices.defaultOutput = "id-X";
    watch.check();

    // A device manager that lets go of a default output whose device vanished.
    devices.plugOutputs ({ "Y" });
    // Both the default and the record of requests are cleared, so only requests made by the next
    // check are seen.
    devices.defaultOutput.clear();
    devices.defaultOutputRequests.clear();
    watch.check();
    EXPECT_TRUE (devices.defaultOutputRequests.isEmpty());
    EXPECT_EQ (devices.defaultOutput, "");

    devices.plugOutputs ({ "Y", "X" });
    watch.check();
    // X returning leads to exactly one request, naming X.
    EXPECT_EQ (devices.defaultOutputRequests, juce::StringArray ("id-X"));
    EXPECT_EQ (devices.defaultOutput, "id-X");
}

TEST_F (MidiDeviceWatchTest, ANewDefaultOutputIsRememberedOnTheNextChange)
{
    devices.plugOutputs ({ "X", "Y" });
    devices.defaultOutput = "id-X";
    watch.check();

    // Y is chosen while both outputs are plugged in. Then X vanishes, and once the check has run
    // the manager drops its default.
    devices.defaultOutput = "id-Y";
    devices.plugOutputs ({ "Y" });
    watch.check();
    devices.defaultOutput.clear();

    devices.plugOutputs ({ "X" });
    watch.check();
    devices.plugOutputs ({ "X", "Y" });
    watch.check();

    EXPECT_EQ (devices.defaultOutput, "id-Y");
}
