/*
 * Builds the fixture layout, registering its nested document first, and checks each control type
 * against a table of TypeCase rows. Each row gives the class made, the PluginUI list that holds
 * it, its bounds, its side label and type-specific setup. Further tests open the interface in a
 * real desktop window. They capture it from the screen, keep a web view's page alive across window
 * changes, and drive each control with mouse and key operations, comparing the reported
 * ControlEvents and help bubbles. The keyboard is played to read the MIDI passed on. Smaller tests
 * build one-control documents with documentWith or buildOne to probe style values outside their
 * range.
 */
#include "LayoutFixture.h"
#include "LayoutTestSupport.h"
#include "ReviewPictures.h"
#include "WidgetTestSupport.h"
#include "WindowPicture.h"
#include "online/RecordingStarter.h"

#include "EmbeddedResources.h"
#include "OrbCustomKnob.h"
#include "OrbCustomSlider.h"
#include "OrbRockerSwitch.h"
#include "OrbSVGButton.h"
#include "OrbSquareButton2.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>

using namespace LayoutTest;

namespace
{
// Side labels must be on the control's left, or above it.
struct SideLabel
{
    // The text the label shows. It is empty for a label with no text, as for sld_Vertical.
    juce::String text;
    // True when the label is attached on the control's left, false when it sits above.
    bool onLeft;
    // Opaque white unless the case gives a colour.
    juce::Colour colour { 0xffffffff };
};

// One row of the type table. It holds the style element's type and the control's ID, plus two
// predicates for the class and the owning list. It also holds the bounds expected after building,
// the side label if there is one, and extra checks that run only when set.
struct TypeCase
{
    const char* type;
    const char* id;
    std::function<bool (juce::Component&)> isExpectedClass;
    // Several types share a list: the square, SVG, toggle and rocker buttons are all expected in
    // customButtons.
    std::function<bool (PluginUI&, juce::Component&)> isInExpectedList;
    juce::Rectangle<int> bounds;
    std::optional<SideLabel> sideLabel;
    // Left empty for types with nothing more to check; the loop then skips it.
    std::function<void (juce::Component&)> checkSetUp;
};

// True when the component's dynamic type is ControlType or derives from it.
template <typename ControlType>
std::function<bool (juce::Component&)> is()
{
    return [] (juce::Component& c) { return dynamic_cast<ControlType*> (&c) != nullptr; };
}

// Takes a pointer to one of PluginUI's OwnedArray members, so one helper serves every list. The
// lambda reads that member from whichever interface it is given.
template <typename Element>
std::function<bool (PluginUI&, juce::Component&)> in (juce::OwnedArray<Element> PluginUI::*list)
{
    return [list] (PluginUI& ui, juce::Component& c)
    {
        // A component of another class fails here, before the list is searched.
        auto* element = dynamic_cast<Element*> (&c);
        return element != nullptr && (ui.*list).contains (element);
    };
}

// Lets the table hold type-specific expectations as functions of a plain Component. The reference
// dynamic_cast throws std::bad_cast if the component is of another class.
template <typename ControlType>
std::function<void (juce::Component&)> check (std::function<void (ControlType&)> expectations)
{
    return [expectations] (juce::Component& c) { expectations (dynamic_cast<ControlType&> (c)); };
}

// A page of the embedded resources as the HTML viewer shows it.
juce::String shownText (const juce::String& pageName)
{
    // A fresh viewer parses the page through the same loader, so the expected text comes from the
    // same parsing as the control's own.
    OrbHtmlTextEdit reference;
    reference.parseHtml (OrbHtmlTextEdit::loadPage (pageName));
    return reference.getEditor().getText();
}

// The bytes a web view writes for an embedded page: pictures inlined, CR LF line ends.
juce::String writtenPage (const char* resourceName)
{
    int size = 0;
    const auto* data = getResourceByName (resourceName, size);
    const auto page = OrbCustomWebBrowser::inlineImages (juce::String::fromUTF8 (data, size));
    // Converting CR LF to LF first keeps existing pairs from turning into CR CR LF; then every LF
    // becomes CR LF.
    return page.replace ("\r\n", "\n").replace ("\n", "\r\n");
}

// A shadower belongs to the owner when it shares the owner's parent and covers the owner's bounds
// shrunk by one pixel. A control at (200, 60, 70, 30) needs one covering (201, 61, 68, 28).
bool hasShadower (PluginUI& ui, juce::Component& owner)
{
    const auto expected = owner.getBounds();

    for (auto* shadower : ui.shadowers)
        if (shadower->getParentComponent() == owner.getParentComponent()
            && shadower->getBounds().contains (expected.reduced (1)))
            return true;

    return false;
}

// Built once, on the first call, and reused by every later caller in the process.
const std::vector<TypeCase>& typeCases()
{
    static const std::vector<TypeCase> cases {
        { "Group", "grp_All", is<OrbCustomGroupComponent>(), in (&PluginUI::groups), { 5, 5, 990, 690 }, {},
          check<OrbCustomGroupComponent> ([] (OrbCustomGroupComponent& g) {
              EXPECT_EQ (g.getName(), "grp_All");
              EXPECT_EQ (g.getText(), "EVERY CONTROL TYPE");
              EXPECT_EQ (g.getStyle(), OrbCustomGroupComponent::classic);
              EXPECT_EQ (g.findColour (juce::GroupComponent::textColourId), juce::Colour (0xffe3e3e3));
              EXPECT_EQ (g.findColour (juce::GroupComponent::outlineColourId), juce::Colour (0xff7e7e7e)); // 0xe3 / 1.8
              EXPECT_EQ (g.getTextLabelPosition(), juce::Justification (juce::Justification::centred));
              EXPECT_TRUE (g.getTitle().isEmpty());
          }) },
        { "ImgKnob", "knb_Img", is<ImgRotaryKnob>(), in (&PluginUI::imageKnobs), { 30, 40, 64, 64 }, {},
          check<ImgRotaryKnob> ([] (ImgRotaryKnob& k) {
              EXPECT_EQ (k.getValue(), 2.5);
              EXPECT_EQ (k.getMaximum(), 10.0);
              EXPECT_EQ (k.getDoubleClickReturnValue(), 2.5);
              EXPECT_TRUE (k.isEnabled());
          }) },
        { "ImgButton", "btn_ImgLatch", is<ImgToggleButton>(), in (&PluginUI::imageButtons), { 110, 40, 60, 30 }, {},
          check<ImgToggleButton> ([] (ImgToggleButton& b) {
              EXPECT_TRUE (b.getToggleState()) << "latching with Default 1 starts on";
              EXPECT_FALSE (b.onClick);
          }) },
        { "ImgButton", "btn_ImgMomentary", is<ImgToggleButton>(), in (&PluginUI::imageButtons), { 110, 80, 60, 30 }, {},
          check<ImgToggleButton> ([] (ImgToggleButton& b) {
              EXPECT_TRUE (b.onClick) << "\"latch\" in lower case is momentary";
              EXPECT_EQ (b.getTitle(), "Repeats while held");
          }) },
        { "SquareButton", "btn_Square", is<OrbSquareButton2>(), in (&PluginUI::customButtons), { 200, 60, 70, 30 },
          SideLabel { "Square", false, juce::Colour (0xffffd080) },
          check<OrbSquareButton2> ([] (OrbSquareButton2& b) {
              EXPECT_FALSE (b.isMomentary());
              EXPECT_EQ (b.findColour (juce::TextButton::buttonColourId), juce::Colour (0xff405060));
          }) },
        { "SquareButton", "btn_SquarePush", is<OrbSquareButton2>(), in (&PluginUI::customButtons), { 200, 100, 70, 30 }, {},
          check<OrbSquareButton2> ([] (OrbSquareButton2& b) { EXPECT_TRUE (b.isMomentary()); }) },
        { "SVGButton", "btn_Svg", is<OrbSVGButton>(), in (&PluginUI::customButtons), { 330, 40, 40, 40 }, SideLabel { "SVG", true },
          check<OrbSVGButton> ([] (OrbSVGButton& b) {
              EXPECT_FALSE (b.onClick) << "\"latching\" latches";
              EXPECT_FALSE (b.getShadowPath().isEmpty()) << "the picture's silhouette";
              EXPECT_TRUE (b.getName().isEmpty());
          }) },
        { "SVGButton", "btn_SvgPush", is<OrbSVGButton>(), in (&PluginUI::customButtons), { 380, 40, 40, 40 }, {},
          check<OrbSVGButton> ([] (OrbSVGButton& b) { EXPECT_TRUE (b.onClick); }) },
        { "SingleImgButton", "btn_Single", is<SingleFrameImgButton>(), in (&PluginUI::singleImageButtons), { 430, 40, 40, 40 }, {},
          check<SingleFrameImgButton> ([] (SingleFrameImgButton& b) {
              EXPECT_NEAR (b.getAlpha(), 0.75f, 0.005f);
              EXPECT_TRUE (b.onMouseClick);
          }) },
        { "SingleImgButton", "btn_SingleDead", is<SingleFrameImgButton>(), in (&PluginUI::singleImageButtons), { 430, 90, 40, 40 }, {},
          check<SingleFrameImgButton> ([] (SingleFrameImgButton& b) {
              // Both flags start true, so a false read afterwards shows the call set it.
              bool self = true, children = true;
              b.getInterceptsMouseClicks (self, children);
              EXPECT_FALSE (self);
          }) },
        { "ImgSlider", "sld_Img", is<ImgVerticalSlider>(), in (&PluginUI::imageSliders), { 500, 30, 40, 120 }, {},
          check<ImgVerticalSlider> ([] (ImgVerticalSlider& s) {
              EXPECT_EQ (s.getValue(), 0.5);
              EXPECT_EQ (s.getTravel(), 96) << "120 high less the 24-pixel thumb";
              EXPECT_EQ (s.getThumbShadow().radius, 4);
              EXPECT_EQ (s.getThumbShadow().offset, juce::Point<int> (0, 2));
          }) },
        { "Slider", "sld_Plain", is<juce::Slider>(), in (&PluginUI::sliders), { 620, 40, 190, 24 }, SideLabel { "Plain", true },
          check<juce::Slider> ([] (juce::Slider& s) {
              EXPECT_EQ (s.getSliderStyle(), juce::Slider::LinearHorizontal);
              EXPECT_EQ (s.getValue(), 40.0);
              EXPECT_EQ (s.getInterval(), 1.0);
              EXPECT_EQ (s.getTextBoxPosition(), juce::Slider::TextBoxRight);
              EXPECT_EQ (s.getTextBoxWidth(), 40);
          }) },
        { "Slider", "sld_Vertical", is<juce::Slider>(), in (&PluginUI::sliders), { 850, 40, 40, 110 }, SideLabel { "", false },
          check<juce::Slider> ([] (juce::Slider& s) {
              EXPECT_EQ (s.getSliderStyle(), juce::Slider::LinearVertical);
              EXPECT_EQ (s.getTextBoxPosition(), juce::Slider::NoTextBox);
              EXPECT_EQ (s.getNumDecimalPlacesToDisplay(), 2) << "no step";
          }) },
        { "CustomSlider", "sld_Custom", is<OrbCustomSlider>(), in (&PluginUI::sliders), { 30, 190, 200, 30 },
          SideLabel { "Custom Slider", false, juce::Colour (0xffc8c8ca) },
          check<OrbCustomSlider> ([] (OrbCustomSlider& s) {
              EXPECT_EQ (s.getValue(), 0.5);
              // Each colour channel is halved twice, alpha kept: 0xC8 goes to 0x64 then 0x32, and
              // 0xFA goes to 0x7D then 0x3E.
              EXPECT_EQ (s.getTrackColour(), juce::Colour (0xff32323e)) << "0xFFC8C8FA halved twice";
          }) },
        { "CustomKnob", "sld_KnobVol", is<OrbCustomKnob>(), in (&PluginUI::sliders), { 260, 170, 50, 50 }, {},
          check<OrbCustomKnob> ([] (OrbCustomKnob& k) {
              // The knob is also a LookAndFeel. The cast reads colours set on that look-and-feel
              // rather than the component's own.
              EXPECT_EQ (static_cast<juce::LookAndFeel&> (k).findColour (juce::Slider::backgroundColourId), juce::Colour (0xff888084));
              EXPECT_EQ (static_cast<juce::LookAndFeel&> (k).findColour (juce::Slider::thumbColourId), juce::Colour (0xff282020));
              EXPECT_EQ (k.getTextBoxPosition(), juce::Slider::NoTextBox);
          }) },
        { "CustomKnob", "sld_KnobBig", is<OrbCustomKnob>(), in (&PluginUI::sliders), { 330, 160, 80, 80 }, SideLabel { "Knob", false },
          check<OrbCustomKnob> ([] (OrbCustomKnob& k) {
              EXPECT_EQ (k.getValue(), 0.25);
              EXPECT_EQ (k.getTextBoxPosition(), juce::Slider::TextBoxBelow);
              EXPECT_EQ (static_cast<juce::LookAndFeel&> (k).findColour (juce::Slider::textBoxOutlineColourId), juce::Colour (0xffa0a0a0));
          }) },
        { "ComboBox", "cmb_Plain", is<juce::ComboBox>(), in (&PluginUI::comboBoxes), { 510, 190, 120, 26 }, SideLabel { "Combo", true },
          check<juce::ComboBox> ([] (juce::ComboBox& c) {
              EXPECT_EQ (c.getNumItems(), 3) << "items without an ID or a text are left out";
              EXPECT_EQ (c.getSelectedId(), 2) << "Default 2.7";
          }) },
        { "CustomComboBox", "cmb_CustomTop", is<OrbCustomComboBox>(), in (&PluginUI::customComboBoxes), { 660, 190, 140, 28 },
          SideLabel { "Tuning:", false, juce::Colour (0xffc8c8ca) },
          check<OrbCustomComboBox> ([] (OrbCustomComboBox& c) {
              EXPECT_EQ (c.getRows().size(), 3);
              EXPECT_EQ (c.selectedId, 2);
              EXPECT_EQ (c.getText(), "A = 440 Hz");
              EXPECT_EQ (c.itemHeight, 24);
              EXPECT_EQ (c.getFont().getHeight(), 24.0f);
              EXPECT_EQ (c.findColour (juce::ComboBox::textColourId), juce::Colour (0xffd8d0d0));
          }) },
        { "CustomComboBox", "cmb_CustomLeft", is<OrbCustomComboBox>(), in (&PluginUI::customComboBoxes), { 870, 190, 100, 28 },
          SideLabel { "Left:", true }, {} },
        { "CustomComboBox", "cmb_Menu", is<OrbCustomComboBox>(), in (&PluginUI::customComboBoxes), { 30, 250, 34, 34 }, {},
          check<OrbCustomComboBox> ([] (OrbCustomComboBox& c) { EXPECT_EQ (c.itemWidth, 180); }) },
        { "ToggleButton", "tgl_Plain", is<juce::ToggleButton>(), in (&PluginUI::customButtons), { 80, 250, 100, 24 }, {},
          check<juce::ToggleButton> ([] (juce::ToggleButton& b) {
              EXPECT_TRUE (b.getToggleState());
              EXPECT_EQ (b.getButtonText(), "Toggle");
          }) },
        { "RadioButton", "rad_A", is<juce::TextButton>(), in (&PluginUI::textButtons), { 200, 250, 40, 24 }, {},
          check<juce::TextButton> ([] (juce::TextButton& b) {
              EXPECT_TRUE (b.getToggleState());
              EXPECT_EQ (b.getRadioGroupId(), 7);
              EXPECT_EQ (b.getConnectedEdgeFlags(), (int) juce::Button::ConnectedOnRight);
              EXPECT_EQ (b.findColour (juce::TextButton::textColourOffId), juce::Colours::white);
              EXPECT_EQ (b.findColour (juce::TextButton::textColourOnId), juce::Colours::black);
          }) },
        { "RadioButton", "rad_B", is<juce::TextButton>(), in (&PluginUI::textButtons), { 240, 250, 40, 24 }, {},
          check<juce::TextButton> ([] (juce::TextButton& b) {
              EXPECT_FALSE (b.getToggleState());
              EXPECT_EQ (b.getConnectedEdgeFlags(), (int) juce::Button::ConnectedOnLeft);
          }) },
        { "TextButton", "btn_Text", is<juce::TextButton>(), in (&PluginUI::textButtons), { 300, 250, 150, 30 }, {},
          check<juce::TextButton> ([] (juce::TextButton& b) {
              EXPECT_EQ (b.getButtonText(), "Show Parameters");
              EXPECT_EQ (b.findColour (juce::TextButton::buttonColourId), juce::Colour (0x20ffffff));
              EXPECT_FALSE (b.getClickingTogglesState());
          }) },
        { "Label", "_unnamed_label_9", is<PluginUI::ClickableLabel>(), in (&PluginUI::labels), { 480, 250, 200, 24 }, {},
          check<juce::Label> ([] (juce::Label& l) {
              EXPECT_EQ (l.getText(), "Clickme") << "trimmed, tabs removed";
              EXPECT_EQ (l.getName(), "_unnamed_label_9");
              EXPECT_EQ (l.getJustificationType(), juce::Justification (juce::Justification::centred));
              EXPECT_EQ (l.getFont().getHeight(), 20.0f);
          }) },
        { "Label", "lbl_Italic", is<juce::Label>(), in (&PluginUI::labels), { 480, 280, 240, 30 }, {},
          check<juce::Label> ([] (juce::Label& l) {
              EXPECT_EQ (dynamic_cast<PluginUI::ClickableLabel*> (&l), nullptr);
              EXPECT_EQ (l.getFont().getTypefaceName(), "DejaVu Serif") << "the embedded font";
              EXPECT_TRUE (l.getFont().isItalic());
              EXPECT_FALSE (l.getFont().isBold());
              EXPECT_EQ (l.getFont().getHeight(), 26.0f);
              EXPECT_EQ (l.getJustificationType(), juce::Justification (juce::Justification::centredRight));
              bool self = true, children = true;
              l.getInterceptsMouseClicks (self, children);
              EXPECT_FALSE (self);
          }) },
        { "Label", "lbl_Bold", is<juce::Label>(), in (&PluginUI::labels), { 740, 250, 200, 24 }, {},
          check<juce::Label> ([] (juce::Label& l) {
              EXPECT_TRUE (l.getFont().isBold());
              EXPECT_EQ (l.findColour (juce::Label::backgroundColourId), juce::Colour (0xff000000));
              EXPECT_EQ (l.findColour (juce::Label::textColourId), juce::Colour (0xffffffff));
          }) },
        { "PadXY", "pad_XY", is<OrbPadXY>(), in (&PluginUI::xyPads), { 880, 440, 100, 100 }, {},
          check<OrbPadXY> ([] (OrbPadXY& pad) {
              // The handle sits midway along a travel from 10 to 70: 10 + 60 / 2 = 40 on each
              // axis.
              EXPECT_EQ (pad.getHandlePosition(), juce::Point<int> (40, 40)) << "centred: the travel runs from 10 to 70";
              EXPECT_EQ (pad.getValueX(), 0.5f);
              EXPECT_EQ (pad.getValueY(), 0.5f);
              EXPECT_EQ (pad.getName(), "Pad");
              EXPECT_FALSE (pad.onPress) << "left to the interface's owner";
          }) },
        { "NeedleVuMeter", "vu_Needle", is<NeedleVuMeter>(), in (&PluginUI::needleMeters), { 30, 330, 120, 70 }, {}, {} },
        { "Keyboard", "kbd_Notes", is<MidiKeyboardWithOverlays>(), in (&PluginUI::keyboards), { 30, 585, 450, 96 }, {},
          check<MidiKeyboardWithOverlays> ([] (MidiKeyboardWithOverlays& k) {
              EXPECT_EQ (k.getRangeStart(), 60);
              EXPECT_EQ (k.getRangeEnd(), 84);
              EXPECT_EQ (k.getLowestVisibleKey(), 60);
              EXPECT_EQ (k.getMidiChannel(), 3);
              // Channel n is bit n - 1 of the display mask, so channel 3 is 1 << 2.
              EXPECT_EQ (k.getMidiChannelsToDisplay(), 1 << 2) << "the notes of its own channel only";
              EXPECT_EQ (k.getKeyWidth(), 30.0f) << "450 / 15 visible notes";
              EXPECT_EQ (k.getScrollButtonWidth(), 15);
              EXPECT_EQ (k.getBlackNoteLengthProportion(), 0.61f);
              EXPECT_EQ (k.findColour (juce::MidiKeyboardComponent::whiteNoteColourId), juce::Colour (0xffd0d0d0));
              EXPECT_EQ (k.findColour (juce::MidiKeyboardComponent::keyDownOverlayColourId), juce::Colour (0xff949494));
              EXPECT_EQ (k.findColour (juce::MidiKeyboardComponent::mouseOverKeyOverlayColourId), juce::Colour (0x00ffffff));
              EXPECT_EQ (k.findColour (juce::KeyboardComponentBase::upDownButtonBackgroundColourId), juce::Colour (0xbf949494));
              EXPECT_TRUE (k.getName().isEmpty() && k.getTitle().isEmpty());
              EXPECT_FALSE (k.onKeyPopupClick);
          }) },
        { "HtmlView", "htm_Page", is<OrbHtmlTextEdit>(), in (&PluginUI::htmlViews), { 500, 575, 230, 110 }, {},
          check<OrbHtmlTextEdit> ([] (OrbHtmlTextEdit& v) {
              auto& text = v.getEditor();
              EXPECT_EQ (text.findColour (StyledTextView::backgroundColourId), juce::Colour (0xff101018));
              EXPECT_FALSE (v.isMobileStyle());
              EXPECT_TRUE (text.areScrollbarsShown());
              EXPECT_TRUE (text.getText().isNotEmpty());
              EXPECT_EQ (text.getText(), shownText ("help_eula.htm")) << "the page that the part after the last \"/\" names";
              EXPECT_EQ (text.getCaretPosition(), 0) << "shown from its top";
              EXPECT_TRUE (v.getName().isEmpty() && v.getTitle().isEmpty());
          }) },
        { "CustomWebBrowser", "web_Page", is<OrbCustomWebBrowser>(), in (&PluginUI::webBrowsers), { 750, 575, 230, 110 }, {},
          check<OrbCustomWebBrowser> ([] (OrbCustomWebBrowser& w) {
              EXPECT_TRUE (w.hasFinishedLoading());
              const auto pages = w.getPageFolder().findChildFiles (juce::File::findFiles, false, "*.html");
              ASSERT_EQ (pages.size(), 1);
              // The single HTML file the view writes must equal the embedded help_htm after
              // inlining pictures and using CR LF line ends.
              EXPECT_EQ (pages[0].loadFileAsString(), writtenPage ("help_htm"));
              EXPECT_TRUE (w.getName().isEmpty() && w.getTitle().isEmpty());
          }) },
        { "TableList", "tbl_List", is<OrbTableList>(), in (&PluginUI::tableLists), { 170, 330, 260, 100 }, {},
          check<OrbTableList> ([] (OrbTableList& t) {
              EXPECT_EQ (t.getTable().getHeader().getNumColumns (true), 2);
              EXPECT_EQ (t.getTable().getHeader().getColumnName (2), "Value");
              EXPECT_EQ (t.getTable().getRowHeight(), 20);
              EXPECT_TRUE (t.getColumnOptions().at (1).readOnly);
              EXPECT_EQ (t.getTable().findColour (juce::ListBox::backgroundColourId), juce::Colour (0xff101010));
          }) },
        { "ImgSlideSelector", "sel_Slides", is<OrbImageSlideSelector>(), in (&PluginUI::slideSelectors), { 460, 340, 120, 80 },
          SideLabel { "Slides", false },
          check<OrbImageSlideSelector> ([] (OrbImageSlideSelector& s) {
              EXPECT_EQ (s.getFrameCount(), 3);
              EXPECT_EQ (s.getCurrentIndex(), 0);
              EXPECT_EQ (s.getRangeMax(), 1.0);
          }) },
        { "TextField", "txt_Name", is<TextFieldWithLabel>(), in (&PluginUI::textFields), { 600, 340, 210, 26 }, {},
          check<TextFieldWithLabel> ([] (TextFieldWithLabel& f) {
              EXPECT_EQ (f.label->getText(), "Name:");
              EXPECT_TRUE (f.editor->getText().isEmpty());
          }) },
        { "TextEditor", "ted_Single", is<juce::TextEditor>(), in (&PluginUI::textEditors), { 780, 340, 190, 30 }, SideLabel { "Notes", false },
          check<juce::TextEditor> ([] (juce::TextEditor& e) {
              EXPECT_EQ (e.getText(), "Hello world");
              EXPECT_FALSE (e.isMultiLine());
              EXPECT_EQ (e.getFont().getHeight(), 24.0f) << "0.8 of the height, whatever FontSize says";
              EXPECT_EQ (e.findColour (juce::TextEditor::textColourId), juce::Colours::white) << "contrasting";
          }) },
        { "vuMeter", "vu_Segments", is<OrbVuMeter2>(), in (&PluginUI::segmentMeters), { 30, 430, 24, 120 }, {},
          check<OrbVuMeter2> ([] (OrbVuMeter2& m) { EXPECT_EQ (m.getNumSegments(), 10); }) },
        { "vuMeter3", "vu_Zones", is<OrbVuMeter3>(), in (&PluginUI::zoneMeters), { 100, 460, 44, 100 }, SideLabel { "Level", false },
          check<OrbVuMeter3> ([] (OrbVuMeter3& m) {
              EXPECT_EQ (m.getHoldTime(), 90);
              EXPECT_EQ (m.getBarImage().getHeight(), 100) << "drawn at its size";
          }) },
        { "ImgAnimation", "ani_Ring", is<ImgAnimation>(), in (&PluginUI::animations), { 170, 460, 48, 48 }, {},
          check<ImgAnimation> ([] (ImgAnimation& a) { EXPECT_EQ (a.getCurrentFrame(), 0); }) },
        { "SlideMenu", "mnu_Slide", is<OrbSlideMenu>(), in (&PluginUI::slideMenus), { 0, 0, 1000, 700 }, {},
          check<OrbSlideMenu> ([] (OrbSlideMenu& m) {
              EXPECT_FALSE (m.isVisible());
              EXPECT_EQ (m.getItems().size(), 2);
              EXPECT_EQ (m.getItemHeight(), 28);
              EXPECT_EQ (m.getMenuColour(), juce::Colour (0xff303040));
          }) },
        { "RockerSwitch", "btn_Rocker", is<OrbRockerSwitch>(), in (&PluginUI::customButtons), { 240, 460, 100, 30 },
          SideLabel { "Mode", false, juce::Colour (0xffc8c8ca) },
          check<OrbRockerSwitch> ([] (OrbRockerSwitch& r) {
              EXPECT_TRUE (r.getToggleState());
              EXPECT_GT (r.getCornerSize(), 0.0f) << "rounded";
          }) },
        { "LED", "led_Red", is<OrbRealisticLED>(), in (&PluginUI::leds), { 360, 460, 24, 24 }, {},
          check<OrbRealisticLED> ([] (OrbRealisticLED& l) { EXPECT_EQ (l.getBrightness(), 0.4f); }) },
        { "Include", "Nested", is<PluginUI>(), in (&PluginUI::includedInterfaces), { 420, 450, 260, 90 }, {},
          check<PluginUI> ([] (PluginUI& nested) {
              EXPECT_EQ (nested.layoutCode, "NEST");
              // Like the main interface, one page gets no tab bar.
              EXPECT_EQ (nested.tabs->getNumTabs(), 1);
              EXPECT_EQ (nested.tabs->getTabBarDepth(), 0);
              // Same inset as the main panel's (1, 0, 998, 699) inside 1000 by 700: here 258 by 89
              // inside the include's 260 by 90.
              EXPECT_EQ (nested.panels[0]->getBounds(), juce::Rectangle<int> (1, 0, 258, 89));
          }) },
        { "RollerBox", "rol_Roller", is<OrbRollerBox>(), in (&PluginUI::rollerBoxes), { 720, 460, 140, 30 }, SideLabel { "Roller", false },
          check<OrbRollerBox> ([] (OrbRollerBox& r) {
              EXPECT_EQ (r.getSelectedId(), 2);
              EXPECT_EQ ((int) r.getItems().at (2).value, 30);
          }) },
    };

    return cases;
}

class FixtureTest : public ::testing::Test
{
protected:
    // Registered first, since the fixture's Include control loads nested.xml while the fixture is
    // being built.
    void SetUp() override
    {
        addDocument ("nested.xml", nestedLayout);
        ui = buildInterface (fixtureLayout);
    }

    // Searches from the first panel, so the layout must have built at least one panel.
    juce::Component* control (const juce::String& id) const { return ui->findComponent (id, ui->panels[0], 0); }

    std::unique_ptr<PluginUI> ui;
};
} // namespace

// Checks every row of the type table against the built fixture, including each side label's text,
// side, colour, height and parent. It then checks layout-wide facts: the number of types, a
// control built only in the standalone program, and the drop shadows.
TEST_F (FixtureTest, EveryTypeIsBuiltFromItsStyleElement)
{
    ASSERT_EQ (ui->panels.size(), 1);
    EXPECT_EQ (ui->getBounds(), juce::Rectangle<int> (0, 0, 1000, 700));
    EXPECT_EQ (ui->tabs->getTabBarDepth(), 0) << "one page needs no tab bar";
    EXPECT_EQ (ui->panels[0]->getBounds(), juce::Rectangle<int> (1, 0, 998, 699)) << "inside the tab component's outline";

    // A set, so repeated rows of one type count once toward the 33 checked below.
    std::set<juce::String> types;

    for (const auto& c : typeCases())
    {
        SCOPED_TRACE (juce::String (c.type) + " " + c.id);
        types.insert (c.type);
        auto* found = control (c.id);
        ASSERT_NE (found, nullptr);

        EXPECT_TRUE (c.isExpectedClass (*found));
        EXPECT_TRUE (c.isInExpectedList (*ui, *found));
        EXPECT_EQ (found->getBounds(), c.bounds);
        // The slide menu is built hidden, as its own check confirms, so it alone may be invisible.
        EXPECT_TRUE (found->isVisible() || juce::String (c.type) == "SlideMenu");

        // A side label's ID is "label_for_" followed by the control's ID.
        auto* sideLabel = ui->findLabel (juce::String ("label_for_") + c.id);
        // After this, a found label means the case has a SideLabel, so c.sideLabel can be
        // dereferenced below.
        ASSERT_EQ (sideLabel != nullptr, c.sideLabel.has_value());

        if (sideLabel != nullptr)
        {
            EXPECT_EQ (sideLabel->getText(), c.sideLabel->text);
            EXPECT_EQ (sideLabel->getAttachedComponent(), found);
            EXPECT_EQ (sideLabel->isAttachedOnLeft(), c.sideLabel->onLeft);
            EXPECT_EQ (sideLabel->findColour (juce::Label::textColourId), c.sideLabel->colour);
            // Every side label is 15 high, whatever the control.
            EXPECT_EQ (sideLabel->getFont().getHeight(), 15.0f);
            EXPECT_EQ (sideLabel->getParentComponent(), found->getParentComponent());
        }

        if (c.checkSetUp)
            c.checkSetUp (*found);
    }

    EXPECT_EQ (types.size(), 33u) << "every type the builder knows";
    // The label above the big knob is centred over it.
    EXPECT_EQ (ui->findLabel ("label_for_sld_KnobBig")->getJustificationType(), juce::Justification (juce::Justification::centred));
    EXPECT_EQ (control ("btn_StandaloneOnly"), nullptr) << "built in the standalone program only";

    // Drop shadows: own shapes for the knob and the square button, the rectangle for the text button.
    EXPECT_EQ (ui->shadowers.size(), 3);

    // Matched by parent and bounds, not by position in the list.
    for (auto* id : { "btn_Square", "sld_KnobBig", "btn_Text" })
        EXPECT_TRUE (hasShadower (*ui, *control (id))) << id;

    // Index 1 is the knob's shadower, as its circular path below shows.
    EXPECT_EQ (ui->shadowers[1]->getShadow().colour, juce::Colour (0xff8080ff));
    EXPECT_EQ (ui->shadowers[1]->getShadow().radius, 20);
    // The knob is 80 wide: a radius of 40 inset by 4 gives a circle 72 wide.
    EXPECT_EQ (ui->shadowers[1]->getShadowPath().getBounds().getWidth(), 2.0f * (40 - 4)) << "the knob's circle";
}

TEST_F (FixtureTest, TheStandaloneProgramBuildsItsOwnControls)
{
    // Passing true builds the standalone variant, which has btn_StandaloneOnly as well as the
    // ordinary controls.
    const auto standaloneUi = buildInterface (fixtureLayout, true);
    EXPECT_NE (standaloneUi->findComponent ("btn_StandaloneOnly", standaloneUi->panels[0], 0), nullptr);
    EXPECT_NE (standaloneUi->findComponent ("btn_Text", standaloneUi->panels[0], 0), nullptr);
}

namespace
{
// Whether the interface's window, captured from the screen, shows its web view's page: WebKit
// draws it in a window of its own inside the interface's, which only the screen shows.
bool showsWebPage (PluginUI& ui, std::optional<WindowCapture>& capture)
{
    // The window is found by the interface's name, so tests name the interface before opening its
    // window.
    capture = captureWindow (ui.getName().toStdString());

    // A missing capture, or one not yet as wide as the interface, counts as not showing, so the
    // caller keeps pumping messages.
    if (! capture.has_value() || capture->width != ui.getWidth())
        return false;

    // Maps the web view's area into the interface's coordinates, which are those of the captured
    // pixels.
    const auto page = ui.getLocalArea (ui.webBrowsers[0], ui.webBrowsers[0]->getLocalBounds());
    std::set<std::uint32_t> colours;

    // Pixels are stored row by row, capture->width to a row, so (x, y) is at index y * width + x.
    for (int y = page.getY(); y < page.getBottom(); ++y)
        for (int x = page.getX(); x < page.getRight(); ++x)
            colours.insert (capture->rgb[(size_t) (y * capture->width + x)]);

    return colours.size() > 16; // text, not a blank page
}
} // namespace

TEST_F (FixtureTest, PictureOfEveryType)
{
    // Sets the meters, animation and LED to part-lit values, so the picture shows them drawn
    // rather than at rest.
    ui->setValueForID ("vu_Segments", 0.3);
    ui->setValueForID ("vu_Zones", 0.5);
    ui->setValueForID ("vu_Needle", 0.6);
    ui->setValueForID ("ani_Ring", 0.7);
    ui->setValueForID ("led_Red", 1.0);
    EXPECT_TRUE (writeReviewPicture ("layout/fixture-every-type", snapshot (*ui)));

    // The on-screen capture finds the window by this name.
    ui->setName ("Glockwave layout fixture");
    WidgetTest::DesktopWindow window (*ui);
    ASSERT_TRUE (window.isOpen());
    std::optional<WindowCapture> capture;
    // WebKit draws its page in its own window and in its own time, so messages are pumped until
    // the page shows.
    ASSERT_TRUE (WidgetTest::pumpMessagesUntil ([&] { return showsWebPage (*ui, capture); }));
    EXPECT_TRUE (writeReviewPicture ("layout/fixture-every-type-on-screen", toImage (*capture)));
}

// X destroys a window with the window it lies in. Were WebKit's window destroyed with the
// interface's, WebKit's process would end: the view would show no page again, and could not
// go without waiting for that process for ever.
TEST_F (FixtureTest, TheWebViewsPageOutlivesEachWindowItIsShownIn)
{
    ui->setName ("Glockwave layout fixture");
    auto& view = *ui->webBrowsers[0];

    struct Case
    {
        const char* what;
        std::function<void()> act;
    };

    const Case cases[] = {
        { "its window closed", [&] { ui->removeFromDesktop(); } },
        { "its window closed while the view is hidden",
          [&] {
              view.setVisible (false);
              ui->removeFromDesktop();
              view.setVisible (true);
          } },
        // JUCE makes a Linux window anew for that, taking the old one from the desktop.
        { "its window made to stay on top", [&] { ui->setAlwaysOnTop (true); } },
    };

    std::optional<WindowCapture> capture;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Held in an optional so the window can be closed and reopened on the same interface
        // within one case.
        std::optional<WidgetTest::DesktopWindow> window;
        window.emplace (*ui);
        ASSERT_TRUE (window->isOpen());
        ASSERT_TRUE (WidgetTest::pumpMessagesUntil ([&] { return showsWebPage (*ui, capture); }));

        c.act();

        // When the action took the interface off the desktop, the old window is dropped and a new
        // one opened. After setAlwaysOnTop the interface is still on the desktop, in the window
        // JUCE made anew.
        if (! ui->isOnDesktop())
        {
            window.reset();
            window.emplace (*ui);
        }

        ASSERT_TRUE (window->isOpen());

        if (! WidgetTest::pumpMessagesUntil ([&] { return showsWebPage (*ui, capture); }))
        {
            // Left behind: JUCE would wait for ever for the WebKit process that ended.
            ui.release();
            FAIL() << "no page in the window after";
        }
    }
}

namespace
{
struct EventCase
{
    const char* id;
    Operation operation;
    std::vector<ControlEvent> expected; // empty: nothing is reported
    // A drag reports every step: each event carries the ID and the value the control has now.
    bool reportsEachStep = false;
    // The title the new help bubble must show. Null means no new bubble may appear.
    const char* helpBubble = nullptr;
};

// A case whose events are compared in full and in order, with an optional help bubble title.
EventCase reports (const char* id, Operation operation, std::vector<ControlEvent> expected, const char* help = nullptr)
{
    return { id, operation, std::move (expected), false, help };
}

// A drag case: its events are checked against the slider's final value rather than a fixed list.
EventCase reportsSteps (const char* id, Operation operation)
{
    return { id, operation, {}, true };
}

// A click that must report nothing: with an empty list and reportsEachStep false, the loop takes
// its silent branch.
EventCase silent (const char* id)
{
    return { id, click(), {} };
}
} // namespace

TEST_F (FixtureTest, EveryControlReportsWhatTheUserDidInARealWindow)
{
    // Kept for the whole test so its command list can be checked empty at the end, after the
    // clicks on the HTML and web views.
    const RecordingStarter browser; // a click on a page's link must not start one
    // The handle at (20, 60) on a 60-long travel from 10 gives X = (20 - 10) / 60 and Y = (60 -
    // 10) / 60. Both are computed in float, then widened to double.
    const auto padX = (double) (10.0f / 60.0f), padY = (double) (50.0f / 60.0f);
    // Attached before the window opens, so it records from the first operation on.
    EventLog log (*ui);
    WidgetTest::DesktopWindow window (*ui);
    ASSERT_TRUE (window.isOpen());

    // The cases run in order on one interface, so state carries over. btn_Square is clicked twice,
    // turning on then off, and rad_B's click also reports rad_A turning off.
    const std::vector<EventCase> cases {
        reportsSteps ("knb_Img", drag (0, -40)),
        reports ("btn_ImgLatch", click(), { { "FIX", "btn_ImgLatch", 0.0 } }), // started on: the first click turns it off
        reports ("btn_ImgMomentary", click(), { { "FIX", "btn_ImgMomentary", 0.0 } }, "Repeats while held"),
        reports ("btn_Square", click(), { { "FIX", "btn_Square", 1.0 } }),
        reports ("btn_Square", click(), { { "FIX", "btn_Square", 0.0 } }),
        reports ("btn_SquarePush", click(), { { "FIX", "btn_SquarePush", 0.0 } }),
        reports ("btn_Svg", click(), { { "FIX", "btn_Svg", 1.0 } }),
        reports ("btn_SvgPush", click(), { { "FIX", "btn_SvgPush", 0.0 } }, "A triangle"),
        reports ("btn_Single", click(), { { "FIX", "btn_Single", 0.0 } }, "Opens the settings"),
        silent ("btn_SingleDead"),
        reportsSteps ("sld_Img", drag (0, -30)),
        reportsSteps ("sld_Plain", drag (40, 0)),
        reportsSteps ("sld_Vertical", drag (0, -30)),
        reportsSteps ("sld_Custom", drag (40, 0)),
        reportsSteps ("sld_KnobVol", drag (0, -30)),
        reportsSteps ("sld_KnobBig", drag (0, -30)),
        reports ("cmb_Plain", keyDown(), { { "FIX", "cmb_Plain", 3.0 } }),
        reports ("cmb_CustomTop", pickRow (2), { { "FIX", "cmb_CustomTop", 3.0 } }),
        reports ("cmb_Menu", pickRow (1), { { "FIX", "cmb_Menu", 2.0 } }),
        reports ("tgl_Plain", click(), { { "FIX", "tgl_Plain", 0.0 } }),
        reports ("rad_B", click(), { { "FIX", "rad_A", 0.0 }, { "FIX", "rad_B", 1.0 } }),
        reports ("btn_Text", click(), { { "FIX", "btn_Text", 0.0 } }),
        reports ("_unnamed_label_9", click(), { { "FIX", "_unnamed_label_9", 0.0 } }),
        silent ("lbl_Italic"),
        silent ("lbl_Bold"),
        // At (30, 70) in the pad: the handle goes to (20, 60) of a travel from 10 to 70. The
        // press and the release each report X, then Y.
        reports ("pad_XY", clickAt (-20, 20), { { "FIX", "sld_PadX", padX }, { "FIX", "sld_PadY", padY },
                                                { "FIX", "sld_PadX", padX }, { "FIX", "sld_PadY", padY } }),
        silent ("vu_Needle"),
        silent ("kbd_Notes"), // notes go to the keyboard state instead
        silent ("htm_Page"),
        silent ("web_Page"),
        silent ("tbl_List"),
        reports ("sel_Slides", tapRightEdge(), { { "FIX", "sel_Slides", 0.5 } }),
        silent ("txt_Name"),
        silent ("ted_Single"),
        silent ("vu_Segments"),
        silent ("vu_Zones"),
        silent ("ani_Ring"),
        reports ("btn_Rocker", click(), { { "FIX", "btn_Rocker", 0.0 } }),
        silent ("led_Red"),
        reports ("btn_Nested", click(), { { "NEST", "btn_Nested", 0.0 } }), // the included document's code
        reportsSteps ("shared_id", drag (40, 0)),
        reports ("rol_Roller", click(), { { "FIX", "rol_Roller", 3.0 } }),
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        auto* target = control (c.id);
        ASSERT_NE (target, nullptr);

        // Cleared before each operation so only that operation's events are compared.
        log.events.clear();
        // Remembering the current bubble lets a new bubble be told apart from one left from
        // before.
        const auto* bubbleBefore = ui->getHelpBubble().get();
        // Only sliders have a start value to compare; any other control gets 0.
        const auto startValue = dynamic_cast<juce::Slider*> (target) != nullptr ? dynamic_cast<juce::Slider*> (target)->getValue() : 0.0;
        ASSERT_TRUE (perform (window, *ui, *target, c.operation));

        if (c.expected.empty() && ! c.reportsEachStep)
        {
            // Posted messages are delivered first, so a late asynchronous report would still be
            // caught.
            WidgetTest::deliverPostedMessages();
            EXPECT_TRUE (log.events.empty()) << log.events.front();
        }
        else if (c.reportsEachStep)
        {
            auto& slider = dynamic_cast<juce::Slider&> (*target);
            ASSERT_FALSE (log.events.empty());
            // Without a change, a drag that reported nothing new could still pass the value check
            // below.
            EXPECT_NE (slider.getValue(), startValue) << "the drag moved it";
            EXPECT_EQ (log.events.back().value, slider.getValue());

            for (const auto& event : log.events)
                EXPECT_EQ (event.componentID, c.id);

            // The shared_id control found here reports the included document's code NEST. Every
            // other dragged slider reports FIX.
            EXPECT_EQ (log.events.back().layoutCode, juce::String (c.id) == "shared_id" ? "NEST" : "FIX");
        }
        else
        {
            // Waits until at least as many events as expected have arrived, then delivers posted
            // messages so any extra event makes the comparison fail.
            EXPECT_TRUE (WidgetTest::pumpMessagesUntil ([&] { return log.events.size() >= c.expected.size(); }));
            WidgetTest::deliverPostedMessages();
            EXPECT_EQ (log.events, c.expected);
        }

        if (c.helpBubble != nullptr)
        {
            // The bubble must be new, carry the case's title and be on the desktop.
            ASSERT_NE (ui->getHelpBubble(), nullptr);
            EXPECT_NE (ui->getHelpBubble().get(), bubbleBefore) << "a new bubble";
            EXPECT_EQ (ui->getHelpBubble()->getTitle(), c.helpBubble);
            EXPECT_TRUE (ui->getHelpBubble()->isOnDesktop());

            // A bubble in front of the window takes the next click, as on a screen.
            ui->getHelpBubble().reset();
        }
        else
        {
            EXPECT_EQ (ui->getHelpBubble().get(), bubbleBefore) << "no help text, no bubble";
        }
    }

    EXPECT_TRUE (browser.commands.isEmpty());
}

namespace
{
// The MIDI messages an interface passes on, as "92 3e 6f" words.
struct MidiLog
{
    // Replaces the interface's onMidiMessage handler, so only one log per interface receives
    // messages. Each message is stored as its raw bytes in hex.
    explicit MidiLog (PluginUI& ui)
    {
        ui.onMidiMessage = [this] (const juce::MidiMessage& m) { messages.push_back (juce::String::toHexString (m.getRawData(), m.getRawDataSize())); };
    }

    std::vector<juce::String> messages;
};

// A point on the key's centre line, seven eighths of the way down, in the interface's coordinates
// for the window's press. How far down the press lands sets the velocity, as the keyboard test
// traces.
juce::Point<float> lowerPartOfKey (PluginUI& ui, MidiKeyboardWithOverlays& keyboard, int note)
{
    const auto key = keyboard.getRectangleForKey (note);
    return ui.getLocalPoint (&keyboard, juce::Point<float> (key.getCentreX(), key.getY() + key.getHeight() * 0.875f));
}

// The key is drawn pressed: the key-down colour near its lower end.
bool drawnDown (MidiKeyboardWithOverlays& keyboard, int note)
{
    const auto key = keyboard.getRectangleForKey (note);
    // Samples the same point in a snapshot of the keyboard alone and compares it with the key-down
    // colour.
    return snapshot (keyboard).getPixelAt ((int) key.getCentreX(), (int) (key.getHeight() * 0.875f)) == juce::Colour (0xff949494);
}

// Counts only visible Button children; a hidden scroll button does not count.
bool showsScrollButtons (const MidiKeyboardWithOverlays& keyboard)
{
    for (auto* child : keyboard.getChildren())
        if (dynamic_cast<juce::Button*> (child) != nullptr && child->isVisible())
            return true;

    return false;
}

// Wraps the controls in a 600 by 300 document with layout code ONE and a single panel named P.
juce::String documentWith (const juce::String& parameters)
{
    return "<Product Code=\"ONE\" Width=\"600\" Height=\"300\"><MainWindow><Panel Name=\"P\">" + parameters
         + "</Panel></MainWindow></Product>";
}

// An interface of one control of the type with the style element.
std::unique_ptr<PluginUI> buildOne (const juce::String& type, juce::Rectangle<int> bounds, const juce::String& style)
{
    // The bounds become PosX, PosY, Width and Height, and the style element goes inside the
    // Parameter.
    return buildInterface (documentWith ("<Parameter ID=\"one\" Type=\"" + type + "\" PosX=\"" + juce::String (bounds.getX())
                                         + "\" PosY=\"" + juce::String (bounds.getY()) + "\" Width=\"" + juce::String (bounds.getWidth())
                                         + "\" Height=\"" + juce::String (bounds.getHeight()) + "\">" + style + "</Parameter>"));
}
} // namespace

// Keys played on the layout's keyboard go to the interface's keyboard state, and from it
// as MIDI on the keyboard's channel; no control event reports them.
TEST_F (FixtureTest, TheKeyboardPlaysOnItsChannelThroughTheInterface)
{
    EventLog log (*ui);
    MidiLog midi (*ui);
    WidgetTest::DesktopWindow window (*ui);
    ASSERT_TRUE (window.isOpen());
    // Under the MIDI standard, note 62 is 0x3e, 0x92 is a note-on on channel 3 and 0x82 a note-off
    // on it.
    auto& keyboard = *findAs<MidiKeyboardWithOverlays> (*ui, "kbd_Notes");

    // Seven eighths down a white key: velocity 0.875, byte 111 (0x6f).
    const auto d = lowerPartOfKey (*ui, keyboard, 62);
    window.press (d);
    // Pressing sets the note on in the interface's shared state on channel 3, the keyboard's
    // channel.
    EXPECT_TRUE (ui->keyboardState.isNoteOn (3, 62));
    EXPECT_TRUE (drawnDown (keyboard, 62));
    window.release (d);
    // 0xffff covers all 16 channels, so the note must be off on every channel after the release.
    EXPECT_FALSE (ui->keyboardState.isNoteOnForChannels (0xffff, 62));
    EXPECT_EQ (midi.messages, std::vector<juce::String> ({ "92 3e 6f", "82 3e 6f" })) << "released as pressed";

    // It lights the keys of its own channel's notes only.
    ui->keyboardState.noteOn (3, 64, 0.5f);
    ui->keyboardState.noteOn (1, 65, 0.5f);
    EXPECT_TRUE (drawnDown (keyboard, 64));
    EXPECT_FALSE (drawnDown (keyboard, 65));
    // Channel 0 asks JUCE's keyboard state to turn notes off on every channel.
    ui->keyboardState.allNotesOff (0);

    // Any queued control event would reach the log before this check.
    WidgetTest::deliverPostedMessages();
    EXPECT_TRUE (log.events.empty()) << log.events.front();
}

TEST (LayoutKeyboard, KeyboardsShareOneStateAndEachNoteIsPassedOnOnce)
{
    // Two keyboards in one interface; the lower shows 10 notes instead of the default.
    const auto ui = buildInterface (documentWith (R"(
        <Parameter ID="kbd_Upper" Type="Keyboard" PosX="0" PosY="0" Width="450" Height="80"><Keyboard/></Parameter>
        <Parameter ID="kbd_Lower" Type="Keyboard" PosX="0" PosY="100" Width="300" Height="80"><Keyboard VisibleNotes="10"/></Parameter>)"));
    ASSERT_EQ (ui->keyboards.size(), 2);
    MidiLog midi (*ui);
    WidgetTest::DesktopWindow window (*ui);
    ASSERT_TRUE (window.isOpen());

    // Pressed on the upper keyboard only.
    const auto d = lowerPartOfKey (*ui, *ui->keyboards[0], 62);
    window.press (d);
    EXPECT_TRUE (drawnDown (*ui->keyboards[1], 62)) << "a key pressed on one lights on the other";
    window.release (d);
    // Status 0x90 and 0x80 are channel 1, used when no Channel is given. There is one message each
    // way even though both keyboards show the note.
    EXPECT_EQ (midi.messages, std::vector<juce::String> ({ "90 3e 6f", "80 3e 6f" }));
}

TEST (LayoutKeyboard, StyleValuesOutsideTheirRange)
{
    struct Case
    {
        const char* style;
        int channel;
        float keyWidth;
        int lowestVisibleKey;
        bool scrollButtons;
    };

    // A 300-pixel keyboard. Channels are kept within 1 to 16 before they become a display
    // bit; a count of visible notes that shows nothing reads as the default 15.
    const Case cases[] = {
        { R"(<Keyboard/>)", 1, 20.0f, 60, false }, // the 15 white keys fit
        { R"(<Keyboard Channel="0"/>)", 1, 20.0f, 60, false },
        { R"(<Keyboard Channel="-5"/>)", 1, 20.0f, 60, false },
        { R"(<Keyboard Channel="16"/>)", 16, 20.0f, 60, false },
        { R"(<Keyboard Channel="17"/>)", 16, 20.0f, 60, false },
        { R"(<Keyboard Channel="40"/>)", 16, 20.0f, 60, false },
        { R"(<Keyboard VisibleNotes="6"/>)", 1, 50.0f, 60, true },
        { R"(<Keyboard VisibleNotes="6" Scroll="false"/>)", 1, 50.0f, 60, false },
        { R"(<Keyboard VisibleNotes="0"/>)", 1, 20.0f, 60, false },
        { R"(<Keyboard VisibleNotes="-3"/>)", 1, 20.0f, 60, false },
        { R"(<Keyboard StartNote="72" EndNote="96" VisibleNotes="10"/>)", 1, 30.0f, 72, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.style);
        // Each case builds one 300-wide keyboard on its own.
        const auto ui = buildOne ("Keyboard", { 0, 0, 300, 80 }, c.style);
        ASSERT_EQ (ui->keyboards.size(), 1);
        auto& keyboard = *ui->keyboards[0];
        EXPECT_EQ (keyboard.getMidiChannel(), c.channel);
        // Channel 16 is the top bit used, 1 << 15.
        EXPECT_EQ (keyboard.getMidiChannelsToDisplay(), 1 << (c.channel - 1));
        // 300 divided by the visible notes: 15 by default gives 20, 6 gives 50 and 10 gives 30.
        EXPECT_EQ (keyboard.getKeyWidth(), c.keyWidth);
        // Half the key width, truncated: 20 gives 10, 50 gives 25 and 30 gives 15.
        EXPECT_EQ (keyboard.getScrollButtonWidth(), (int) (c.keyWidth / 2.0f));
        EXPECT_EQ (keyboard.getLowestVisibleKey(), c.lowestVisibleKey);
        // In this table, scroll buttons show only where fewer than 15 notes are visible and Scroll
        // is not false.
        EXPECT_EQ (showsScrollButtons (keyboard), c.scrollButtons);
    }
}

TEST (LayoutHtmlView, ShowsTheEmbeddedPageItsSourceNames)
{
    struct Case
    {
        const char* style;
        const char* page; // empty: the view stays empty
        bool mobile, scrollBar;
        juce::Colour background;
    };

    const Case cases[] = {
        { R"(<HtmlView src="help.htm"/>)", "help.htm", false, true, juce::Colour (0xff000000) },
        { R"(<HtmlView src="Source/Resources/help_eula.htm" Scroll="false" Color="0xFF203040"/>)", "help_eula.htm", false, false, juce::Colour (0xff203040) },
        { R"(<HtmlView src="help.htm" MobileStyle="true"/>)", "help.htm", true, true, juce::Colour (0xff000000) },
        { R"(<HtmlView src="help.htm" MobileStyle="true" Scroll="false"/>)", "help.htm", true, false, juce::Colour (0xff000000) },
        { R"(<HtmlView src="help.htm/"/>)", "", false, true, juce::Colour (0xff000000) },
        { R"(<HtmlView src="missing.htm"/>)", "", false, true, juce::Colour (0xff000000) },
        { R"(<HtmlView/>)", "", false, true, juce::Colour (0xff000000) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.style);
        // Every case uses the same bounds, so only the style element varies.
        const auto ui = buildOne ("HtmlView", { 10, 10, 400, 200 }, c.style);
        ASSERT_EQ (ui->htmlViews.size(), 1);
        auto& view = *ui->htmlViews[0];
        EXPECT_EQ (view.getBounds(), juce::Rectangle<int> (10, 10, 400, 200));
        // An empty page name means the editor holds no text. That is the case for a src ending in
        // "/", a missing file, or no src at all. Otherwise the page is the one named by the part
        // after the last "/", shown as the reference viewer shows it.
        EXPECT_EQ (view.getEditor().getText(), juce::String (c.page).isEmpty() ? juce::String() : shownText (c.page));
        EXPECT_EQ (view.getEditor().getCaretPosition(), 0);
        EXPECT_EQ (view.isMobileStyle(), c.mobile);
        // Black unless Color is given, as in the second case.
        EXPECT_EQ (view.getEditor().findColour (StyledTextView::backgroundColourId), c.background);

        // The touch style scrolls the whole page in an outer viewport.
        EXPECT_EQ (c.mobile ? view.getViewport().isVerticalScrollBarShown() : view.getEditor().areScrollbarsShown(), c.scrollBar);
    }
}

TEST (LayoutWebView, WithoutASourceItShowsNothingOfItsOwn)
{
    const auto ui = buildInterface (documentWith (R"(
        <Parameter ID="web" Type="CustomWebBrowser" PosX="10" PosY="20" Width="300" Height="200"><CustomWebBrowser/></Parameter>
        <Parameter ID="web_NoStyle" Type="CustomWebBrowser" PosX="10" PosY="20" Width="300" Height="200"/>)"));
    // Only the browser with a style element is built; web_NoStyle is left out.
    ASSERT_EQ (ui->webBrowsers.size(), 1) << "the style element is required";
    auto& view = *ui->webBrowsers[0];
    EXPECT_EQ (view.getComponentID(), "web");
    EXPECT_EQ (view.getBounds(), juce::Rectangle<int> (10, 20, 300, 200));
    EXPECT_TRUE (view.hasFinishedLoading());
    // With no source, nothing at all is written to the page folder.
    EXPECT_TRUE (view.getPageFolder().findChildFiles (juce::File::findFiles, false, "*").isEmpty());
}

TEST (LayoutPadXY, TheHandlePictureIsRequiredAndTheBackgroundIsNot)
{
    // pad_NoHandle names a missing handle picture, so only pad_Bare is built. pad_Bare's position
    // is given relative to the control before it.
    const auto ui = buildInterface (documentWith (R"(
        <Parameter ID="pad_NoHandle" Type="PadXY" PosX="10" PosY="10" Width="100" Height="100"><PadXY BackgroundImage="pad_face.png" KnobImage="missing.png"/></Parameter>
        <Parameter ID="pad_Bare" Type="PadXY" PosX="last+110" PosY="last" Width="last+0" Height="60"><PadXY KnobImage="pad-handle.png" ParameterID_X="x" ParameterID_Y="y"/></Parameter>)"));
    ASSERT_EQ (ui->xyPads.size(), 1);
    auto& pad = *ui->xyPads[0];
    EXPECT_EQ (pad.getComponentID(), "pad_Bare");
    // "last+110" from 10 gives 120, "last" keeps 10, and "last+0" keeps the width 100. These are
    // resolved against pad_NoHandle although it was not built.
    EXPECT_EQ (pad.getBounds(), juce::Rectangle<int> (120, 10, 100, 60)) << "the pad not built still counts as the last control";

    // Margins 0: the handle's left edge travels from 0 to 90, its top edge from 0 to 50.
    EXPECT_EQ (pad.getHandlePosition(), juce::Point<int> (45, 25));

    EventLog log (*ui);
    // Calls the pad's value callback directly rather than through the mouse. The events carry the
    // IDs from ParameterID_X and ParameterID_Y and the document's code ONE.
    pad.onValueChange (0.25f, 1.0f);
    EXPECT_EQ (log.events, std::vector<ControlEvent> ({ { "ONE", "x", 0.25 }, { "ONE", "y", 1.0 } }));
}
