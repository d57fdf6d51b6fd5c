/*
 * Checks how PluginUI builds an interface from an XML layout and how it behaves afterwards.
 * Covered are includes nesting down to a depth limit, an include on a page not shown, documents
 * that are damaged or partly unbuildable, values set by ID without events, and lookups of pages,
 * controls and labels. Further tests cover tab switching, keyboard notes turned into raw MIDI
 * bytes, the device settings page with and without the standalone program's window, and two
 * ControlEventBinding helpers. page() writes a one-panel document around the given parameter
 * elements, and addDocument makes it available to Include elements by file name. EventLog collects
 * the control events an interface reports; some of these arrive through the message loop, so tests
 * pump messages before reading it.
 */
#include "ControlEventBinding.h"
#include "LayoutTestSupport.h"
#include "WidgetTestSupport.h"

#include "OrbCustomSlider.h"
#include "OrbRockerSwitch.h"
#include "OrbSquareButton2.h"
#include "SettingsComponent.h"

#include <gtest/gtest.h>

using namespace LayoutTest;

namespace
{
// Builds a Product with one panel named ONE around the parameter elements. The text is inserted as
// it is, so name, code and parameters must already be valid XML.
juce::String page (const juce::String& code, const juce::String& name, const juce::String& parameters, int width = 400, int height = 300)
{
    return "<Product Name=\"" + name + "\" Code=\"" + code + "\" Width=\"" + juce::String (width) + "\" Height=\""
         + juce::String (height) + "\"><MainWindow><Panel ID=\"panel_one\" Name=\"ONE\">" + parameters
         + "</Panel></MainWindow></Product>";
}

// The chain of interfaces included one inside the other, outermost first.
std::vector<PluginUI*> includeChain (PluginUI& ui)
{
    // Follows only the first included interface at each level and stops at one with no includes,
    // so the chain's length counts the levels built.
    std::vector<PluginUI*> chain { &ui };

    while (! chain.back()->includedInterfaces.isEmpty())
        chain.push_back (chain.back()->includedInterfaces.getFirst());

    return chain;
}
} // namespace

// Looping includes, whether a document including itself or two documents including each other, are
// built down to maxIncludeDepth levels below the top and stop there.
TEST (PluginUIIncludes, ADocumentThatIncludesItselfStopsAtTheDepthLimit)
{
    const auto button = "<Parameter ID=\"btn_Deep\" Type=\"TextButton\" Label=\"deep\" PosX=\"5\" PosY=\"5\" Width=\"60\" Height=\"20\">"
                        "<TextButton/></Parameter>";
    const auto include = [] (const char* file)
    {
        return juce::String ("<Parameter ID=\"inc\" Type=\"Include\" PosX=\"10\" PosY=\"30\" Width=\"300\" Height=\"200\"><Include File=\"")
             + file + "\"/></Parameter>";
    };

    // Each level of self.xml has the button and a further include of itself.
    addDocument ("self.xml", page ("SELF", "Self", button + include ("self.xml")));
    // ping.xml holds only the include; pong.xml has the button and includes ping.xml again, so the
    // codes alternate down the chain.
    addDocument ("ping.xml", page ("PING", "Ping", include ("pong.xml")));
    addDocument ("pong.xml", page ("PONG", "Pong", button + include ("ping.xml")));

    struct Case
    {
        const char* file;
        std::vector<juce::String> codes;
    };

    // The code of each level from the top down, one per built level.
    const Case cases[] = { { "self.xml", { "SELF", "SELF", "SELF", "SELF", "SELF" } },
                           { "ping.xml", { "PING", "PONG", "PING", "PONG", "PING" } } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file);
        auto ui = std::make_unique<PluginUI>();
        ui->setLayoutResources (testResources());
        ui->loadLayout (testResources().bytesAsText (c.file));

        const auto chain = includeChain (*ui);
        ASSERT_EQ ((int) chain.size(), 1 + PluginUI::maxIncludeDepth);

        for (size_t i = 0; i < chain.size(); ++i)
            EXPECT_EQ (chain[i]->layoutCode, c.codes[i]);

        // The deepest interface still has its own controls, and its events reach the top with its code.
        EventLog log (*ui);
        auto* deepest = chain.back();
        // For ping.xml the deepest level is PING, which has no button, so the click below is
        // skipped; only self.xml reaches it.
        auto* deepButton = dynamic_cast<juce::Button*> (deepest->findComponent ("btn_Deep", deepest->panels[0], 0));

        if (deepButton != nullptr)
        {
            deepButton->triggerClick();
            // The click is reported through the message loop, so messages are pumped until the log
            // holds something.
            WidgetTest::pumpMessagesUntil ([&] { return ! log.events.empty(); });
            ASSERT_EQ (log.events.size(), 1u);
            // The event carries the deepest document's code rather than the top one's, with the
            // button's own ID.
            EXPECT_EQ (log.events[0], (ControlEvent { c.codes.back(), "btn_Deep", 0.0 }));
        }
    }
}

// An include on the second page, which is not the current one, is still sized and laid out.
TEST (PluginUIIncludes, AnIncludeOnAHiddenPageIsLaidOut)
{
    addDocument ("small.xml", page ("SMALL", "Small", "<Parameter ID=\"lbl\" Type=\"Label\" PosX=\"0\" PosY=\"0\" Width=\"100\" Height=\"20\">"
                                                      "<Label>small</Label></Parameter>",
                                    200, 100));
    const auto ui = buildInterface (R"(<Product Width="400" Height="300"><MainWindow>
        <Panel Name="FIRST"/>
        <Panel Name="SECOND">
          <Parameter ID="inc" Type="Include" PosX="20" PosY="20" Width="200" Height="100"><Include File="small.xml"/></Parameter>
        </Panel></MainWindow></Product>)");

    ASSERT_EQ (ui->includedInterfaces.size(), 1);
    auto& nested = *ui->includedInterfaces[0];
    EXPECT_EQ (nested.getComponentID(), "Small");
    // The nested interface takes the bounds of its Parameter element in the outer panel.
    EXPECT_EQ (nested.getBounds(), juce::Rectangle<int> (20, 20, 200, 100));
    EXPECT_FALSE (nested.isShowing()) << "its page is not the current one";
    EXPECT_EQ (nested.tabs->getBounds(), nested.getLocalBounds());
    // With a single page, the nested panel fills its 200 × 100 interface less one pixel on the
    // left, the right and the bottom.
    EXPECT_EQ (nested.panels[0]->getBounds(), juce::Rectangle<int> (1, 0, 198, 99));
}

TEST (PluginUIDocuments, DamagedDocumentsBuildWhatTheyCan)
{
    struct Case
    {
        const char* name;
        juce::String text;
        juce::Rectangle<int> bounds;
        int tabs;
    };

    // Unreadable input builds no panels and no tabs. Bounds stay empty, except for a Product root
    // with sizes but no MainWindow, which still takes its size. The root's name must match in
    // case.
    const Case unreadable[] = {
        { "empty", "", {}, 0 },
        { "not XML", "not a layout at all", {}, 0 },
        { "cut short", "<Product Width=\"300\" Height=\"200\"><MainWindow><Panel Name=\"A\">", {}, 0 },
        { "another root", "<Layout Width=\"300\" Height=\"200\"><MainWindow><Panel Name=\"A\"/></MainWindow></Layout>", {}, 0 },
        { "root in other case", "<product Width=\"300\" Height=\"200\"><MainWindow><Panel Name=\"A\"/></MainWindow></product>", {}, 0 },
        { "no main window", "<Product Width=\"300\" Height=\"200\"><Panel Name=\"A\"/></Product>", { 0, 0, 300, 200 }, 0 },
        { "bytes", LayoutResources::textOfBytes ("\x89PNG\r\n\x1a\n\x00\x01\xff", 11), {}, 0 },
    };

    for (const auto& c : unreadable)
    {
        SCOPED_TRACE (c.name);
        const auto ui = buildInterface (c.text);
        EXPECT_EQ (ui->getBounds(), c.bounds);
        EXPECT_EQ (ui->tabs->getNumTabs(), c.tabs);
        EXPECT_EQ (ui->panels.size(), 0);
    }

    // Missing pictures, styles and documents, unknown types and odd values: the rest is built,
    // and a control that is not built still counts as the "last" one.
    const auto ui = buildInterface (R"(<Product Code="BAD" Width="400" Height="300"><MainWindow>
        <Panel Name="A" Background="nowhere.png" Color="not a colour">
          <Parameter ID="knb_Missing" Type="ImgKnob" PosX="100" PosY="50" Width="40" Height="40"><ImgKnob KnobImage="nowhere.png"/></Parameter>
          <Parameter ID="lbl_After" Type="Label" PosX="last+10" PosY="last" Width="last+5" Height="last+0"><Label>after</Label></Parameter>
          <Parameter ID="x_Unknown" Type="Hologram" PosX="7" PosY="8" Width="9" Height="10"><Hologram/></Parameter>
          <Parameter ID="lbl_AfterUnknown" Type="Label" PosX="last" PosY="last" Width="last+0" Height="last+0"><Label>after</Label></Parameter>
          <Parameter ID="sld_NoStyle" Type="CustomSlider" PosX="10" PosY="10"/>
          <Parameter ID="btn_WrongCase" Type="textbutton"><textbutton/></Parameter>
          <Parameter ID="btn_NoPicture" Type="SingleImgButton"><SingleImgButton ButtonImage=""/></Parameter>
          <Parameter ID="sel_NoPicture" Type="ImgSlideSelector" PosX="10" PosY="100" Width="100" Height="50"><ImgSlideSelector SlideImage="nowhere.png" Frames="-3"/></Parameter>
          <Parameter ID="inc_Missing" Type="Include"><Include File="nowhere.xml"/></Parameter>
          <Parameter ID="inc_Empty" Type="Include"><Include File=""/></Parameter>
          <Parameter ID="knb_NoFrames" Type="ImgKnob" PosX="200" PosY="100" Min="1" Max="1"><ImgKnob KnobImage="knob_strip.png" Frames="0"/></Parameter>
          <Parameter ID="sld_EmptyRange" Type="Slider" Label="flat" PosX="200" PosY="150" Width="150" Min="5" Max="5" Default="9"><Slider/></Parameter>
          <Parameter ID="vu_NoSegments" Type="vuMeter" PosX="360" PosY="10" Width="20" Height="100"><vuMeter/></Parameter>
          <Parameter ID="ani_NoFrames" Type="ImgAnimation" PosX="300" PosY="200"><ImgAnimation AnimationImage="ring_strip.png"/></Parameter>
          <Parameter ID="txt_Nothing" Type="TextEditor" Width="-20" Height="-5"><TextEditor/></Parameter>
        </Panel>
        <Panel Name="B" SpecialFunction="AudioMidiSettings"/>
        <Comment/>
        </MainWindow></Product>)");

    EXPECT_EQ (ui->getBounds(), juce::Rectangle<int> (0, 0, 400, 300));
    ASSERT_EQ (ui->tabs->getNumTabs(), 1) << "the settings page belongs to the standalone program";
    EXPECT_TRUE (ui->backgroundImages.isEmpty());
    EXPECT_EQ (ui->tabs->getTabBackgroundColour (0), juce::Colour::fromString ("ac")) << "the hex digits of \"not a colour\"";

    auto* panel = ui->panels[0];
    const auto built = [&] (const char* id) { return ui->findComponent (id, panel, 0); };

    // A missing picture, an unknown or wrongly cased type, a slider without its style element, and
    // includes of a missing or empty file each leave no control.
    for (auto* id : { "knb_Missing", "x_Unknown", "sld_NoStyle", "btn_WrongCase", "btn_NoPicture", "inc_Missing", "inc_Empty" })
        EXPECT_EQ (built (id), nullptr) << id;

    // Controls with odd values are still built from what they have: no frames, an empty range, no
    // segments, negative sizes.
    for (auto* id : { "lbl_After", "lbl_AfterUnknown", "sel_NoPicture", "knb_NoFrames", "sld_EmptyRange", "vu_NoSegments", "ani_NoFrames",
                      "txt_Nothing" })
        EXPECT_NE (built (id), nullptr) << id;

    // "last" refers to the previous element's rectangle even when that element was not built.
    // knb_Missing's (100, 50, 40, 40) gives x 100 + 10 = 110, y 50, width 40 + 5 = 45 and height
    // 40.
    EXPECT_EQ (built ("lbl_After")->getBounds(), juce::Rectangle<int> (110, 50, 45, 40));
    // Here the previous element is the unknown Hologram at (7, 8, 9, 10), which is copied as it
    // is.
    EXPECT_EQ (built ("lbl_AfterUnknown")->getBounds(), juce::Rectangle<int> (7, 8, 9, 10));
    // The negative width and height end as an empty size.
    EXPECT_EQ (built ("txt_Nothing")->getBounds(), juce::Rectangle<int> (5, 5, 0, 0));

    // It paints and takes values.
    for (auto* id : { "sld_EmptyRange", "knb_NoFrames", "sel_NoPicture", "vu_NoSegments", "ani_NoFrames" })
        ui->setValueForID (id, 0.5);

    EXPECT_TRUE (snapshot (*ui).isValid());
}

// setValueForID moves every control with the ID, in nested interfaces too, and no control event
// results.
TEST (PluginUIValues, SetValueForIDMovesControlsWithoutEvents)
{
    // The nested document's slider shares the ID "shared" with two controls on the outer page.
    addDocument ("values_nested.xml", page ("INNER", "Inner", R"(
        <Parameter ID="shared" Type="CustomSlider" PosX="0" PosY="0" Width="100" Height="20"><CustomSlider/></Parameter>)"));

    const auto ui = buildInterface (page ("VAL", "Values", R"(
        <Parameter ID="shared" Type="CustomSlider" PosX="5" PosY="5" Width="100" Height="20" Default="0.1"><CustomSlider/></Parameter>
        <Parameter ID="shared" Type="SquareButton" PosX="5" PosY="30" Width="60" Height="20"><SquareButton/></Parameter>
        <Parameter ID="btn_On" Type="RockerSwitch" PosX="5" PosY="55" Width="80" Height="20" Default="1"><RockerSwitch/></Parameter>
        <Parameter ID="cmb" Type="ComboBox" PosX="5" PosY="80" Width="80" Height="20" Default="1">
          <ComboBox><Item ID="1" Text="one"/><Item ID="2" Text="two"/><Item ID="3" Text="three"/></ComboBox></Parameter>
        <Parameter ID="ccb" Type="CustomComboBox" PosX="5" PosY="105" Width="80" Height="20" Default="1">
          <CustomComboBox><Item ID="1" Text="one"/><Item ID="2" Text="two"/><Item ID="3" Text="three"/></CustomComboBox></Parameter>
        <Parameter ID="led" Type="LED" PosX="5" PosY="130" Width="20" Height="20"><LED Color="0xFFFF0000"/></Parameter>
        <Parameter ID="vu_dB" Type="vuMeter" PosX="30" PosY="130" Width="10" Height="60"><vuMeter dbMin="-60" dbMax="0" Green="8"/></Parameter>
        <Parameter ID="vu_Flat" Type="vuMeter" PosX="45" PosY="130" Width="10" Height="60"><vuMeter Green="8"/></Parameter>
        <Parameter ID="vu_Linear" Type="vuMeter" PosX="60" PosY="130" Width="10" Height="60"><vuMeter LinearScale="true" Green="8"/></Parameter>
        <Parameter ID="vu_Zones" Type="vuMeter3" PosX="75" PosY="130" Width="10" Height="60"><vuMeter3/></Parameter>
        <Parameter ID="sel" Type="ImgSlideSelector" PosX="100" PosY="130" Width="60" Height="40"><ImgSlideSelector SlideImage="slides.png" Frames="5"/></Parameter>
        <Parameter ID="rol" Type="RollerBox" PosX="170" PosY="130" Width="80" Height="20" Default="1">
          <RollerBox><Item ID="1" Text="one"/><Item ID="2" Text="two"/></RollerBox></Parameter>
        <Parameter ID="ani" Type="ImgAnimation" PosX="260" PosY="130"><ImgAnimation AnimationImage="ring_strip.png" Frames="16"/></Parameter>
        <Parameter ID="inc" Type="Include" PosX="5" PosY="200" Width="200" Height="60"><Include File="values_nested.xml"/></Parameter>
        )"));

    EventLog log (*ui);
    auto* panel = ui->panels[0];
    const auto find = [&] (const char* id) { return ui->findComponent (id, panel, 0); };

    auto& slider = dynamic_cast<OrbCustomSlider&> (*find ("shared"));
    // The square button also carries "shared"; it is reached through customButtons, since
    // findComponent with index 0 returns the slider.
    auto* square = ui->customButtons[0];
    auto& rocker = dynamic_cast<OrbRockerSwitch&> (*find ("btn_On"));
    auto& combo = dynamic_cast<juce::ComboBox&> (*find ("cmb"));
    auto& customCombo = dynamic_cast<OrbCustomComboBox&> (*find ("ccb"));
    auto& led = dynamic_cast<OrbRealisticLED&> (*find ("led"));
    auto& selector = dynamic_cast<OrbImageSlideSelector&> (*find ("sel"));
    auto& roller = dynamic_cast<OrbRollerBox&> (*find ("rol"));
    auto& animation = dynamic_cast<ImgAnimation&> (*find ("ani"));
    auto& nestedSlider = dynamic_cast<juce::Slider&> (*ui->includedInterfaces[0]->findComponent ("shared", ui->includedInterfaces[0]->panels[0], 0));
    const auto meterLevel = [&] (const char* id) { return dynamic_cast<OrbVuMeter2&> (*find (id)).getLevel(); };

    // One call sets the outer slider, turns the square button on and moves the nested slider.
    ui->setValueForID ("shared", 0.7);
    EXPECT_EQ (slider.getValue(), 0.7);
    EXPECT_TRUE (square->getToggleState());
    EXPECT_EQ (nestedSlider.getValue(), 0.7) << "nested interfaces too";
    ui->setValueForID ("shared", 0.0);
    EXPECT_FALSE (square->getToggleState()) << "exactly 0 is off";
    // In these cases a button goes on for any value above 0, such as 0.001, and off for 0 or
    // below, such as -1.
    ui->setValueForID ("btn_On", 0.001);
    EXPECT_TRUE (rocker.getToggleState());
    ui->setValueForID ("btn_On", -1.0);
    EXPECT_FALSE (rocker.getToggleState());

    // Choice controls take the value as an item ID and drop the fraction: 2.9 picks 2, 3.7 picks
    // 3, and -0.5 becomes 0, which selects nothing.
    ui->setValueForID ("cmb", 2.9);
    EXPECT_EQ (combo.getSelectedId(), 2);
    ui->setValueForID ("cmb", -0.5);
    EXPECT_EQ (combo.getSelectedId(), 0) << "item 0 deselects";
    ui->setValueForID ("ccb", 3.7);
    EXPECT_EQ (customCombo.selectedId, 3);
    ui->setValueForID ("rol", 2.2);
    EXPECT_EQ (roller.getSelectedId(), 2);

    // A value of 0.2 shows as brightness 0.4, and 1.5 is held at the top, 1.0.
    ui->setValueForID ("led", 0.2);
    EXPECT_EQ (led.getBrightness(), 0.4f);
    ui->setValueForID ("led", 1.5);
    EXPECT_EQ (led.getBrightness(), 1.0f);

    // With dbMin -60 and dbMax 0 the value is taken as a gain: 0.1 is -20 dB, which sits (-20 +
    // 60) / 60 = 40/60 up the meter; 0 falls to the bottom.
    ui->setValueForID ("vu_dB", 0.1);
    EXPECT_NEAR (meterLevel ("vu_dB"), 40.0f / 60.0f, 1.0e-5f);
    ui->setValueForID ("vu_dB", 0.0);
    EXPECT_EQ (meterLevel ("vu_dB"), 0.0f);
    ui->setValueForID ("vu_Flat", 0.5);
    EXPECT_EQ (meterLevel ("vu_Flat"), 0.0f) << "a dB meter without a range stays at the bottom";
    // A linear meter shows the value unchanged.
    ui->setValueForID ("vu_Linear", 0.25);
    EXPECT_EQ (meterLevel ("vu_Linear"), 0.25f);
    ui->setValueForID ("vu_Zones", 1.0);
    EXPECT_NEAR (dynamic_cast<OrbVuMeter3&> (*find ("vu_Zones")).getLevel(), 64.0f / 70.0f, 1.0e-5f);

    // With 16 frames, the value 1.0 shows the last one, frame 15.
    ui->setValueForID ("ani", 1.0);
    EXPECT_EQ (animation.getCurrentFrame(), 15);

    // With five pictures, 0.6 × 4 = 2.4 gives index 2, which the selector reaches by an animated
    // snap run on a timer.
    ui->setValueForID ("sel", 0.6);
    EXPECT_EQ (selector.getCurrentIndex(), 2) << "2.4 truncated";
    // Waits for the snap to finish before setting the same value again.
    EXPECT_TRUE (WidgetTest::pumpMessagesUntil ([&] { return ! selector.isTimerRunning() && ! selector.isSnapping(); }));
    ui->setValueForID ("sel", 0.6);
    EXPECT_FALSE (selector.isTimerRunning()) << "the same picture: nothing to do";

    // An unknown ID changes nothing. Posted messages are then delivered, so any event it had
    // caused would now be in the log.
    ui->setValueForID ("no such control", 1.0);
    WidgetTest::deliverPostedMessages();
    EXPECT_TRUE (log.events.empty()) << log.events.front();
}

// Pages are found by tab name, controls by ID within a page, and labels by generated names. A tab
// change is reported only when the current tab actually changes.
TEST (PluginUILookups, PanelsControlsLabelsAndTabs)
{
    const auto ui = buildInterface (R"(<Product Width="400" Height="300"><MainWindow>
        <Panel ID="panel_a" Name="FIRST"/>
        <Panel ID="panel_b" Name="SETTINGS">
          <Parameter ID="sld" Type="CustomSlider" Label="Level:" PosX="50" PosY="50" Width="100" Height="20"><CustomSlider/></Parameter>
          <Parameter ID="btn" Type="TextButton" Label="Go" PosX="50" PosY="80"><TextButton/></Parameter>
          <Parameter ID="" Type="Label" PosX="50" PosY="120"><Label>one</Label></Parameter>
          <Parameter Type="Label" PosX="50" PosY="150"><Label>two</Label></Parameter>
        </Panel></MainWindow></Product>)");

    ASSERT_EQ (ui->tabs->getNumTabs(), 2);
    EXPECT_EQ (ui->tabs->getTabBarDepth(), 30) << "two pages show the tab bar";
    EXPECT_EQ (ui->tabs->getTabNames(), juce::StringArray ({ "FIRST", "SETTINGS" }));
    // A page without a Color attribute gets the tab colour 0xff202020.
    EXPECT_EQ (ui->tabs->getTabBackgroundColour (0), juce::Colour (0xff202020));

    auto* settings = ui->findPanel ("SETTINGS");
    ASSERT_NE (settings, nullptr);
    // The panel component is named after its ID, while findPanel matches the tab name.
    EXPECT_EQ (settings->getName(), "panel_b");
    EXPECT_EQ (settings->getDescription(), "Panel: SETTINGS");
    EXPECT_EQ (ui->findPanel ("settings"), nullptr) << "tab names are exact";
    EXPECT_EQ (ui->findComponent ("sld", settings, 0), ui->sliders[0]);
    EXPECT_EQ (ui->findComponent ("sld", ui->findPanel ("FIRST"), 0), nullptr);
    // A control's Label attribute becomes a side label named label_for_ plus the ID.
    EXPECT_EQ (ui->findLabel ("label_for_sld")->getText(), "Level:");
    EXPECT_EQ (ui->findLabel ("_unnamed_label_1")->getText(), "one") << "after the slider's side label";
    // Labels with an empty or missing ID are numbered in order.
    EXPECT_EQ (ui->findLabel ("_unnamed_label_2")->getText(), "two");

    // Unknown IDs in the list are skipped; hiding a control hides its side label with it.
    ui->setComponentsVisible ({ "sld", "btn", "nothing" }, settings, false);
    EXPECT_FALSE (ui->sliders[0]->isVisible());
    EXPECT_FALSE (ui->findLabel ("label_for_sld")->isVisible()) << "the side label follows";
    EXPECT_FALSE (ui->textButtons[0]->isVisible());
    ui->setComponentsVisible ({ "sld" }, settings, true);
    EXPECT_TRUE (ui->sliders[0]->isVisible());
    EXPECT_TRUE (ui->findLabel ("label_for_sld")->isVisible());

    std::vector<int> changes;
    ui->onTabChanged = [&] (int index) { changes.push_back (index); };
    ui->selectTab ("SETTINGS");
    // Selecting SETTINGS again, or selecting an unknown name, reports nothing.
    ui->selectTab ("SETTINGS");
    ui->selectTab ("Nowhere");
    ui->selectTab ("FIRST");
    EXPECT_EQ (changes, std::vector<int> ({ 1, 0 })) << "the current tab again sends nothing";

    // Only the current page is a child of the tab component.
    EXPECT_EQ (ui->findComponent ("sld", nullptr, 0), nullptr);
    ui->selectTab ("SETTINGS");
    EXPECT_EQ (ui->findComponent ("sld", nullptr, 0), ui->sliders[0]) << "below the interface's own children";

    // A tab height of 0 puts the page at the top of the tab component.
    ui->setTabHeight (0);
    EXPECT_EQ (settings->getY(), 0);
}

// Notes on the interface's keyboard state reach onMidiMessage as raw MIDI messages with time stamp
// 0.
TEST (PluginUIKeyboard, NotesBecomeMidiMessages)
{
    PluginUI ui;
    std::vector<juce::MidiMessage> messages;
    ui.onMidiMessage = [&] (const juce::MidiMessage& m) { messages.push_back (m); };
    // The interface listens to its own state, so the noteOn and noteOff below reach its handlers
    // just like the direct calls after them.
    ui.keyboardState.addListener (&ui);

    ui.keyboardState.noteOn (1, 60, 0.5f);
    ui.keyboardState.noteOff (1, 60, 0.0f);
    // Channel 0 comes out as channel 1 (status 0x90) and channel 17 as channel 16 (0x9f); velocity
    // 1.0 is 127.
    ui.handleNoteOn (&ui.keyboardState, 0, 61, 1.0f);
    // A note-on with velocity 0 stays a note-on (status 0x9f, velocity byte 0) and is not turned
    // into a note-off.
    ui.handleNoteOn (&ui.keyboardState, 17, 62, 0.0f);
    ui.handleNoteOn (&ui.keyboardState, 16, 200, 0.25f);

    const std::vector<std::vector<juce::uint8>> expected {
        { 0x90, 0x3c, 0x40 }, // 63.5 rounds to even
        { 0x80, 0x3c, 0x00 },
        { 0x90, 0x3d, 0x7f },
        { 0x9f, 0x3e, 0x00 },
        { 0x9f, 0x48, 0x20 } // 200 & 0x7f, 31.75 rounds to 32
    };

    ASSERT_EQ (messages.size(), expected.size());

    for (size_t i = 0; i < expected.size(); ++i)
    {
        const auto* data = messages[i].getRawData();
        EXPECT_EQ (std::vector<juce::uint8> (data, data + messages[i].getRawDataSize()), expected[i]) << "message " << i;
        EXPECT_EQ (messages[i].getTimeStamp(), 0.0);
    }
}

namespace
{
// A main page and two settings pages. The first settings page has a colour, a content colour, a
// close button and a label of its own; the second has only a close button and a label.
const char* const settingsLayout = R"(<Product Code="SET" Width="600" Height="400"><MainWindow>
    <Panel Name="MAIN"/>
    <Panel ID="panel_device_settings" Name="DEVICE SETTINGS" Color="0xFF000000" SpecialFunction="AudioMidiSettings" WithCloseButton="True" ContentColor="0xFF323230">
      <Parameter ID="lbl_OnTheSettingsPage" Type="Label" PosX="300" PosY="10"><Label>note</Label></Parameter>
    </Panel>
    <Panel Name="AGAIN" SpecialFunction="AudioMidiSettings" WithCloseButton="True">
      <Parameter ID="lbl_Again" Type="Label"><Label>again</Label></Parameter>
    </Panel></MainWindow></Product>)";

// Checks the close button a settings page gets: a transparent text button labelled CLOSE at (10,
// 10, 80, 30), listed with the text buttons. When clicked it sends a SET event with value 0.
void expectCloseButton (PluginUI& ui, juce::Component& panel)
{
    auto* close = dynamic_cast<juce::TextButton*> (ui.findComponent ("btn_CloseAudioMidiSettingsPanel", &panel, 0));
    ASSERT_NE (close, nullptr);
    EXPECT_TRUE (ui.textButtons.contains (close));
    EXPECT_EQ (close->getButtonText(), "CLOSE");
    EXPECT_EQ (close->getBounds(), juce::Rectangle<int> (10, 10, 80, 30));
    EXPECT_EQ (close->findColour (juce::TextButton::buttonColourId), juce::Colour (0x00000000));
    EXPECT_EQ (panel.getIndexOfChildComponent (close), panel.getNumChildComponents() - 2) << "in front of the viewport, behind later controls";

    EventLog log (ui);
    close->triggerClick();
    WidgetTest::pumpMessagesUntil ([&] { return ! log.events.empty(); });
    EXPECT_EQ (log.events, std::vector<ControlEvent> ({ { "SET", "btn_CloseAudioMidiSettingsPanel", 0.0 } }));
}
} // namespace

TEST (PluginUISettingsPage, TheStandaloneProgramShowsItsDeviceSettings)
{
    // Marks the program as standalone for this scope; the window below makes the standalone plugin
    // holder exist.
    const ScopedProgramType standalone (true);
    const StandaloneProgramWindow window;
    ASSERT_NE (OrbStandalone::StandalonePluginHolder::getInstance(), nullptr);

    const auto ui = buildInterface (settingsLayout, true);
    // In the standalone program all three pages get tabs.
    ASSERT_EQ (ui->tabs->getNumTabs(), 3);
    auto* panel = ui->findPanel ("DEVICE SETTINGS");
    ASSERT_NE (panel, nullptr);

    auto* viewport = dynamic_cast<juce::Viewport*> (panel->getChildComponent (0));
    ASSERT_NE (viewport, nullptr);
    // The viewport fills the 600 × 400 page less 10 on every side.
    EXPECT_EQ (viewport->getBounds(), juce::Rectangle<int> (10, 10, 580, 380));
    EXPECT_FALSE (viewport->isVerticalScrollBarShown());
    EXPECT_EQ (viewport->getScrollOnDragMode(), juce::Viewport::ScrollOnDragMode::all);

    auto* content = dynamic_cast<OrbStandalone::StandalonePluginHolder::SettingsComponent*> (viewport->getViewedComponent());
    ASSERT_NE (content, nullptr);
    // The settings content is 690 tall inside a viewport 380 high. It scrolls by dragging
    // anywhere, with no vertical scroll bar.
    EXPECT_EQ (content->getBounds(), juce::Rectangle<int> (0, 0, 580, 690));
    const auto& look = content->getLookAndFeel();
    // The content's background takes the page's Color, black here, while its combo boxes, lists,
    // menus and buttons take ContentColor.
    EXPECT_EQ (look.findColour (juce::ResizableWindow::backgroundColourId), juce::Colour (0xff000000));

    for (const int colourId : { (int) juce::ComboBox::backgroundColourId, (int) juce::ListBox::backgroundColourId,
                                (int) juce::PopupMenu::backgroundColourId, (int) juce::TextButton::buttonColourId })
        EXPECT_EQ (look.findColour (colourId), juce::Colour (0xff323230)) << colourId;

    expectCloseButton (*ui, *panel);
    EXPECT_NE (ui->findComponent ("lbl_OnTheSettingsPage", panel, 0), nullptr);

    // A second settings page keeps its tab and nothing else.
    auto* again = ui->findPanel ("AGAIN");
    ASSERT_NE (again, nullptr);
    // The second settings page is left empty: no viewport, no close button and no label.
    EXPECT_EQ (again->getNumChildComponents(), 0);
}

// Without the program's window, the settings pages keep their close buttons and their own controls
// but get no settings component.
TEST (PluginUISettingsPage, WithoutTheProgramsWindowThePageHasNoDeviceSettings)
{
    const auto ui = buildInterface (settingsLayout, true);
    ASSERT_EQ (ui->tabs->getNumTabs(), 3);
    auto* panel = ui->findPanel ("DEVICE SETTINGS");

    for (auto* child : panel->getChildren())
        EXPECT_EQ (dynamic_cast<juce::Viewport*> (child), nullptr);

    expectCloseButton (*ui, *panel);
    EXPECT_NE (ui->findComponent ("lbl_Again", ui->findPanel ("AGAIN"), 0), nullptr) << "no settings component was made";

    // With the second argument false, only MAIN gets a tab, and the single page shows no tab bar.
    const auto pluginUi = buildInterface (settingsLayout, false);
    EXPECT_EQ (pluginUi->tabs->getNumTabs(), 1);
    EXPECT_EQ (pluginUi->tabs->getTabBarDepth(), 0);
}

// xyChange returns a callback that reports X, then Y, as two control events carrying the
// interface's code; slideSelectorValue maps a selector's picture index onto its range.
TEST (ControlEventBinding, XyPadsReportXThenYAndSelectorsTheirValue)
{
    PluginUI ui;
    ui.layoutCode = "XY";
    const auto report = ControlEventBinding::xyChange (ui, "sld_X", "sld_Y");
    // No EventLog is attached yet, so this report goes nowhere and is not seen later.
    report (0.25f, 0.75f); // no callback yet: dropped

    EventLog log (ui);
    report (0.25f, 0.75f);
    EXPECT_EQ (log.events, std::vector<ControlEvent> ({ { "XY", "sld_X", 0.25 }, { "XY", "sld_Y", 0.75 } }));

    struct Case
    {
        int frames, index;
        double min, max, expected;
    };

    // The value is min + (max - min) × index / (frames - 1): index 1 of 3 in 10 to 20 gives 10 +
    // 10 × 1/2 = 15. With one picture the value is the minimum.
    const Case cases[] = { { 5, 0, 0.0, 1.0, 0.0 }, { 5, 1, 0.0, 1.0, 0.25 }, { 5, 4, 0.0, 1.0, 1.0 },
                           { 3, 1, 10.0, 20.0, 15.0 }, { 1, 0, 2.0, 3.0, 2.0 } }; // one picture: the bottom end

    for (const auto& c : cases)
    {
        // A strip of c.frames pictures, each 10 × 10, side by side.
        OrbImageSlideSelector selector (juce::Image (juce::Image::RGB, 10 * c.frames, 10, true), c.frames);
        selector.setSize (10, 10);
        selector.setRange (c.min, c.max);
        // Sets the value that lands on the wanted index, using the same formula.
        selector.setValue (c.min + (c.max - c.min) * (c.frames > 1 ? (double) c.index / (c.frames - 1) : 0.0));
        ASSERT_EQ (selector.getCurrentIndex(), c.index);
        EXPECT_EQ (ControlEventBinding::slideSelectorValue (selector), c.expected) << c.frames << " pictures, index " << c.index;
    }
}
