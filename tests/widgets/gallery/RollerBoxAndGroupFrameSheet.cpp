/*
 * Builds a gallery image of OrbRollerBox and OrbCustomGroupComponent. The roller-box rows drive
 * one box through synthetic left clicks and show the item after each click. They then show
 * colours, sizes, an empty box and the cycle icon path drawn on its own canvas. The group rows
 * place each group inside a single-colour Panel so the frame is pictured against a known
 * background. drawRollerBoxAndGroupFrameSheet runs both helpers and renders.
 */
#include "GallerySheet.h"
#include "GallerySheets.h"
#include "OrbCustomGroupComponent.h"
#include "OrbRollerBox.h"

namespace
{
// Builds a left-button event at a point in c's own coordinates, with c as both event and
// originating component, a click count of 1 and both times set to now. It is handed straight to
// the box's handlers rather than sent through the desktop.
juce::MouseEvent leftClickAt (juce::Component& c, juce::Point<float> at)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys::leftButtonModifier,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, at, now, 1, false);
}

// Gives every box the same three items with IDs 3, 5 and 9; because these aren't consecutive, the
// captions read IDs back instead of counting.
void fillModes (OrbRollerBox& box)
{
    box.addItem ("Mallet", 3, 0.0);
    box.addItem ("Keyboard", 5, 1.0);
    box.addItem ("Pedal", 9, 2.0);
}

void addRollerBoxes (GallerySheet& sheet)
{
    sheet.startRow ("OrbRollerBox 100 x 24: cycle icon in the square of 18 at (4, 3), text in (24, 0, 76, 24) at height 18; "
                    "each click shows the next item");

    OrbRollerBox box;
    box.setSize (100, 24);
    fillModes (box);

    // Pass 0 shows the untouched box. Each later pass sends a down/up pair at (50, 12), the centre
    // of the 100 x 24 box, and the caption reads back the selected ID so it records what the box
    // actually did.
    for (int click = 0; click <= 3; ++click)
    {
        if (click > 0)
        {
            box.mouseDown (leftClickAt (box, { 50.0f, 12.0f }));
            box.mouseUp (leftClickAt (box, { 50.0f, 12.0f }));
        }

        // The first branch is wrapped in juce::String so both arms of the conditional have the
        // same type.
        sheet.add (click == 0 ? juce::String ("first item (ID 3)")
                              : "after click " + juce::String (click) + ": ID " + juce::String (box.getSelectedId()),
                   box);
    }

    sheet.startRow ("OrbRollerBox: colours, sizes, no items");

    OrbRollerBox light;
    light.setSize (140, 30);
    fillModes (light);
    light.setSelectedId (5);
    light.setBackgroundColour (juce::Colour (0xffe8ecf0));
    light.setTextColour (juce::Colour (0xff1c4f82));
    sheet.add ("140 x 30, light\nicon at five sevenths", light);

    OrbRollerBox amber;
    amber.setSize (160, 40);
    fillModes (amber);
    amber.setSelectedId (9);
    amber.setBackgroundColour (juce::Colour (0xff202020));
    amber.setTextColour (juce::Colour (0xffffb000));
    sheet.add ("160 x 40, amber", amber);

    OrbRollerBox narrow;
    narrow.setSize (60, 20);
    fillModes (narrow);
    narrow.setSelectedId (5);
    sheet.add ("60 x 20: the text\nsqueezed to fit", narrow);

    // No fillModes call: the box has no items at all.
    OrbRollerBox empty;
    empty.setSize (100, 24);
    sheet.add ("no items: icon only", empty);

    sheet.startRow ("The cycle icon, 1024 x 1024 design box drawn at 256 x 256, and the roller box enlarged x 6");

    // A 256 x 256 ARGB canvas, cleared on creation and then filled dark with a one-pixel frame.
    juce::Image design (juce::Image::ARGB, 256, 256, true);
    {
        juce::Graphics g (design);
        g.fillAll (juce::Colour (0xff101418));
        g.setColour (juce::Colour (0xff30363d));
        g.drawRect (0, 0, 256, 256);
        g.setColour (juce::Colour (0xffd0d6dc));
        // Scale 0.25 maps the icon's 1024 design box onto 256 pixels, so the design centre (512,
        // 512) lands at (128, 128).
        g.fillPath (OrbRollerBox::createCycleIcon(), juce::AffineTransform::scale (0.25f));
        g.setColour (juce::Colour (0xffff6060));
        // A 4-pixel dot centred on (128, 128) marks the design centre.
        g.fillEllipse (128.0f - 2.0f, 128.0f - 2.0f, 4.0f, 4.0f);
    }
    sheet.add ("two arrows, ring radii 256 and 341.4\naround (512, 512) (red dot)", design);

    OrbRollerBox detail;
    detail.setSize (100, 24);
    fillModes (detail);
    // The crop of 26 x 24 at x 6 gives a 156 x 144 picture of the icon square and its margin.
    sheet.addEnlarged ("icon square (4, 3, 18, 18), x 6", detail, { 0, 0, 26, 24 }, 6);
}

// Fills its whole bounds with one colour so that a group's frame and title band are seen against a
// known background.
struct Panel : juce::Component
{
    explicit Panel (juce::Colour colour) : fill (colour) {}
    void paint (juce::Graphics& g) override { g.fillAll (fill); }
    juce::Colour fill;
};

void addGroups (GallerySheet& sheet)
{
    sheet.startRow ("OrbCustomGroupComponent 200 x 120: classic, \"Filled\", \"Custom\", \"Framed\"; title band 20 high, "
                    "rounded at the top only");

    // The strings vary in case and wording. The caption shows the style number the group settled
    // on through getStyle: 0 reads as classic, 1 as filled, and any other value as framed.
    const char* const styles[] = { "", "Filled", "Custom", "Framed", "filled framed", "FRAMED" };

    for (const auto* style : styles)
    {
        // A 220 x 140 page with the group at (10, 10, 200, 120) leaves a 10-pixel margin of
        // background on every side.
        Panel page (juce::Colour (0xff2a2e34));
        page.setSize (220, 140);
        OrbCustomGroupComponent group ("group", "TREMOLO", style);
        group.setBounds (10, 10, 200, 120);
        group.setColour (juce::GroupComponent::outlineColourId, juce::Colour (0xff3c4450));
        group.setColour (juce::GroupComponent::textColourId, juce::Colour (0xffe8e8e8));
        page.addAndMakeVisible (group);
        // juce::String wraps the first literal so the chain of + works with the const char* style.
        sheet.add (juce::String ("style \"") + style + "\"\n" + (group.getStyle() == 0 ? "classic" : group.getStyle() == 1 ? "filled" : "framed"),
                   page);
    }

    sheet.startRow ("OrbCustomGroupComponent: a centred title, a light text colour (dark band), a dark text colour (light band)");

    {
        Panel page (juce::Colour (0xff2a2e34));
        page.setSize (220, 140);
        OrbCustomGroupComponent group ("group", "AMBIENCE", "Filled");
        group.setBounds (10, 10, 200, 120);
        group.setTextLabelPosition (juce::Justification::centred);
        group.setColour (juce::GroupComponent::outlineColourId, juce::Colour (0xff3c4450));
        group.setColour (juce::GroupComponent::textColourId, juce::Colour (0xffe8e8e8));
        page.addAndMakeVisible (group);
        sheet.add ("centred: title in (0, 0, w, 20)", page);
    }
    {
        Panel page (juce::Colour (0xffd8dce2));
        page.setSize (220, 140);
        OrbCustomGroupComponent group ("group", "HARMONICS", "Framed");
        group.setBounds (10, 10, 200, 120);
        group.setColour (juce::GroupComponent::outlineColourId, juce::Colour (0xff3c4450));
        group.setColour (juce::GroupComponent::textColourId, juce::Colour (0xff202428));
        page.addAndMakeVisible (group);
        sheet.add ("framed, dark text: band and\nframe its contrast (light)", page);
    }
    {
        Panel page (juce::Colour (0xff2a2e34));
        page.setSize (220, 140);
        OrbCustomGroupComponent group ("group", "TITLE TEXT WITH HALF ALPHA", "Filled");
        group.setBounds (10, 10, 200, 120);
        group.setColour (juce::GroupComponent::outlineColourId, juce::Colour (0xff5a3c50));
        // Alpha 0x80 makes the text colour half strength; the caption records how the title
        // actually comes out.
        group.setColour (juce::GroupComponent::textColourId, juce::Colour (0x80ffe080));
        page.addAndMakeVisible (group);
        sheet.add ("text colour 0x80ffe080:\ntitle drawn opaque", page);
    }
}
} // namespace

juce::Image drawRollerBoxAndGroupFrameSheet()
{
    GallerySheet sheet ("Roller box and group frame");
    addRollerBoxes (sheet);
    addGroups (sheet);
    return sheet.render();
}
