/*
 * Tests OrbCustomComboBox: the tick beside the selected row, where the popup list opens and how it
 * grows, how presses and row clicks choose and report, how the rows and the box paint, the
 * scroll-hint arrows, and closing by clicks, keys, focus and deletion. ComboScene puts a box with
 * numbered items into a 400 by 300 parent. Pixel checks read snapshots, and animation checks ask
 * the desktop ComponentAnimator, whose destination tells where the list is heading. Tests with a
 * DesktopWindow need a real display. Some steps of the box run later, from timers, so those tests
 * pump messages until a condition holds instead of waiting a fixed time.
 */
#include "OrbColours.h"
#include "OrbCustomComboBox.h"
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
using WidgetTest::coloursNear;
using WidgetTest::mouseEvent;
using WidgetTest::showsEllipsis;
using WidgetTest::snapshot;

constexpr auto left = juce::ModifierKeys::leftButtonModifier;

juce::ComponentAnimator& desktopAnimator()
{
    return juce::Desktop::getInstance().getAnimator();
}

// Other tests' animations run on the same desktop animator; several checks need it idle.
using WidgetTest::letTheDesktopAnimatorRest;

// The four colours differ, so each pixel check can tell which part painted a pixel.
const juce::Colour textColour (0xffe8e8e8);
const juce::Colour listColour (0xff203040);
const juce::Colour outlineColour (0xffff4020);
const juce::Colour boxColour (0xff101820);

// A box in a 400 by 300 parent, with items "Item 1" .. "Item n" of ids 1 .. n.
struct ComboScene
{
    // By default: a 120 by 24 box at (50, 20), five items and 60 ms animations.
    explicit ComboScene (juce::Rectangle<int> boxBounds = { 50, 20, 120, 24 }, int items = 5, int animationMs = 60,
                         bool menuMode = false, bool noDragConflict = false)
        : box (std::make_unique<OrbCustomComboBox> (animationMs, true, menuMode, noDragConflict))
    {
        parent.setSize (400, 300);
        box->setBounds (boxBounds);
        box->setColour (juce::ComboBox::textColourId, textColour);
        box->setColour (juce::ComboBox::backgroundColourId, listColour);
        box->setColour (juce::ComboBox::outlineColourId, outlineColour);
        box->setColour (juce::Label::backgroundColourId, boxColour);

        for (int i = 1; i <= items; ++i)
            box->addItem ("Item " + juce::String (i), i, juce::Colour (0x00000000));

        parent.addAndMakeVisible (*box);
    }

    // The list is the box's viewport. It is a child of the parent while it is open or animating,
    // and of nothing once it has closed.
    bool listIsInParent() const { return box->getViewport().getParentComponent() == &parent; }
    bool listIsGone() const { return box->getViewport().getParentComponent() == nullptr; }

    juce::Point<float> centreOf (juce::Component& c) const
    {
        // The centre in the parent's coordinates, which are the coordinates the tests give the
        // window's press and release.
        return parent.getLocalPoint (&c, c.getLocalBounds().getCentre()).toFloat();
    }

    juce::Component parent;
    std::unique_ptr<OrbCustomComboBox> box;
};

// The tick ----------------------------------------------------------------------------------

TEST (OrbCustomComboBox, TheTickIsCutOutOfARoundedSquare)
{
    OrbCustomComboBox::ListContainerComponent container;
    const auto& tick = container.tickPath;

    // The arm points below lie inside the 30 by 30 bounds at (1, 1) but outside the path, so the
    // tick is a hole in the square, not a fill of its own.
    EXPECT_TRUE (tick.isUsingNonZeroWinding());
    EXPECT_EQ (tick.getBounds(), juce::Rectangle<float> (1.0f, 1.0f, 30.0f, 30.0f));

    EXPECT_TRUE (tick.contains (5.0f, 26.0f)) << "the square";
    EXPECT_TRUE (tick.contains (16.0f, 4.0f)) << "the square";
    EXPECT_FALSE (tick.contains (19.0f, 15.7f)) << "the tick's long arm";
    EXPECT_FALSE (tick.contains (10.0f, 18.3f)) << "the tick's short arm";
    // (1.3, 1.3) lies inside the bounds but outside the rounded corner.
    EXPECT_FALSE (tick.contains (1.3f, 1.3f)) << "a rounded corner";
}

TEST (OrbCustomComboBox, TheTickMarksTheSelectedRow)
{
    struct Case
    {
        const char* what;
        int itemHeight;
        int selectId;
        bool menuMode;
        // The tick's top in the container; 0 when no tick is drawn.
        int tickY;
    };

    const Case cases[] = {
        { "first row of 24", 24, 1, false, 7 },
        { "third row of 24", 24, 3, false, 55 },
        { "fourth row of 30", 30, 4, false, 100 },
        { "first row of 11", 11, 1, false, 1 },
        { "first row of 10: no tick", 10, 1, false, 0 },
        { "nothing selected", 24, 0, false, 0 },
        { "an id no row has", 24, 9, false, -17 },
        { "menu mode", 24, 3, true, 0 },
    };

    // The values fit the row index times the row height plus (height minus 10) / 2. Third row of
    // 24: 2 × 24 + 7 = 55; fourth row of 30: 3 × 30 + 10 = 100. An id with no row counts as index
    // -1: -24 + 7 = -17. Rows of 10 or less, id 0 and menu mode give 0, and a row of 11 gives 1.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ComboScene scene ({ 50, 20, 120, 24 }, 5, 60, c.menuMode);
        scene.box->setItemHeight (c.itemHeight);
        scene.box->setSelectedId (c.selectId);
        scene.box->showPopup();
        EXPECT_EQ (scene.box->getListContainer().tickY, c.tickY);
    }
}

TEST (OrbCustomComboBox, TheTickIsDrawnBesideItsRowOnly)
{
    ComboScene scene;
    scene.box->setSelectedId (2);
    scene.box->showPopup();

    auto& container = scene.box->getListContainer();
    // Row 2 of 24: 24 + 7 = 31.
    ASSERT_EQ (container.tickY, 31);
    const auto image = snapshot (container);

    // The square fills (2, 29) .. (18, 45); the tick inside it shows the list colour.
    EXPECT_TRUE (coloursNear (image.getPixelAt (4, 43), textColour, 8));
    // (4, 43) and (10, 31) lie inside the square but away from the tick, so the square colour
    // shows there.
    EXPECT_TRUE (coloursNear (image.getPixelAt (10, 31), textColour, 8));

    int cutOut = 0;

    // The tick is counted, not traced, because antialiasing blurs its edges: more than 4 pixels of
    // list colour inside the square show that the tick is cut out of it.
    for (int y = 31; y < 44; ++y)
        for (int x = 4; x < 17; ++x)
            if (coloursNear (image.getPixelAt (x, y), listColour, 12))
                ++cutOut;

    EXPECT_GT (cutOut, 4) << "the tick is not cut out";

    // Outside y 28 to 46 (the square plus one pixel on each side), the 20-pixel tick column holds
    // only the list colour, so no other row gets a tick.
    for (int y = 0; y < container.getHeight(); ++y)
    {
        if (y >= 28 && y <= 46)
            continue;

        for (int x = 0; x < 20; ++x)
            ASSERT_EQ (image.getPixelAt (x, y), listColour) << x << ", " << y;
    }
}

// Placement -----------------------------------------------------------------------------------

TEST (OrbCustomComboBox, TheListOpensBelowOrAboveAsTheRoomAllows)
{
    struct Case
    {
        const char* what;
        juce::Rectangle<int> box;
        int items;
        int itemHeight, itemWidth;
        bool forceBelow;
        juce::Rectangle<int> start, final;
        bool above;
    };

    // The parent is 400 by 300; rows are the box's height (24) unless given.
    const Case cases[] = {
        { "more room below", { 50, 20, 120, 24 }, 5, 0, 0, false, { 50, 44, 120, 0 }, { 50, 44, 120, 120 }, false },
        { "at the bottom", { 50, 250, 120, 24 }, 5, 0, 0, false, { 50, 250, 120, 0 }, { 50, 130, 120, 120 }, true },
        { "at the bottom, forced below", { 50, 250, 120, 24 }, 5, 0, 0, true, { 50, 274, 120, 0 }, { 50, 274, 120, 26 }, false },
        { "below, cut at the parent's bottom", { 50, 100, 120, 24 }, 20, 0, 0, false, { 50, 124, 120, 0 }, { 50, 124, 120, 176 }, false },
        { "above, cut at the parent's top", { 50, 200, 120, 24 }, 20, 0, 0, false, { 50, 200, 120, 0 }, { 50, 0, 120, 200 }, true },
        { "a short list fits below", { 50, 200, 120, 24 }, 3, 0, 0, false, { 50, 224, 120, 0 }, { 50, 224, 120, 72 }, false },
        { "own row height and width", { 50, 20, 120, 24 }, 4, 30, 200, false, { 50, 44, 120, 0 }, { 50, 44, 200, 120 }, false },
        { "too wide on the right", { 320, 20, 60, 24 }, 2, 0, 200, false, { 320, 44, 60, 0 }, { 120, 44, 200, 48 }, false },
        { "exactly as wide as the room", { 100, 20, 60, 24 }, 2, 0, 300, false, { 100, 44, 60, 0 }, { 100, 44, 300, 48 }, false },
        { "too wide on both sides", { 150, 20, 60, 24 }, 2, 0, 300, false, { 150, 44, 60, 0 }, { 100, 44, 300, 48 }, false },
        { "no rows", { 50, 20, 120, 24 }, 0, 0, 0, false, { 50, 44, 120, 0 }, { 50, 44, 120, 0 }, false },
    };

    // Below is chosen when the list fits there or there is more room below than above. Box at y
    // 250: 26 below, 250 above, so it opens above, from 130 to 250. Box at 200 with 20 rows (480):
    // 76 below, 200 above, so it opens above, cut at 0. Box at 200 with 3 rows (72): fits in the
    // 76 below. Box at 100 with 20 rows: 176 below is more than the 100 above, so it opens below,
    // cut to 176. Above, the list starts flat at the box's top; below, flat at its lower edge.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ComboScene scene (c.box, c.items);
        scene.box->setItemHeight (c.itemHeight);
        scene.box->setItemWidth (c.itemWidth);
        scene.box->setForceOpenBelow (c.forceBelow);
        scene.box->showPopup();

        auto& viewport = scene.box->getViewport();
        EXPECT_TRUE (scene.listIsInParent());
        // Components paint in child order, so only the last child lies in front of all its
        // siblings.
        EXPECT_EQ (scene.parent.getIndexOfChildComponent (&viewport), scene.parent.getNumChildComponents() - 1)
            << "the list lies in front of its siblings";
        EXPECT_EQ (viewport.getBounds(), c.start);
        // The growth runs on the desktop animator, so right after showPopup its destination
        // already gives the final bounds.
        EXPECT_EQ (desktopAnimator().getComponentDestination (&viewport), c.final);
        EXPECT_EQ (scene.box->isOpenedAbove(), c.above);
        // The container takes the list's final width at once, not the width the list starts with.
        EXPECT_EQ (scene.box->getListContainer().getWidth(), c.final.getWidth());
    }
}

TEST (OrbCustomComboBox, TheListGrowsToItsPlaceAndScrollsTheSelectedRowToTheTop)
{
    ComboScene scene ({ 50, 100, 120, 24 }, 20, 600);
    scene.box->setSelectedId (4);

    // The growth is timed by a clock the test moves: it eases in and out, 2t^2 of the way in
    // the first half and symmetrically in the second, from the box's lower edge.
    letTheDesktopAnimatorRest();
    HeldClock clock;
    scene.box->showPopup();

    auto& viewport = scene.box->getViewport();
    EXPECT_EQ (viewport.getBounds(), juce::Rectangle<int> (50, 124, 120, 0));
    // Row 4 starts at 3 × 24 = 72.
    EXPECT_EQ (viewport.getViewPositionY(), 72) << "row 4 at the top";

    const struct
    {
        int milliseconds, height;
    } steps[] = { { 150, 22 }, { 300, 88 }, { 450, 154 }, { 600, 176 } };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (testing::Message() << step.milliseconds << " ms");
        WidgetTest::stepTo (clock, step.milliseconds, [&] { return viewport.getHeight(); });
        EXPECT_EQ (viewport.getBounds(), juce::Rectangle<int> (50, 124, 120, step.height));
    }

    EXPECT_FALSE (desktopAnimator().isAnimating (&viewport));
    // The scroll set when the list opened still holds after the growth.
    EXPECT_EQ (viewport.getViewPositionY(), 72) << "row 4 at the top";
    // isPopupShown is set by a later, delayed step, so the test pumps messages until it runs.
    EXPECT_TRUE (WidgetTest::pumpMessagesUntil ([&] { return scene.box->isPopupShown(); }));
}

// Opening and choosing ------------------------------------------------------------------------

TEST (OrbCustomComboBox, APressThatMovesBeyondTheThresholdDoesNotOpen)
{
    struct Case
    {
        bool noDragConflict;
        juce::Point<float> move;
        bool opens;
    };

    const Case cases[] = {
        { true, { 5.0f, 0.0f }, true },
        { true, { -5.0f, 5.0f }, true },
        { true, { 5.4f, 0.0f }, true }, // rounds to 5
        { true, { 6.0f, 0.0f }, false },
        { true, { 0.0f, -6.0f }, false },
        { true, { 5.6f, 0.0f }, false }, // rounds to 6
        { false, { 40.0f, 0.0f }, true },
    };

    // The threshold holds on each axis separately, after rounding: (-5, 5) is about 7.1 away, yet
    // it opens. Without the no-drag-conflict flag, even 40 pixels opens.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.noDragConflict << " " << c.move.x << ", " << c.move.y);
        ComboScene scene ({ 50, 20, 120, 24 }, 5, 60, false, c.noDragConflict);
        const juce::Point<float> press (30.0f, 12.0f);
        // Only mouseUp is called. The event carries both the position where the button went down
        // and the position where it came up, which is all the check uses.
        scene.box->mouseUp (mouseEvent (*scene.box, press + c.move, press, left));
        EXPECT_EQ (scene.listIsInParent(), c.opens);
    }
}

TEST (OrbCustomComboBox, SetSelectedIdNeverReportsAndKeepsTheTextForUnknownIds)
{
    ComboScene scene;
    int changes = 0;
    scene.box->onChange = [&] { ++changes; };

    scene.box->setSelectedId (3);
    EXPECT_EQ (scene.box->selectedId, 3);
    EXPECT_EQ (scene.box->getText(), "Item 3");
    EXPECT_TRUE (scene.box->getRows()[2]->isSelected);

    scene.box->setSelectedId (42);
    EXPECT_EQ (scene.box->selectedId, 42);
    EXPECT_EQ (scene.box->getText(), "Item 3") << "the text stays";

    for (auto* row : scene.box->getRows())
        EXPECT_FALSE (row->isSelected);

    scene.box->showPopup();
    // No tick: an unknown id gives a negative tickY (like the -17 in the tick table) instead of a
    // row's top.
    EXPECT_LT (scene.box->getListContainer().tickY, 1) << "no tick";
    EXPECT_EQ (changes, 0);

    // clear empties the rows and the text but keeps the selected id, and reports nothing.
    scene.box->clear();
    EXPECT_TRUE (scene.box->getRows().isEmpty());
    EXPECT_TRUE (scene.box->getText().isEmpty());
    EXPECT_EQ (scene.box->selectedId, 42);
    EXPECT_EQ (changes, 0);
}

TEST (OrbCustomComboBox, RowsTakeTheirColourFontAndHighlight)
{
    ComboScene scene ({ 50, 20, 120, 40 }, 0);
    scene.box->addItem ("Plain", 1, juce::Colour (0x00000000));
    scene.box->addItem ("Favourite", 2, juce::Colour (0xffffc040));
    // A "-" item becomes a separator, with no click handler.
    scene.box->addItem ("-", 3, juce::Colour (0x00000000));
    const auto& rows = scene.box->getRows();

    EXPECT_EQ (rows[0]->findColour (juce::Label::textColourId), textColour);
    EXPECT_EQ (rows[1]->findColour (juce::Label::textColourId), juce::Colour (0xffffc040));
    EXPECT_EQ (rows[0]->getName(), "Plain");
    EXPECT_TRUE (rows[0]->onClick != nullptr);
    EXPECT_TRUE (rows[2]->isSeparator);
    EXPECT_TRUE (rows[2]->onClick == nullptr);

    // The box's colour later on leaves the rows alone.
    scene.box->setColour (juce::ComboBox::textColourId, juce::Colour (0xff00ff00));
    // Rows take the box's text colour when they are added, not later.
    EXPECT_EQ (rows[0]->findColour (juce::Label::textColourId), textColour);

    const juce::Font big (juce::Font::getDefaultSansSerifFontName(), 22.0f, juce::Font::bold);
    scene.box->setFont (big);
    // setFont reaches the existing rows at once; opening then sets their height and drops the
    // bold.
    EXPECT_EQ (rows[1]->getFont(), big);

    // Opening gives every row its own font, H - 10 high, and its place.
    scene.box->showPopup();
    // The rows are as high as the 40-pixel box: 40 - 10 = 30.
    EXPECT_EQ (rows[1]->getFont().getHeight(), 30.0f);
    EXPECT_FALSE (rows[1]->getFont().isBold());
    // Row 2 sits below one row of 40, and right of the 20-pixel tick column, which leaves it 100
    // of the list's 120.
    EXPECT_EQ (rows[1]->getBounds(), juce::Rectangle<int> (20, 40, 100, 40));
    EXPECT_EQ (rows[1]->getParentComponent(), &scene.box->getListContainer());

    // Entering a row highlights it with the text colour contrasted by 0.6; leaving makes the
    // background transparent again.
    rows[0]->mouseEnter (mouseEvent (*rows[0], { 5.0f, 5.0f }, { 5.0f, 5.0f }, {}));
    EXPECT_EQ (rows[0]->findColour (juce::Label::backgroundColourId), textColour.contrasting (0.6f));
    EXPECT_TRUE (coloursNear (snapshot (*rows[0]).getPixelAt (95, 3), textColour.contrasting (0.6f)));
    rows[0]->mouseExit (mouseEvent (*rows[0], { 5.0f, 5.0f }, { 5.0f, 5.0f }, {}));
    EXPECT_EQ (rows[0]->findColour (juce::Label::backgroundColourId), juce::Colour (0x00000000));

    // A separator draws a 2-pixel line through its middle in its colour darkened to 5/7.
    const auto separator = snapshot (*rows[2]);
    const auto line = OrbColours::darkenedToFiveSevenths (textColour);
    // In a row 40 high, the 2-pixel line covers y 19 and 20.
    EXPECT_TRUE (coloursNear (separator.getPixelAt (10, 19), line));
    EXPECT_TRUE (coloursNear (separator.getPixelAt (10, 20), line));
    EXPECT_EQ (separator.getPixelAt (10, 14).getAlpha(), 0);
    EXPECT_EQ (separator.getPixelAt (97, 20).getAlpha(), 0) << "the line stops 5 pixels short";
}

// A list as wide as getWidthForRows shows every row's text whole: each row paints what it
// paints with room to spare, and no ellipsis. Narrower, the longest row no longer fits.
TEST (OrbCustomComboBox, AListAsWideAsItsRowsNeedShowsTheirWholeText)
{
    struct Case
    {
        int itemHeight;
        std::vector<const char*> texts;
    };

    const Case cases[] = {
        { 32, { "four" } },
        { 32, { "No new notifications." } },
        { 32, { "a", "-", "A much longer item, with a comma and a full stop." } },
        { 24, { "Initialize Program", "Delete Program", "Reload Factory Bank" } },
    };

    const auto whitish = [] (juce::Colour c) { return std::min ({ c.getRed(), c.getGreen(), c.getBlue() }) > 128; };

    for (const auto& c : cases)
    {
        // A 32 by 32 box in menu mode, with no animation time.
        ComboScene scene ({ 5, 5, 32, 32 }, 0, 0, true);
        // A parent this large keeps the list from being cut.
        scene.parent.setSize (1000, 600);
        scene.box->setItemHeight (c.itemHeight);

        for (size_t i = 0; i < c.texts.size(); ++i)
            scene.box->addItem (c.texts[i], (int) i + 1, juce::Colour (0x00000000));

        // What a row paints equals what it paints with room to spare, and holds no ellipsis.
        const auto showsWholeText = [&] (OrbCustomComboBox::ClickableLabel& row) {
            const auto painted = snapshot (row);
            // Widened by 1000 pixels, the row has room for any text. The same area is then clipped
            // out, so the two pictures can be compared pixel for pixel.
            row.setSize (row.getWidth() + 1000, row.getHeight());
            const auto roomy = snapshot (row).getClippedImage (painted.getBounds());
            row.setSize (row.getWidth() - 1000, row.getHeight());

            for (int y = 0; y < painted.getHeight(); ++y)
                for (int x = 0; x < painted.getWidth(); ++x)
                    if (painted.getPixelAt (x, y) != roomy.getPixelAt (x, y))
                        return false;

            // whitish takes as ink the pixels whose darkest channel is above 128.
            return ! showsEllipsis (WidgetTest::inkMarks (painted, painted.getBounds(), whitish), row.getFont().getHeight());
        };

        const auto rowsShowWholeText = [&] (int listWidth) {
            scene.box->setItemWidth (listWidth);
            scene.box->showPopup();
            const auto& rows = scene.box->getRows();
            // Separators hold no text to cut.
            return std::all_of (rows.begin(), rows.end(), [&] (auto* row) { return row->isSeparator || showsWholeText (*row); });
        };

        const auto width = scene.box->getWidthForRows();
        EXPECT_TRUE (rowsShowWholeText (width)) << c.texts.back();
        // 8 pixels narrower, some row must change or show an ellipsis, so getWidthForRows asks for
        // little more than the rows need.
        EXPECT_FALSE (rowsShowWholeText (width - 8)) << c.texts.back();
    }

    // The ellipsis is seen where there is one: "four" in a list 52 pixels wide reads "...".
    ComboScene scene ({ 5, 5, 32, 32 }, 0, 0, true);
    scene.box->addItem ("four", 1, juce::Colour (0x00000000));
    scene.box->setItemHeight (32);
    scene.box->setItemWidth (52);
    scene.box->showPopup();
    auto& row = *scene.box->getRows()[0];
    const auto painted = snapshot (row);
    EXPECT_TRUE (showsEllipsis (WidgetTest::inkMarks (painted, painted.getBounds(), whitish), row.getFont().getHeight()));
}

TEST (OrbCustomComboBox, ColoursReachTheListAndItsFrame)
{
    ComboScene scene;
    auto& container = scene.box->getListContainer();
    auto& viewport = scene.box->getViewport();

    // The box hands its colours down to the container and the viewport, which paint the list and
    // its frame.
    EXPECT_EQ (container.findColour (juce::ComboBox::backgroundColourId), listColour);
    EXPECT_EQ (container.findColour (juce::ComboBox::textColourId), textColour);
    EXPECT_EQ (viewport.findColour (juce::ComboBox::textColourId), textColour);
    EXPECT_EQ (viewport.findColour (juce::ComboBox::outlineColourId), outlineColour);
}

TEST (OrbCustomComboBox, TheBoxShowsItsTextLeftAlignedWithArrowAndOutline)
{
    ComboScene scene ({ 0, 0, 160, 30 });
    scene.box->setSelectedId (1);
    const auto image = snapshot (*scene.box);

    // The outline runs along the top, the left side and the bottom-right corner of the 160 by 30
    // box; the inside is the box colour.
    EXPECT_EQ (image.getPixelAt (80, 0), outlineColour);
    EXPECT_EQ (image.getPixelAt (0, 15), outlineColour);
    EXPECT_EQ (image.getPixelAt (159, 29), outlineColour);
    EXPECT_EQ (image.getPixelAt (120, 3), boxColour);

    // The arrow's point lies at (w - 20, h/2 + 3), its ends at (w - 27) and (w - 13), h/2 - 2.
    EXPECT_GT (image.getPixelAt (140, 17).getBrightness(), 0.7f);
    // For w 160 and h 30, the point is at (140, 18) and the ends at (133, 13) and (147, 13). The
    // bright checks sit a pixel inside these. (140, 22) and (140, 10) lie below and above the
    // arrow, on the box colour.
    EXPECT_GT (image.getPixelAt (134, 13).getBrightness(), 0.4f);
    EXPECT_GT (image.getPixelAt (146, 13).getBrightness(), 0.4f);
    EXPECT_EQ (image.getPixelAt (140, 22), boxColour);
    EXPECT_EQ (image.getPixelAt (140, 10), boxColour);

    int firstTextColumn = -1;

    // The first column from the left that has any bright pixel is where the text starts.
    for (int x = 1; x < 120 && firstTextColumn < 0; ++x)
        for (int y = 3; y < 27; ++y)
            if (image.getPixelAt (x, y).getBrightness() > 0.5f)
                firstTextColumn = x;

    EXPECT_GE (firstTextColumn, 2);
    EXPECT_LE (firstTextColumn, 5) << "the text starts at the left";

    // 30 - 8 = 22.
    EXPECT_EQ (scene.box->getFont().getHeight(), 22.0f) << "h - 8";
    scene.box->setSize (160, 12);
    // The box is painted again so that the new size reaches the font: 12 - 8 = 4, raised to the
    // minimum of 8.
    snapshot (*scene.box);
    EXPECT_EQ (scene.box->getFont().getHeight(), 8.0f) << "at least 8";
}

TEST (OrbCustomComboBox, MenuModePaintsNothingAndItsRowsStillReport)
{
    ComboScene scene ({ 50, 20, 120, 24 }, 3, 60, true);
    scene.box->setSelectedId (2);

    const auto image = snapshot (*scene.box);

    // In menu mode, every pixel of the box is transparent.
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0) << x << ", " << y;

    int changes = 0;
    scene.box->onChange = [&] { ++changes; };
    scene.box->showPopup();
    EXPECT_EQ (scene.box->getListContainer().tickY, 0);

    auto* row = scene.box->getRows()[2];
    // A release with no movement on row 3 chooses id 3 and reports once.
    row->mouseUp (mouseEvent (*row, { 10.0f, 10.0f }, { 10.0f, 10.0f }, left));
    EXPECT_EQ (changes, 1);
    EXPECT_EQ (scene.box->selectedId, 3);
}

TEST (OrbCustomComboBox, ADraggedRowSelectsNothing)
{
    ComboScene scene;
    int changes = 0;
    scene.box->onChange = [&] { ++changes; };
    scene.box->showPopup();

    auto* row = scene.box->getRows()[1];
    // The release is 20 pixels below the press, so it counts as a drag: nothing is chosen and
    // selectedId stays 0.
    row->mouseUp (mouseEvent (*row, { 10.0f, 30.0f }, { 10.0f, 10.0f }, left));
    EXPECT_EQ (changes, 0);
    EXPECT_EQ (scene.box->selectedId, 0);
}

// Scroll hints --------------------------------------------------------------------------------

TEST (OrbCustomComboBox, ArrowsHintAtRowsAboveAndBelow)
{
    // 10 rows of 24 in a list cut to 176 pixels.
    ComboScene scene ({ 50, 100, 120, 24 }, 10, 30);
    letTheDesktopAnimatorRest();
    scene.box->showPopup();
    // Waits until the growth has ended, so that the hints are drawn (see
    // NoHintsWhileAnythingAnimates).
    ASSERT_TRUE (WidgetTest::pumpMessagesUntil ([&] { return scene.box->isPopupShown() && ! desktopAnimator().isAnimating(); }));

    auto& viewport = scene.box->getViewport();
    ASSERT_EQ (viewport.getBounds(), juce::Rectangle<int> (50, 124, 120, 176));

    // An arrow's shaft runs at x = w - 10: down from h - 30 to h - 4, up from 30 to 4.
    const auto hint = textColour.withAlpha ((juce::uint8) 128);
    const auto hintOverList = listColour.overlaidWith (hint);

    struct Case
    {
        int viewY;
        bool down, up;
    };

    // 240 pixels of rows in a list 176 high scroll from 0 to 64. At 0 only the down arrow shows,
    // at 64 only the up arrow, and in between both.
    const Case cases[] = { { 0, true, false }, { 30, true, true }, { 64, false, true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.viewY);
        viewport.setViewPosition (0, c.viewY);
        ASSERT_EQ (viewport.getViewPositionY(), c.viewY);

        // Rows are transparent, so the list colour shows where the arrows are not.
        const auto image = snapshot (viewport);
        // x 110 is w - 10. y 156 lies on the down shaft (146 to 172), and y 20 on the up shaft (4
        // to 30).
        EXPECT_EQ (coloursNear (image.getPixelAt (110, 176 - 20), hintOverList, 6), c.down);
        EXPECT_EQ (coloursNear (image.getPixelAt (110, 20), hintOverList, 6), c.up);
        // The outline is drawn down both sides whatever the scroll.
        EXPECT_EQ (image.getPixelAt (0, 90), outlineColour);
        EXPECT_EQ (image.getPixelAt (119, 90), outlineColour);
    }
}

TEST (OrbCustomComboBox, NoHintsWhileAnythingAnimates)
{
    ComboScene scene ({ 50, 100, 120, 24 }, 10, 30);
    scene.box->showPopup();
    ASSERT_TRUE (WidgetTest::pumpMessagesUntil ([&] { return scene.box->isPopupShown() && ! desktopAnimator().isAnimating(); }));

    juce::Component elsewhere;
    scene.parent.addAndMakeVisible (elsewhere);
    // A 2-second move of an unrelated component keeps the animator busy while the snapshot is
    // taken.
    desktopAnimator().animateComponent (&elsewhere, { 0, 0, 10, 10 }, 1.0f, 2000, false, 1.0, 1.0);

    const auto image = snapshot (scene.box->getViewport());
    // The down arrow would show at this point of a list scrolled to the top; only the list colour
    // is there.
    EXPECT_EQ (image.getPixelAt (110, 176 - 20), listColour);
    // Cancelled so that later tests find the animator idle.
    desktopAnimator().cancelAnimation (&elsewhere, false);
}

// In a window: closing by clicks, keys and focus ----------------------------------------------

// Opens the list with a click on the box and waits until it listens to its parent and has
// grown to its place (on a slow machine the animation may end after the opening step).
void openByClick (ComboScene& scene, WidgetTest::DesktopWindow& window)
{
    const auto at = scene.centreOf (*scene.box);
    window.press (at);
    window.release (at);
    // The release puts the list into the parent at once; being shown waits for later steps.
    ASSERT_TRUE (scene.listIsInParent());
    ASSERT_TRUE (WidgetTest::pumpMessagesUntil ([&]
    {
        return scene.box->isPopupShown() && ! desktopAnimator().isAnimating (&scene.box->getViewport());
    }));
}

TEST (OrbCustomComboBox, AClickOnARowChoosesClosesAndThenReports)
{
    ComboScene scene;
    WidgetTest::DesktopWindow window (scene.parent);
    ASSERT_TRUE (window.isOpen()) << "needs a display";
    openByClick (scene, window);

    int changes = 0;
    juce::Rectangle<int> destinationAtChange;
    scene.box->onChange = [&]
    {
        ++changes;
        // The selection and the text are already up to date when the report comes.
        EXPECT_EQ (scene.box->selectedId, 3);
        EXPECT_EQ (scene.box->getText(), "Item 3");
        destinationAtChange = desktopAnimator().getComponentDestination (&scene.box->getViewport());
    };

    const auto row = scene.centreOf (*scene.box->getRows()[2]);
    window.press (row);
    window.release (row);

    EXPECT_EQ (changes, 1);
    // Destination (50, 44, 120, 0): shrinking back to the box's lower edge.
    EXPECT_EQ (destinationAtChange, juce::Rectangle<int> (50, 44, 120, 0)) << "the closing had started";
    EXPECT_TRUE (WidgetTest::pumpMessagesUntil ([&] { return scene.listIsGone() && ! scene.box->isPopupShown(); }));

    // The parent's clicks no longer reach the box.
    window.press ({ 300.0f, 250.0f });
    window.release ({ 300.0f, 250.0f });
    // Any step left pending by the 60 ms animation falls due within this time.
    WidgetTest::runTimersDueWithin (60);
    EXPECT_TRUE (scene.listIsGone());
    EXPECT_EQ (changes, 1);
}

TEST (OrbCustomComboBox, ARowClickThatRefillsTheListIsSafe)
{
    ComboScene scene;
    WidgetTest::DesktopWindow window (scene.parent);
    ASSERT_TRUE (window.isOpen()) << "needs a display";
    openByClick (scene, window);

    // As the program list does: the owner rebuilds the rows from inside the row's click.
    int refills = 0;
    scene.box->onChange = [&]
    {
        const auto chosen = scene.box->selectedId;
        // clear removes the row whose click is still running.
        scene.box->clear();

        for (int i = 1; i <= 7; ++i)
            scene.box->addItem ("Program " + juce::String (i), i, juce::Colour (0x00000000));

        scene.box->setSelectedId (chosen);
        ++refills;
    };

    const auto row = scene.centreOf (*scene.box->getRows()[1]);
    window.press (row);
    window.release (row);

    EXPECT_EQ (refills, 1);
    EXPECT_EQ (scene.box->getRows().size(), 7);
    EXPECT_EQ (scene.box->getText(), "Program 2");
    EXPECT_TRUE (WidgetTest::pumpMessagesUntil ([&] { return scene.listIsGone() && ! scene.box->isPopupShown(); }));

    // The refilled list opens again with its new rows.
    openByClick (scene, window);
    // 7 × 24 = 168.
    EXPECT_EQ (scene.box->getListContainer().getHeight(), 7 * 24);
}

TEST (OrbCustomComboBox, AClickOutsideTheListClosesIt)
{
    struct Case
    {
        const char* what;
        juce::Point<float> at;
        bool closes;
    };

    // The list lies at (50, 44, 120, 120).
    const Case cases[] = {
        { "the parent", { 300.0f, 250.0f }, true },
        { "the box", { 100.0f, 30.0f }, true },
        { "the tick column", { 55.0f, 60.0f }, false },
    };

    // The tick column is the list's left 20 pixels (x 50 to 70). A click there lies inside the
    // list, while a click on the box lies outside it.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ComboScene scene;
        WidgetTest::DesktopWindow window (scene.parent);
        ASSERT_TRUE (window.isOpen()) << "needs a display";
        openByClick (scene, window);

        window.press (c.at);
        window.release (c.at);

        if (c.closes)
        {
            EXPECT_EQ (desktopAnimator().getComponentDestination (&scene.box->getViewport()),
                       juce::Rectangle<int> (50, 44, 120, 0));
            EXPECT_TRUE (WidgetTest::pumpMessagesUntil ([&] { return scene.listIsGone() && ! scene.box->isPopupShown(); }));
        }
        else
        {
            // A closing would have begun at once and ended one animation time later.
            EXPECT_FALSE (desktopAnimator().isAnimating (&scene.box->getViewport()));
            WidgetTest::runTimersDueWithin (60);
            EXPECT_TRUE (scene.listIsInParent());
            EXPECT_TRUE (scene.box->isPopupShown());
        }
    }
}

TEST (OrbCustomComboBox, AnEmptyListOpensFlatAndTheNextClickClosesIt)
{
    ComboScene scene ({ 50, 20, 120, 24 }, 0);
    WidgetTest::DesktopWindow window (scene.parent);
    ASSERT_TRUE (window.isOpen()) << "needs a display";
    openByClick (scene, window);
    // With no rows the list is 0 high, yet it is open and listening to the parent.
    EXPECT_EQ (scene.box->getViewport().getHeight(), 0);

    window.press ({ 300.0f, 250.0f });
    window.release ({ 300.0f, 250.0f });
    EXPECT_TRUE (WidgetTest::pumpMessagesUntil ([&] { return scene.listIsGone() && ! scene.box->isPopupShown(); }));
}

TEST (OrbCustomComboBox, EscapeClosesTheOpenListAndEveryKeyIsTaken)
{
    struct Case
    {
        const char* what;
        juce::KeyPress key;
        bool closes;
    };

    const Case cases[] = {
        { "Escape", juce::KeyPress (juce::KeyPress::escapeKey), true },
        { "Shift+Escape", juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0), false },
        { "Ctrl+Escape", juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::ctrlModifier, 0), false },
        { "a letter", juce::KeyPress ('a'), false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ComboScene scene;
        WidgetTest::DesktopWindow window (scene.parent);
        ASSERT_TRUE (window.isOpen()) << "needs a display";
        openByClick (scene, window);

        ASSERT_TRUE (WidgetTest::pumpMessagesUntil ([&] { return scene.box->getViewport().hasKeyboardFocus (true); }))
            << "the open list has the focus";
        // While the list has the focus, every key is taken, so none reaches the parent. Only
        // Escape with no modifier closes it.
        EXPECT_TRUE (scene.parent.getPeer()->handleKeyPress (c.key));

        if (c.closes)
        {
            EXPECT_TRUE (WidgetTest::pumpMessagesUntil ([&] { return scene.listIsGone() && ! scene.box->isPopupShown(); }));
        }
        else
        {
            EXPECT_FALSE (desktopAnimator().isAnimating (&scene.box->getViewport()));
            WidgetTest::runTimersDueWithin (60);
            EXPECT_TRUE (scene.box->isPopupShown());
        }
    }
}

TEST (OrbCustomComboBox, TheFocusMovingElsewhereClosesTheList)
{
    ComboScene scene;
    juce::TextEditor elsewhere;
    elsewhere.setBounds (250, 250, 100, 24);
    scene.parent.addAndMakeVisible (elsewhere);

    WidgetTest::DesktopWindow window (scene.parent);
    ASSERT_TRUE (window.isOpen()) << "needs a display";
    openByClick (scene, window);
    // Waits until the opening has finished, so the move of the focus is the only change.
    letTheDesktopAnimatorRest();

    elsewhere.grabKeyboardFocus();
    ASSERT_TRUE (WidgetTest::pumpMessagesUntil ([&] { return elsewhere.hasKeyboardFocus (false); }));
    EXPECT_TRUE (WidgetTest::pumpMessagesUntil ([&] { return scene.listIsGone() && ! scene.box->isPopupShown(); }));
}

// Delayed steps and a box that goes away --------------------------------------------------------

TEST (OrbCustomComboBox, ABoxDeletedWhileItsListIsOpenLeavesNothingBehind)
{
    // The box is deleted once while it is still opening and once after the opening step has run.
    for (const auto waitUntilOpen : { false, true })
    {
        SCOPED_TRACE (waitUntilOpen ? "open" : "opening");
        ComboScene scene;
        WidgetTest::DesktopWindow window (scene.parent);
        ASSERT_TRUE (window.isOpen()) << "needs a display";

        scene.box->showPopup();

        if (waitUntilOpen)
        {
            ASSERT_TRUE (WidgetTest::pumpMessagesUntil ([&] { return scene.box->isPopupShown(); }));
        }

        // Deleting the box must also remove its list, which is still a child of the parent.
        scene.box.reset();
        EXPECT_EQ (scene.parent.getNumChildComponents(), 0);

        // Clicks on the parent and the delayed steps find no box.
        window.press ({ 300.0f, 250.0f });
        window.release ({ 300.0f, 250.0f });
        // Any step left pending by the deleted box would fall due within this time.
        WidgetTest::runTimersDueWithin (60);
        EXPECT_EQ (scene.parent.getNumChildComponents(), 0);
    }
}

TEST (OrbCustomComboBox, ABoxTakenFromItsParentOrHiddenTakesItsListAlong)
{
    for (const auto hide : { false, true })
    {
        SCOPED_TRACE (hide ? "hidden" : "taken out");
        ComboScene scene;
        WidgetTest::DesktopWindow window (scene.parent);
        ASSERT_TRUE (window.isOpen()) << "needs a display";
        scene.box->showPopup();

        if (hide)
            scene.box->setVisible (false);
        else
            scene.parent.removeChildComponent (scene.box.get());

        // The list leaves at once, without waiting for a closing animation.
        EXPECT_TRUE (scene.listIsGone());
        WidgetTest::runTimersDueWithin (60);
        EXPECT_FALSE (scene.box->isPopupShown()) << "the opening step found the list gone";

        // The old parent's clicks do not reach the box.
        window.press ({ 300.0f, 250.0f });
        window.release ({ 300.0f, 250.0f });
        EXPECT_TRUE (scene.listIsGone());
    }
}

TEST (OrbCustomComboBox, AListClosingWhileItsWindowIsHiddenIsClosedWhenTheWindowReturns)
{
    ComboScene scene;
    WidgetTest::DesktopWindow window (scene.parent);
    ASSERT_TRUE (window.isOpen()) << "needs a display";
    openByClick (scene, window);

    // The closing begins while the parent is shown, then the parent hides; the closing still
    // finishes off screen.
    scene.box->hidePopup();
    scene.parent.setVisible (false);
    ASSERT_TRUE (WidgetTest::pumpMessagesUntil ([&] { return ! scene.box->isPopupShown(); }));
    EXPECT_TRUE (scene.listIsGone());

    // Back on screen, the first click on the box opens the list again.
    scene.parent.setVisible (true);
    // The first click on the box opens the list again, as if it had closed on screen.
    openByClick (scene, window);
}

TEST (OrbCustomComboBox, AClosingStepDueAfterAReopeningLeavesTheNewListAlone)
{
    // 150 ms animations, so that the second closing falls in the middle of the first one's
    // shrinking.
    ComboScene scene ({ 50, 20, 120, 24 }, 5, 150);
    WidgetTest::DesktopWindow window (scene.parent);
    ASSERT_TRUE (window.isOpen()) << "needs a display";
    openByClick (scene, window);

    // Two closings in a row (a click outside, then one on the box 60 ms later while it
    // shrinks), and the list opened again as soon as the first closing step has run. Timers
    // fire in the order they fall due, so these steps come in this order however late.
    scene.box->hidePopup();
    juce::Timer::callAfterDelay (60, [&] { scene.box->hidePopup(); });
    bool reopened = false;
    // At 150 ms the first closing has ended. Reopening here means the step of the second closing,
    // due later, meets an open list.
    juce::Timer::callAfterDelay (150, [&]
    {
        EXPECT_FALSE (scene.box->isPopupShown()) << "the first closing step has run";
        EXPECT_TRUE (scene.listIsGone());
        scene.box->showPopup();
        reopened = true;
    });

    ASSERT_TRUE (WidgetTest::pumpMessagesUntil ([&]
    {
        return reopened && scene.box->isPopupShown() && ! desktopAnimator().isAnimating (&scene.box->getViewport());
    }));
    EXPECT_TRUE (scene.listIsInParent());
    // 5 × 24 = 120: the reopened list has grown to full height, and the late step did not shrink
    // it.
    EXPECT_EQ (scene.box->getViewport().getHeight(), 120);
}
} // namespace
