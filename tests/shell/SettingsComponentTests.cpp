/*
 * Checks the settings panel that the holder builds: which labelled rows it shows for a device and
 * channel layout, how the mute switch and the holder's mute values follow each other, and how the
 * panel's channel counts follow the device manager. Each test builds a holder on fake devices
 * through ShellTest, creates the panel from it and finds controls by their label or button text,
 * so a renamed label makes these lookups return null.
 */
#include "SettingsComponent.h"
#include "ShellTestSupport.h"

using OrbStandalone::StandalonePluginHolder;

namespace
{
// Finds the mute switch by its text alone, so any toggle button with this text would match.
bool isMuteSwitch (juce::ToggleButton& button)
{
    return button.getButtonText() == "Mute audio input";
}
} // namespace

TEST_F (ShellTest, SettingsPanelForTwoOutputsAndNoInputs)
{
    auto holder = makeHolder (oneStereoOutput());
    auto panel = holder->createSettingsComponent();
    panel->setSize (500, 550);

    EXPECT_EQ (findLabel (*panel, "Feedback Loop:"), nullptr);
    EXPECT_EQ (findChild<juce::ToggleButton> (*panel, isMuteSwitch), nullptr);
    EXPECT_NE (findLabel (*panel, "Active MIDI inputs:"), nullptr);
    EXPECT_EQ (findLabel (*panel, "MIDI Output:"), nullptr);
    EXPECT_EQ (findLabel (*panel, "Active input channels:"), nullptr);

    auto* outputsLabel = findLabel (*panel, "Active output channels:");
    ASSERT_NE (outputsLabel, nullptr);
    auto* outputs = dynamic_cast<juce::ListBox*> (outputsLabel->getAttachedComponent());
    ASSERT_NE (outputs, nullptr);
    EXPECT_EQ (outputs->getModel()->getNumRows(), 1) << "two outputs as one stereo pair";

    EXPECT_EQ (panel->numInputChannels, 0);
    EXPECT_EQ (panel->numOutputChannels, 2);
    EXPECT_EQ (panel->findColour (juce::ResizableWindow::backgroundColourId), juce::Colour (0xff000000));
}

TEST_F (ShellTest, SettingsPanelOffersTheMuteSwitchWhenFeedbackIsPossible)
{
    auto holder = makeHolder (oneDuplexDevice(), duplexChannels());
    auto panel = holder->createSettingsComponent();
    panel->setSize (500, 550);

    auto* muteSwitch = findChild<juce::ToggleButton> (*panel, isMuteSwitch);
    ASSERT_NE (muteSwitch, nullptr);
    auto* label = findLabel (*panel, "Feedback Loop:");
    ASSERT_NE (label, nullptr);
    EXPECT_EQ (label->getAttachedComponent(), muteSwitch);
    EXPECT_NE (findLabel (*panel, "Active input channels:"), nullptr);

    // The switch's place inside the 500 by 550 panel set above; a change to the panel's layout
    // moves these bounds.
    EXPECT_EQ (muteSwitch->getBounds(), juce::Rectangle<int> (175, 12, 300, 24));

    EXPECT_TRUE (muteSwitch->getToggleState());
    muteSwitch->triggerClick();
    // The click reaches shouldMuteInput and muteInput through queued messages, so each one is
    // waited for on the message loop instead of being read straight after the click.
    EXPECT_TRUE (deliverUntil ([&] { return ! (bool) holder->shouldMuteInput.getValue(); }));
    EXPECT_TRUE (deliverUntil ([&] { return ! holder->muteInput.load(); }));

    // No messages are delivered between this assignment and the check, so the switch must follow
    // the value at once.
    holder->shouldMuteInput = true;
    EXPECT_TRUE (muteSwitch->getToggleState());
}

TEST_F (ShellTest, SettingsPanelFollowsTheDeviceChannelCounts)
{
    auto holder = makeHolder (oneStereoOutput());
    auto panel = holder->createSettingsComponent();

    juce::Array<std::pair<int, int>> reported;
    panel->onChannelCountsChanged = [&] (int ins, int outs) { reported.add ({ ins, outs }); };

    juce::AudioDeviceManager::AudioDeviceSetup setup;
    setup.outputDeviceName = "Quad Out";
    // An empty string from setAudioDeviceSetup means the switch to the four-output fake device
    // worked.
    ASSERT_EQ (holder->deviceManager.setAudioDeviceSetup (setup, true), "");
    // The counts are reported after the device change arrives as a message, so the test waits for
    // the first report.
    EXPECT_TRUE (deliverUntil ([&] { return ! reported.isEmpty(); }));

    EXPECT_EQ (panel->numOutputChannels, 4);
    EXPECT_EQ (panel->numInputChannels, 0);
    ASSERT_FALSE (reported.isEmpty());
    EXPECT_EQ (reported.getLast(), std::make_pair (0, 4));

    // With no device the counts stay as they were and nothing is reported.
    holder->deviceManager.closeAudioDevice();
    reported.clear();
    // A change message is sent by hand so the panel hears from the device manager while no device
    // is open.
    holder->deviceManager.sendChangeMessage();
    deliver();
    EXPECT_TRUE (reported.isEmpty());
    EXPECT_EQ (panel->numOutputChannels, 4);
}
