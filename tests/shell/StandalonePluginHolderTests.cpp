/*
 * Tests for the standalone plugin holder. Each test builds a holder with makeHolder over fake
 * audio device types and the fixture's shared settings store, then drives it through its device
 * manager, the message loop or its fields. Destroying a holder that uses settings writes the
 * device setup and the mute switch back. So tests destroy the holder, often by setting it to
 * nullptr, before reading what was saved, and a later holder in the same test reads what an
 * earlier one left. The tests cover fallback devices, looking again for a saved device, processor
 * preparation, playback and input mute, and state that is saved, restored or rejected.
 */
#include "HangWatchdog.h"
#include "Platform.h"
#include "RepeatedText.h"
#include "ShellTestSupport.h"

using OrbStandalone::StandalonePluginHolder;

namespace
{
// Largest absolute sample over every channel and every sample, taken per channel with
// getMagnitude. A buffer with no channels gives 0; channels peaking at 0.2 and -0.7 give 0.7.
float peakOf (const juce::AudioBuffer<float>& buffer)
{
    float peak = 0.0f;

    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        peak = juce::jmax (peak, buffer.getMagnitude (ch, 0, buffer.getNumSamples()));

    return peak;
}

// One row of the fallback table: the device types offered and the type and device expected to
// play. An empty expectedDevice means no device should be open.
struct FallbackCase
{
    const char* what;
    std::vector<FakeDeviceTypeInfo> types;
    juce::String expectedType, expectedDevice;
};
} // namespace

TEST_F (ShellTest, HolderFallsBackToTheSystemDeviceTypeWhenNothingOpens)
{
    const auto fallback = platform::fallbackAudioDeviceTypeName();
    // The only device of "Other" in the rows where nothing opens, so the holder has to look past
    // that type.
    const FakeDeviceInfo dead { "Dead", 0, 2, false };

    // In the second row, the fallback type lists "First" and "Second" with a 1 after them, yet
    // "First" must play: the holder takes the first output rather than that type's default.
    const std::vector<FallbackCase> cases {
        { "a device that opens is kept",
          { { "Other", { { "Works" } } }, { fallback, { { "First" } } } },
          "Other", "Works" },
        { "nothing opens: the fallback type's first output, not its default one",
          { { "Other", { dead } }, { fallback, { { "First" }, { "Second" } }, 1 } },
          fallback, "First" },
        { "no type of the fallback's name: no device", { { "Other", { dead } } }, {}, {} },
        { "the fallback type offers no output: no device", { { "Other", { dead } }, { fallback, {} } }, {}, {} },
        { "no device anywhere", { { "Other", {} } }, {}, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto holder = makeHolder (c.types);
        auto* device = holder->deviceManager.getCurrentAudioDevice();

        if (c.expectedDevice.isEmpty())
        {
            EXPECT_EQ (device, nullptr);
            // The processor exists even when no device opened.
            EXPECT_NE (holder->processor, nullptr);
        }
        else
        {
            ASSERT_NE (device, nullptr);
            EXPECT_EQ (holder->deviceManager.getCurrentAudioDeviceType(), c.expectedType);
            EXPECT_EQ (device->getName(), c.expectedDevice);
            EXPECT_TRUE (device->isPlaying());
        }

        holder = nullptr;
        // The device played only because the holder fell back to it, so the saved setup is an
        // empty string rather than that device.
        EXPECT_EQ (settings->getValue ("audioSetup"), "") << "nothing was chosen, so the device that played is not saved";
    }
}

// The device the settings name, on a server that answers late: the holder scans its type
// again for a while, from the message loop, and plays through the device once it answers;
// when it never does, the program says what it plays through instead. Either way the settings
// still name the device afterwards.
TEST_F (ShellTest, HolderLooksAgainForASavedDeviceWhoseServerAnswersLate)
{
    // silentScans is how many scans the Server type answers with nothing; failedOpens is how many
    // tries to open its device fail. scansAgain says whether more than one scan is expected, and
    // expectedLog is the exact log text, where empty means nothing is said.
    const struct
    {
        const char* what;
        int silentScans;
        int failedOpens;
        std::vector<FakeDeviceInfo> serverDevices;
        juce::String expectedDevice;
        bool scansAgain;
        juce::String expectedLog;
    } cases[] = {
        { "answers at once", 0, 0, { { "system" } }, "system", false, {} },
        { "answers at the third scan", 2, 0, { { "system" } }, "system", true, {} },
        { "lists the device, which opens at the fourth try", 0, 3, { { "system" } }, "system", true, {} },
        { "never answers", 1000, 0, { { "system" } }, "Card", true,
          "The saved audio device \"system\" (Server) did not open; the program plays through \"Card\" (Sound card)." },
        { "answers without the device, as when it was unplugged: no waiting", 0, 0, { { "other" } }, "other", false,
          "The saved audio device \"system\" (Server) did not open; the program plays through \"other\" (Server)." },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto devices = c.serverDevices;
        // Every row has exactly one server device, so the failed opens go on it.
        devices.front().failedOpens = c.failedOpens;
        // The saved setup names Server's "system", so at the start the holder looks for that
        // device.
        settings->setValue ("audioSetup", R"(<DEVICESETUP deviceType="Server" audioOutputDeviceName="system"/>)");

        const LogCapture log;
        // Server is listed first with its silent scans, and "Sound card" offers "Card", which
        // plays while Server stays silent.
        auto holder = makeHolder ({ { "Server", devices, 0, c.silentScans }, { "Sound card", { { "Card" } } } });
        const auto* server = dynamic_cast<FakeDeviceType*> (holder->deviceManager.getAvailableDeviceTypes().getFirst());
        ASSERT_NE (server, nullptr);

        // Waits for both the device and the whole log, so in "never answers" the loop runs until
        // the holder gives up, says so and plays Card.
        EXPECT_TRUE (deliverUntil ([&] {
            return fakeDevice (*holder) != nullptr && fakeDevice (*holder)->getName() == c.expectedDevice
                && log.lines.joinIntoString ("\n") == c.expectedLog;
        })) << log.lines.joinIntoString ("\n");

        ASSERT_NE (fakeDevice (*holder), nullptr);
        EXPECT_TRUE (fakeDevice (*holder)->isPlaying());
        // The first scan is the start's own, so more than one means the holder looked again. When
        // the server lists "other" at once, there is nothing to wait for and no second scan.
        EXPECT_EQ (server->getScanCount() > 1, c.scansAgain) << server->getScanCount() << " scans";

        holder = nullptr;
        // The choice survives whichever device ended up playing.
        EXPECT_EQ (savedDevice(), "Server: system");
    }
}

// While the holder looks for the saved device again: a device the user picks on the settings
// page is the choice from then on, and stays; JUCE writing the device that plays into its
// state, as it does for any MIDI setting, chooses nothing; a holder that goes ends the search.
TEST_F (ShellTest, WhileTheHolderLooksAgainOnlyTheUsersPickChangesTheChoice)
{
    // A pick made the way the settings page makes one: the second argument true marks the setup as
    // chosen, and an empty string means no error.
    const auto pickCard2 = [] (StandalonePluginHolder& holder) {
        auto setup = holder.deviceManager.getAudioDeviceSetup();
        setup.outputDeviceName = "Card 2";
        EXPECT_EQ (holder.deviceManager.setAudioDeviceSetup (setup, true), "");
    };

    // No such input opens, but JUCE writes its state all the same.
    const auto enableAMidiInput = [] (StandalonePluginHolder& holder) { holder.deviceManager.setMidiInputDeviceEnabled ("glockwave-no-such-input", true); };

    const struct
    {
        const char* what;
        int silentScans;
        // Runs after the holder plays Card and before any rescan falls due; it is empty when the
        // holder itself goes.
        std::function<void (StandalonePluginHolder&)> meanwhile;
        bool holderGoes;
        juce::String playing, saved;
        bool saysItDidNotOpen;
    } cases[] = {
        { "the user picks another device before the server answers", 2, pickCard2, false, "Card 2", "Sound card: Card 2", false },
        { "a MIDI input is enabled, then the server answers", 2, enableAMidiInput, false, "system", "Server: system", false },
        { "a MIDI input is enabled, and the server never answers", 1000, enableAMidiInput, false, "Card", "Server: system", true },
        { "the holder goes", 1000, {}, true, {}, "Server: system", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        settings->setValue ("audioSetup", R"(<DEVICESETUP deviceType="Server" audioOutputDeviceName="system"/>)");

        const LogCapture log;
        auto holder = makeHolder ({ { "Server", { { "system" } }, 0, c.silentScans }, { "Sound card", { { "Card" }, { "Card 2" } } } });
        // Server is silent for at least two scans in every row, so the holder starts on the first
        // sound card.
        ASSERT_NE (fakeDevice (*holder), nullptr);
        EXPECT_EQ (fakeDevice (*holder)->getName(), "Card");

        if (c.meanwhile)
            c.meanwhile (*holder);

        // Destroying the holder before its scans fall due checks that the timers left behind
        // change neither the settings nor the log.
        if (c.holderGoes)
            holder = nullptr;

        // Every scan the search could make has fallen due.
        MessageLoop::runTimersDueWithin ((OrbStandalone::ChosenAudioDevice::rescans + 1) * OrbStandalone::ChosenAudioDevice::rescanIntervalMilliseconds);

        // Null only in the row where the holder went.
        if (holder != nullptr)
        {
            ASSERT_NE (fakeDevice (*holder), nullptr);
            EXPECT_EQ (fakeDevice (*holder)->getName(), c.playing);
            holder = nullptr;
        }

        EXPECT_EQ (savedDevice(), c.saved);
        // Only the row where the server never answers and the user made no pick should say the
        // device did not open.
        EXPECT_EQ (log.lines.joinIntoString ("\n").contains ("did not open"), c.saysItDidNotOpen) << log.lines.joinIntoString ("\n");
    }
}

// With no device anywhere, the program says so rather than play nowhere unnoticed.
TEST_F (ShellTest, HolderSaysSoWhenNoDeviceOpens)
{
    const LogCapture log;
    auto holder = makeHolder ({ { "Other", {} } });
    EXPECT_EQ (holder->deviceManager.getCurrentAudioDevice(), nullptr);
    // The exact single line logged when no device opens.
    EXPECT_EQ (log.lines.joinIntoString ("\n"), "No audio device is open.");
}

TEST_F (ShellTest, HolderPreparesTheProcessorForTheDevice)
{
    {
        // An output-only device with two outputs at 48000 Hz and 256 samples, which the processor
        // must adopt.
        auto holder = makeHolder ({ { "Fake", { { "Stereo Out", 0, 2, true, 48000.0, 256 } } } });
        auto* device = fakeDevice (*holder);
        ASSERT_NE (device, nullptr);

        // With no inputs, no feedback loop is possible and no input channel is active.
        EXPECT_FALSE (holder->feedbackLoopPossible);
        EXPECT_TRUE (device->getActiveInputChannels().isZero());
        EXPECT_EQ (device->getActiveOutputChannels().countNumberOfSetBits(), 2);
        EXPECT_EQ (holder->processor->getSampleRate(), 48000.0);
        EXPECT_EQ (holder->processor->getBlockSize(), 256);
        EXPECT_EQ (holder->processor->wrapperType, juce::AudioProcessor::wrapperType_Standalone);
    }

    // Without any device the processor is still prepared, at 44100 Hz with blocks of 512.
    auto withoutDevice = makeHolder ({ { "Fake", {} } });
    EXPECT_EQ (withoutDevice->processor->getSampleRate(), 44100.0);
    EXPECT_EQ (withoutDevice->processor->getBlockSize(), 512);
}

TEST_F (ShellTest, HolderPlaysANoteOnTheDeviceAndStopsWhenAsked)
{
    auto holder = makeHolder (oneStereoOutput());
    auto* device = fakeDevice (*holder);
    ASSERT_NE (device, nullptr);

    // Before any note the device plays near silence, below 1e-4.
    EXPECT_LT (peakOf (device->render (4)), 1.0e-4f);

    // Note 72 at velocity 0.9 on MIDI channel 1 must raise the peak above 0.01.
    instrument (*holder).handleNoteOn (nullptr, 1, 72, 0.9f);
    EXPECT_GT (peakOf (device->render (40)), 0.01f);

    // Without a processor the player gives silence.
    holder->stopPlaying();
    // Exactly zero, not merely quiet.
    EXPECT_EQ (peakOf (device->render (4)), 0.0f);
}

TEST_F (ShellTest, MuteSwitchReachesTheAudioThreadsFlag)
{
    // The stereo holder is freed before the duplex one is made, so only one holder at a time uses
    // the settings.
    auto stereo = makeHolder (oneStereoOutput());
    EXPECT_FALSE (stereo->feedbackLoopPossible);
    stereo = nullptr;

    auto holder = makeHolder (oneDuplexDevice(), duplexChannels());
    ASSERT_NE (fakeDevice (*holder), nullptr);
    // A device with an active input makes a feedback loop possible; exactly one input channel is
    // active.
    EXPECT_TRUE (holder->feedbackLoopPossible);
    EXPECT_EQ (fakeDevice (*holder)->getActiveInputChannels().countNumberOfSetBits(), 1);
    // The audio thread's flag starts muted, following shouldMuteInput, whose saved default is "1".
    EXPECT_TRUE (holder->muteInput.load());

    // shouldMuteInput is a Value whose change reaches the atomic flag only through the message
    // loop, hence deliverUntil rather than an immediate check.
    holder->shouldMuteInput = false;
    EXPECT_TRUE (deliverUntil ([&] { return ! holder->muteInput.load(); }));

    holder->shouldMuteInput = true;
    EXPECT_TRUE (deliverUntil ([&] { return holder->muteInput.load(); }));

    // Muted or not, a block with a live input plays.
    instrument (*holder).handleNoteOn (nullptr, 1, 60, 0.8f);
    EXPECT_GT (peakOf (fakeDevice (*holder)->render (20, 0.5f)), 0.01f);
}

TEST_F (ShellTest, HolderSavesTheDeviceSetupButNotTheProcessorState)
{
    // A holder made and destroyed at once still writes its defaults.
    makeHolder (oneStereoOutput()).reset();

    EXPECT_TRUE (settings->containsKey ("audioSetup"));
    // The key exists but is empty.
    EXPECT_EQ (settings->getValue ("audioSetup"), "") << "no device was chosen, so there is no explicit setup";
    EXPECT_EQ (settings->getValue ("shouldMuteInput"), "1");
    // Destruction alone writes no processor state; only savePluginState writes filterState.
    EXPECT_FALSE (settings->containsKey ("filterState"));

    {
        auto holder = makeHolder (oneStereoOutput());
        juce::AudioDeviceManager::AudioDeviceSetup setup;
        // "Quad Out" is a second output of the Fake type, as the saved attributes below show.
        setup.outputDeviceName = "Quad Out";
        ASSERT_EQ (holder->deviceManager.setAudioDeviceSetup (setup, true), "");
        holder->shouldMuteInput = false;
    }

    const auto audioSetup = settings->getValue ("audioSetup");
    // The setup is saved as one line of XML with no declaration.
    EXPECT_FALSE (audioSetup.containsChar ('\n'));
    EXPECT_FALSE (audioSetup.startsWith ("<?xml"));
    const auto xml = juce::parseXML (audioSetup);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "DEVICESETUP");
    EXPECT_EQ (xml->getStringAttribute ("deviceType"), "Fake");
    EXPECT_EQ (xml->getStringAttribute ("audioOutputDeviceName"), "Quad Out");
    EXPECT_EQ (settings->getValue ("shouldMuteInput"), "0");
}

TEST_F (ShellTest, ProcessorStateIsJuceMemoryBlockText)
{
    auto holder = makeHolder (oneStereoOutput());
    // Writes the processor state under filterState.
    holder->savePluginState();

    juce::MemoryBlock expected;
    holder->processor->getStateInformation (expected);

    const auto text = settings->getValue ("filterState");
    // JUCE's MemoryBlock text: the byte count, a dot, then JUCE's own base64 of the bytes. A block
    // of 100 bytes reads "100." followed by its encoding.
    EXPECT_EQ (text.upToFirstOccurrenceOf (".", false, false), juce::String (expected.getSize()));
    EXPECT_TRUE (text.endsWith (expected.toBase64Encoding().fromFirstOccurrenceOf (".", false, false)));

    juce::MemoryBlock decoded;
    ASSERT_TRUE (decoded.fromBase64Encoding (text));
    EXPECT_EQ (decoded, expected);
    // The state starts with the magic that JUCE's copyXmlToBinary writes.
    EXPECT_EQ (decoded.toString().substring (0, 4), "VC2!");

    juce::MemoryOutputStream rfc;
    // The text after the dot is not standard RFC 4648 base64 of the same bytes: it either fails to
    // decode or decodes to something else.
    EXPECT_FALSE (juce::Base64::convertFromBase64 (rfc, text.fromFirstOccurrenceOf (".", false, false))
                  && rfc.getMemoryBlock() == expected);
}

TEST_F (ShellTest, ANewHolderRestoresDeviceMuteAndProcessorState)
{
    // Two parameters moved off their defaults, to be looked for after the restore.
    const std::pair<const char*, float> changes[] { { "sld_Volume", 0.25f }, { "sld_AmbienceSize", 0.8f } };
    std::vector<float> chosen;

    {
        auto holder = makeHolder (oneStereoOutput());

        juce::AudioDeviceManager::AudioDeviceSetup setup;
        setup.outputDeviceName = "Quad Out";
        ASSERT_EQ (holder->deviceManager.setAudioDeviceSetup (setup, true), "");

        for (const auto& [id, value] : changes)
        {
            parameter (*holder, id).setValueNotifyingHost (value);
            chosen.push_back (parameter (*holder, id).getValue());
            // A value equal to its default would let the restore check pass without restoring
            // anything.
            ASSERT_NE (chosen.back(), parameter (*holder, id).getDefaultValue());
        }

        holder->shouldMuteInput = false;
        // Needed because destruction saves the setup and mute switch but not the processor state.
        holder->savePluginState();
    }

    auto holder = makeHolder (oneStereoOutput());
    // Lets pending messages run, such as the mute switch reaching the audio thread's flag, before
    // the checks.
    deliver();

    ASSERT_NE (fakeDevice (*holder), nullptr);
    EXPECT_EQ (fakeDevice (*holder)->getName(), "Quad Out");
    EXPECT_FALSE ((bool) holder->shouldMuteInput.getValue());
    EXPECT_FALSE (holder->muteInput.load());

    for (size_t i = 0; i < chosen.size(); ++i)
        EXPECT_FLOAT_EQ (parameter (*holder, changes[i].first).getValue(), chosen[i]) << changes[i].first;
}

TEST_F (ShellTest, ProcessorStateThatDoesNotDecodeLeavesTheInitialState)
{
    juce::MemoryBlock valid;
    float initialVolume = 0.0f;
    {
        // Made with false, so this holder neither reads nor writes settings; the valid block is
        // taken directly from the processor.
        auto holder = makeHolder (oneStereoOutput(), programChannels(), false);
        initialVolume = parameter (*holder, "sld_Volume").getValue();
        parameter (*holder, "sld_Volume").setValueNotifyingHost (0.25f);
        holder->processor->getStateInformation (valid);
    }

    // Each text must leave sld_Volume at its initial value instead of failing, hanging or
    // allocating whatever its byte count says.
    const std::vector<std::pair<const char*, juce::String>> cases {
        { "empty", "" },
        { "no byte count", "garbage" },
        { "no bytes", "0." },
        { "bytes that hold no state", juce::MemoryBlock ("no state", 8).toBase64Encoding() },
        { "RFC 4648 base64 of a valid block", juce::Base64::toBase64 (valid.getData(), valid.getSize()) },
        // Written by something else: JUCE would try to allocate what the count says, and an
        // int does not hold every count.
        { "a negative byte count", "-1." + valid.toBase64Encoding().fromFirstOccurrenceOf (".", false, false) },
        { "a byte count beyond an int", "99999999999999999999." },
        { "a byte count of gigabytes", "2000000000.ABCD" },
    };

    for (const auto& [what, text] : cases)
    {
        SCOPED_TRACE (what);
        settings->setValue ("filterState", text);
        const HangWatchdog watchdog (what);
        auto holder = makeHolder (oneStereoOutput());
        EXPECT_FLOAT_EQ (parameter (*holder, "sld_Volume").getValue(), initialVolume);
    }

    // A valid JUCE encoding does restore 0.25, so the rows above failed because of their text, not
    // because restoring never works.
    settings->setValue ("filterState", valid.toBase64Encoding());
    auto holder = makeHolder (oneStereoOutput());
    EXPECT_NEAR (parameter (*holder, "sld_Volume").getValue(), 0.25f, 0.001f);
}

// A device setup that JUCE's XML parser would hang on or overrun is no setup: the default
// device opens.
TEST_F (ShellTest, DeviceSetupsThatDoNotParseOpenTheDefaultDevice)
{
    // Each text must be taken as no setup at all, leaving the default "Stereo Out" playing.
    const std::pair<const char*, juce::String> cases[] {
        { "a processing instruction followed by text", "<e><?" "?>x" },
        { "cut inside a non-ASCII name", juce::String::fromUTF8 ("<DEVICESETUP audioOutputDeviceName=\"Stereo \xc3\xa9") },
        { "30,000 nested elements", juce::String (repeated ("<a>", 30000) + repeated ("</a>", 30000)) },
        { "not XML", "Quad Out" },
    };

    for (const auto& [what, text] : cases)
    {
        SCOPED_TRACE (what);
        settings->setValue ("audioSetup", text);
        const HangWatchdog watchdog (what);
        auto holder = makeHolder (oneStereoOutput());
        ASSERT_NE (fakeDevice (*holder), nullptr);
        EXPECT_EQ (fakeDevice (*holder)->getName(), "Stereo Out");
    }

    // A well-formed setup naming "Quad Out" opens it, so the rows above fell back because of their
    // text.
    settings->setValue ("audioSetup", "<DEVICESETUP deviceType=\"Fake\" audioOutputDeviceName=\"Quad Out\"/>");
    auto holder = makeHolder (oneStereoOutput());
    ASSERT_NE (fakeDevice (*holder), nullptr);
    EXPECT_EQ (fakeDevice (*holder)->getName(), "Quad Out");
}

// A setup naming no device is kept as it was read while the default device plays, so the
// close writes back XML from outside: whatever its form, as the text it was read as.
TEST_F (ShellTest, ADeviceSetupKeptAsItWasReadIsSavedAsTheSameText)
{
    // Two attributes of 40 characters each make the element long.
    const std::string attributes = " a=\"" + repeated ("x", 40) + "\" b=\"" + repeated ("y", 40) + "\"";

    // "Nowhere" is no device, so the default plays and the setup is kept exactly as read, child
    // elements and text included.
    const juce::String cases[] = {
        R"(<DEVICESETUP deviceType="Fake" audioOutputDeviceName="Nowhere">t<a><c/></a></DEVICESETUP>)",
        R"(<DEVICESETUP deviceType="Fake" audioOutputDeviceName="Nowhere">t<a)" + juce::String (attributes) + "/>u</DEVICESETUP>",
    };

    for (const auto& setup : cases)
    {
        SCOPED_TRACE (setup);
        settings->setValue ("audioSetup", setup);

        {
            auto holder = makeHolder (oneStereoOutput());
            ASSERT_NE (fakeDevice (*holder), nullptr);
            EXPECT_EQ (fakeDevice (*holder)->getName(), "Stereo Out");
        }

        // The saved text must match the text read, character for character.
        EXPECT_EQ (settings->getValue ("audioSetup"), setup);
    }
}

TEST_F (ShellTest, HolderWithoutSettingsNeitherRestoresNorSaves)
{
    // The settings say the input is unmuted, but a holder without settings must not read that.
    settings->setValue ("shouldMuteInput", false);
    auto holder = makeHolder (oneStereoOutput(), programChannels(), false);
    EXPECT_NE (fakeDevice (*holder), nullptr);
    // Still the default, muted.
    EXPECT_TRUE ((bool) holder->shouldMuteInput.getValue());

    holder->savePluginState();
    holder = nullptr;
    // Neither an explicit save nor destruction writes anything.
    EXPECT_FALSE (settings->containsKey ("filterState"));
    EXPECT_FALSE (settings->containsKey ("audioSetup"));
}
