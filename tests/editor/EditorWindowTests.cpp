#include "EditorOnScreen.h"
#include "EditorTestSupport.h"
#include "HeldClock.h"
#include "ReviewPictures.h"

#include "dsp/VibraphoneModel.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <cstdio>
#include <cstdlib>

namespace
{
juce::Image pictureOf (juce::Component& component)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
}

// The share of pixels in which two pictures of one size differ.
double differingShare (const juce::Image& a, const juce::Image& b)
{
    int differing = 0;

    for (int y = 0; y < a.getHeight(); y += 2)
        for (int x = 0; x < a.getWidth(); x += 2)
            differing += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;

    return differing / (double) ((a.getWidth() / 2) * (a.getHeight() / 2));
}

// Shows each tab of an editor through its own commands and pictures it; every tab looks unlike
// every other.
void pictureEachTab (PluginProjectAudioProcessorEditor& editor, juce::Component& window, const juce::String& deliverable,
                     const std::vector<std::pair<const char*, const char*>>& commandsAndNames)
{
    std::vector<juce::Image> pictures;

    for (const auto& [command, name] : commandsAndNames)
    {
        editor.handleUiCommand ({}, command, 0.0);
        // What the command set going has arrived and come to rest.
        MessageLog::deliver();
        WidgetTest::letTheDesktopAnimatorRest();
        pictures.push_back (pictureOf (window));
        EXPECT_EQ (pictures.back().getBounds(), juce::Rectangle<int> (0, 0, 1024, 512)) << name;
        EXPECT_TRUE (writeReviewPicture ("editor-window/" + deliverable + "-" + name, pictures.back()));
    }

    for (size_t i = 0; i < pictures.size(); ++i)
        for (size_t j = i + 1; j < pictures.size(); ++j)
            EXPECT_GT (differingShare (pictures[i], pictures[j]), 0.1) << commandsAndNames[i].second << " and " << commandsAndNames[j].second;
}

// Ends a program that a host has just closed the editor of, as unloading the plug-in would:
// 0 once JUCE is shut down, 2 when no fade was running, 3 when a fade outlived what it faded
// (a crash, at times, once JUCE shuts down).
[[noreturn]] void shutDownJuceAfterAFade (bool fadeWasRunning)
{
    if (! fadeWasRunning)
    {
        std::fputs ("no fade was running\n", stderr);
        std::_Exit (2);
    }

    if (juce::Desktop::getInstance().getAnimator().isAnimating())
    {
        std::fputs ("a fade outlived what it faded\n", stderr);
        std::_Exit (3);
    }

    juce::shutdownJuce_GUI();
    std::_Exit (0);
}

// A layout whose momentary button carries a help text. The shipped layout has none.
const char* const helpLayout = R"XML(<?xml version="1.0" encoding="utf-8"?>
<Product Name="Help" Code="HLP" Width="200" Height="60">
  <MainWindow>
    <Panel ID="panel_help" Name="HELP" Color="0xFF303038">
      <Parameter ID="btn_Help" Type="SquareButton" HelpText="Strike a bar lower down to play it louder" PosX="20" PosY="15" Width="60" Height="30">
        <SquareButton ButtonType="Momentary" TextOn="?" TextOff="?" Color="0xFF605040"/>
      </Parameter>
    </Panel>
  </MainWindow>
</Product>
)XML";

// That layout included in the editor's first page, as a layout's "Include" puts one there;
// the editor's interface owns it. Returns the interface that holds the button.
PluginUI& includeHelpLayout (PluginUI& ui)
{
    auto nested = ui.createIncludedInterface();
    nested->loadLayout (helpLayout);
    ui.tabs->getTabContentComponent (0)->addAndMakeVisible (*nested);
    nested->setBounds (40, 140, 200, 60);
    return *ui.includedInterfaces.add (std::move (nested));
}

juce::Component& helpButtonOf (PluginUI& help)
{
    auto* button = help.findComponent ("btn_Help", help.panels[0], 0);
    EXPECT_NE (button, nullptr);
    return *button;
}

void click (WidgetTest::DesktopWindow& window, juce::Component& editor, juce::Component& component)
{
    const auto at = editor.getLocalPoint (&component, component.getLocalBounds().getCentre().toFloat());
    window.press (at);
    window.release (at);
}
} // namespace

TEST_F (EditorTest, EachTabOfThePluginsWindow)
{
    pictureEachTab (*editor, *editor, "plugin",
                    { { "btn_Settings_close", "main" },
                      { "btn_Settings", "settings" },
                      { "btn_WindowsShowParameters", "settings-parameters" },
                      { "btn_Help", "help" } });
}

TEST (StandaloneEditor, EachTabOfTheProgramsWindowAndItsDeviceSettings)
{
    const LayoutTest::ScopedProgramType standalone (true);
    const LayoutTest::StandaloneProgramWindow program;
    auto& window = program.getWindow();
    auto* editor = dynamic_cast<PluginProjectAudioProcessorEditor*> (window.getPluginHolder()->processor->getActiveEditor());
    ASSERT_NE (editor, nullptr);

    auto& content = *window.getContentComponent();
    ASSERT_EQ (content.getLocalBounds(), juce::Rectangle<int> (0, 0, 1024, 512));
    ASSERT_EQ (editor->getPluginUI().tabs->getTabNames(), juce::StringArray ({ "MAIN", "SETTINGS", "HELP", "DEVICE SETTINGS" }));

    pictureEachTab (*editor, content, "standalone",
                    { { "btn_Settings_close", "main" },
                      { "btn_Settings", "settings" },
                      { "btn_WindowsShowParameters", "settings-parameters" },
                      { "btn_Help", "help" },
                      { "btn_OpenDeviceSettings", "device-settings" } });

    EXPECT_EQ (editor->getPluginUI().tabs->getCurrentTabName(), "DEVICE SETTINGS");
    editor->handleUiCommand ({}, "btn_CloseAudioMidiSettingsPanel", 0.0);
    EXPECT_EQ (editor->getPluginUI().tabs->getCurrentTabName(), "MAIN");
}

TEST_F (EditorTest, MainTabWithGlowingBarsAndTheValueBubble)
{
    juce::MidiBuffer chord;

    for (const int note : { 53, 60, 64, 67, 70, 72, 76, 79, 84, 89 })
        chord.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) (60 + note)), 0);

    render (*processor, 4096, 512, chord);
    editor->timerCallback();

    auto& volume = *find ("sld_Volume", "MAIN");
    editor->mouseDown (WidgetTest::mouseEvent (volume, { 25.0f, 25.0f }, { 25.0f, 25.0f }, juce::ModifierKeys::leftButtonModifier));
    ASSERT_TRUE (editor->getValueBubble().isVisible());

    const auto picture = pictureOf (*editor);
    EXPECT_TRUE (writeReviewPicture ("editor-window/plugin-main-glowing-with-value-bubble", picture));

    const auto brightnessOf = [&] (int note) {
        auto& bar = editor->getPadKeyboard().getBar (note - PadKeyboard::lowestNote);
        const auto centre = editor->getLocalPoint (&bar, bar.getLocalBounds().getCentre());
        return picture.getPixelAt (centre.x, centre.y).getBrightness();
    };

    EXPECT_NEAR (brightnessOf (62), 0.59f, 0.01f);
    EXPECT_GT (brightnessOf (60), 0.75f);
    EXPECT_GT (brightnessOf (89), 0.75f);
}

// Mouse input through a real window: a press on a bar plays it, and the pedal button holds
// the note that a release would otherwise damp.
TEST_F (EditorTest, BarsAndThePedalButtonPlayInARealWindow)
{
    WidgetTest::DesktopWindow window (*editor);
    ASSERT_TRUE (window.isOpen());
    parameter (*processor, "btn_DecayMode").setValueNotifyingHost (0.0f);

    auto& bar = editor->getPadKeyboard().getBar (60 - PadKeyboard::lowestNote);
    const auto onBar = editor->getLocalPoint (&bar, juce::Point<float> (bar.getWidth() * 0.5f, bar.getHeight() * 0.8f));
    auto& pedal = editor->getPedalButton();
    const auto onPedal = editor->getLocalPoint (&pedal, pedal.getLocalBounds().getCentre().toFloat().translated (0.0f, 10.0f));

    const auto peakOf = [] (const juce::AudioBuffer<float>& b) { return b.getMagnitude (0, b.getNumSamples()); };

    // The level half a second after the bar is struck and let go, against the stroke's own.
    const auto ringAfterRelease = [&] {
        window.press (onBar);
        const auto struck = peakOf (render (*processor, 4096));
        window.release (onBar);
        render (*processor, 22050);
        const auto after = peakOf (render (*processor, 4096));
        return after / struck;
    };

    EXPECT_EQ (processor->getPublishedPeak(), 0.0f);
    const auto damped = ringAfterRelease();
    EXPECT_LT (damped, 0.05f);

    // Let the bar fall silent, then hold the pedal down with the mouse.
    render (*processor, 44100);
    window.press (onPedal);
    window.release (onPedal);
    EXPECT_TRUE (pedal.getToggleState());
    EXPECT_TRUE (processor->isSustainPedalDown());

    const auto sustained = ringAfterRelease();
    EXPECT_TRUE (processor->getModel()->isPedalDown());
    EXPECT_GT (sustained, 0.1f);
    EXPECT_GT (sustained, 10.0f * damped);

    window.press (onPedal);
    window.release (onPedal);
    EXPECT_FALSE (processor->isSustainPedalDown());
}

// On a desktop the help page shows a scroll bar and scrolls with the wheel and the keys, all
// sent through the X server to a real window: the text's pixels move by what the page moved,
// and the bar's thumb moves with them. Dragging the text still scrolls it.
TEST_F (EditorTest, TheHelpPageScrollsWithTheWheelAndTheKeysAndShowsItsScrollBar)
{
    EditorOnScreen screen (*editor);
    ASSERT_TRUE (screen.isOpen());
    screen.clickCentre (*find ("btn_Help", "MAIN"));
    ASSERT_TRUE (WidgetTest::pumpMessagesUntil ([&] { return currentTab() == "HELP"; }));

    auto& help = *editor->getHelpHistory().view;
    auto& viewport = help.getViewport();
    auto& bar = viewport.getVerticalScrollBar();
    ASSERT_TRUE (bar.isVisible());

    const auto page = viewport.getViewHeight();
    const auto end = help.getContentHeight() - page;
    ASSERT_GT (end, 3 * page) << "help.htm is several screens long";

    const auto position = [&] { return viewport.getViewPositionY(); };
    const auto textArea = screen.areaInWindow (viewport).withTrimmedRight (bar.getWidth());
    const auto barArea = screen.areaInWindow (bar);

    // The thumb's rows in the bar's middle column, as (top, bottom).
    const auto thumbOf = [&] (const juce::Image& picture) {
        juce::Range<int> thumb;

        for (int y = barArea.getY(); y < barArea.getBottom(); ++y)
            if (picture.getPixelAt (barArea.getCentreX(), y).getGreen() > 100)
                thumb = thumb.isEmpty() ? juce::Range<int> (y, y + 1) : thumb.getUnionWith (y + 1);

        return thumb;
    };

    // The text area of `later` shows that of `earlier` moved up by `moved` pixels.
    const auto showsTextMovedBy = [&] (const juce::Image& later, const juce::Image& earlier, int moved) {
        for (int y = textArea.getY(); y < textArea.getBottom() - moved; ++y)
            for (int x = textArea.getX(); x < textArea.getRight(); ++x)
                if (later.getPixelAt (x, y) != earlier.getPixelAt (x, y + moved))
                    return false;

        return true;
    };

    // The help page, not the main page before it: a thumb in the bar's middle column and the
    // page's own colour in the rest of it, where the main page has its bars.
    const auto showsTheBar = [&] (const juce::Image& picture) {
        const auto thumb = thumbOf (picture);

        for (int y = barArea.getY(); y < barArea.getBottom(); ++y)
            if (! thumb.expanded (2).contains (y)
                && ! WidgetTest::coloursNear (picture.getPixelAt (barArea.getCentreX(), y), juce::Colour (0xff202020), 3))
                return false;

        return ! thumb.isEmpty();
    };

    const auto atTop = screen.pictureOnceShown (showsTheBar);
    EXPECT_TRUE (writeReviewPicture ("editor-window/help-with-scroll-bar", atTop));
    const auto topThumb = thumbOf (atTop);
    EXPECT_EQ (topThumb.getStart(), barArea.getY() + 1);
    EXPECT_NEAR (topThumb.getLength(), barArea.getHeight() * page / help.getContentHeight(), 3);

    // A notch of the wheel towards the user, over the text.
    screen.turnWheel (help, { 500, 200 }, 1);
    ASSERT_TRUE (WidgetTest::pumpMessagesUntil ([&] { return position() > 0; })) << "the wheel moved nothing";
    const auto moved = position();
    const auto wheeled = screen.pictureOnceShown ([&] (const juce::Image& p) { return showsTextMovedBy (p, atTop, moved); });
    EXPECT_TRUE (showsTextMovedBy (wheeled, atTop, moved));
    EXPECT_GT (thumbOf (wheeled).getStart(), topThumb.getStart());

    // A notch away from the user goes back to the top.
    screen.turnWheel (help, { 500, 200 }, -1);
    ASSERT_TRUE (WidgetTest::pumpMessagesUntil ([&] { return position() == 0; }));

    // The keys, each from where the one before left the page.
    const auto step = bar.getSingleStepSize();
    const std::pair<unsigned long, double> keys[] = {
        { XK_Down, step }, { XK_Down, 2 * step }, { XK_Up, step }, { XK_Home, 0 },
        { XK_Next, page }, { XK_Next, 2 * page }, { XK_Prior, page },
        { XK_End, end }, { XK_Next, end }, { XK_Home, 0 },
    };

    for (const auto& [key, expected] : keys)
    {
        ASSERT_TRUE (typeKey (key));
        EXPECT_TRUE (WidgetTest::pumpMessagesUntil ([&] { return position() == (int) expected; }))
            << "key " << key << " left the page at " << position()
            << ", not " << expected;
    }

    // Page Down, again and again, reaches the end of the page.
    for (int presses = 1; position() < end; ++presses)
    {
        ASSERT_LE (presses, end / page + 1);
        ASSERT_TRUE (typeKey (XK_Next));
        ASSERT_TRUE (WidgetTest::pumpMessagesUntil ([&] { return position() == std::min (presses * page, end); }));
    }

    const auto atEnd = screen.pictureOnceShown ([&] (const juce::Image& p) { return thumbOf (p).getEnd() == barArea.getBottom() - 1; });
    EXPECT_TRUE (writeReviewPicture ("editor-window/help-at-the-end", atEnd));

    // Dragging the text down shows what lies above it.
    screen.drag (help, { 500, 100 }, { 500, 300 });
    EXPECT_TRUE (WidgetTest::pumpMessagesUntil ([&] { return position() <= end - 200; })) << position();
}

// A host closes the editor and unloads the plug-in while a fade runs: the editor goes at
// once, then JUCE's windowing shuts down. Each case runs in a program of its own, started
// anew, since shutting JUCE down ends it; a picture of a fade left behind would crash it.
TEST_F (EditorTest, AFadeLeftRunningWhenTheEditorGoesEndsBeforeJuceShutsDown)
{
    GTEST_FLAG_SET (death_test_style, "threadsafe");

    auto& animator = juce::Desktop::getInstance().getAnimator();

    const auto closeTheDialog = [&] {
        WidgetTest::DesktopWindow window (*editor);
        auto& dialog = editor->getDialog();
        dialog.show (OrbDialogWindow::questionType, "DELETE PROGRAM?", "Are you sure?", nullptr);
        WidgetTest::pumpMessagesUntil ([&] { return ! animator.isAnimating (&dialog); });
        dialog.close();
        const auto fading = animator.isAnimating (&dialog);
        editor = nullptr;
        processor = nullptr;
        shutDownJuceAfterAFade (fading);
    };

    const auto clickTheAboutScreen = [&] {
        WidgetTest::DesktopWindow window (*editor);
        editor->showAboutScreen();
        auto* about = editor->getAboutScreen();
        window.press ({ 100.0f, 450.0f });
        const auto fading = about != nullptr && animator.isAnimating (about);
        editor = nullptr;
        processor = nullptr;
        shutDownJuceAfterAFade (fading);
    };

    // The dialog's picture is then a window of its own.
    const auto closeADialogInAWindowOfItsOwn = [&] {
        auto dialog = std::make_unique<OrbDialogWindow>();
        dialog->isModal = false;
        dialog->addToDesktop (0);
        dialog->show (OrbDialogWindow::alertType, "ERROR!", "A window of its own.", nullptr);
        WidgetTest::pumpMessagesUntil ([&] { return ! animator.isAnimating (dialog.get()) && dialog->isShowing(); });
        dialog->close();
        const auto fading = animator.isAnimating (dialog.get());
        dialog = nullptr;
        editor = nullptr;
        processor = nullptr;
        shutDownJuceAfterAFade (fading);
    };

    EXPECT_EXIT (closeTheDialog(), testing::ExitedWithCode (0), "") << "the editor's dialog";
    EXPECT_EXIT (clickTheAboutScreen(), testing::ExitedWithCode (0), "") << "the about screen";
    EXPECT_EXIT (closeADialogInAWindowOfItsOwn(), testing::ExitedWithCode (0), "") << "a dialog in a window of its own";
}

// The help bubble is a window of its own, and so is the picture of it that fades when its
// five seconds are up. The editor goes while it fades, or a new bubble takes its place,
// and then the plug-in is unloaded; each case in a program of its own.
TEST_F (EditorTest, AHelpBubbleFadingWhenTheEditorGoesEndsBeforeJuceShutsDown)
{
    GTEST_FLAG_SET (death_test_style, "threadsafe");

    auto& animator = juce::Desktop::getInstance().getAnimator();

    const auto fadeTheHelpBubble = [&] (bool replaceIt) {
        auto& help = includeHelpLayout (ui());
        auto& button = helpButtonOf (help);
        WidgetTest::DesktopWindow window (*editor);
        WidgetTest::letTheDesktopAnimatorRest();

        // The fade stands where it starts until something ends it.
        HeldClock clock;
        click (window, *editor, button);
        auto* bubble = help.getHelpBubble().get();
        clock.advanceTo (5001);
        WidgetTest::pumpMessagesUntil ([&] { return animator.isAnimating (bubble); });
        auto fading = bubble != nullptr && animator.isAnimating (bubble);

        if (replaceIt)
        {
            click (window, *editor, button);
            fading = fading && help.getHelpBubble().get() != bubble;
        }

        editor = nullptr;
        processor = nullptr;
        shutDownJuceAfterAFade (fading);
    };

    EXPECT_EXIT (fadeTheHelpBubble (false), testing::ExitedWithCode (0), "") << "the editor closed during the fade";
    EXPECT_EXIT (fadeTheHelpBubble (true), testing::ExitedWithCode (0), "") << "a new bubble in place of the fading one";
}

TEST_F (EditorTest, AHelpTextShowsInABubbleAtItsButton)
{
    auto& help = includeHelpLayout (ui());
    auto& button = helpButtonOf (help);
    WidgetTest::DesktopWindow window (*editor);
    ASSERT_TRUE (window.isOpen());

    click (window, *editor, button);
    auto* bubble = help.getHelpBubble().get();
    ASSERT_NE (bubble, nullptr);
    ASSERT_TRUE (WidgetTest::pumpMessagesUntil ([&] { return bubble->isShowing(); }));
    EXPECT_EQ (bubble->getTitle(), "Strike a bar lower down to play it louder");

    // Beside the button, its arrow reaching it.
    const auto buttonOnScreen = button.getScreenBounds();
    const auto bubbleOnScreen = bubble->getScreenBounds();
    EXPECT_FALSE (buttonOnScreen.contains (bubbleOnScreen.getCentre()));
    EXPECT_TRUE (bubbleOnScreen.intersects (buttonOnScreen.expanded (20)));

    // The bubble drawn over the window where the screen shows it.
    auto picture = pictureOf (*editor).convertedToFormat (juce::Image::ARGB);
    {
        juce::Graphics g (picture);
        g.drawImageAt (pictureOf (*bubble), bubbleOnScreen.getX() - editor->getScreenX(), bubbleOnScreen.getY() - editor->getScreenY());
    }
    EXPECT_TRUE (writeReviewPicture ("editor-window/help-bubble", picture));
}
