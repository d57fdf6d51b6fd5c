/*
 * Defines the table of control types that layout elements are built into, and the lookup over it.
 * Each entry gives a type name, where its style is read from, its style attributes with the text
 * used when one is missing, a side-label rule, an optional shadow, a creator and an optional
 * binder. A creator runs the type's maker, which reads the style through the LayoutParameter, sets
 * the control up and adds it to the panel, and then moves the result into one of the interface's
 * owning lists. A binder takes the plain component back and casts it to the type its own entry
 * created, so it expects that entry's control. The table is built once, on the first call to
 * all(), and find() searches it by type name.
 */
#include "LayoutControlTypes.h"

#include "ControlEventBinding.h"
#include "Platform.h"
#include "PluginUI.h"

#include "OrbCustomKnob.h"
#include "OrbCustomSlider.h"
#include "OrbRockerSwitch.h"
#include "OrbSVGButton.h"
#include "OrbSquareButton2.h"

namespace
{
using Kind = StyleAttribute::Kind;
using StyleSource = LayoutControlType::StyleSource;

// Attribute declarations: the name, how its text is read, and the text of a missing one.
StyleAttribute text (const char* name, const char* whenMissing = "") { return { name, Kind::text, whenMissing }; }
// Numeric, pixel and boolean attributes fall back to "0" or "false" unless the table gives its own
// text, so a missing value still reads as a number or a flag.
StyleAttribute integer (const char* name, const char* whenMissing = "0") { return { name, Kind::integer, whenMissing }; }
StyleAttribute number (const char* name, const char* whenMissing = "0") { return { name, Kind::number, whenMissing }; }
StyleAttribute pixels (const char* name, const char* whenMissing = "0") { return { name, Kind::pixels, whenMissing }; }
StyleAttribute boolean (const char* name, const char* whenMissing = "false") { return { name, Kind::boolean, whenMissing }; }
StyleAttribute colour (const char* name, const char* whenMissing = "") { return { name, Kind::colour, whenMissing }; }
// Has an empty missing text and records a second attribute name in the fourth field; the table
// uses it only for the rocker switch's "OnColor", naming "SwitchColor".
StyleAttribute colourLike (const char* name, const char* otherAttribute) { return { name, Kind::colour, "", otherAttribute }; }
// Sets neither a missing text nor a second name. It differs from requiredPicture only in its Kind,
// and the table uses requiredPicture for the image a type draws with.
StyleAttribute picture (const char* name) { return { name, Kind::picture }; }
StyleAttribute requiredPicture (const char* name) { return { name, Kind::requiredPicture }; }
StyleAttribute font (const char* name, const char* whenMissing = "") { return { name, Kind::font, whenMissing }; }

// When a side label is made.
bool always (const LayoutParameter&) { return true; }
// Only a non-empty label counts; a label made only of spaces still passes.
bool whenLabelGiven (const LayoutParameter& p) { return p.label.isNotEmpty(); }
// The square button gets a side label only when it has its own texts. For example, label "Mode"
// with "TextOn" = "A" and no "TextOff" gives no side label, because the button would otherwise
// show the label as its text.
bool whenLabelAndBothTexts (const LayoutParameter& p)
{
    // The style's isEmpty test decides the texts, so a text only as long as its missing default
    // (here "") counts as absent.
    return p.label.isNotEmpty() && ! p.style.isEmpty ("TextOn") && ! p.style.isEmpty ("TextOff");
}

// Where it goes: on the left unless the style's "LabelPosition" is exactly "Top".
bool byLabelPosition (const LayoutParameter& p) { return p.style.text ("LabelPosition") != "Top"; }
// The comparison is exact and case-sensitive, so "vertical" or "VERTICAL" builds a horizontal
// slider with a side label on the left.
bool isVerticalSlider (const LayoutStyle& style) { return style.text ("Orientation") == "Vertical"; }
// Above a vertical slider; on the left of the others unless "ShowLabel" is "Top".
bool bySliderOrientation (const LayoutParameter& p)
{
    // For example, a horizontal slider with "ShowLabel" = "Top" returns false, and so does any
    // "Vertical" slider whatever its "ShowLabel" says. Only a horizontal slider without "Top" puts
    // the label on the left.
    return ! isVerticalSlider (p.style) && p.style.text ("ShowLabel") != "Top";
}

// A value-initialised rule: no wanted test and no placement test.
SideLabelRule noSideLabel() { return {}; }
// The usual rule: the wanted test decides whether a label is made, and the placement test,
// "LabelPosition" by default, decides whether it goes on the left.
SideLabelRule sideLabel (bool (*wanted) (const LayoutParameter&), bool (*onLeft) (const LayoutParameter&) = byLabelPosition)
{
    // The third field is false here; only centredSideLabel sets it to true.
    return { wanted, onLeft, false };
}
// The only maker that leaves the placement test null; the image slide selector uses it.
SideLabelRule sideLabelAbove (bool (*wanted) (const LayoutParameter&)) { return { wanted, nullptr, false }; }
// Same placement as sideLabel by default, with the third field set; only the custom knob uses it.
SideLabelRule centredSideLabel (bool (*wanted) (const LayoutParameter&)) { return { wanted, byLabelPosition, true }; }

// Hands the made control to its list in the interface; the list owns it from then on.
template <typename Control, typename Element>
LayoutControlType::Build creates (juce::OwnedArray<Element> PluginUI::*list,
                                  std::unique_ptr<Control> (*make) (const LayoutParameter&))
{
    // The lambda copies the pointer-to-member and the maker pointer, so the returned Build holds
    // no reference into this function.
    return [list, make] (const LayoutParameter& p) -> juce::Component*
    {
        // A maker may return null (makeInclude does when its file or nested interface is missing).
        // In that case nothing is added and null is returned, so the element yields no control.
        auto control = make (p);
        // release() hands ownership to the OwnedArray, and add() returns the same pointer as the
        // built component. Control must convert to the list's Element type, which is why several
        // types share the interface's base-type lists.
        return control != nullptr ? (p.ui.*list).add (control.release()) : nullptr;
    };
}

// Wraps a binder that takes only the interface and the control; the parameter is ignored.
template <typename Control>
LayoutControlType::Bind binds (void (*bind) (PluginUI&, Control&))
{
    // A reference dynamic_cast throws std::bad_cast if the component is not a Control. This binder
    // must therefore only be paired with a creator whose maker returns that type or a subclass.
    return [bind] (PluginUI& ui, juce::Component& c, const LayoutParameter&) { bind (ui, dynamic_cast<Control&> (c)); };
}

// The overload for binders that also need the parameter, such as bindXyPad reading the two
// parameter IDs from the style.
template <typename Control>
LayoutControlType::Bind binds (void (*bind) (PluginUI&, Control&, const LayoutParameter&))
{
    // Same cast rule as the other overload; the parameter is passed on by reference.
    return [bind] (PluginUI& ui, juce::Component& c, const LayoutParameter& p) { bind (ui, dynamic_cast<Control&> (c), p); };
}

// "Latch" exactly (the film-strip and square buttons).
bool latchesExactly (const LayoutStyle& style) { return style.text ("ButtonType") == "Latch"; }
// Any "ButtonType" that starts with "Latch", in any case (the SVG button).
bool latchesByPrefix (const LayoutStyle& style) { return style.text ("ButtonType").startsWithIgnoreCase ("Latch"); }

// The latch test is chosen per type, so the binding and the maker of one entry read "ButtonType"
// the same way.
LayoutControlType::Bind bindsLatchOrMomentary (bool (*latches) (const LayoutStyle&))
{
    return [latches] (PluginUI& ui, juce::Component& c, const LayoutParameter& p)
    {
        // The latch decision is evaluated at bind time from the style, and every control bound
        // here must be a juce::Button.
        ControlEventBinding::latchOrMomentary (ui, dynamic_cast<juce::Button&> (c), p, latches (p.style));
    };
}

// A shadower behind the control's rectangle.
LayoutControlType::Shadow rectangleShadow()
{
    // Each shadower is owned by the interface's shadowers list, not by the control it follows.
    return [] (PluginUI& ui, juce::Component& c, const LayoutShadow& s)
    {
        // The empty last argument gives the shadower no outline path, which sets it apart from
        // shadowOfOwnShape.
        ui.shadowers.add (new OrbDropShadower (&c, s.colour, s.radius, s.offset, {}));
    };
}

// A shadower that follows the control's own outline.
template <typename Control>
LayoutControlType::Shadow shadowOfOwnShape()
{
    return [] (PluginUI& ui, juce::Component& c, const LayoutShadow& s)
    {
        // The path comes from the control itself, so Control must provide getShadowPath(), and the
        // cast throws if the component is some other type.
        ui.shadowers.add (new OrbDropShadower (&c, s.colour, s.radius, s.offset, dynamic_cast<Control&> (c).getShadowPath()));
    };
}

// The vertical slider draws the shadow under its thumb itself.
LayoutControlType::Shadow thumbShadow()
{
    // No shadower is added to the interface here; the shadow's colour, radius and offset go to the
    // slider instead.
    return [] (PluginUI&, juce::Component& c, const LayoutShadow& s)
    {
        dynamic_cast<ImgVerticalSlider&> (c).setThumbShadow (juce::DropShadow (s.colour, s.radius, s.offset));
    };
}

// Used by every button type whose style sets "AutoRepeat".
void repeatWhileHeld (juce::Button& button)
{
    // JUCE's arguments are the initial delay, the repeat delay and the minimum delay in
    // milliseconds: the first repeat comes after one second, and repeats then run every half
    // second.
    button.setRepeatSpeed (1000, 500, 100);
}

// The embedded typeface the attribute names, or the default font.
juce::Font fontOf (const LayoutStyle& style, const char* attribute)
{
    // An empty attribute skips the lookup, and a name that finds no embedded typeface also falls
    // through. A face such as the text editor's default "Verdana" therefore gives the default font
    // unless it is embedded.
    if (! style.isEmpty (attribute))
        if (auto typeface = style.font (attribute))
            return juce::Font (typeface);

    // Callers set the height afterwards, so only the face is lost here.
    return {};
}

// Kept as text because it is both the attribute's missing text in the table and the fallback
// parsed in makeKeyboard; changing it here changes both.
constexpr auto defaultVisibleNotes = "15";

// The combo and roller boxes select the item whose ID comes from the parameter's default value
// passed through truncatedToInt.
int defaultItemId (const LayoutParameter& p)
{
    return LayoutParameter::truncatedToInt (p.defaultValue);
}

// The makers, one per type, each in the order its setters are called ------------------------

std::unique_ptr<OrbCustomGroupComponent> makeGroup (const LayoutParameter& p)
{
    // The group's style text comes from "Style", which the table fills with "Classic" when
    // missing.
    auto group = std::make_unique<OrbCustomGroupComponent> (p.id, p.label, p.style.text ("Style"));
    // Text and outline both follow the parameter's label colour, the outline a darker shade of it.
    group->setColour (juce::GroupComponent::textColourId, p.labelColour);
    group->setColour (juce::GroupComponent::outlineColourId, p.labelColour.darker (0.8f));

    // Any "LabelPosition" containing "center" in any case, such as "TopCenter", centres the title;
    // otherwise the group's own position stays.
    if (p.style.text ("LabelPosition").containsIgnoreCase ("center"))
        group->setTextLabelPosition (juce::Justification::centred);

    // The group is added, placed and given its ID here rather than through place(), and it gets no
    // name or title.
    p.panel.addAndMakeVisible (*group);
    group->setBounds (p.bounds());
    group->setComponentID (p.id);
    return group;
}

std::unique_ptr<ImgRotaryKnob> makeImgKnob (const LayoutParameter& p)
{
    const auto& s = p.style;
    // The frame count defaults to 1 through the table, and only the exact text "Reversed" reverses
    // the action.
    auto knob = std::make_unique<ImgRotaryKnob> (s.picture ("KnobImage"), s.integer ("Frames"),
                                                 s.text ("Action") == "Reversed", s.boolean ("MobileStyle"));
    p.place (*knob);
    // Drag sensitivity comes from the parameter's largeDragSensitivity(), as for the plain slider
    // and custom knob.
    p.setUpSlider (*knob, p.largeDragSensitivity());
    // Enabled unless "Disabled" reads true.
    knob->setEnabled (! s.boolean ("Disabled"));
    knob->setEndless (s.boolean ("Endless"));
    return knob;
}

std::unique_ptr<ImgToggleButton> makeImgButton (const LayoutParameter& p)
{
    const auto& s = p.style;
    // The same exact "Latch" test is used by this entry's binder, so a "latch" button is momentary
    // in both places.
    auto button = std::make_unique<ImgToggleButton> (s.picture ("ButtonImage"), s.integer ("Frames"),
                                                     latchesExactly (s), s.text ("Action") == "Reversed");
    p.place (*button);

    if (s.boolean ("AutoRepeat"))
        repeatWhileHeld (*button);

    // "Mouse" defaults to "true" in the table; false makes the button ignore clicks on itself and
    // on its children.
    const auto mouse = s.boolean ("Mouse");
    button->setInterceptsMouseClicks (mouse, mouse);
    return button;
}

std::unique_ptr<OrbSquareButton2> makeSquareButton (const LayoutParameter& p)
{
    const auto& s = p.style;
    // The constructor takes the inverse of the latch test, so the table's default "Latch" passes
    // false and any other "ButtonType" passes true.
    auto button = std::make_unique<OrbSquareButton2> (p.label, ! latchesExactly (s), s.boolean ("NoDragConflict"));
    p.placeUnnamed (*button);
    // "Color" has an empty missing text in the table; the colour the style reads from it is passed
    // on as it is.
    button->setColour (juce::TextButton::buttonColourId, s.colour ("Color"));
    button->setEnabled (! s.boolean ("Disabled"));
    // Only the exact text "Round" makes a round button.
    button->setRound (s.text ("Style") == "Round");

    if (s.boolean ("AutoRepeat"))
        repeatWhileHeld (*button);

    // The picture is read only when named, and an image that fails to load is skipped, so the
    // button keeps its plain face.
    if (! s.isEmpty ("ButtonImage"))
        if (const auto image = s.picture ("ButtonImage"); image.isValid())
            button->setImage (image, (float) s.number ("ButtonImageOpacity"), s.integer ("ButtonImageWidth"),
                              s.integer ("ButtonImageHeight"));

    // The off text goes first. When only one is given, the other is passed as the empty text the
    // table defaults it to.
    if (! s.isEmpty ("TextOn") || ! s.isEmpty ("TextOff"))
        button->setTexts (s.text ("TextOff"), s.text ("TextOn"));

    return button;
}

std::unique_ptr<OrbSVGButton> makeSVGButton (const LayoutParameter& p)
{
    const auto& s = p.style;
    // Any "ButtonType" starting with "latch" in any case latches, for example "LatchToggle". The
    // fade time defaults to 250 ms.
    auto button = std::make_unique<OrbSVGButton> (latchesByPrefix (s), (float) s.number ("FadeOutMs"));
    p.placeUnnamed (*button);
    // Off colour first; the table defaults are a dark grey off and a light grey on.
    button->setColours (s.colour ("ColorOff"), s.colour ("ColorOn"));
    button->setTexts (s.text ("TextOff"), s.text ("TextOn"));
    button->setEnabled (! s.boolean ("Disabled"));

    if (s.boolean ("AutoRepeat"))
        repeatWhileHeld (*button);

    // The SVG text is looked up in the layout's embedded resources by the file name in "SVGFile".
    // An empty result skips setSVG, so a missing or empty file leaves the button without a drawing
    // from here.
    if (const auto svg = p.ui.getLayoutResources().bytesAsText (s.text ("SVGFile")); svg.isNotEmpty())
        button->setSVG (svg, (float) s.number ("Opacity"));

    return button;
}

std::unique_ptr<SingleFrameImgButton> makeSingleImgButton (const LayoutParameter& p)
{
    const auto& s = p.style;
    // "Opacity" defaults to "1" through the table.
    auto button = std::make_unique<SingleFrameImgButton> (s.picture ("ButtonImage"), (float) s.number ("Opacity"));
    p.place (*button);

    // Only switches clicks off; with "Mouse" true, its default, the button keeps its default click
    // handling.
    if (! s.boolean ("Mouse"))
        button->setInterceptsMouseClicks (false, false);

    return button;
}

std::unique_ptr<ImgVerticalSlider> makeImgSlider (const LayoutParameter& p)
{
    const auto& s = p.style;
    // The thumb picture, the sensitivity and the track are set after construction and placement.
    auto slider = std::make_unique<ImgVerticalSlider> (s.boolean ("MobileStyle"));
    p.place (*slider);
    slider->setThumbImage (s.picture ("SliderImage"));
    // The drag distance is the larger side capped at 128 pixels: 40 × 200 gives 128, and 30 × 90
    // gives 90.
    p.setUpSlider (*slider, juce::jmin (128, juce::jmax (p.width, p.height)));

    // A track picture that is missing or fails to load leaves the slider's own background.
    if (const auto track = s.picture ("SliderBackground"); track.isValid())
        slider->setBackgroundImage (track);

    return slider;
}

std::unique_ptr<juce::Slider> makeSlider (const LayoutParameter& p)
{
    const auto& s = p.style;
    // Placed by hand rather than with place(), so that a horizontal slider can leave room for its
    // label inside the bounds.
    auto slider = std::make_unique<juce::Slider>();
    p.panel.addAndMakeVisible (*slider);

    const auto orientation = s.text ("Orientation");
    // Only the exact "IncDec" and "Vertical" texts are recognised; anything else, including a
    // missing "Orientation", gives a horizontal slider.
    slider->setSliderStyle (orientation == "IncDec"     ? juce::Slider::IncDecButtons
                            : isVerticalSlider (s)      ? juce::Slider::LinearVertical
                                                        : juce::Slider::LinearHorizontal);
    slider->setComponentID (p.id);
    slider->setName (p.label);
    slider->setTitle (p.title);
    p.setUpSlider (*slider, p.largeDragSensitivity());

    // A zero step means a continuous range, so two decimals are shown in the text box.
    if (p.step == 0.0)
        slider->setNumDecimalPlacesToDisplay (2);

    // The slider's colours are fixed here and are not read from the style.
    slider->setColour (juce::Slider::thumbColourId, juce::Colour (0xffffffff));
    slider->setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0x00000000));
    slider->setColour (juce::Slider::trackColourId, juce::Colour (0xff555555));
    slider->setColour (juce::Slider::backgroundColourId, juce::Colour (0xff555555));
    // The slider draws with the interface's look-and-feel.
    slider->setLookAndFeel (&p.ui.lookAndFeel);

    // The text box sits inside the bounds; the label on the left takes "LabelWidth" of them.
    if (isVerticalSlider (s))
    {
        // A vertical slider has no text box, so the width and height given with NoTextBox have no
        // visible effect.
        slider->setBounds (p.bounds());
        slider->setTextBoxStyle (juce::Slider::NoTextBox, false, p.width, 30);
    }
    else
    {
        // For example, x = 10, width = 200 and "LabelWidth" = 60 put the slider at x = 70 with
        // width 140, whose right 40 pixels hold the text box.
        const auto labelWidth = s.integer ("LabelWidth");
        slider->setBounds (p.x + labelWidth, p.y, p.width - labelWidth, p.height);
        slider->setTextBoxStyle (juce::Slider::TextBoxRight, false, 40, p.height);
    }

    return slider;
}

std::unique_ptr<OrbCustomSlider> makeCustomSlider (const LayoutParameter& p)
{
    const auto& s = p.style;
    // The size goes to the constructor, so only the top-left corner is set afterwards.
    auto slider = std::make_unique<OrbCustomSlider> (p.width, p.height, s.boolean ("MobileStyle"));
    p.panel.addAndMakeVisible (*slider);
    slider->setTopLeftPosition (p.x, p.y);
    slider->setComponentID (p.id);
    slider->setName (p.label);
    slider->setTitle (p.title);
    p.setUpSlider (*slider, p.largeDragSensitivity());
    // The colour read from "Color" is passed on as it is; the table gives no missing text of its
    // own.
    slider->setSliderColour (s.colour ("Color"));
    // The corner size defaults to 6 through the table.
    slider->setCornerSize ((float) s.number ("CornerSize"));
    return slider;
}

std::unique_ptr<OrbCustomKnob> makeCustomKnob (const LayoutParameter& p)
{
    const auto& s = p.style;
    // The radius reduction defaults to 4 through the table.
    auto knob = std::make_unique<OrbCustomKnob> (p.id, (float) s.number ("RadiusReduction"), s.boolean ("MobileStyle"));
    p.place (*knob);
    p.setUpSlider (*knob, p.largeDragSensitivity());

    // Each colour is set only when its attribute is given, so the knob keeps its own colours for
    // any left out.
    const std::pair<const char*, int> colours[] = { { "BackgroundColor", juce::Slider::backgroundColourId },
                                                    { "OutlineColor", juce::Slider::textBoxOutlineColourId },
                                                    { "NotchColor", juce::Slider::thumbColourId } };
    for (const auto& [attribute, colourId] : colours)
        if (! s.isEmpty (attribute))
            knob->setKnobColour (colourId, s.colour (attribute));

    // The text box spans the knob's full width and is 20 pixels high.
    if (s.boolean ("ShowTextBox"))
        knob->setTextBoxStyle (juce::Slider::TextBoxBelow, false, p.width, 20);

    // An inner label is set only when "InnerLabel" has text.
    if (! s.isEmpty ("InnerLabel"))
        knob->setInnerLabel (s.text ("InnerLabel"));

    return knob;
}

std::unique_ptr<juce::ComboBox> makeComboBox (const LayoutParameter& p)
{
    const auto& s = p.style;
    auto box = std::make_unique<juce::ComboBox>();
    p.place (*box);
    // Any text containing "true", in any case, makes the text editable: "TRUE" or "istrue" both
    // do.
    box->setEditableText (s.text ("Editable").containsIgnoreCase ("true"));
    // The box draws with the interface's look-and-feel.
    box->setLookAndFeel (&p.ui.lookAndFeel);

    // JUCE leaves out items without an ID or a text.
    for (const auto& item : s.items())
        if (item.id != 0 && item.text.isNotEmpty())
            box->addItem (item.text, item.id);

    // Chosen without notification, so building does not report a selection change.
    box->setSelectedId (defaultItemId (p), juce::dontSendNotification);
    return box;
}

std::unique_ptr<OrbCustomComboBox> makeCustomComboBox (const LayoutParameter& p)
{
    const auto& s = p.style;
    // "DrawArrow" defaults to true through the table; the other flags default to false.
    auto box = std::make_unique<OrbCustomComboBox> (s.integer ("AnimationTime"), s.boolean ("DrawArrow"),
                                                    s.boolean ("MenuMode"), s.boolean ("NoDragConflict"));
    p.place (*box);

    // As with the custom knob, only the colours given are set.
    const std::pair<const char*, int> colours[] = { { "BackgroundColor", juce::ComboBox::backgroundColourId },
                                                    { "LabelBackgroundColor", juce::Label::backgroundColourId },
                                                    { "TextColor", juce::ComboBox::textColourId },
                                                    { "OutlineColor", juce::ComboBox::outlineColourId } };
    for (const auto& [attribute, colourId] : colours)
        if (! s.isEmpty (attribute))
            box->setColour (colourId, s.colour (attribute));

    // Non-positive widths and heights leave the box's own item sizes.
    if (s.integer ("ItemWidth") > 0)
        box->setItemWidth (s.integer ("ItemWidth"));

    if (s.integer ("ItemHeight") > 0)
        box->setItemHeight (s.integer ("ItemHeight"));

    // False by default.
    box->setForceOpenBelow (s.boolean ("ForceOpenBelow"));

    // The face comes from "FontFace" or is the default font. The height is four pixels under the
    // box, at least 8: a height of 24 gives 20, and a height of 10 gives 8.
    auto font = fontOf (s, "FontFace");
    font.setHeight ((float) juce::jmax (8, p.height - 4));
    box->setFont (font);

    // Items take the box's own text colour.
    for (const auto& item : s.items())
        box->addItem (item.text, item.id, juce::Colour (0x00000000));

    // Called without a notification argument, unlike makeComboBox, so the box's own default
    // applies.
    box->setSelectedId (defaultItemId (p));
    return box;
}

std::unique_ptr<juce::ToggleButton> makeToggleButton (const LayoutParameter& p)
{
    // The button's text is the parameter's label.
    auto button = std::make_unique<juce::ToggleButton> (p.label);
    p.place (*button);
    // On when the default is above zero: 0.5 is on, 0 or a negative value is off.
    button->setToggleState (p.defaultValue > 0.0, juce::dontSendNotification);
    return button;
}

std::unique_ptr<juce::TextButton> makeRadioButton (const LayoutParameter& p)
{
    const auto& s = p.style;
    auto button = std::make_unique<juce::TextButton> (p.label);
    // Placed by hand, so that the radio group is joined before the ID, name and bounds are set.
    p.panel.addAndMakeVisible (*button);
    // A group ID of 0, the missing default, leaves the button out of any radio group in JUCE.
    button->setRadioGroupId (s.integer ("GroupID"), juce::sendNotification);
    // Clicking flips the state, and within a group JUCE turns the other buttons off.
    button->setClickingTogglesState (true);
    button->setComponentID (p.id);
    button->setName (p.label);
    button->setTitle (p.title);
    button->setBounds (p.bounds());
    button->setToggleState (p.defaultValue > 0.0, juce::dontSendNotification);

    // "Left" and "Right" end a row of radio buttons; the others join on both sides.
    const auto edge = s.text ("Edge");
    // Each test checks the start of "Edge" in any case. "Left" gives ConnectedOnRight only,
    // "Right" gives ConnectedOnLeft only, and an empty edge joins both. "LeftRight" starts with
    // "Left" but not with "Right", so it joins on the right only.
    button->setConnectedEdges ((edge.startsWithIgnoreCase ("Left") ? 0 : juce::Button::ConnectedOnLeft)
                               | (edge.startsWithIgnoreCase ("Right") ? 0 : juce::Button::ConnectedOnRight));

    // The off text colour is derived from the off colour with full contrast, so it is readable on
    // that colour.
    if (! s.isEmpty ("OffColor"))
    {
        button->setColour (juce::TextButton::buttonColourId, s.colour ("OffColor"));
        button->setColour (juce::TextButton::textColourOffId, s.colour ("OffColor").contrasting (1.0f));
    }

    // The same derivation for the on state, set only when "OnColor" is given.
    if (! s.isEmpty ("OnColor"))
    {
        button->setColour (juce::TextButton::buttonOnColourId, s.colour ("OnColor"));
        button->setColour (juce::TextButton::textColourOnId, s.colour ("OnColor").contrasting (1.0f));
    }

    return button;
}

std::unique_ptr<juce::TextButton> makeTextButton (const LayoutParameter& p)
{
    const auto& s = p.style;
    auto button = std::make_unique<juce::TextButton> (p.label);
    p.place (*button);
    // The button colour is read from "Color" whatever its text.
    button->setColour (juce::TextButton::buttonColourId, s.colour ("Color"));

    if (s.boolean ("AutoRepeat"))
        repeatWhileHeld (*button);

    return button;
}

std::unique_ptr<juce::Label> makeLabel (const LayoutParameter& p)
{
    const auto& s = p.style;
    // The label shows the parameter's full text, not its label.
    const auto labelText = p.allText();
    const auto id = p.id.isNotEmpty() ? p.id : "_unnamed_label_" + juce::String (p.ui.labels.size());

    std::unique_ptr<juce::Label> label;

    // Only a label with "Mouse" true is a ClickableLabel. A plain label ignores clicks on itself
    // and on its children, so clicks pass to what lies beneath.
    if (s.boolean ("Mouse"))
    {
        label = std::make_unique<PluginUI::ClickableLabel> (id, labelText);
    }
    else
    {
        label = std::make_unique<juce::Label> (id, labelText);
        label->setInterceptsMouseClicks (false, false);
    }

    // The ID, possibly the generated one, is set as both the label's name and its component ID.
    label->setComponentID (id);
    p.panel.addAndMakeVisible (*label);
    label->setBounds (p.bounds());

    // Four pixels under the label, at least 8: a height of 30 gives 26.
    const auto height = (float) juce::jmax (8, p.height - 4);
    const auto style = s.text ("Style");
    // Both words may appear together: "Bold Italic" gives both flags, and any case works.
    const auto styleFlags = (style.containsIgnoreCase ("Bold") ? juce::Font::bold : 0)
                          | (style.containsIgnoreCase ("Italic") ? juce::Font::italic : 0);

    // With an embedded face, the style flags are applied only when "Style" has text, so an empty
    // style keeps the typeface's own style.
    if (auto typeface = s.font ("FontFace"))
    {
        juce::Font font (typeface);
        font.setHeight (height);

        if (style.isNotEmpty())
            font.setStyleFlags (styleFlags);

        label->setFont (font);
    }
    else
    {
        // The system's own family, whose slanted face may be called "Oblique".
        label->setFont (platform::fontForFace (juce::Font::getDefaultSansSerifFontName(), height, styleFlags));
    }

    // White text on a transparent background unless the style sets them, through the table's
    // missing texts.
    label->setColour (juce::Label::textColourId, s.colour ("Color"));
    label->setColour (juce::Label::backgroundColourId, s.colour ("BackgroundColor"));

    const auto justify = s.text ("Justify");

    // "center" is tested before "right", so "CenterRight" centres. Text matching neither keeps the
    // label's default justification.
    if (justify.containsIgnoreCase ("center"))
        label->setJustificationType (juce::Justification::centred);
    else if (justify.containsIgnoreCase ("right"))
        label->setJustificationType (juce::Justification::centredRight);

    return label;
}

std::unique_ptr<OrbPadXY> makePadXY (const LayoutParameter& p)
{
    const auto& s = p.style;
    // The margins default to 0 through the table.
    auto pad = std::make_unique<OrbPadXY> (s.picture ("BackgroundImage"), s.picture ("KnobImage"), s.integer ("MarginX"),
                                           s.integer ("MarginY"));
    p.place (*pad);
    // The pad starts with its knob in the centre.
    pad->setXY (0.5f, 0.5f);
    return pad;
}

std::unique_ptr<NeedleVuMeter> makeNeedleVuMeter (const LayoutParameter& p)
{
    const auto& s = p.style;
    // The frame count defaults to 0 through the table.
    auto meter = std::make_unique<NeedleVuMeter> (s.picture ("BackgroundImage"), s.picture ("NeedleImage"), s.integer ("Frames"));
    p.place (*meter);
    // The needle starts at rest.
    meter->setValue (0.0f);
    return meter;
}

std::unique_ptr<MidiKeyboardWithOverlays> makeKeyboard (const LayoutParameter& p)
{
    const auto& s = p.style;
    // Every keyboard shares the interface's one keyboard state, so notes played on one are seen by
    // all.
    auto keyboard = std::make_unique<MidiKeyboardWithOverlays> (p.ui.keyboardState);
    // JUCE ignores a second add: the interface hears each note once, however many keyboards.
    p.ui.keyboardState.addListener (&p.ui);
    p.panel.addAndMakeVisible (*keyboard);
    keyboard->setComponentID (p.id);
    keyboard->setBounds (p.bounds());
    // With no style, the range is middle C (60) up to 84, from the table defaults.
    keyboard->setAvailableRange (s.integer ("StartNote"), s.integer ("EndNote"));
    keyboard->setScrollButtonsVisible (s.boolean ("Scroll"));

    // The key-down and scroll-button colours are derived from the white-key colour, so one
    // attribute sets the whole look; the hover overlay is transparent.
    const auto white = s.colour ("WhiteColor");
    keyboard->setColour (juce::MidiKeyboardComponent::whiteNoteColourId, white);
    keyboard->setColour (juce::MidiKeyboardComponent::mouseOverKeyOverlayColourId, juce::Colour (0x00ffffff));
    keyboard->setColour (juce::MidiKeyboardComponent::keyDownOverlayColourId, white.darker (0.4f));
    keyboard->setColour (juce::KeyboardComponentBase::upDownButtonBackgroundColourId, white.darker (0.4f).withAlpha (0.75f));

    // Kept within 1 to 16 before it becomes a bit of the display mask.
    const auto channel = juce::jlimit (1, 16, s.integer ("Channel"));
    // For example, "Channel" = 3 shows mask 4, 0 is raised to 1 with mask 1, and 20 is lowered to
    // 16 with mask 32768.
    keyboard->setMidiChannel (channel);
    keyboard->setMidiChannelsToDisplay (1 << (channel - 1));

    // A keyboard cannot show no keys or fewer: such a count reads as the default.
    const auto visibleNotes = s.integer ("VisibleNotes") > 0 ? s.integer ("VisibleNotes")
                                                             : juce::String (defaultVisibleNotes).getIntValue();
    const auto keyWidth = (float) p.width / (float) visibleNotes;
    keyboard->setKeyWidth (keyWidth);
    keyboard->setScrollButtonWidth ((int) (keyWidth * 0.5f));
    // The black-key length and the first visible key (60, middle C) are fixed, whatever
    // "StartNote" says.
    keyboard->setBlackNoteLengthProportion (0.61f);
    keyboard->setLowestVisibleKey (60);
    return keyboard;
}

std::unique_ptr<OrbHtmlTextEdit> makeHtmlView (const LayoutParameter& p)
{
    const auto& s = p.style;
    // The view is placed by hand and gets no name or title.
    auto view = std::make_unique<OrbHtmlTextEdit>();
    p.panel.addAndMakeVisible (*view);
    view->setComponentID (p.id);
    view->setBounds (p.bounds());

    // On the mobile style, link tooltips are off.
    const auto mobile = s.boolean ("MobileStyle");
    view->setBackgroundColour (s.colour ("Color"));
    view->setLinkTooltipsEnabled (! mobile);
    view->setMobileStyle (mobile);
    view->setScrollbarShown (s.boolean ("Scroll"));

    // Only the file name counts: pages come from the embedded resources.
    if (const auto page = OrbHtmlTextEdit::loadPage (s.text ("src").fromLastOccurrenceOf ("/", false, false)); page.isNotEmpty())
    {
        // The view is cleared, filled and scrolled to the top only when the page has text;
        // otherwise it stays empty.
        view->resetText (false);
        view->parseHtml (page);
        view->getEditor().setCaretPosition (0);
    }

    return view;
}

std::unique_ptr<OrbCustomWebBrowser> makeCustomWebBrowser (const LayoutParameter& p)
{
    // The back end and its background apply where WebView2 exists; other systems use their own view.
    using Options = juce::WebBrowserComponent::Options;
    // The browser is made with WebView2 chosen as back end and a white background.
    auto browser = std::make_unique<OrbCustomWebBrowser> (
        Options {}.withBackend (Options::Backend::webview2)
                  .withWinWebView2Options (Options::WinWebView2 {}.withBackgroundColour (juce::Colour (0xffffffff))));
    p.panel.addAndMakeVisible (*browser);
    browser->setComponentID (p.id);
    browser->setBounds (p.bounds());

    // A page is loaded only when "src" is given; the full text is passed, not just a file name as
    // in the HTML view.
    if (! p.style.isEmpty ("src"))
        browser->loadPage (p.style.text ("src"));

    return browser;
}

std::unique_ptr<OrbTableList> makeTableList (const LayoutParameter& p)
{
    const auto& s = p.style;
    // The ID is set before the table is added to the panel, and the size is set once the bounds
    // are known.
    auto table = std::make_unique<OrbTableList>();
    table->setComponentID (p.id);
    p.panel.addAndMakeVisible (*table);
    table->setTitle (p.title);
    table->setBounds (p.bounds());
    table->setHeaderHeight (s.integer ("HeaderHeight"));
    table->setRowHeight (s.integer ("RowHeight"));

    const auto selection = s.text ("AllowSelection");
    // "single" in any case gives mode 1 and "multi" gives mode 2; any other text, including a
    // missing one, gives 0.
    table->setSelectionMode (selection.equalsIgnoreCase ("Single") ? 1 : selection.equalsIgnoreCase ("Multi") ? 2 : 0);
    table->setMobileStyle (s.boolean ("MobileStyle"));
    table->getTable().setColour (juce::ListBox::backgroundColourId, s.colour ("BackgroundColor"));
    table->setReadOnly (s.boolean ("ReadOnly"));
    table->setRowDragDelay (s.integer ("RowDragDelay"));

    // Columns are added in the style's order, each with its own width, sorting, tooltip and
    // read-only flag.
    for (const auto& column : s.columns())
        table->addColumn (column.title, column.width, column.sortable, column.toolTip, column.readOnly);

    return table;
}

std::unique_ptr<OrbImageSlideSelector> makeImgSlideSelector (const LayoutParameter& p)
{
    const auto& s = p.style;
    // Without a picture the owner gives it one later.
    auto selector = std::make_unique<OrbImageSlideSelector> (s.picture ("SlideImage"), s.integer ("Frames"));
    p.panel.addAndMakeVisible (*selector);
    // The selector's range is the parameter's min and max.
    selector->setRange (p.min, p.max);
    selector->setComponentID (p.id);
    selector->setName (p.label);
    selector->setTitle (p.title);
    selector->setBounds (p.bounds());

    // As with the image buttons, only the "false" case changes click handling.
    if (! s.boolean ("Mouse"))
        selector->setInterceptsMouseClicks (false, false);

    // The arrow colour is read only when arrows are shown.
    if (s.boolean ("ShowArrows"))
        selector->setShowArrows (s.colour ("ArrowColor"));

    return selector;
}

std::unique_ptr<TextFieldWithLabel> makeTextField (const LayoutParameter& p)
{
    // The field takes its size from its constructor.
    auto field = std::make_unique<TextFieldWithLabel> (p.id, p.label, juce::String(), p.style.integer ("LabelWidth"),
                                                       p.width, p.height);
    p.panel.addAndMakeVisible (*field);
    field->setComponentID (p.id);
    field->setTitle (p.title);
    // Only the top-left is set here, since the size came with the constructor.
    field->setTopLeftPosition (p.x, p.y);
    return field;
}

std::unique_ptr<juce::TextEditor> makeTextEditor (const LayoutParameter& p)
{
    const auto& s = p.style;
    // The editor's starting text is the parameter's full text, set last.
    const auto editorText = p.allText();
    auto editor = std::make_unique<juce::TextEditor> (p.id);
    p.panel.addAndMakeVisible (*editor);
    editor->setComponentID (p.id);
    editor->setTitle (p.title);
    editor->setBounds (p.bounds());

    // Three cases: single-line, where Return does not add a line and the indents are 4 and 2;
    // multi-line read-only, where Return does not add a line; and multi-line editable, where
    // Return starts a new line. Only the first two set read-only from the style.
    const auto multiLine = s.boolean ("Multiline");
    const auto readOnly = s.boolean ("ReadOnly");
    // Multi-line editors also wrap words.
    editor->setMultiLine (multiLine, true);
    // In JUCE a maximum length of 0, the missing default, means no limit, and an empty restriction
    // allows any character.
    editor->setInputRestrictions (s.integer ("MaxLength"), s.text ("InputRestriction"));

    if (! multiLine || readOnly)
    {
        editor->setReturnKeyStartsNewLine (false);
        editor->setReadOnly (readOnly);

        if (! multiLine)
            editor->setIndents (4, 2);
    }
    else
    {
        editor->setReturnKeyStartsNewLine (true);
    }

    // The background defaults to transparent. Without "TextColor", the text colour is derived from
    // the background with full contrast.
    const auto background = s.colour ("Color");
    editor->setColour (juce::TextEditor::backgroundColourId, background);
    editor->setColour (juce::TextEditor::textColourId,
                       s.isEmpty ("TextColor") ? background.contrasting (1.0f) : s.colour ("TextColor"));

    // A multi-line editor uses "FontSize", 18 by default. A single-line editor uses 80 % of its
    // height, so a height of 30 gives 24.
    auto font = fontOf (s, "FontFace");
    font.setHeight (multiLine ? (float) s.number ("FontSize") : 0.8f * (float) p.height);
    editor->setFont (font);
    // False means no change message is sent while building.
    editor->setText (editorText, false);
    return editor;
}

std::unique_ptr<OrbVuMeter2> makeVuMeter (const LayoutParameter& p)
{
    const auto& s = p.style;
    auto meter = std::make_unique<OrbVuMeter2>();
    p.place (*meter);
    // The meter's background colour comes from "Color".
    meter->setBackgroundColour (s.colour ("Color"));
    // Segment counts are passed green, yellow, red.
    meter->setSegments (s.integer ("Green"), s.integer ("Yellow"), s.integer ("Red"));
    meter->setLinearScale (s.boolean ("LinearScale"));
    meter->setReversed (s.boolean ("Reversed"));
    meter->setHoldPeak (s.boolean ("HoldPeak"));
    meter->setHoldTime (s.integer ("HoldTime"));
    // The decibel range is read as integers here, whereas vuMeter3 reads it as numbers.
    meter->setRange ((float) s.integer ("dbMin"), (float) s.integer ("dbMax"));
    meter->setRoundedStyle (s.boolean ("RoundedStyle"));
    return meter;
}

std::unique_ptr<OrbVuMeter3> makeVuMeter3 (const LayoutParameter& p)
{
    const auto& s = p.style;
    auto meter = std::make_unique<OrbVuMeter3>();
    // Placed by hand, so that every setting is in place before the size is set.
    p.panel.addAndMakeVisible (*meter);
    meter->setComponentID (p.id);
    meter->setName (p.label);
    meter->setTitle (p.title);
    meter->setOrientation (s.integer ("Orientation"));
    meter->setLinearScale (s.boolean ("LinearScale"));
    // With no style, the range runs from -64 to 6 dB, red starts at 0 and yellow at -12, from the
    // table defaults.
    meter->setRange ((float) s.number ("dbMin"), (float) s.number ("dbMax"));
    meter->setRedLevel ((float) s.number ("RedLevel"));
    meter->setYellowLevel ((float) s.number ("YellowLevel"));
    meter->setHoldPeak (s.boolean ("HoldPeak"));
    meter->setHoldTime (s.integer ("HoldTime"));
    // Colours are passed red, yellow, green, background.
    meter->setColours (s.colour ("ColorRed"), s.colour ("ColorYellow"), s.colour ("ColorGreen"), s.colour ("ColorBackground"));
    meter->setDrawGradients (s.boolean ("DrawGradients"));
    meter->setDrawOutline (s.boolean ("DrawOutline"));
    // The bar picture is drawn with the zones at the first size.
    meter->setBounds (p.bounds());
    return meter;
}

std::unique_ptr<ImgAnimation> makeImgAnimation (const LayoutParameter& p)
{
    // The frame count defaults to 0 through the table.
    auto animation = std::make_unique<ImgAnimation> (p.style.picture ("AnimationImage"), p.style.integer ("Frames"));
    p.place (*animation);
    // The animation starts at its first position.
    animation->setValue (0.0f);
    return animation;
}

std::unique_ptr<OrbSlideMenu> makeSlideMenu (const LayoutParameter& p)
{
    const auto& s = p.style;
    // The menu is sized from the panel it is built on, while its bounds below come from the whole
    // interface.
    auto menu = std::make_unique<OrbSlideMenu> (p.panel.getWidth(), p.panel.getHeight(), p.label, s.boolean ("UseBlur"));
    // Hidden until its owner shows it; then it covers the whole interface.
    p.panel.addChildComponent (*menu);
    menu->setComponentID (p.id);
    menu->setName (p.label);
    menu->setTitle (p.title);
    // The bounds are the interface's size at build time.
    menu->setBounds (0, 0, p.ui.getWidth(), p.ui.getHeight());
    menu->setMenuColour (s.colour ("Color"));
    menu->setItemHeight (s.integer ("ItemHeight"), s.integer ("ItemSpacing"));
    menu->setAnimationTime (s.integer ("AnimationTime"));
    // The panel size comes from the parameter's width and height, not from the bounds set above.
    menu->setPanelSize (p.width, p.height);

    // Items keep their style order, each with its ID and shortcut.
    for (const auto& item : s.items())
        menu->addItem (item.text, item.id, item.shortcut);

    return menu;
}

std::unique_ptr<OrbRockerSwitch> makeRockerSwitch (const LayoutParameter& p)
{
    const auto& s = p.style;
    auto rocker = std::make_unique<OrbRockerSwitch> (p.label);
    p.place (*rocker);
    rocker->setToggleState (p.defaultValue > 0.0, juce::dontSendNotification);
    // Off label first; they default to "OFF" and "ON" through the table.
    rocker->setLabels (s.text ("OffLabel"), s.text ("OnLabel"));
    // Colours are passed background, switch, text, on and outline.
    rocker->setColours (s.colour ("BackgroundColor"), s.colour ("SwitchColor"), s.colour ("TextColor"), s.colour ("OnColor"),
                        s.colour ("OutlineColor"));
    rocker->setVersion (s.integer ("Version"));

    const auto style = s.text ("Style");
    // Only the exact texts "Oval" and "Rounded" are recognised; anything else gives the normal
    // style.
    rocker->setStyle (style == "Oval" ? OrbRockerSwitch::oval : style == "Rounded" ? OrbRockerSwitch::rounded : OrbRockerSwitch::normal);
    rocker->setFullSize (s.boolean ("FullSize"));
    return rocker;
}

std::unique_ptr<OrbRealisticLED> makeLed (const LayoutParameter& p)
{
    auto led = std::make_unique<OrbRealisticLED>();
    p.place (*led);
    // The LED's colour comes from "Color".
    led->setLedColour (p.style.colour ("Color"));
    return led;
}

std::unique_ptr<PluginUI> makeInclude (const LayoutParameter& p)
{
    // A file name not found among the embedded resources yields null and so no control.
    const auto& resources = p.ui.getLayoutResources();
    const auto file = p.style.text ("File");

    if (! resources.contains (file))
        return {};

    // The interface may refuse to make a nested one; that also yields null.
    auto nested = p.ui.createIncludedInterface();

    if (nested == nullptr)
        return {};

    // The layout is loaded before the nested interface is placed, so its layoutName is already set
    // when it becomes the component ID.
    nested->loadLayout (resources.bytesAsText (file));
    p.panel.addAndMakeVisible (*nested);
    nested->setComponentID (nested->layoutName);
    nested->setBounds (p.bounds());
    return nested;
}

std::unique_ptr<OrbRollerBox> makeRollerBox (const LayoutParameter& p)
{
    const auto& s = p.style;
    // The box's colours default to white text on black through the table.
    auto box = std::make_unique<OrbRollerBox>();
    p.place (*box);
    box->setBackgroundColour (s.colour ("BackgroundColor"));
    box->setTextColour (s.colour ("TextColor"));

    // Each item's value is wrapped in a juce::var.
    for (const auto& item : s.items())
        box->addItem (item.text, item.id, juce::var (item.value));

    box->setSelectedId (defaultItemId (p));
    return box;
}

using B = ControlEventBinding;

// The X and Y IDs are read from the style, not from the element's own ID; missing ones are empty
// texts.
void bindXyPad (PluginUI& ui, OrbPadXY& pad, const LayoutParameter& p)
{
    const auto idX = p.style.text ("ParameterID_X"), idY = p.style.text ("ParameterID_Y");
    // Value changes and drags are both reported under the same two IDs.
    pad.onValueChange = B::xyChange (ui, idX, idY);
    B::xyDrag (ui, pad, idX, idY);
}

// The table ------------------------------------------------------------------------------

std::vector<LayoutControlType> makeTable()
{
    // find() takes the first entry whose name matches exactly and case-sensitively. Names here
    // must therefore stay unique, and "vuMeter" and "vuMeter3" must keep their lower-case start.
    // Any creator and binder on one line must agree on the control type, since each binder casts
    // to its own type.
    return {
        { "Group", StyleSource::parameterElement,
          { text ("Style", "Classic"), text ("LabelPosition") },
          noSideLabel(), {},
          creates<OrbCustomGroupComponent> (&PluginUI::groups, makeGroup), {} },

        { "ImgKnob", StyleSource::styleElement,
          { requiredPicture ("KnobImage"), text ("Action"), integer ("Frames", "1"), boolean ("Disabled"),
            boolean ("Endless"), boolean ("MobileStyle") },
          noSideLabel(), {},
          creates<ImgRotaryKnob> (&PluginUI::imageKnobs, makeImgKnob), binds<juce::Slider> (B::listenToSlider) },

        { "ImgButton", StyleSource::styleElement,
          { requiredPicture ("ButtonImage"), text ("ButtonType"), integer ("Frames", "2"), text ("Action"),
            boolean ("Mouse", "true"), boolean ("AutoRepeat") },
          noSideLabel(), {},
          creates<ImgToggleButton> (&PluginUI::imageButtons, makeImgButton), bindsLatchOrMomentary (latchesExactly) },

        { "SquareButton", StyleSource::styleElement,
          { text ("ButtonType", "Latch"), picture ("ButtonImage"), pixels ("ButtonImageWidth"), pixels ("ButtonImageHeight"),
            number ("ButtonImageOpacity", "1"), text ("TextOn"), text ("TextOff"), text ("Style"), colour ("Color"),
            boolean ("Disabled"), text ("LabelPosition", "Top"), boolean ("AutoRepeat"), boolean ("NoDragConflict") },
          sideLabel (whenLabelAndBothTexts), shadowOfOwnShape<OrbSquareButton2>(),
          creates<OrbSquareButton2> (&PluginUI::customButtons, makeSquareButton), bindsLatchOrMomentary (latchesExactly) },

        { "SVGButton", StyleSource::styleElement,
          { picture ("SVGFile"), text ("ButtonType", "Latch"), text ("TextOn"), text ("TextOff"), colour ("ColorOn", "0xFFE0E0E0"),
            colour ("ColorOff", "0xFF303030"), boolean ("Disabled"), text ("LabelPosition", "Top"), number ("Opacity", "1"),
            number ("FadeOutMs", "250"), boolean ("AutoRepeat") },
          sideLabel (whenLabelGiven), shadowOfOwnShape<OrbSVGButton>(),
          creates<OrbSVGButton> (&PluginUI::customButtons, makeSVGButton), bindsLatchOrMomentary (latchesByPrefix) },

        { "SingleImgButton", StyleSource::styleElement,
          { requiredPicture ("ButtonImage"), number ("Opacity", "1"), boolean ("Mouse", "true") },
          noSideLabel(), {},
          creates<SingleFrameImgButton> (&PluginUI::singleImageButtons, makeSingleImgButton), binds<SingleFrameImgButton> (B::clickWithHelp) },

        { "ImgSlider", StyleSource::styleElement,
          { requiredPicture ("SliderImage"), picture ("SliderBackground"), boolean ("MobileStyle") },
          noSideLabel(), thumbShadow(),
          creates<ImgVerticalSlider> (&PluginUI::imageSliders, makeImgSlider), binds<juce::Slider> (B::listenToSlider) },

        { "Slider", StyleSource::styleElement,
          { text ("Orientation"), text ("ShowLabel"), pixels ("LabelWidth") },
          sideLabel (always, bySliderOrientation), {},
          creates<juce::Slider> (&PluginUI::sliders, makeSlider), binds<juce::Slider> (B::listenToSlider) },

        { "CustomSlider", StyleSource::styleElement,
          { colour ("Color"), text ("LabelPosition", "Top"), boolean ("MobileStyle"), pixels ("CornerSize", "6") },
          sideLabel (whenLabelGiven), rectangleShadow(),
          creates<OrbCustomSlider> (&PluginUI::sliders, makeCustomSlider), binds<juce::Slider> (B::listenToSlider) },

        { "CustomKnob", StyleSource::styleElement,
          { colour ("BackgroundColor"), colour ("OutlineColor"), colour ("NotchColor"), text ("LabelPosition", "Top"),
            boolean ("ShowTextBox"), text ("InnerLabel"), pixels ("RadiusReduction", "4"), boolean ("MobileStyle") },
          centredSideLabel (whenLabelGiven), shadowOfOwnShape<OrbCustomKnob>(),
          creates<OrbCustomKnob> (&PluginUI::sliders, makeCustomKnob), binds<juce::Slider> (B::listenToSlider) },

        { "ComboBox", StyleSource::styleElement,
          { text ("LabelPosition", "Top"), text ("Editable") },
          sideLabel (always), {},
          creates<juce::ComboBox> (&PluginUI::comboBoxes, makeComboBox), binds<juce::ComboBox> (B::listenToComboBox) },

        // Without "LabelPosition" the label goes on the left.
        { "CustomComboBox", StyleSource::styleElement,
          { text ("LabelPosition"), colour ("BackgroundColor"), colour ("LabelBackgroundColor"), colour ("TextColor"),
            colour ("OutlineColor"), integer ("AnimationTime"), boolean ("DrawArrow", "true"), font ("FontFace"),
            pixels ("ItemWidth"), pixels ("ItemHeight"), boolean ("ForceOpenBelow"), boolean ("MenuMode"),
            boolean ("NoDragConflict") },
          sideLabel (whenLabelGiven), rectangleShadow(),
          creates<OrbCustomComboBox> (&PluginUI::customComboBoxes, makeCustomComboBox), binds<OrbCustomComboBox> (B::customComboSelection) },

        { "ToggleButton", StyleSource::none,
          {},
          noSideLabel(), {},
          creates<juce::ToggleButton> (&PluginUI::customButtons, makeToggleButton), binds<juce::Button> (B::listenToButton) },

        { "RadioButton", StyleSource::styleElement,
          { integer ("GroupID"), text ("Edge"), colour ("OffColor"), colour ("OnColor") },
          noSideLabel(), {},
          creates<juce::TextButton> (&PluginUI::textButtons, makeRadioButton), binds<juce::Button> (B::listenToButton) },

        { "TextButton", StyleSource::styleElement,
          { colour ("Color"), boolean ("AutoRepeat") },
          noSideLabel(), rectangleShadow(),
          creates<juce::TextButton> (&PluginUI::textButtons, makeTextButton), binds<juce::Button> (B::listenToButton) },

        // A label is its own side label. Without an ID it is named "_unnamed_label_" and the
        // number of labels built before it.
        { "Label", StyleSource::styleElement,
          { colour ("Color", "0xFFFFFFFF"), colour ("BackgroundColor", "0x00000000"), text ("Style"), font ("FontFace"),
            text ("Justify"), boolean ("Mouse") },
          noSideLabel(), {},
          creates<juce::Label> (&PluginUI::labels, makeLabel), binds<juce::Label> (B::labelClick) },

        // Reports X, then Y, under the IDs of the two parameters it moves.
        { "PadXY", StyleSource::styleElement,
          { picture ("BackgroundImage"), requiredPicture ("KnobImage"), pixels ("MarginX"), pixels ("MarginY"),
            text ("ParameterID_X"), text ("ParameterID_Y") },
          noSideLabel(), {},
          creates<OrbPadXY> (&PluginUI::xyPads, makePadXY), binds<OrbPadXY> (bindXyPad) },

        { "NeedleVuMeter", StyleSource::styleElement,
          { picture ("BackgroundImage"), requiredPicture ("NeedleImage"), integer ("Frames") },
          noSideLabel(), {},
          creates<NeedleVuMeter> (&PluginUI::needleMeters, makeNeedleVuMeter), {} },

        // Plays into the interface's keyboard state, whose listener the interface is.
        { "Keyboard", StyleSource::styleElement,
          { integer ("StartNote", "60"), integer ("EndNote", "84"), integer ("Channel", "1"), boolean ("Scroll", "true"),
            colour ("WhiteColor", "0xFFD0D0D0"), integer ("VisibleNotes", defaultVisibleNotes) },
          noSideLabel(), {},
          creates<MidiKeyboardWithOverlays> (&PluginUI::keyboards, makeKeyboard), {} },

        { "HtmlView", StyleSource::styleElement,
          { colour ("Color", "0xFF000000"), boolean ("Scroll", "true"), boolean ("MobileStyle"), text ("src") },
          noSideLabel(), {},
          creates<OrbHtmlTextEdit> (&PluginUI::htmlViews, makeHtmlView), {} },

        { "CustomWebBrowser", StyleSource::styleElement,
          { text ("src") },
          noSideLabel(), {},
          creates<OrbCustomWebBrowser> (&PluginUI::webBrowsers, makeCustomWebBrowser), {} },

        { "TableList", StyleSource::styleElement,
          { pixels ("HeaderHeight"), pixels ("RowHeight"), text ("AllowSelection"), boolean ("MobileStyle"),
            colour ("BackgroundColor", "0xFF000000"), boolean ("ReadOnly"), integer ("RowDragDelay") },
          noSideLabel(), {},
          creates<OrbTableList> (&PluginUI::tableLists, makeTableList), {} },

        { "ImgSlideSelector", StyleSource::styleElement,
          { picture ("SlideImage"), integer ("Frames"), boolean ("ShowArrows"), colour ("ArrowColor"), boolean ("Mouse", "true") },
          sideLabelAbove (whenLabelGiven), rectangleShadow(),
          creates<OrbImageSlideSelector> (&PluginUI::slideSelectors, makeImgSlideSelector), binds<OrbImageSlideSelector> (B::slideSelection) },

        // The field carries its own label.
        { "TextField", StyleSource::styleElement,
          { pixels ("LabelWidth") },
          noSideLabel(), {},
          creates<TextFieldWithLabel> (&PluginUI::textFields, makeTextField), {} },

        { "TextEditor", StyleSource::styleElement,
          { colour ("Color", "0x00000000"), colour ("TextColor"), boolean ("ReadOnly"), boolean ("Multiline", "true"),
            integer ("MaxLength"), text ("InputRestriction"), text ("LabelPosition", "Top"), font ("FontFace", "Verdana"),
            pixels ("FontSize", "18") },
          sideLabel (whenLabelGiven), rectangleShadow(),
          creates<juce::TextEditor> (&PluginUI::textEditors, makeTextEditor), {} },

        { "vuMeter", StyleSource::styleElement,
          { colour ("Color"), integer ("Green"), integer ("Yellow"), integer ("Red"), integer ("dbMin"), integer ("dbMax"),
            boolean ("LinearScale"), boolean ("Reversed"), boolean ("HoldPeak"), integer ("HoldTime"), boolean ("RoundedStyle") },
          noSideLabel(), {},
          creates<OrbVuMeter2> (&PluginUI::segmentMeters, makeVuMeter), {} },

        { "vuMeter3", StyleSource::styleElement,
          { integer ("Orientation"), boolean ("LinearScale"), number ("dbMin", "-64"), number ("dbMax", "6"),
            number ("RedLevel", "0"), number ("YellowLevel", "-12"), boolean ("HoldPeak", "true"), integer ("HoldTime", "3"),
            colour ("ColorRed", "0xFFFF0000"), colour ("ColorYellow", "0xFFFFFF00"), colour ("ColorGreen", "0xFF008000"),
            colour ("ColorBackground", "0xFF555555"), boolean ("DrawGradients", "true"), boolean ("DrawOutline", "true"),
            text ("LabelPosition", "Top") },
          sideLabel (whenLabelGiven), rectangleShadow(),
          creates<OrbVuMeter3> (&PluginUI::zoneMeters, makeVuMeter3), {} },

        { "ImgAnimation", StyleSource::styleElement,
          { requiredPicture ("AnimationImage"), integer ("Frames") },
          noSideLabel(), {},
          creates<ImgAnimation> (&PluginUI::animations, makeImgAnimation), {} },

        { "SlideMenu", StyleSource::styleElement,
          { colour ("Color"), pixels ("ItemHeight", "30"), pixels ("ItemSpacing"), integer ("AnimationTime", "250"),
            boolean ("UseBlur") },
          noSideLabel(), {},
          creates<OrbSlideMenu> (&PluginUI::slideMenus, makeSlideMenu), {} },

        { "RockerSwitch", StyleSource::styleElement,
          { text ("OnLabel", "ON"), text ("OffLabel", "OFF"), text ("LabelPosition", "Top"), colour ("BackgroundColor", "0x00000000"),
            colour ("SwitchColor", "0xFFA0A0A0"), colour ("TextColor", "0xFFA0A0A0"), colourLike ("OnColor", "SwitchColor"),
            colour ("OutlineColor", "0x00000000"), text ("Style", "Normal"), integer ("Version", "1"), boolean ("FullSize") },
          sideLabel (whenLabelGiven), shadowOfOwnShape<OrbRockerSwitch>(),
          creates<OrbRockerSwitch> (&PluginUI::customButtons, makeRockerSwitch), binds<juce::Button> (B::listenToButton) },

        { "LED", StyleSource::styleElement,
          { colour ("Color") },
          noSideLabel(), {},
          creates<OrbRealisticLED> (&PluginUI::leds, makeLed), {} },

        // A nested interface built from another embedded document, reporting with its own code.
        { "Include", StyleSource::styleElement,
          { text ("File") },
          noSideLabel(), {},
          creates<PluginUI> (&PluginUI::includedInterfaces, makeInclude), binds<PluginUI> (B::includeForward) },

        { "RollerBox", StyleSource::styleElement,
          { text ("LabelPosition", "Top"), colour ("BackgroundColor", "0xFF000000"), colour ("TextColor", "0xFFFFFFFF") },
          sideLabel (whenLabelGiven), rectangleShadow(),
          creates<OrbRollerBox> (&PluginUI::rollerBoxes, makeRollerBox), binds<OrbRollerBox> (B::rollerSelection) },
    };
}
} // namespace

// Every call returns the same table.
const std::vector<LayoutControlType>& LayoutControlTypes::all()
{
    // A function-local static is built once, on the first call, and C++ makes that start-up
    // thread-safe. Entries live for the rest of the program, so pointers from find() never dangle.
    static const auto table = makeTable();
    return table;
}

// Linear search over the table; an unknown or differently cased name, such as "slider", returns
// null.
const LayoutControlType* LayoutControlTypes::find (const juce::String& type)
{
    // juce::String equality is exact, so no trimming or case folding is done.
    for (const auto& entry : all())
        if (entry.type == type)
            return &entry;

    return nullptr;
}
