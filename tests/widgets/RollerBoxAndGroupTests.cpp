/*
 * Exercises OrbRollerBox and OrbCustomGroupComponent by calling their mouse handlers and setters
 * directly, then reading back selection, callbacks and snapshot pixels. The roller box steps to
 * the next item on each click, wrapping at the end, and reports the new id through onChange only
 * for clicks, not for selection from code; a press dragged too far does nothing. Its paint draws a
 * cycle icon in a square at the left and the item text to its right. The group component picks one
 * of three styles from words in its style string, draws a band behind the title, and otherwise
 * paints as the look and feel's ordinary group.
 */
#include "OrbColours.h"
#include "OrbCustomGroupComponent.h"
#include "OrbRollerBox.h"
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using WidgetTest::coloursNear;
using WidgetTest::mouseEvent;
using WidgetTest::snapshot;

constexpr auto left = juce::ModifierKeys::leftButtonModifier;

// OrbRollerBox ----------------------------------------------------------------------------

struct RollerScene
{
    // Three items with ids 3, 5 and 9 whose values differ in type; onChange records every reported
    // id in order.
    RollerScene()
    {
        box.setSize (100, 24);
        box.addItem ("Mallet", 3, 0.0);
        box.addItem ("Keyboard", 5, "keys");
        box.addItem ("Pedal", 9, 2);
        box.onChange = [this] (int id) { reports.push_back (id); };
    }

    // Always sends a drag between press and release, even one of zero, so every test click passes
    // through the same drag check.
    void clickWithDrag (juce::Point<float> drag = {})
    {
        const juce::Point<float> at (50.0f, 12.0f);
        box.mouseDown (mouseEvent (box, at, at, left));
        box.mouseDrag (mouseEvent (box, at + drag, at, left));
        box.mouseUp (mouseEvent (box, at + drag, at, left));
    }

    OrbRollerBox box;
    std::vector<int> reports;
};

TEST (OrbRollerBox, EachClickShowsTheNextItemWrappingAndReportsItsId)
{
    RollerScene scene;
    // A box starts on its first item.
    EXPECT_EQ (scene.box.getSelectedId(), 3);
    EXPECT_EQ (scene.box.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));

    // Selecting from code moves to 9 without a report, so the first click wraps to 3.
    scene.box.setSelectedId (9);
    EXPECT_TRUE (scene.reports.empty()) << "selecting from outside reports nothing";

    scene.clickWithDrag();
    EXPECT_EQ (scene.box.getSelectedId(), 3);
    scene.clickWithDrag();
    scene.clickWithDrag();
    scene.clickWithDrag();
    // Four clicks from 9 report 3, 5, 9 and 3, wrapping from the last item twice.
    EXPECT_EQ (scene.reports, (std::vector<int> { 3, 5, 9, 3 }));

    EXPECT_EQ (scene.box.getItems()[1].value, juce::var ("keys")) << "the value travels with the item";
}

TEST (OrbRollerBox, APressDraggedMoreThanTwoPixelsDoesNotAdvance)
{
    struct Case
    {
        juce::Point<float> drag;
        bool advances;
    };

    // (2, -2) advances although its straight distance is about 2.83, so each axis is judged on its
    // own; 2.4 advances and 2.6 does not, so the limit lies between them.
    const Case cases[] = { { { 2.0f, 0.0f }, true },  { { 3.0f, 0.0f }, false }, { { 0.0f, -3.0f }, false },
                           { { 2.0f, -2.0f }, true }, { { 2.4f, 0.0f }, true },  { { 2.6f, 0.0f }, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.drag.x << ", " << c.drag.y);
        RollerScene scene;
        scene.clickWithDrag (c.drag);
        EXPECT_EQ (scene.box.getSelectedId(), c.advances ? 5 : 3);
        // A press that does not advance reports nothing either.
        EXPECT_EQ (scene.reports.size(), c.advances ? 1u : 0u);
    }
}

TEST (OrbRollerBox, SetSelectedIdKeepsTheItemForUnknownIdsAndTakesTheLastOfEqualOnes)
{
    RollerScene scene;
    // A second item with id 9 follows the first one, at index 3.
    scene.box.addItem ("Pedal again", 9, {});

    scene.box.setSelectedId (5);
    EXPECT_EQ (scene.box.getSelectedIndex(), 1);
    // An unknown id leaves index 1 selected instead of clearing the selection.
    scene.box.setSelectedId (42);
    EXPECT_EQ (scene.box.getSelectedIndex(), 1);
    // With two items of id 9, the later one, index 3, is chosen.
    scene.box.setSelectedId (9);
    EXPECT_EQ (scene.box.getSelectedIndex(), 3);
    EXPECT_TRUE (scene.reports.empty());
}

TEST (OrbRollerBox, AnEmptyBoxReportsZeroAndDrawsOnlyItsIcon)
{
    OrbRollerBox box;
    box.setSize (100, 24);
    std::vector<int> reports;
    box.onChange = [&] (int id) { reports.push_back (id); };

    const juce::Point<float> at (50.0f, 12.0f);
    // A click on an empty box still calls onChange, with id 0, while setSelectedId on it changes
    // nothing.
    box.mouseDown (mouseEvent (box, at, at, left));
    box.mouseUp (mouseEvent (box, at, at, left));
    box.setSelectedId (3);

    EXPECT_EQ (reports, (std::vector<int> { 0 }));
    EXPECT_EQ (box.getSelectedIndex(), 0);
    EXPECT_EQ (box.getSelectedId(), 0);

    const auto image = snapshot (box);

    // From x 24 rightwards the empty box shows only its black background, so no text is drawn; the
    // icon lies to the left of that.
    for (int y = 0; y < 24; ++y)
        for (int x = 24; x < 100; ++x)
            ASSERT_EQ (image.getPixelAt (x, y), juce::Colour (0xff000000)) << x << ", " << y;
}

TEST (OrbRollerBox, TheIconFillsTheSquareOfThreeQuartersTheHeightAtFiveSeventhsOfTheTextColour)
{
    struct Case
    {
        int w, h;
        juce::uint32 text;
    };

    const Case cases[] = { { 100, 24, 0xffffffff }, { 160, 40, 0xffffb000 }, { 60, 20, 0xff80c0ff } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.w << " x " << c.h);
        RollerScene scene;
        scene.box.setSize (c.w, c.h);
        scene.box.setTextColour (juce::Colour (c.text));

        const auto iconColour = OrbColours::darkenedToFiveSevenths (juce::Colour (c.text));
        // The icon square is three quarters of the height, 4 pixels from the left and centred
        // vertically: at 24 high it is 18 by 18 and starts at y 3.
        const auto s = 0.75f * (float) c.h;
        const juce::Rectangle<float> square (4.0f, ((float) c.h - s) / 2.0f, s, s);
        const auto image = snapshot (scene.box);

        int inside = 0;

        // Only the leftmost square of the box, as wide as the box is high, is scanned, so the text
        // is not counted.
        for (int y = 0; y < c.h; ++y)
        {
            for (int x = 0; x < c.h; ++x)
            {
                const auto pixel = image.getPixelAt (x, y);

                if (pixel == juce::Colour (0xff000000))
                    continue;

                // A pixel centre may fall up to one pixel outside the square, which allows for
                // antialiased edges.
                EXPECT_TRUE (square.expanded (1.0f).contains ((float) x + 0.5f, (float) y + 0.5f))
                    << "icon pixel outside its square at " << x << ", " << y;
                inside += pixel == iconColour ? 1 : 0;
            }
        }

        // At least a tenth of the square's area must be exactly the icon colour, so a faint or
        // wrongly coloured icon fails.
        EXPECT_GT (inside, (int) (s * s / 10.0f)) << "too few pixels in the icon colour " << iconColour.toDisplayString (true);
    }
}

TEST (OrbRollerBox, TheTextIsDrawnRightOfTheIconInTheTextColour)
{
    RollerScene scene;
    scene.box.setSelectedId (5);
    scene.box.setBackgroundColour (juce::Colour (0xff102030));
    scene.box.setTextColour (juce::Colour (0xffffe080));

    const auto image = snapshot (scene.box);
    int textPixels = 0, rowsWithText = 0;

    for (int y = 0; y < 24; ++y)
    {
        bool row = false;

        // Scanning from x 22 lets a pixel just left of the text rectangle at x 24 be caught.
        for (int x = 22; x < 100; ++x)
        {
            if (image.getPixelAt (x, y) == juce::Colour (0xffffe080))
            {
                EXPECT_GE (x, 24) << "text left of its rectangle";
                ++textPixels;
                row = true;
            }
        }

        rowsWithText += row ? 1 : 0;
    }

    EXPECT_GT (textPixels, 20);
    EXPECT_GE (rowsWithText, 10) << "a font of 18 pixels fills more rows";
    // The top right corner shows the background colour, so the box fills its background.
    EXPECT_EQ (image.getPixelAt (99, 0), juce::Colour (0xff102030));
}

TEST (OrbRollerBox, TheCycleIconIsTwoArrowsRoundTheCentreTurnedHalfRoundIntoEachOther)
{
    // The icon path lies in a 1024-unit box centred on (512, 512).
    const auto icon = OrbRollerBox::createCycleIcon();
    const auto bounds = icon.getBounds();

    EXPECT_TRUE (icon.isUsingNonZeroWinding());
    EXPECT_NEAR (bounds.getX(), 128.0f, 0.01f);
    EXPECT_NEAR (bounds.getRight(), 896.0f, 0.01f);
    EXPECT_NEAR (bounds.getY(), 170.66f, 0.2f);
    EXPECT_NEAR (bounds.getBottom(), 853.22f, 0.2f);

    const juce::Point<float> centre (512.0f, 512.0f);
    const auto onRing = [&] (float degrees, float radius)
    {
        const auto a = juce::degreesToRadians (degrees);
        return centre + juce::Point<float> (radius * std::cos (a), radius * std::sin (a));
    };

    // Angles from the positive x axis, y pointing down.
    for (const auto degrees : { 30.0f, 60.0f, 90.0f, 120.0f, 140.0f, 210.0f, 240.0f, 270.0f, 300.0f, 320.0f })
    {
        // At radius 298 each sampled angle lies on the filled ring, which is empty at 240 and 360,
        // so the ring's width lies between those radii.
        EXPECT_TRUE (icon.contains (onRing (degrees, 298.0f))) << degrees;
        EXPECT_FALSE (icon.contains (onRing (degrees, 240.0f))) << degrees << ", inside the ring";
        EXPECT_FALSE (icon.contains (onRing (degrees, 360.0f))) << degrees << ", outside the ring";
    }

    // Between the arrows the ring is open, beside each arrowhead.
    EXPECT_FALSE (icon.contains (onRing (0.0f, 298.0f)));
    EXPECT_FALSE (icon.contains (onRing (180.0f, 298.0f)));
    EXPECT_FALSE (icon.contains (centre));

    // The arrowheads: right-angled triangles with legs of 256.
    for (const auto corner : { juce::Point<float> (130.0f, 557.0f), juce::Point<float> (130.0f, 806.0f),
                               juce::Point<float> (380.0f, 557.0f), juce::Point<float> (200.0f, 700.0f) })
    {
        // Each corner must be filled, and so must the same point turned half round about the
        // centre, (1024, 1024) minus the corner.
        EXPECT_TRUE (icon.contains (corner)) << corner.toString();
        EXPECT_TRUE (icon.contains (juce::Point<float> (1024.0f, 1024.0f) - corner)) << "turned: " << corner.toString();
    }

    // x 126 lies left of the path's bounds, which start at 128.
    EXPECT_FALSE (icon.contains (126.0f, 700.0f));
    // (200, 730) is filled and (200, 780) is not, which puts the long side of that arrowhead
    // between them at x 200.
    EXPECT_TRUE (icon.contains (200.0f, 730.0f)) << "inside the arrowhead's long side";
    EXPECT_FALSE (icon.contains (200.0f, 780.0f)) << "beyond the arrowhead's long side";

    // A grid of samples checks that the whole icon matches itself turned half round about (512,
    // 512).
    for (int y = 140; y < 900; y += 23)
        for (int x = 100; x < 930; x += 29)
            ASSERT_EQ (icon.contains ((float) x, (float) y), icon.contains (1024.0f - (float) x, 1024.0f - (float) y))
                << x << ", " << y;
}

// OrbCustomGroupComponent -----------------------------------------------------------------

TEST (OrbCustomGroupComponent, TheStyleIsFoundByWordsInAnyCase)
{
    struct Case
    {
        const char* text;
        int style;
    };

    // The style string is matched in any case by containment: filled or custom anywhere gives 1
    // and is checked before framed, so Filled Framed and FramedAndFilled give 1; framed alone
    // gives 2, and anything else, including the partial word Fill and an empty string, gives 0.
    const Case cases[] = {
        { "Filled", 1 },         { "Custom", 1 },         { "filled", 1 },       { "CUSTOM", 1 },
        { "Filled Framed", 1 },  { "FramedAndFilled", 1 }, { "Framed", 2 },       { "framed", 2 },
        { "myFramedGroup", 2 },  { "", 0 },                { "Classic", 0 },      { "Fill", 0 },
    };

    for (const auto& c : cases)
    {
        OrbCustomGroupComponent group ("group", "TITLE", c.text);
        EXPECT_EQ (group.getStyle(), c.style) << c.text;
    }
}

struct GroupScene
{
    // Sets the outline colour that fills the frame and the text colour the band is derived from;
    // the default text colour matches the one given to the classic group further down.
    explicit GroupScene (const char* style, juce::uint32 text = 0xffe8e8e8)
        : group ("group", "TREMOLO", style)
    {
        group.setSize (200, 120);
        group.setColour (juce::GroupComponent::outlineColourId, outline);
        group.setColour (juce::GroupComponent::textColourId, juce::Colour (text));
    }

    // The expected band colour, derived from the text colour with contrasting (0.65).
    juce::Colour band() const { return group.findColour (juce::GroupComponent::textColourId).contrasting (0.65f); }

    const juce::Colour outline { 0xff3c4450 };
    OrbCustomGroupComponent group;
};

TEST (OrbCustomGroupComponent, FilledAndCustomFillTheFrameAndDrawABandRoundedOnlyAtTheTop)
{
    for (const auto* style : { "Filled", "Custom", "custom" })
    {
        SCOPED_TRACE (style);
        GroupScene scene (style);
        const auto image = snapshot (scene.group);

        // The middle is filled with the outline colour, and transparent pixels at the bottom left
        // and top left corners show that the frame and the band are rounded there.
        EXPECT_EQ (image.getPixelAt (100, 60), scene.outline);
        EXPECT_EQ (image.getPixelAt (1, 118).getAlpha(), 0) << "rounded frame corners";
        EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0) << "rounded band corners";
        EXPECT_TRUE (coloursNear (image.getPixelAt (150, 5), scene.band(), 1));
        // Rows 5 and 15 are band, row 19 reaches the band's square bottom corners at both edges,
        // and row 21 is frame fill again, so the band is about 20 pixels high.
        EXPECT_TRUE (coloursNear (image.getPixelAt (150, 15), scene.band(), 1)) << "where the two band shapes overlap";
        EXPECT_TRUE (coloursNear (image.getPixelAt (0, 19), scene.band(), 1)) << "square bottom corners of the band";
        EXPECT_TRUE (coloursNear (image.getPixelAt (199, 19), scene.band(), 1));
        EXPECT_EQ (image.getPixelAt (100, 21), scene.outline);
    }

    // Filled and Custom give the same picture, checked on a grid of every third pixel.
    GroupScene filled ("Filled"), custom ("Custom");
    const auto a = snapshot (filled.group), b = snapshot (custom.group);

    for (int y = 0; y < 120; y += 3)
        for (int x = 0; x < 200; x += 3)
            ASSERT_EQ (a.getPixelAt (x, y), b.getPixelAt (x, y)) << x << ", " << y;
}

TEST (OrbCustomGroupComponent, FramedDrawsTwoOutlinesAndLeavesTheInsideClear)
{
    GroupScene scene ("Framed");
    const auto image = snapshot (scene.group);

    // The two outlines show at x 0 and 1 on the left and along the bottom, while x 4 and the
    // centre stay transparent.
    EXPECT_TRUE (coloursNear (image.getPixelAt (0, 60), scene.band(), 1));
    EXPECT_TRUE (coloursNear (image.getPixelAt (1, 60), scene.band(), 1));
    EXPECT_TRUE (coloursNear (image.getPixelAt (100, 119), scene.band(), 1));
    EXPECT_EQ (image.getPixelAt (4, 60).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (100, 60).getAlpha(), 0);
    // The title band is still drawn in this style.
    EXPECT_TRUE (coloursNear (image.getPixelAt (150, 15), scene.band(), 1));
}

TEST (OrbCustomGroupComponent, AnyOtherStyleIsTheLookAndFeelsClassicGroup)
{
    // Panel matches no style word, so the group must paint exactly like a plain GroupComponent
    // with the same text and colours.
    GroupScene scene ("Panel");
    juce::GroupComponent classic ("group", "TREMOLO");
    classic.setSize (200, 120);
    classic.setColour (juce::GroupComponent::outlineColourId, scene.outline);
    classic.setColour (juce::GroupComponent::textColourId, juce::Colour (0xffe8e8e8));

    const auto a = snapshot (scene.group), b = snapshot (classic);

    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 200; ++x)
            ASSERT_EQ (a.getPixelAt (x, y), b.getPixelAt (x, y)) << x << ", " << y;
}

TEST (OrbCustomGroupComponent, TheTitleIsOpaqueInTheBandLeftOrCentred)
{
    struct Case
    {
        juce::Justification justification;
        int firstTextColumnAtLeast, firstTextColumnAtMost;
    };

    // Left-justified text starts between columns 10 and 13, and centred text starts well to the
    // right.
    const Case cases[] = { { juce::Justification::left, 10, 13 }, { juce::Justification::centred, 40, 99 } };

    for (const auto& c : cases)
    {
        // The text colour is half transparent, but title pixels must match the opaque colour, so
        // the title is drawn at full alpha.
        GroupScene scene ("Filled", 0x80ffe080);
        scene.group.setTextLabelPosition (c.justification);
        const auto image = snapshot (scene.group);

        int first = -1;

        // Scans columns from the left through the band rows and stops at the first one holding a
        // title pixel.
        for (int x = 0; x < 200 && first < 0; ++x)
            for (int y = 0; y < 20; ++y)
                if (coloursNear (image.getPixelAt (x, y), juce::Colour (0xffffe080), 2))
                {
                    first = x;
                    break;
                }

        EXPECT_GE (first, c.firstTextColumnAtLeast);
        EXPECT_LE (first, c.firstTextColumnAtMost);
    }
}

TEST (OrbCustomGroupComponent, TheFrameLetsClicksThroughToItsChildrenOnly)
{
    OrbCustomGroupComponent group ("group", "TITLE", "Filled");
    // The flags start as the opposite of the expected values, so the call must overwrite both.
    bool itself = true, children = false;
    group.getInterceptsMouseClicks (itself, children);
    EXPECT_FALSE (itself);
    EXPECT_TRUE (children);
    // A new group's title is left-justified, and its name and text come from the constructor's
    // first two arguments.
    EXPECT_EQ (group.getTextLabelPosition().getFlags(), juce::Justification::left);
    EXPECT_EQ (group.getName(), "group");
    EXPECT_EQ (group.getText(), "TITLE");
}
} // namespace
