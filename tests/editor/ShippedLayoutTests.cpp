/*
 * Checks that the embedded layout document builds into the expected interface. It covers the
 * document's raw text, the tabs of the plug-in and standalone builds, and that each
 * parameter-table row has exactly one control. It also checks that parameter values move controls
 * silently, that labels, frames, lists and the help view carry their document settings, and that
 * list picks work under real clicks. The ShippedLayout fixture builds a fresh interface before
 * each test, and find() looks an id up inside one tab's panel. The picture tests snapshot tabs and
 * captions, measure slant row by row and write review pictures.
 */
#include "LayoutTestSupport.h"
#include "ReviewPictures.h"
#include "WidgetTestSupport.h"

#include "EmbeddedResources.h"
#include "OrbCustomKnob.h"
#include "OrbRockerSwitch.h"
#include "ParameterTable.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <utility>
#include <vector>

using namespace LayoutTest;

namespace
{
class ShippedLayout : public ::testing::Test
{
protected:
    // gtest runs SetUp before every TEST_F, so each test starts from a newly built interface and
    // changes made by one test never reach another.
    void SetUp() override { ui = buildInterface (shippedLayoutText()); }

    // Callers compare the result with nullptr to tell that a control is absent from that tab, as
    // the SETTINGS check for btn_OpenDeviceSettings does in the plug-in build.
    juce::Component* find (const char* id, const char* tab) const { return ui->findComponent (id, ui->findPanel (tab), 0); }

    // Owned by the fixture and destroyed after each test, together with every component the layout
    // built.
    std::unique_ptr<PluginUI> ui;
};

} // namespace

TEST (ShippedLayoutDocument, IsUtf8TextWithItsDeclarationTabsAndLineBreaks)
{
    int size = 0;
    // getResourceByName fills size with the byte count; the String below is built with that count,
    // so the data needs no terminating zero.
    const auto* data = getResourceByName ("MainUI_xml", size);
    ASSERT_NE (data, nullptr);
    const juce::String text (juce::CharPointer_UTF8 (data), (size_t) size);

    // Checks the exact declaration and a CRLF break, so a resource re-saved with other line
    // endings fails here.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Product "));
    EXPECT_TRUE (text.contains ("\r\n\t\t\t<Parameter ID=\"sld_Volume\""));
    // Validates the raw bytes as UTF-8 on their own, apart from what the String conversion made of
    // them.
    EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (data, size));

    const auto root = juce::parseXML (text);
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getTagName(), "Product");
    EXPECT_EQ (root->getStringAttribute ("Name"), "Orb Plugin");
    // The Code attribute must be present yet empty; the next line requires two attributes to be
    // absent altogether.
    EXPECT_TRUE (root->hasAttribute ("Code") && root->getStringAttribute ("Code").isEmpty());
    EXPECT_FALSE (root->hasAttribute ("TabHeight") || root->hasAttribute ("Indent"));

    std::vector<int> parametersPerPanel;

    // One entry per child of MainWindow, in document order, holding that panel's number of child
    // elements.
    for (auto* panel : root->getChildByName ("MainWindow")->getChildIterator())
        parametersPerPanel.push_back (panel->getNumChildElements());

    // Four panels are expected, the last with no children at all.
    EXPECT_EQ (parametersPerPanel, std::vector<int> ({ 5, 30, 6, 0 }));
}

TEST_F (ShippedLayout, ThePluginHasThreeTabsAndTheStandaloneProgramFour)
{
    // Without further sizing, the built interface takes the 1024 by 512 area it is checked against
    // here.
    EXPECT_EQ (ui->getBounds(), juce::Rectangle<int> (0, 0, 1024, 512));
    EXPECT_EQ (ui->layoutName, "Orb Plugin");
    EXPECT_TRUE (ui->layoutCode.isEmpty());
    EXPECT_EQ (ui->tabs->getTabNames(), juce::StringArray ({ "MAIN", "SETTINGS", "HELP" }));
    // This is the depth before any setTabHeight call; the tests that paint set it to 0 first.
    EXPECT_EQ (ui->tabs->getTabBarDepth(), 30);
    EXPECT_NE (find ("btn_WindowsShowParameters", "SETTINGS"), nullptr);
    EXPECT_EQ (find ("btn_OpenDeviceSettings", "SETTINGS"), nullptr);

    // Passing true builds the standalone variant, which adds the DEVICE SETTINGS tab and the
    // button that opens it.
    const auto standalone = buildInterface (shippedLayoutText(), true);
    EXPECT_EQ (standalone->tabs->getTabNames(), juce::StringArray ({ "MAIN", "SETTINGS", "HELP", "DEVICE SETTINGS" }));
    EXPECT_NE (standalone->findComponent ("btn_WindowsShowParameters", standalone->findPanel ("SETTINGS"), 0), nullptr);
    EXPECT_NE (standalone->findComponent ("btn_OpenDeviceSettings", standalone->findPanel ("SETTINGS"), 0), nullptr);
    EXPECT_NE (standalone->findComponent ("btn_CloseAudioMidiSettingsPanel", standalone->findPanel ("DEVICE SETTINGS"), 0), nullptr);
}

TEST_F (ShippedLayout, EachParameterNamesExactlyOneControl)
{
    // Tallies where the single control of each row lies, so a control moved between tabs fails
    // even when every row still has exactly one.
    int onMain = 0, onSettings = 0;

    for (const auto& row : parameterTable)
    {
        // Labels any failure inside the loop with the row's id.
        SCOPED_TRACE (row.id);
        const auto main = componentsWithId (*ui->findPanel ("MAIN"), row.id);
        const auto settings = componentsWithId (*ui->findPanel ("SETTINGS"), row.id);
        const auto help = componentsWithId (*ui->findPanel ("HELP"), row.id);
        // A sum of 0 means the row has no control; 2 or more means its id is repeated across or
        // within tabs.
        EXPECT_EQ (main.size() + settings.size() + help.size(), 1u);
        onMain += (int) main.size();
        onSettings += (int) settings.size();
    }

    EXPECT_EQ (onMain, 3);
    EXPECT_EQ (onSettings, 14);
}

TEST_F (ShippedLayout, ParameterValuesMoveControlsWithoutEvents)
{
    // The log is attached before any value is set, so an event raised by setValueForID would be
    // caught by the check at the end.
    EventLog log (*ui);

    for (const auto& row : parameterTable)
    {
        SCOPED_TRACE (row.id);
        juce::Component* control = nullptr;

        // Only MAIN and SETTINGS are searched; if both held the id, the SETTINGS one would win,
        // which the previous test rules out.
        for (auto* tab : { "MAIN", "SETTINGS" })
            if (auto* found = find (row.id.toRawUTF8(), tab))
                control = found;

        ASSERT_NE (control, nullptr);

        // Slider values are compared exactly, so the control must take 0.3 unchanged, with no
        // snapping or range mapping.
        if (auto* slider = dynamic_cast<juce::Slider*> (control))
        {
            ui->setValueForID (row.id, 0.3);
            EXPECT_EQ (slider->getValue(), 0.3);
        }
        else if (auto* button = dynamic_cast<juce::Button*> (control))
        {
            // Setting 0 and then 1 checks both directions of the toggle, whatever the button's
            // starting state.
            ui->setValueForID (row.id, 0.0);
            EXPECT_FALSE (button->getToggleState());
            ui->setValueForID (row.id, 1.0);
            EXPECT_TRUE (button->getToggleState());
        }
        else
        {
            ADD_FAILURE() << "a parameter control that takes no value";
        }
    }

    // A list takes the value 15.0 and shows the text checked on the next line, "A = 444 Hz".
    ui->setValueForID ("cmb_GlobalTuning", 15.0);
    EXPECT_EQ (dynamic_cast<OrbCustomComboBox&> (*find ("cmb_GlobalTuning", "SETTINGS")).getText(), "A = 444 Hz");

    // Anything posted asynchronously by the setters is delivered before the log is checked.
    WidgetTest::deliverPostedMessages();
    EXPECT_TRUE (log.events.empty()) << log.events.front();
}

TEST_F (ShippedLayout, ControlsAreBuiltAsTheDocumentDescribes)
{
    // Pages: the main picture, none for the settings page (its picture is not embedded).
    ASSERT_EQ (ui->backgroundImages.size(), 1);
    // The picture is a child of the MAIN panel and covers its whole 1024 by 512 area.
    EXPECT_EQ (ui->backgroundImages[0]->getParentComponent(), ui->findPanel ("MAIN"));
    EXPECT_EQ (ui->backgroundImages[0]->getBounds(), juce::Rectangle<int> (0, 0, 1024, 512));
    // Child index 0 means it is painted first, behind every other control on the page.
    EXPECT_EQ (ui->findPanel ("MAIN")->getIndexOfChildComponent (ui->backgroundImages[0]), 0);
    EXPECT_EQ (ui->tabs->getTabBackgroundColour (1), juce::Colour (0xff202020));

    // Labels.
    EXPECT_EQ (ui->findLabel ("lbl_VersionInfo")->getText(), "User's manual");
    EXPECT_EQ (ui->findLabel ("_unnamed_label_2")->getText(), "GLOBAL AND SOUND SETTINGS");
    EXPECT_TRUE (ui->findLabel ("lblOrbCatalogL1")->getFont().isItalic());
    // Labels tied to a control are found by "label_for_" plus the control's id.
    EXPECT_EQ (ui->findLabel ("label_for_sld_Harmonic2")->getText(), "Harmonic #2:");

    // Each of these controls must have a tied label, and none of them is attached on the left.
    const std::pair<const char*, bool> sideLabels[] = { { "btn_DecayMode", false }, { "sld_MalletHardness", false },
                                                        { "cmb_GlobalTuning", false }, { "cmb_MidiChannel", false },
                                                        { "btn_TremoloSwitch", false }, { "sld_TremoloSpeed", false },
                                                        { "sld_MuteBelowVelocity", false }, { "sld_AmbienceSize", false } };

    for (const auto& [id, onLeft] : sideLabels)
    {
        auto* label = ui->findLabel (juce::String ("label_for_") + id);
        ASSERT_NE (label, nullptr) << id;
        EXPECT_EQ (label->isAttachedOnLeft(), onLeft) << id;
    }

    // These controls must have no tied label at all.
    for (auto* id : { "sld_Volume", "btn_Help", "btn_Settings", "cmb_SelectProgram", "cmb_FileMenu", "btn_Prev", "selOrbCatalog" })
        EXPECT_EQ (ui->findLabel (juce::String ("label_for_") + id), nullptr) << id;

    EXPECT_EQ (ui->findLabel ("label_for_sld_TremoloSpeed")->getJustificationType(), juce::Justification (juce::Justification::centred));
    EXPECT_EQ (ui->findLabel ("label_for_btn_DecayMode")->findColour (juce::Label::textColourId), juce::Colour (0xffc8c8ca));

    // The frame lies behind the parameters.
    auto* settings = ui->findPanel ("SETTINGS");
    auto* group = dynamic_cast<OrbCustomGroupComponent*> (find ("grpExtraParameters", "SETTINGS"));
    ASSERT_NE (group, nullptr);
    EXPECT_EQ (group->getStyle(), OrbCustomGroupComponent::classic);
    // The outline colour is the document's colour darkened by 0.8, not the raw value.
    EXPECT_EQ (group->findColour (juce::GroupComponent::outlineColourId), juce::Colour (0xffe3e3e3).darker (0.8f));
    // A lower child index is painted earlier, so the frame lies under the slider instead of
    // covering it.
    EXPECT_LT (settings->getIndexOfChildComponent (group), settings->getIndexOfChildComponent (find ("sld_Harmonic2", "SETTINGS")));

    // Switches start on, choices on their defaults.
    EXPECT_TRUE (dynamic_cast<OrbRockerSwitch&> (*find ("btn_DecayMode", "MAIN")).getToggleState());
    EXPECT_TRUE (dynamic_cast<OrbRockerSwitch&> (*find ("btn_TremoloSwitch", "SETTINGS")).getToggleState());

    auto& tuning = dynamic_cast<OrbCustomComboBox&> (*find ("cmb_GlobalTuning", "SETTINGS"));
    // The tuning list has 21 rows and opens on its default; the channel list has 17 rows and
    // starts at OMNI.
    EXPECT_EQ (tuning.getRows().size(), 21);
    EXPECT_EQ (tuning.getText(), "A = 440 Hz (default)");
    auto& channel = dynamic_cast<OrbCustomComboBox&> (*find ("cmb_MidiChannel", "SETTINGS"));
    EXPECT_EQ (channel.getRows().size(), 17);
    EXPECT_EQ (channel.getText(), "OMNI");
    EXPECT_EQ (dynamic_cast<OrbCustomComboBox&> (*find ("cmb_FileMenu", "SETTINGS")).getRows().size(), 3);
    // The program list is built empty and holds no rows until it is filled.
    EXPECT_TRUE (dynamic_cast<OrbCustomComboBox&> (*find ("cmb_SelectProgram", "SETTINGS")).getRows().isEmpty());

    auto& catalogue = dynamic_cast<OrbImageSlideSelector&> (*find ("selOrbCatalog", "SETTINGS"));
    EXPECT_EQ (catalogue.getFrameCount(), 2);
    EXPECT_EQ (catalogue.getBounds(), juce::Rectangle<int> (300, 100, 640, 320));

    // The help page's view, empty until the editor loads the page into it.
    auto* help = dynamic_cast<OrbHtmlTextEdit*> (find ("text_Help", "HELP"));
    // The help view must also be registered in the interface's htmlViews list, while the other
    // special widget lists stay empty.
    ASSERT_NE (help, nullptr);
    EXPECT_TRUE (ui->htmlViews.contains (help));
    EXPECT_EQ (help->getBounds(), juce::Rectangle<int> (5, 60, 1014, 448));
    EXPECT_EQ (help->getEditor().findColour (StyledTextView::backgroundColourId), juce::Colour (0x00000000));
    EXPECT_TRUE (help->isMobileStyle());
    EXPECT_FALSE (help->getViewport().isVerticalScrollBarShown());
    // The view stays empty until showHelpPage loads the page into it.
    EXPECT_TRUE (help->getEditor().getText().isEmpty());
    EXPECT_TRUE (ui->webBrowsers.isEmpty() && ui->xyPads.isEmpty() && ui->keyboards.isEmpty());

    // The two knobs with shadows.
    ASSERT_EQ (ui->shadowers.size(), 2);
    // shadowers keeps the two knobs in a fixed order: the blue glow with radius 20 first, then the
    // grey one with radius 5.
    EXPECT_EQ (ui->shadowers[0]->getShadow().colour, juce::Colour (0xff8080ff));
    EXPECT_EQ (ui->shadowers[0]->getShadow().radius, 20);
    EXPECT_EQ (ui->shadowers[1]->getShadow().colour, juce::Colour (0xff808080));
    EXPECT_EQ (ui->shadowers[1]->getShadow().radius, 5);
}

TEST_F (ShippedLayout, ProgramChoicesArePickedInARealWindow)
{
    // A zero tab height removes the tab bar, so the panel's points line up with the interface's
    // own coordinates used for the clicks below.
    ui->setTabHeight (0);
    ui->selectTab ("SETTINGS");
    EventLog log (*ui);
    // A real desktop window, so the presses go through the platform's mouse handling and the list
    // popups open on screen.
    WidgetTest::DesktopWindow window (*ui);
    ASSERT_TRUE (window.isOpen());

    // Lists open scrolled to their selected items (tuning 11, channel 17).
    const std::pair<const char*, int> picks[] = { { "cmb_GlobalTuning", 12 }, { "cmb_FileMenu", 2 }, { "cmb_MidiChannel", 15 } };

    for (const auto& [id, row] : picks)
    {
        SCOPED_TRACE (id);
        // Clearing the log per box ties each expected event to one pick.
        log.events.clear();
        auto& box = dynamic_cast<OrbCustomComboBox&> (*find (id, "SETTINGS"));
        // Maps a component's centre into the interface's coordinates, which are what the window's
        // press and release take.
        const auto centreOf = [&] (juce::Component& c) { return ui->getLocalPoint (&c, c.getLocalBounds().getCentre()).toFloat(); };

        window.press (centreOf (box));
        window.release (centreOf (box));
        auto* item = box.getRows()[row];
        // Waits until the popup shows and the hit test at the row's centre returns the row itself,
        // so nothing covers it when it is clicked.
        ASSERT_TRUE (WidgetTest::pumpMessagesUntil ([&] {
            return box.isPopupShown() && ui->getComponentAt (centreOf (*item).toInt()) == item;
        }));
        window.press (centreOf (*item));
        window.release (centreOf (*item));

        // The change event is delivered asynchronously, so the test pumps messages until it
        // arrives.
        EXPECT_TRUE (WidgetTest::pumpMessagesUntil ([&] { return ! log.events.empty(); }));
        // Exactly one event: an empty first field, the list's id, and the picked row plus 1 as the
        // value.
        EXPECT_EQ (log.events, std::vector<ControlEvent> ({ { "", id, (double) (row + 1) } }));
        // Waits for the popup to close so it cannot cover the next list's box.
        WidgetTest::pumpMessagesUntil ([&] { return ! box.isPopupShown(); });
    }
}

namespace
{
// Loads the help page into the help tab's view as the editor does once it is built.
OrbHtmlTextEdit& showHelpPage (PluginUI& ui)
{
    auto& view = *findAs<OrbHtmlTextEdit> (ui, "text_Help");
    view.resetText (true);
    view.parseHtml (OrbHtmlTextEdit::loadPage ("help.htm"));
    // Puts the caret at the start of the loaded text.
    view.getEditor().setCaretPosition (0);
    return view;
}

// Text shows in the area: many more colours than a plain page.
bool showsText (const juce::Image& picture, juce::Rectangle<int> area)
{
    // Each distinct ARGB value in the area is counted once.
    std::set<juce::uint32> colours;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            colours.insert (picture.getPixelAt (x, y).getARGB());

    // A flat fill gives a single colour; antialiased text edges add many more, so more than 16
    // counts as text shown.
    return colours.size() > 16;
}
} // namespace

namespace
{
// How far one line of text leans to the right of the same line in another picture, in
// pixels per row up: the slope of the shift between the centres of their ink, row by row.
// The system's oblique sans-serif leans by some 0.15 against its upright face.
double leanAgainst (const juce::Image& text, const juce::Image& upright)
{
    // Alpha-weighted mean x of one row; rows whose total alpha is 3 or less count as having too
    // little ink and are skipped.
    const auto inkCentre = [] (const juce::Image& picture, int y) {
        double sum = 0.0, weight = 0.0;

        for (int x = 0; x < picture.getWidth(); ++x)
        {
            const auto alpha = picture.getPixelAt (x, y).getFloatAlpha();
            sum += alpha * x;
            weight += alpha;
        }

        return weight > 3.0 ? std::optional<double> (sum / weight) : std::nullopt;
    };

    // Heights are negated y, so rows higher up get larger heights and a rightward lean at the top
    // gives a positive slope.
    std::vector<std::pair<double, double>> shifts; // (height, shift)

    for (int y = 0; y < text.getHeight(); ++y)
        if (const auto a = inkCentre (text, y), b = inkCentre (upright, y); a && b)
            shifts.push_back ({ -(double) y, *a - *b });

    double meanHeight = 0.0, meanShift = 0.0;

    for (const auto& [h, d] : shifts)
    {
        meanHeight += h / (double) shifts.size();
        meanShift += d / (double) shifts.size();
    }

    // Least-squares slope of shift against height: if the shift is 0 at y 20 and 3 at y 0, the
    // slope is 3 / 20 = 0.15.
    double covariance = 0.0, variance = 0.0;

    for (const auto& [h, d] : shifts)
    {
        covariance += (h - meanHeight) * (d - meanShift);
        variance += (h - meanHeight) * (h - meanHeight);
    }

    // With fewer than two usable rows the variance is zero, and the lean is reported as 0.
    return variance > 0.0 ? covariance / variance : 0.0;
}
} // namespace

// The catalogue's captions ask for italics, and the system's family calls its slanted face
// "Oblique": they are drawn slanted, unlike the same text upright.
TEST_F (ShippedLayout, TheCatalogueCaptionsAreDrawnSlanted)
{
    // A sheet that pairs each slanted caption with its upright copy, written out as a review
    // picture.
    juce::Image sheet (juce::Image::ARGB, 660, 120, true);
    juce::Graphics g (sheet);
    g.fillAll (juce::Colour (0xff202020));
    int y = 5;

    for (const auto* id : { "lblOrbCatalogL1", "lblOrbCatalogL2" })
    {
        auto& caption = *ui->findLabel (id);
        EXPECT_TRUE (caption.getFont().getTypefacePtr()->getStyle().containsIgnoreCase ("Oblique")
                     || caption.getFont().getTypefacePtr()->getStyle().containsIgnoreCase ("Italic")) << id;

        // The copy shares the caption's text, size and colour and differs only in its plain style,
        // so any difference in ink comes from the slant.
        juce::Label upright ({}, caption.getText());
        upright.setBounds (caption.getLocalBounds());
        upright.setColour (juce::Label::textColourId, caption.findColour (juce::Label::textColourId));
        upright.setFont (caption.getFont().withStyle (juce::Font::plain));

        const auto slanted = snapshot (caption);
        const auto straight = snapshot (upright);
        // A lean above 0.1 per row is required; an upright copy drawn the same way would lean by
        // about 0.
        EXPECT_GT (leanAgainst (slanted, straight), 0.1) << id;

        int differing = 0;

        for (int py = 0; py < slanted.getHeight(); ++py)
            for (int px = 0; px < slanted.getWidth(); ++px)
                differing += slanted.getPixelAt (px, py) != straight.getPixelAt (px, py) ? 1 : 0;

        // More than 200 changed pixels shows the two renderings really differ, beyond a small
        // offset.
        EXPECT_GT (differing, 200) << id;

        g.drawImageAt (slanted, 10, y);
        g.drawImageAt (straight, 10, y + slanted.getHeight());
        // The next caption goes below both images of this one, with a 5 pixel gap.
        y += 2 * slanted.getHeight() + 5;
    }

    EXPECT_TRUE (writeReviewPicture ("layout/catalogue-captions-slanted-and-upright", sheet));
}

TEST (ShippedLayoutPictures, EachTabAt1024By512)
{
    const auto paintTabs = [] (PluginUI& ui, const juce::String& deliverable)
    {
        // The editor hides the tab bar and switches pages itself.
        ui.setTabHeight (0);
        auto& help = showHelpPage (ui);
        // The loaded help page must begin with this word, which shows the page was found and
        // parsed before anything is painted.
        ASSERT_TRUE (help.getEditor().getText().startsWith ("Glockwave"));

        for (const auto& name : ui.tabs->getTabNames())
        {
            ui.selectTab (name);
            const auto picture = snapshot (ui);
            EXPECT_EQ (picture.getBounds(), juce::Rectangle<int> (0, 0, 1024, 512));
            // Spaces become dashes and the name is lowercased, so the standalone "DEVICE SETTINGS"
            // tab is written as "layout/standalone-device-settings".
            const auto file = "layout/" + deliverable + "-" + name.replaceCharacter (' ', '-').toLowerCase();
            EXPECT_TRUE (writeReviewPicture (file, picture));

            if (name == "HELP")
            {
                EXPECT_TRUE (showsText (picture, help.getBounds())) << "the help page";
                // The view spans y 60 to 508, so the strip from 508 to 512 lies just below it and
                // must stay free of text.
                EXPECT_FALSE (showsText (picture, help.getBounds().withY (512 - 4).withHeight (4))) << "below the view";
            }

            // The settings page holds the parameters and the catalogue in one place; the
            // editor shows one of them at a time.
            if (name == "SETTINGS")
            {
                const juce::StringArray catalogue { "lblOrbCatalogL1", "lblOrbCatalogL2", "selOrbCatalog" };
                ui.setComponentsVisible (catalogue, ui.findPanel (name), false);
                EXPECT_TRUE (writeReviewPicture (file + "-without-catalogue", snapshot (ui)));
                // Shows the catalogue again, so later tabs and the standalone pass paint it as
                // built.
                ui.setComponentsVisible (catalogue, ui.findPanel (name), true);
            }
        }
    };

    paintTabs (*buildInterface (shippedLayoutText()), "plugin");

    // Both scoped objects are held until the end of the test, while the standalone interface is
    // built and painted.
    const ScopedProgramType standalone (true);
    const StandaloneProgramWindow window;
    paintTabs (*buildInterface (shippedLayoutText(), true), "standalone");
}
