#include "EditorTestSupport.h"
#include "ReviewPictures.h"

#include "dsp/VibraphoneModel.h"

#include <gtest/gtest.h>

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
