/*
 * Checks the standalone window built around the holder: its fixed-size editor, the feedback banner
 * above it, the settings dialog that the banner opens, the values it saves and restores, and how
 * it starts when a saved device's server does not answer. WindowTest builds each window on fake
 * device types with the fixture's settings file and finds the content, banner and editor by type
 * among the window's children. reopenSettings writes and reloads that file between a close and the
 * next start. Checks that depend on queued messages wait for them on the message loop.
 */
#include "PluginProjectAudioProcessorEditor.h"
#include "SettingsComponent.h"
#include "ShellTestSupport.h"
#include "StandaloneFilterWindow.h"

using OrbStandalone::StandaloneFilterWindow;
using OrbStandalone::StandalonePluginHolder;
using NotificationArea = StandaloneFilterWindow::MainContentComponent::NotificationArea;

namespace
{
class WindowTest : public ShellTest
{
protected:
    std::unique_ptr<StandaloneFilterWindow> makeWindow (const std::vector<FakeDeviceTypeInfo>& types,
                                                        juce::Array<OrbStandalone::PluginInOuts> channels = programChannels())
    {
        auto window = std::make_unique<StandaloneFilterWindow> ("Glockwave", juce::Colours::darkgrey, settings.get(), juce::String(), channels, makeDeviceTypes (types));
        // The window is made visible before it is returned, so tests that check isShowing see it
        // as the running program shows it.
        window->setVisible (true);
        return window;
    }

    static StandaloneFilterWindow::MainContentComponent& content (StandaloneFilterWindow& window)
    {
        // A cast to a reference throws if the content has another type, which fails the test
        // instead of handing back a null.
        return dynamic_cast<StandaloneFilterWindow::MainContentComponent&> (*window.getContentComponent());
    }

    static NotificationArea& banner (StandaloneFilterWindow& window)
    {
        // The first match is dereferenced without a check: every window here has a banner, even
        // while it is hidden.
        return *findChild<NotificationArea> (content (window));
    }

    static juce::AudioProcessorEditor& editor (StandaloneFilterWindow& window)
    {
        return *findChild<juce::AudioProcessorEditor> (content (window));
    }

    // Reads the settings back from the disk, as the next start of the program would.
    void reopenSettings()
    {
        // The save is asserted so a failed write stops the test here, instead of turning up later
        // as a missing value after the restart.
        ASSERT_TRUE (settings->saveIfNeeded());
        settings = nullptr;
        // A new file object with the same options reads the values back from disk, so nothing held
        // in memory carries over.
        settings = std::make_unique<juce::PropertiesFile> (settingsOptions);
    }

    // Dialogs launched from the program: top-level windows other than the main window.
    static juce::DialogWindow* findDialog (const juce::String& title)
    {
        auto& desktop = juce::Desktop::getInstance();

        // Looks through every top-level component on the desktop and returns the first dialog with
        // this title, or null.
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* dialog = dynamic_cast<juce::DialogWindow*> (desktop.getComponent (i)); dialog != nullptr && dialog->getName() == title)
                return dialog;

        return nullptr;
    }
};
} // namespace

TEST_F (WindowTest, ShowsTheEditorWithTheBannerHiddenForTheProgramsLayout)
{
    auto window = makeWindow (oneStereoOutput());

    EXPECT_TRUE (window->isOnDesktop());
    EXPECT_EQ (window->getName(), "Glockwave");
    EXPECT_FALSE (window->getWantsKeyboardFocus());
    // With no inputs there is nothing to feed back, yet shouldMuteInput is still true.
    EXPECT_FALSE (window->getPluginHolder()->feedbackLoopPossible);
    EXPECT_TRUE ((bool) window->getPluginHolder()->shouldMuteInput.getValue());

    auto& shown = editor (*window);
    EXPECT_EQ (&shown, window->getPluginHolder()->processor->getActiveEditor());
    EXPECT_TRUE (shown.isVisible());
    EXPECT_FALSE (banner (*window).isVisible());
    // While the banner is hidden, the content is exactly the editor's size, so no space is kept
    // for the banner.
    EXPECT_EQ (content (*window).getBounds().getHeight(), shown.getHeight());
    EXPECT_EQ (content (*window).getBounds().getWidth(), shown.getWidth());

    // The instrument's own editor, at its design size; it is not resizable, and neither is the
    // window, which offers minimise and close only.
    EXPECT_NE (dynamic_cast<PluginProjectAudioProcessorEditor*> (&shown), nullptr);
    EXPECT_EQ (shown.getBounds(), juce::Rectangle<int> (0, 0, 1024, 512));
    EXPECT_FALSE (shown.isResizable());
    EXPECT_FALSE (window->isResizable());
    EXPECT_NE (window->getCloseButton(), nullptr);
    EXPECT_NE (window->getMinimiseButton(), nullptr);
    EXPECT_EQ (window->getMaximiseButton(), nullptr);
}

TEST_F (WindowTest, BannerFollowsTheMuteSwitchWhenFeedbackIsPossible)
{
    auto window = makeWindow (oneDuplexDevice(), duplexChannels());
    auto& holder = *window->getPluginHolder();
    auto& area = banner (*window);
    const int editorHeight = editor (*window).getHeight();

    ASSERT_TRUE (holder.feedbackLoopPossible);
    EXPECT_TRUE (area.isVisible());
    // The banner spans the content's full width at its top, and the editor sits just below it.
    EXPECT_EQ (area.getBounds(), juce::Rectangle<int> (0, 0, content (*window).getWidth(), NotificationArea::height));
    EXPECT_EQ (content (*window).getHeight(), editorHeight + NotificationArea::height);
    EXPECT_EQ (editor (*window).getY(), NotificationArea::height);
    EXPECT_NE (findLabel (area, "Audio input is muted to avoid feedback loop"), nullptr);

    // The banner hides in response to a queued notification, so the layout is checked only after
    // that arrives: the content shrinks back to the editor's height and the editor moves up to the
    // top.
    holder.shouldMuteInput = false;
    EXPECT_TRUE (deliverUntil ([&] { return ! area.isVisible(); }));
    EXPECT_EQ (content (*window).getHeight(), editorHeight);
    EXPECT_EQ (editor (*window).getY(), 0);

    holder.shouldMuteInput = true;
    EXPECT_TRUE (deliverUntil ([&] { return area.isVisible(); }));
    EXPECT_EQ (content (*window).getHeight(), editorHeight + NotificationArea::height);
}

TEST_F (WindowTest, BannersSettingsButtonOpensTheDeviceSettingsDialog)
{
    auto window = makeWindow (oneDuplexDevice(), duplexChannels());

    auto* button = findChild<juce::TextButton> (banner (*window), [] (juce::TextButton& b) { return b.getButtonText() == "Settings..."; });
    ASSERT_NE (button, nullptr);
    // The dialog appears only after messages are delivered, so the test waits for it by title.
    button->triggerClick();

    EXPECT_TRUE (deliverUntil ([] { return findDialog ("Audio/MIDI Settings") != nullptr; }));
    auto* dialog = findDialog ("Audio/MIDI Settings");
    ASSERT_NE (dialog, nullptr);
    EXPECT_TRUE (dialog->isCurrentlyModal());
    EXPECT_FALSE (dialog->isResizable());

    auto* panel = dynamic_cast<StandalonePluginHolder::SettingsComponent*> (dialog->getContentComponent());
    ASSERT_NE (panel, nullptr);
    EXPECT_NE (findLabel (*panel, "Feedback Loop:"), nullptr);

    // Cancelling every modal component closes the dialog; it leaves the desktop only once messages
    // have been delivered.
    juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
    EXPECT_TRUE (deliverUntil ([] { return findDialog ("Audio/MIDI Settings") == nullptr; }));
}

TEST_F (WindowTest, AllFourSettingsSurviveAQuitAndAStart)
{
    const auto volume = parameterIndexOf ("sld_Volume");
    juce::Rectangle<int> bounds;
    float chosenVolume = 0.0f;

    {
        auto window = makeWindow (oneStereoOutput());
        auto& holder = *window->getPluginHolder();

        juce::AudioDeviceManager::AudioDeviceSetup setup;
        setup.outputDeviceName = "Quad Out";
        ASSERT_EQ (holder.deviceManager.setAudioDeviceSetup (setup, true), "");

        // The value is read back instead of assumed to be 0.3, so the check after the restart
        // compares against whatever the parameter actually kept.
        holder.processor->getParameters()[volume]->setValueNotifyingHost (0.3f);
        chosenVolume = holder.processor->getParameters()[volume]->getValue();
        holder.shouldMuteInput = false;

        window->setTopLeftPosition (37, 45);
        // The window closes at the end of this block, and that close stores the values that are
        // checked next.
        bounds = window->getBounds();
    }

    // WindowBounds begins with x, y, width and height, here "37 45 W H", and may carry more fields
    // after them.
    EXPECT_TRUE (settings->getValue ("WindowBounds").startsWith ("37 45 " + juce::String (bounds.getWidth()) + " " + juce::String (bounds.getHeight())));
    EXPECT_EQ (settings->getValue ("shouldMuteInput"), "0");
    EXPECT_TRUE (settings->getValue ("audioSetup").contains ("Quad Out"));
    EXPECT_TRUE (settings->getValue ("filterState").isNotEmpty());

    reopenSettings();
    auto window = makeWindow (oneStereoOutput());
    auto& holder = *window->getPluginHolder();
    // Lets any restore steps that arrive as messages finish before the window is checked.
    deliver();

    EXPECT_EQ (window->getBounds(), bounds);
    ASSERT_NE (fakeDevice (holder), nullptr);
    EXPECT_EQ (fakeDevice (holder)->getName(), "Quad Out");
    EXPECT_FALSE ((bool) holder.shouldMuteInput.getValue());
    EXPECT_FLOAT_EQ (holder.processor->getParameters()[volume]->getValue(), chosenVolume);
}

// A saved device on a server that does not answer: the window is built and shown before the
// server is scanned a second time, while a stand-in plays; the search runs from the message
// loop afterwards, and the settings still name the device at the close.
TEST_F (WindowTest, ShowsAtOnceWhileTheSavedDeviceIsLookedForAgain)
{
    settings->setValue ("audioSetup", R"(<DEVICESETUP deviceType="Server" audioOutputDeviceName="system"/>)");
    const LogCapture log;

    // The server type lists "system", but the device is not expected to open; the sound card's
    // "Card" is what plays in the meantime.
    auto window = makeWindow ({ { "Server", { { "system" } }, 0, 1000 }, { "Sound card", { { "Card" } } } });
    auto& holder = *window->getPluginHolder();
    const auto* server = dynamic_cast<FakeDeviceType*> (holder.deviceManager.getAvailableDeviceTypes().getFirst());
    ASSERT_NE (server, nullptr);

    EXPECT_TRUE (window->isShowing());
    // One scan while the window is built, the window already showing, and nothing logged yet.
    EXPECT_EQ (server->getScanCount(), 1);
    ASSERT_NE (fakeDevice (holder), nullptr);
    EXPECT_EQ (fakeDevice (holder)->getName(), "Card");
    EXPECT_TRUE (log.lines.isEmpty()) << log.lines.joinIntoString ("\n");

    EXPECT_TRUE (deliverUntil ([&] { return log.lines.joinIntoString ("\n").contains ("did not open"); }));
    // Each rescan from the message loop adds one scan, so the count reaches 1 + rescans once the
    // failure is logged.
    EXPECT_EQ (server->getScanCount(), 1 + OrbStandalone::ChosenAudioDevice::rescans);

    // The close saves the setup, which still names the server's device and not the card that
    // played.
    window = nullptr;
    EXPECT_EQ (savedDevice(), "Server: system");
}

// The instrument's editor has a fixed size, so a stored state only moves the window.
TEST_F (WindowTest, AStoredStateRestoresOnlyThePositionOfTheFixedSizeWindow)
{
    // The temporary window is destroyed at the end of this statement and saves its own
    // WindowBounds as it closes.
    const auto size = makeWindow (oneStereoOutput())->getBounds().getWidth();
    // Set after that close, so these bounds are the ones the next window reads.
    settings->setValue ("WindowBounds", "10 20 640 480");

    auto window = makeWindow (oneStereoOutput());
    EXPECT_FALSE (window->isResizable());
    EXPECT_EQ (window->getMaximiseButton(), nullptr);
    EXPECT_NE (window->getMinimiseButton(), nullptr);
    EXPECT_FALSE (window->isFullScreen());
    EXPECT_EQ (window->getPosition(), juce::Point<int> (10, 20));
    EXPECT_EQ (window->getWidth(), size);

    const auto height = window->getHeight();
    window = nullptr;
    // The stored string keeps the restored position with the window's real size instead of 640 by
    // 480, followed by more fields.
    EXPECT_TRUE (settings->getValue ("WindowBounds").startsWith ("10 20 " + juce::String (size) + " " + juce::String (height) + " "))
        << settings->getValue ("WindowBounds");
}

TEST_F (WindowTest, GetInstanceFindsTheMainWindowsHolderOnlyInTheStandaloneProgram)
{
    auto& wrapperType = juce::PluginHostType::jucePlugInClientCurrentWrapperType;
    const auto saved = wrapperType;

    wrapperType = juce::AudioProcessor::wrapperType_Standalone;
    // Even in the standalone program there is no holder to find before any window exists.
    EXPECT_EQ (StandalonePluginHolder::getInstance(), nullptr) << "no main window yet";

    auto window = makeWindow (oneStereoOutput());
    // Set again after the window is built, so the check below runs under the standalone type
    // whatever construction left in place.
    wrapperType = juce::AudioProcessor::wrapperType_Standalone;
    EXPECT_EQ (StandalonePluginHolder::getInstance(), window->getPluginHolder());

    wrapperType = juce::AudioProcessor::wrapperType_VST3;
    EXPECT_EQ (StandalonePluginHolder::getInstance(), nullptr);

    // Restores the shared wrapper type so later tests in this process see the value they started
    // with.
    wrapperType = saved;
}
