/*
 * Draws the gallery sheet for OrbCustomComboBox. Its rows show the closed box, the open list,
 * where the list lands in its parent, frames of the opening animation and enlarged details.
 * ComboScene builds a styled box filled from a repeating set of program names and places it on a
 * grid Panel. openAndSettle shows the popup and runs the message loop until the opening animation
 * is over, so captures see the list at rest. Each scene lives inside its own block, and sheet.add
 * is called while the scene is still alive.
 */
#include "GalleryAnimation.h"
#include "GallerySheet.h"
#include "GallerySheets.h"
#include "OrbCustomComboBox.h"

#include <memory>

namespace
{
// A stand-in for the panel the box sits on, with a menu symbol where a box in menu mode lies.
struct Panel : juce::Component
{
    Panel (int w, int h) { setSize (w, h); }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colour (0xff2c3036));
        g.setColour (juce::Colour (0xff3a3f47));

        // A 20-pixel grid behind the box makes its fills and outline stand out, along with any
        // part of it left unpainted.
        for (int x = 0; x < getWidth(); x += 20)
            g.drawVerticalLine (x, 0.0f, (float) getHeight());

        for (int y = 0; y < getHeight(); y += 20)
            g.drawHorizontalLine (y, 0.0f, (float) getWidth());

        // An empty symbol, the default, draws no bars; ComboScene sets the symbol only in menu
        // mode.
        if (! symbol.isEmpty())
        {
            g.setColour (juce::Colour (0xffd0d4da));
            // Three bars, each 3 pixels high, are spread over the reduced area: the top bar sits
            // at its top and the bottom bar ends at its bottom. For the symbol (10, 6, 40, 28) the
            // area is (18, 13, 24, 14), and the bars start at y 13, 18.5 and 24.
            const auto bar = symbol.toFloat().reduced (8.0f, 7.0f);

            for (int i = 0; i < 3; ++i)
                g.fillRoundedRectangle (bar.getX(), bar.getY() + (float) i * (bar.getHeight() - 3.0f) / 2.0f,
                                        bar.getWidth(), 3.0f, 1.5f);
        }
    }

    // Held in panel coordinates, matching the box's bounds.
    juce::Rectangle<int> symbol;
};

// The program list's look: grey text on near-black, a thin grey outline.
void styleAsProgramList (OrbCustomComboBox& box)
{
    box.setColour (juce::Label::backgroundColourId, juce::Colour (0xff15171a));
    box.setColour (juce::ComboBox::backgroundColourId, juce::Colour (0xf0202328));
    box.setColour (juce::ComboBox::textColourId, juce::Colour (0xffd0d4da));
    box.setColour (juce::ComboBox::outlineColourId, juce::Colour (0xff60666e));
}

const char* const programNames[] = { "Soft Mallets", "Hard Mallets", "Jazz Club", "Motor On", "Dry Studio",
                                     "Cathedral",    "Bright Bars",  "Dark Bars", "Short Decay", "Long Decay",
                                     "Mellow",       "Glass" };

struct ComboScene
{
    // The second argument is !menuMode, so a menu-mode box gets false there, as the box captioned
    // "without arrow" in addBoxes does. animationMs defaults to 40, which keeps openAndSettle
    // short.
    ComboScene (int w, int h, juce::Rectangle<int> boxBounds, int items, int animationMs = 40, bool menuMode = false)
        : panel (w, h), box (animationMs, ! menuMode, menuMode, false)
    {
        styleAsProgramList (box);
        box.setBounds (boxBounds);

        if (menuMode)
            panel.symbol = boxBounds;

        for (int i = 0; i < items; ++i)
        {
            // Favourites in their own colour, as the program list shows them.
            const auto favourite = i == 2 || i == 6;
            // Names wrap with i % 12, so a list longer than programNames repeats them, and ids
            // start at 1. The entries at indices 2 and 6 get a colour of their own; the rest get a
            // fully transparent one.
            box.addItem (programNames[i % 12], i + 1, favourite ? juce::Colour (0xffffc040) : juce::Colour (0x00000000));
        }

        // The open list is placed within the panel, so the panel's size decides where the list can
        // go.
        panel.addAndMakeVisible (box);
    }

    void openAndSettle()
    {
        box.showPopup();
        // The minute-long limit only guards against a hang, since a loaded machine may deliver the
        // animator's ticks late.
        const auto end = juce::Time::getMillisecondCounter() + 60000;

        // Two conditions must both hold before the loop stops: the popup reports itself shown, and
        // the desktop animator has nothing left running. Together they keep a capture from
        // catching the list mid-slide.
        while ((! box.isPopupShown() || juce::Desktop::getInstance().getAnimator().isAnimating())
               && juce::Time::getMillisecondCounter() < end)
            runMessageLoop (10);
    }

    Panel panel;
    OrbCustomComboBox box;
};

void addBoxes (GallerySheet& sheet)
{
    sheet.startRow ("OrbCustomComboBox: the box, 180 x 28 (text height h - 8, left-aligned; arrow at w - 27 .. w - 13)");

    {
        // Each box sits in its own block, so it is destroyed before the next one is built. The
        // four boxes differ only in the arrow flag, colours, text length and size.
        OrbCustomComboBox box (300, true, false, false);
        styleAsProgramList (box);
        box.setSize (180, 28);
        box.addItem ("Soft Mallets", 1, juce::Colour (0x00000000));
        box.setSelectedId (1);
        sheet.add ("with arrow, \"Soft Mallets\"", box);
    }
    {
        OrbCustomComboBox box (300, false, false, false);
        styleAsProgramList (box);
        box.setSize (180, 28);
        box.addItem ("Soft Mallets", 1, juce::Colour (0x00000000));
        box.setSelectedId (1);
        sheet.add ("without arrow", box);
    }
    {
        OrbCustomComboBox box (300, true, false, false);
        box.setColour (juce::Label::backgroundColourId, juce::Colour (0xffe8ecf0));
        box.setColour (juce::ComboBox::textColourId, juce::Colour (0xff203040));
        box.setColour (juce::ComboBox::outlineColourId, juce::Colour (0xff4080c0));
        box.setSize (180, 28);
        box.addItem ("A rather long program name that does not fit", 1, juce::Colour (0x00000000));
        box.setSelectedId (1);
        sheet.add ("light colours; a long text\nis squeezed onto one line", box);
    }
    {
        OrbCustomComboBox box (300, true, false, false);
        styleAsProgramList (box);
        box.setSize (120, 16);
        box.addItem ("Small", 1, juce::Colour (0x00000000));
        box.setSelectedId (1);
        sheet.add ("120 x 16: text height 8", box);
    }
    {
        // In menu mode nothing is painted: the symbol beneath shows through.
        ComboScene scene (60, 40, { 10, 6, 40, 28 }, 3, 40, true);
        sheet.add ("menu mode over a symbol:\nthe box paints nothing", scene.panel);
    }
}

void addOpenLists (GallerySheet& sheet)
{
    sheet.startRow ("The open list: rows start 20 pixels in; the tick beside the selected row; hint arrows at w - 10");

    {
        // Twelve items in a 300-high panel are more rows than fit below the box, so the list has
        // to scroll.
        ComboScene scene (260, 300, { 20, 20, 180, 28 }, 12);
        scene.box.setSelectedId (1);
        scene.openAndSettle();
        sheet.add ("below, first row chosen: more rows\nbelow, so a down arrow", scene.panel);
    }
    {
        ComboScene scene (260, 300, { 20, 20, 180, 28 }, 12);
        scene.box.setSelectedId (5);
        scene.openAndSettle();
        // Scrolling once the list has settled leaves rows hidden both above and below the view.
        scene.box.getViewport().setViewPosition (0, 60);
        sheet.add ("scrolled part-way:\nboth arrows", scene.panel);
    }
    {
        ComboScene scene (260, 300, { 20, 20, 180, 28 }, 12);
        scene.box.setSelectedId (3);
        scene.openAndSettle();

        // The pointer over a row: its text colour contrasting by 0.6.
        auto* row = scene.box.getRows()[3];
        row->mouseEnter (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f,
                                           0.0f, 0.0f, row, row, juce::Time(), {}, juce::Time(), 1, false));
        sheet.add ("favourites in their own colour;\nthe pointer over \"Motor On\"", scene.panel);
    }
    {
        // The scene is built with zero items, so only the four entries added here appear; the "-"
        // entry is the separator.
        ComboScene scene (260, 300, { 20, 20, 180, 28 }, 0);
        scene.box.addItem ("Save Program", 1, juce::Colour (0x00000000));
        scene.box.addItem ("Save Program as...", 2, juce::Colour (0x00000000));
        scene.box.addItem ("-", 3, juce::Colour (0x00000000));
        scene.box.addItem ("Delete Program", 4, juce::Colour (0x00000000));
        scene.box.setSelectedId (2);
        scene.openAndSettle();
        sheet.add ("a separator \"-\": a 2-pixel line,\ntext colour darkened to 5/7", scene.panel);
    }
    {
        // In menu mode the panel draws its symbol where the 40 x 28 box lies, and the rows get
        // their own width and height.
        ComboScene scene (260, 300, { 100, 10, 40, 28 }, 0, 40, true);
        scene.box.setItemWidth (150);
        scene.box.setItemHeight (26);
        scene.box.addItem ("Notifications", 1, juce::Colour (0x00000000));
        scene.box.addItem ("Help", 2, juce::Colour (0x00000000));
        scene.box.addItem ("About", 3, juce::Colour (0x00000000));
        scene.box.setSelectedId (2);
        scene.openAndSettle();
        sheet.add ("menu mode, rows 150 x 26:\nno tick, no box", scene.panel);
    }
}

void addPlacements (GallerySheet& sheet)
{
    sheet.startRow ("Placement in a 260 x 300 parent");

    {
        // The box's bottom at 278 leaves 22 pixels beneath it in the 300-high panel, too few for
        // six rows.
        ComboScene scene (260, 300, { 20, 250, 180, 28 }, 6);
        scene.box.setSelectedId (4);
        scene.openAndSettle();
        sheet.add ("near the bottom: opens above", scene.panel);
    }
    {
        ComboScene scene (260, 300, { 20, 250, 180, 28 }, 6);
        // The list is forced below the box even though only 300 - 278 = 22 pixels are free there.
        scene.box.setForceOpenBelow (true);
        scene.openAndSettle();
        sheet.add ("forced below: cut to the\n22 pixels left under the box", scene.panel);
    }
    {
        ComboScene scene (260, 300, { 20, 110, 180, 28 }, 3);
        scene.openAndSettle();
        sheet.add ("more room above, but the\nshort list fits below", scene.panel);
    }
    {
        // The box spans x 180 to 240 in a 260-wide parent, so a 150-wide list starting at 180
        // would reach 330.
        ComboScene scene (260, 300, { 180, 20, 60, 28 }, 5);
        scene.box.setItemWidth (150);
        scene.openAndSettle();
        sheet.add ("150 wide at x 180: no room on the\nright, so it lies left of the box", scene.panel);
    }
    {
        // A 200-wide list starting at 110 would reach 310, beyond the parent's width of 260.
        ComboScene scene (260, 300, { 110, 20, 60, 28 }, 5);
        scene.box.setItemWidth (200);
        scene.openAndSettle();
        sheet.add ("200 wide at x 110: no room either\nside, kept at the parent's right edge", scene.panel);
    }
}

void addFrames (GallerySheet& sheet)
{
    struct Animation
    {
        const char* heading;
        juce::Rectangle<int> box;
    };

    // One box sits near the top with room below it; the other sits at y 250, so its list opens
    // above.
    const Animation animations[] = {
        { "Opening below over 300 ms, eased at both ends (animation frames, times as measured)", { 20, 20, 180, 28 } },
        { "Opening above over 300 ms (animation frames, times as measured)", { 20, 250, 180, 28 } },
    };

    for (const auto& a : animations)
    {
        sheet.startRow (a.heading);

        // A 300 ms animation, instead of the default 40 ms, lets the chosen capture times fall
        // inside the opening.
        ComboScene scene (260, 300, a.box, 12, 300);
        scene.box.setSelectedId (2);
        // The loop is run before the popup is shown, so the first frame begins with the animation.
        runMessageLoop (50);
        scene.box.showPopup();

        // The capture times run to 360 ms, past the 300 ms animation, so the last frame shows the
        // list at rest. Each note records the viewport's y and height in that frame.
        const auto frames = captureFrames (scene.panel, { 0, 60, 120, 180, 240, 300, 360 }, [&]
        {
            const auto& v = scene.box.getViewport();
            return "list y " + juce::String (v.getY()) + ", height " + juce::String (v.getHeight());
        });

        // Captions show the measured time, rounded, rather than the requested one, and each
        // picture is halved in both dimensions.
        for (const auto& frame : frames)
            sheet.add (juce::String (juce::roundToInt (frame.milliseconds)) + " ms\n" + frame.note,
                       frame.picture.rescaled (frame.picture.getWidth() / 2, frame.picture.getHeight() / 2,
                                               juce::Graphics::highResamplingQuality));
    }
}

void addDetails (GallerySheet& sheet)
{
    sheet.startRow ("Details, enlarged with square pixels");

    // One open list of 12 rows, with the second row chosen, supplies all three enlarged areas.
    ComboScene scene (260, 300, { 20, 20, 180, 28 }, 12);
    scene.box.setSelectedId (2);
    scene.openAndSettle();

    auto& container = scene.box.getListContainer();
    // Each area is in the coordinates of the component it is taken from: the list container for
    // the tick, the viewport for the hint arrow, and the box for its own arrow. The last argument
    // is the enlargement factor.
    sheet.addEnlarged ("tick x 6: 16 x 16 at (2, tickY - 2),\ntickY = 28 * 2 - 14 - 5 = 37", container, { 0, 30, 24, 24 }, 6);
    sheet.addEnlarged ("hint arrow x 4: alpha 128,\nshaft 2, head 10 x 10", scene.box.getViewport(), { 150, 212, 30, 40 }, 4);
    sheet.addEnlarged ("box arrow x 6: 2-pixel\nmitred stroke", scene.box, { 148, 4, 24, 20 }, 6);
}
} // namespace

juce::Image drawCustomComboBoxSheet()
{
    // The rows appear on the sheet in the order they are added.
    GallerySheet sheet ("Custom combo box");
    addBoxes (sheet);
    addOpenLists (sheet);
    addPlacements (sheet);
    addFrames (sheet);
    addDetails (sheet);
    return sheet.render();
}
