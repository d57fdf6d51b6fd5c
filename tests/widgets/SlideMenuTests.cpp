/*
 * Tests OrbSlideMenu, an overlay whose panel slides in from the left over a dimming cover. Each
 * test builds a MenuScene, which puts a five-item menu on a page that is half white and half
 * black. The tests then probe layout, painted pixels, hover, clicks, keys and blur. Most tests
 * hand mouse events straight to the menu and pump messages until the animator stops or the menu
 * hides. A choice reaches onChoice only after the slide-out has finished and posted messages are
 * delivered, so the callback is checked only after hidden() and deliverPostedMessages(). The two
 * windowed tests need a display and send real presses and key presses through the page's peer.
 */
#include "OrbColours.h"
#include "OrbSlideMenu.h"
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
using WidgetTest::coloursNear;
using WidgetTest::mouseEvent;
using WidgetTest::snapshot;

// Modifier flags passed to mouseEvent so that each synthetic click counts as a left click.
constexpr auto left = juce::ModifierKeys::leftButtonModifier;
// The separator line, title band and hover colours the tests expect are all derived from this
// colour, so changing it changes every expected pixel.
const juce::Colour menuColour (0xff3050a0);

// A page with a sharp edge: white on the left half, black on the right.
struct Page : juce::Component
{
    // The edge at x = width / 2 (200 on the 400-wide page) lets the blur test find mixed colours
    // only near that column.
    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colours::black);
        g.setColour (juce::Colours::white);
        g.fillRect (0, 0, getWidth() / 2, getHeight());
    }
};

// A 400 by 300 menu over a page, with the items "Open" (7, "Ctrl+O"), a plain separator,
// "Save" (-1), a titled separator "-Tools" and "Quit" (12).
struct MenuScene
{
    // The menu gets the page's size and is added with addChildComponent, so it stays hidden until
    // showMenu. The onChoice lambda captures this, so a scene must stay where it was built.
    explicit MenuScene (bool useBlur = false, int animationMs = 60)
        : menu (std::make_unique<OrbSlideMenu> (400, 300, "Glockwave", useBlur))
    {
        page.setSize (400, 300);
        menu->setAnimationTime (animationMs);
        menu->setMenuColour (menuColour);
        menu->addItem ("Open", 7, "Ctrl+O");
        // A name of "-" makes a plain separator and "-Tools" makes a separator titled Tools. Both
        // end up with ID -2, not the 0 passed here, as the item test checks.
        menu->addItem ("-", 0, {});
        // Because this ID is -1, choosing the item reports its position, 2, instead.
        menu->addItem ("Save", -1, {});
        menu->addItem ("-Tools", 0, {});
        menu->addItem ("Quit", 12, {});
        menu->onChoice = [this] (int id) { choices.push_back (id); };
        page.addChildComponent (*menu);
    }

    // The index counts separators too, so indexes 1 and 3 are the two separators.
    juce::Label& item (int index) { return *menu->getItems()[index]; }

    // Shows the menu and pumps messages until the slide-in ends, then checks that the panel really
    // reached its shown bounds.
    void showAndSettle()
    {
        menu->showMenu();
        ASSERT_TRUE (WidgetTest::pumpMessagesUntil ([this] { return ! menu->getAnimator().isAnimating(); }));
        ASSERT_EQ (menu->getPanel().getBounds(), menu->getShownBounds());
    }

    // Waits until the menu has hidden itself (or the time is up).
    bool hidden()
    {
        return WidgetTest::pumpMessagesUntil ([this] { return ! menu->isVisible(); });
    }

    // Hands a left-button mouse-up straight to the menu, as though it happened at (5, 5) inside c,
    // with no window involved. The result depends on whether c is an item, a separator, the panel
    // or the cover.
    void clickOn (juce::Component& c)
    {
        const juce::Point<float> at (5.0f, 5.0f);
        menu->mouseUp (mouseEvent (c, at, at, left));
    }

    Page page;
    std::unique_ptr<OrbSlideMenu> menu;
    std::vector<int> choices;
};

// Sizes, items and layout ------------------------------------------------------------------------

TEST (OrbSlideMenu, ItemSpacingIsAPercentageOfTheItemHeightUpToHalf)
{
    struct Case
    {
        int height, percent, spacing;
    };

    // Each case is item height, percent and expected spacing. The spacing is the height times the
    // percent, capped at half the height, floored at zero and rounded down. For example, 30 at 80%
    // would be 24 but caps at 15; 31 at 33% is 10.23, giving 10; 7 at 50% is 3.5, giving 3; and
    // -5% gives 0.
    const Case cases[] = { { 30, 80, 15 }, { 30, -5, 0 }, { 30, 20, 6 }, { 31, 33, 10 }, { 40, 50, 20 }, { 7, 50, 3 }, { 30, 0, 0 } };

    OrbSlideMenu menu (400, 300, "Menu", false);
    // These are the defaults before any setItemHeight call: 30-pixel items, no spacing and a 250
    // ms animation.
    EXPECT_EQ (menu.getItemHeight(), 30);
    EXPECT_EQ (menu.getItemSpacing(), 0);
    EXPECT_EQ (menu.getAnimationTime(), 250);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.height << ", " << c.percent);
        menu.setItemHeight (c.height, c.percent);
        EXPECT_EQ (menu.getItemHeight(), c.height);
        // The panel's header height follows the item height, and the layout test shows the title
        // band drawn 5 pixels taller than that.
        EXPECT_EQ (menu.getPanel().headerHeight, c.height);
        EXPECT_EQ (menu.getItemSpacing(), c.spacing);
    }
}

TEST (OrbSlideMenu, IsCreatedHiddenWithThePanelOutsideOnTheLeft)
{
    Page page;
    page.setSize (400, 300);
    OrbSlideMenu menu (400, 300, "Menu", true);
    page.addAndMakeVisible (menu);

    // The menu takes its full constructor size, while the panel is half as wide. The panel is
    // parked just left of the menu at x = -200 and slides to x = 0 when shown; panel and cover
    // both start hidden.
    EXPECT_EQ (menu.getBounds(), juce::Rectangle<int> (0, 0, 400, 300));
    EXPECT_TRUE (menu.isUsingBlur());
    EXPECT_EQ (menu.getChosen(), -1);
    EXPECT_EQ (menu.getHiddenBounds(), juce::Rectangle<int> (-200, 0, 200, 300));
    EXPECT_EQ (menu.getShownBounds(), juce::Rectangle<int> (0, 0, 200, 300));
    EXPECT_EQ (menu.getPanel().getBounds(), menu.getHiddenBounds());
    EXPECT_EQ (menu.getCover().getBounds(), juce::Rectangle<int> (0, 0, 400, 300));
    EXPECT_FALSE (menu.getPanel().isVisible());
    EXPECT_FALSE (menu.getCover().isVisible());
    EXPECT_EQ (menu.getPanel().title, "Menu");

    menu.setVisible (true);
    menu.setPanelSize (250, 200);
    // Making the menu visible first shows that setPanelSize actively hides it. The hidden bounds
    // then become x = -250, keeping the panel exactly its own width off screen.
    EXPECT_FALSE (menu.isVisible()) << "setting the panel size hides the menu";
    EXPECT_EQ (menu.getHiddenBounds(), juce::Rectangle<int> (-250, 0, 250, 200));
    EXPECT_EQ (menu.getShownBounds(), juce::Rectangle<int> (0, 0, 250, 200));
    EXPECT_EQ (menu.getPanel().getBounds(), menu.getHiddenBounds());

    menu.setSize (600, 400);
    EXPECT_EQ (menu.getCover().getBounds(), juce::Rectangle<int> (0, 0, 600, 400));
}

TEST (OrbSlideMenu, ItemsAreLabelsAndDashesMakeSeparators)
{
    MenuScene scene;
    const auto& items = scene.menu->getItems();
    // Separators are items too, so the five names give five labels in the order they were added.
    ASSERT_EQ (items.size(), 5);

    auto* open = dynamic_cast<OrbSlideMenu::MenuLabel*> (items[0]);
    ASSERT_NE (open, nullptr);
    EXPECT_EQ (open->getName(), "Open");
    EXPECT_EQ (open->getText(), "Open");
    EXPECT_EQ (open->getComponentID(), "7");
    EXPECT_EQ (open->shortcut, "Ctrl+O");
    // This ID of -1 is kept as given, unlike the 0 passed for separators, which becomes -2.
    EXPECT_EQ (items[2]->getComponentID(), "-1");

    // Separators draw both their line and their text in the menu colour contrasted by 0.25.
    const auto line = menuColour.contrasting (0.25f);

    struct Case
    {
        int index;
        const char* text;
    };

    // Both separators share the name "-", ID -2, centred text and the line colour. Only their text
    // differs, and the leading dash is dropped from it.
    for (const auto& c : { Case { 1, "" }, Case { 3, "Tools" } })
    {
        auto* separator = dynamic_cast<OrbSlideMenu::MenuSeparator*> (items[c.index]);
        ASSERT_NE (separator, nullptr);
        EXPECT_EQ (separator->getName(), "-");
        EXPECT_EQ (separator->getText(), c.text);
        EXPECT_EQ (separator->getComponentID(), "-2");
        EXPECT_EQ (separator->getJustificationType(), juce::Justification (juce::Justification::centred));
        EXPECT_EQ (separator->lineColour, line);
        EXPECT_EQ (separator->findColour (juce::Label::textColourId), line);
    }

    // Two leading dashes are dropped as well, so "--More" shows only More. items refers to the
    // live list, so index 5 is the item just added.
    scene.menu->addItem ("--More", 3, {});
    EXPECT_EQ (items[5]->getText(), "More");

    // Every item, including the one added late, is a visible child of the panel rather than of the
    // menu.
    for (auto* item : items)
    {
        EXPECT_EQ (item->getParentComponent(), &scene.menu->getPanel());
        EXPECT_TRUE (item->isVisible());
    }
}

TEST (OrbSlideMenu, ItemsStackUnderTheTitleBandItemSpacingApart)
{
    struct Case
    {
        int height, percent;
        std::vector<juce::Rectangle<int>> bounds;
    };

    // The band is height + 5; plain separators take half an item's height.
    const Case cases[] = {
        { 30, 0, { { 0, 35, 200, 30 }, { 0, 65, 200, 15 }, { 0, 80, 200, 30 }, { 0, 110, 200, 30 }, { 0, 140, 200, 30 } } },
        { 30, 20, { { 0, 41, 200, 30 }, { 0, 77, 200, 15 }, { 0, 98, 200, 30 }, { 0, 134, 200, 30 }, { 0, 170, 200, 30 } } },
        { 24, 50, { { 0, 41, 200, 24 }, { 0, 77, 200, 12 }, { 0, 101, 200, 24 }, { 0, 137, 200, 24 }, { 0, 173, 200, 24 } } },
    };

    // Each item sits one spacing below the one before, and the first item sits one spacing below
    // the band. With height 30 and 20% (spacing 6) the band ends at 35, so Open is at 41, the
    // separator at 41 + 30 + 6 = 77, Save at 77 + 15 + 6 = 98, Tools at 134 and Quit at 170. With
    // 24 and 50%, a spacing of 12 and a band of 29 give 41, 77, 101, 137 and 173.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.height << ", " << c.percent);
        MenuScene scene;
        scene.menu->setItemHeight (c.height, c.percent);
        // Bounds are read right after showMenu, with no wait for the slide to end.
        scene.menu->showMenu();

        for (int i = 0; i < 5; ++i)
            EXPECT_EQ (scene.item (i).getBounds(), c.bounds[(size_t) i]) << i;
    }

    // Items span the panel's full width, so widening the panel widens them.
    MenuScene wide;
    wide.menu->setPanelSize (320, 300);
    EXPECT_EQ (wide.item (4).getWidth(), 320);
}

// Painting -------------------------------------------------------------------------------------

TEST (OrbSlideMenu, ThePanelHasADarkerTitleBandWithAWhiteTitle)
{
    MenuScene scene;
    auto& panel = scene.menu->getPanel();
    // Places the panel at its shown bounds without showing the menu, so only the panel's own
    // painting is sampled.
    panel.setBounds (scene.menu->getShownBounds());
    const auto image = snapshot (panel);
    const auto band = OrbColours::darkenedToFiveSevenths (menuColour);

    // Rows 0 to 34 (the item height plus 5) are the darkened band colour, and row 35 onwards is
    // the plain menu colour.
    EXPECT_EQ (image.getPixelAt (199, 0), band);
    EXPECT_EQ (image.getPixelAt (199, 34), band);
    EXPECT_EQ (image.getPixelAt (199, 35), menuColour);
    EXPECT_EQ (image.getPixelAt (100, 299), menuColour);

    // The title starts 5 pixels in and rises no higher than y 5.
    int whiteInBand = 0;
    int leftmost = 200;

    // Near-white pixels inside the band count as title text. There must be more than 50 of them,
    // none above row 5, and the leftmost must fall in columns 5 to 9.
    for (int y = 0; y < 35; ++y)
    {
        for (int x = 0; x < 200; ++x)
        {
            if (image.getPixelAt (x, y).getBrightness() > 0.9f)
            {
                ++whiteInBand;
                leftmost = juce::jmin (leftmost, x);
                EXPECT_GE (y, 5);
            }
        }
    }

    EXPECT_GT (whiteInBand, 50);
    EXPECT_GE (leftmost, 5);
    EXPECT_LE (leftmost, 9);
}

TEST (OrbSlideMenu, TheCoverDimsWhatLiesBeneath)
{
    MenuScene scene;
    const auto image = snapshot (scene.menu->getCover());
    // Without blur, the cover is filled with its dimming colour across its whole area, even before
    // the menu is shown.
    EXPECT_EQ (image.getPixelAt (10, 10), juce::Colour (0xa0000000));
    EXPECT_EQ (image.getPixelAt (399, 299), juce::Colour (0xa0000000));
}

TEST (OrbSlideMenu, SeparatorsDrawTheirLinesAndLabelsTheirShortcuts)
{
    MenuScene scene;
    scene.menu->showMenu();
    const auto line = menuColour.contrasting (0.25f);

    // A plain separator, 15 high: a 1.5-pixel line through y 7.5.
    const auto plain = snapshot (scene.item (1));
    // Row 7 of the 15-high separator holds the line, while rows 3 and 12 stay fully transparent,
    // so the line is thin and centred.
    EXPECT_TRUE (coloursNear (plain.getPixelAt (100, 7), line));
    EXPECT_EQ (plain.getPixelAt (100, 3).getAlpha(), 0);
    EXPECT_EQ (plain.getPixelAt (100, 12).getAlpha(), 0);

    // A titled one, 30 high: its title centred, a 3-pixel line centred on the bottom edge.
    const auto titled = snapshot (scene.item (3));
    // Both the middle and x 5 of the bottom row carry the line, so it runs across the width, while
    // row 26 above it stays clear.
    EXPECT_TRUE (coloursNear (titled.getPixelAt (100, 29), line));
    EXPECT_TRUE (coloursNear (titled.getPixelAt (5, 29), line));
    EXPECT_EQ (titled.getPixelAt (100, 26).getAlpha(), 0);

    int titleLeft = 200, titleRight = 0;

    // Opaque pixels above row 26 belong to the title. The midpoint of their leftmost and rightmost
    // columns must be within 3 pixels of 100, the panel's centre.
    for (int y = 0; y < 26; ++y)
    {
        for (int x = 0; x < 200; ++x)
        {
            if (titled.getPixelAt (x, y).getAlpha() > 128)
            {
                titleLeft = juce::jmin (titleLeft, x);
                titleRight = juce::jmax (titleRight, x);
            }
        }
    }

    EXPECT_NEAR ((titleLeft + titleRight) / 2, 100, 3) << "the title is centred";

    // The shortcut: white, right-aligned with one space to spare.
    const auto open = snapshot (scene.item (0));
    int shortcutRight = 0;

    // The rightmost bright, mostly opaque pixel in Open's right half marks where the shortcut
    // ends. It must land between 181 and 195.
    for (int y = 0; y < 30; ++y)
        for (int x = 100; x < 200; ++x)
            if (open.getPixelAt (x, y).getBrightness() > 0.9f && open.getPixelAt (x, y).getAlpha() > 200)
                shortcutRight = juce::jmax (shortcutRight, x);

    EXPECT_GT (shortcutRight, 180);
    EXPECT_LT (shortcutRight, 196);

    const auto quit = snapshot (scene.item (4));

    // Quit has no shortcut, so its right part from x 120 onwards stays empty.
    for (int y = 0; y < 30; ++y)
        for (int x = 120; x < 200; ++x)
            ASSERT_EQ (quit.getPixelAt (x, y).getAlpha(), 0) << "no shortcut, nothing on the right";
}

TEST (OrbSlideMenu, HoverLightensTheItemUnderTheMouseOnly)
{
    MenuScene scene;
    scene.menu->showMenu();
    const auto hover = OrbColours::twoSeventhsTowardsWhite (menuColour);
    const juce::Point<float> at (5.0f, 5.0f);

    // Hover is driven by mouseMove events handed to the menu. Moving onto another item resets the
    // previous one to the transparent background and lightens the new one, and moving onto the
    // cover resets every item.
    scene.menu->mouseMove (mouseEvent (scene.item (0), at, at, {}));
    EXPECT_EQ (scene.item (0).findColour (juce::Label::backgroundColourId), hover);
    // Pixel (150, 28) lies near the bottom right, clear of the text, so it shows the painted hover
    // fill.
    EXPECT_TRUE (coloursNear (snapshot (scene.item (0)).getPixelAt (150, 28), hover));

    scene.menu->mouseMove (mouseEvent (scene.item (4), at, at, {}));
    EXPECT_EQ (scene.item (0).findColour (juce::Label::backgroundColourId), juce::Colour (0x00ffffff));
    EXPECT_EQ (scene.item (4).findColour (juce::Label::backgroundColourId), hover);

    scene.menu->mouseMove (mouseEvent (scene.menu->getCover(), at, at, {}));

    for (auto* item : scene.menu->getItems())
        EXPECT_EQ (item->findColour (juce::Label::backgroundColourId), juce::Colour (0x00ffffff));
}

// Showing, choosing and hiding -----------------------------------------------------------------

TEST (OrbSlideMenu, ShowingSlidesThePanelInAndFadesTheCoverIn)
{
    // A 600 ms slide makes the in-between positions easy to sample. The sibling lets the test see
    // that showMenu brings the menu to the front.
    MenuScene scene (false, 600);
    juce::Component sibling;
    scene.page.addAndMakeVisible (sibling);

    // The held clock stops the animation from advancing on its own, so each step below lands at an
    // exact time.
    HeldClock clock;
    scene.menu->showMenu();
    EXPECT_TRUE (scene.menu->isVisible());
    EXPECT_EQ (scene.page.getIndexOfChildComponent (scene.menu.get()), 1) << "in front of its siblings";
    // Right after showMenu the panel is still at its hidden bounds and the animator is heading for
    // the shown ones. The cover is already visible but fully transparent.
    EXPECT_EQ (scene.menu->getPanel().getBounds(), scene.menu->getHiddenBounds());
    EXPECT_EQ (scene.menu->getAnimator().getComponentDestination (&scene.menu->getPanel()), scene.menu->getShownBounds());
    EXPECT_EQ (scene.menu->getCover().getAlpha(), 0.0f);
    EXPECT_TRUE (scene.menu->getCover().isVisible());

    // Timed by a clock the test moves: the panel eases in and out, 2t^2 of the way in the
    // first half and symmetrically in the second, while the cover's alpha follows t.
    const auto hidden = scene.menu->getHiddenBounds();
    const auto shown = scene.menu->getShownBounds();
    const struct
    {
        int milliseconds;
        double distance;
    } steps[] = { { 150, 0.125 }, { 300, 0.5 }, { 450, 0.875 } };

    // At 150 ms, t = 0.25 and 2t^2 = 0.125, so x = -200 + round(200 * 0.125) = -175. At 450 ms, t
    // = 0.75 gives 1 - 2(0.25)^2 = 0.875, so x = -25. The cover's alpha must equal t within one
    // alpha step.
    for (const auto& step : steps)
    {
        SCOPED_TRACE (testing::Message() << step.milliseconds << " ms");
        EXPECT_EQ (WidgetTest::stepTo (clock, step.milliseconds, [&] { return scene.menu->getPanel().getX(); }),
                   hidden.getX() + juce::roundToInt ((shown.getX() - hidden.getX()) * step.distance));
        EXPECT_NEAR (scene.menu->getCover().getAlpha(), (float) step.milliseconds / 600.0f, WidgetTest::alphaStep);
        EXPECT_TRUE (scene.menu->getAnimator().isAnimating());
    }

    // Reaching the full duration ends the animation, and showing the menu reports no choice.
    clock.advanceTo (600);
    ASSERT_TRUE (WidgetTest::pumpMessagesUntil ([&] { return ! scene.menu->getAnimator().isAnimating(); }));
    EXPECT_EQ (scene.menu->getPanel().getBounds(), scene.menu->getShownBounds());
    EXPECT_EQ (scene.menu->getCover().getAlpha(), 1.0f);
    EXPECT_TRUE (scene.menu->isVisible());
    EXPECT_TRUE (scene.choices.empty());
}

TEST (OrbSlideMenu, AChoiceIsReportedOnceThePanelHasSlidOut)
{
    struct Case
    {
        const char* what;
        int index; // an item, or -1 the panel, -2 the cover
        int chosen;
    };

    // Clicking an item reports its ID, or its position 2 when its ID is -1. Clicking the title
    // band or the cover records -2 and never calls onChoice.
    const Case cases[] = {
        { "an item with ID 7", 0, 7 },
        { "an item with ID 12", 4, 12 },
        { "an item with ID -1: its position", 2, 2 },
        { "the title band", -1, -2 },
        { "the cover", -2, -2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        MenuScene scene;
        scene.showAndSettle();

        auto& target = c.index >= 0 ? static_cast<juce::Component&> (scene.item (c.index))
                                    : (c.index == -1 ? static_cast<juce::Component&> (scene.menu->getPanel())
                                                     : static_cast<juce::Component&> (scene.menu->getCover()));
        scene.clickOn (target);

        // The chosen value is set at once, the cover is hidden and the panel is sent back, but
        // onChoice has not been called yet.
        EXPECT_EQ (scene.menu->getChosen(), c.chosen);
        EXPECT_FALSE (scene.menu->getCover().isVisible());
        EXPECT_EQ (scene.menu->getAnimator().getComponentDestination (&scene.menu->getPanel()), scene.menu->getHiddenBounds());
        EXPECT_TRUE (scene.choices.empty()) << "not before the slide has ended";

        // The report is posted after the menu hides, so it is seen only once posted messages are
        // delivered.
        ASSERT_TRUE (scene.hidden());
        WidgetTest::deliverPostedMessages();

        if (c.chosen >= 0)
            EXPECT_EQ (scene.choices, std::vector<int> { c.chosen });
        else
            EXPECT_TRUE (scene.choices.empty());

        EXPECT_EQ (scene.menu->getPanel().getBounds(), scene.menu->getHiddenBounds());
    }
}

TEST (OrbSlideMenu, EscapeClosesWithoutAChoiceAndEveryKeyIsTaken)
{
    struct Case
    {
        const char* what;
        juce::KeyPress key;
        bool closes;
    };

    // Only plain Escape closes the menu, recording -2. Escape with Shift or Alt, and Return, leave
    // the menu up with no choice, yet keyPressed takes every one of these keys.
    const Case cases[] = {
        { "Escape", juce::KeyPress (juce::KeyPress::escapeKey), true },
        { "Shift+Escape", juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0), false },
        { "Alt+Escape", juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::altModifier, 0), false },
        { "Return", juce::KeyPress (juce::KeyPress::returnKey), false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        MenuScene scene;
        scene.showAndSettle();

        EXPECT_TRUE (scene.menu->keyPressed (c.key, scene.menu.get()));

        if (c.closes)
        {
            ASSERT_TRUE (scene.hidden());
            EXPECT_EQ (scene.menu->getChosen(), -2);
        }
        else
        {
            // Delivering posted messages confirms that no deferred close is waiting.
            WidgetTest::deliverPostedMessages();
            EXPECT_TRUE (scene.menu->isVisible());
            EXPECT_EQ (scene.menu->getChosen(), -1);
        }

        EXPECT_TRUE (scene.choices.empty());
    }
}

TEST (OrbSlideMenu, ASecondClickWhileSlidingOutKeepsTheChoice)
{
    // With 150 ms the slide-out is still running when the second click and the Escape arrive.
    // Neither replaces the first choice of 7, and onChoice receives 7 only once.
    MenuScene scene (false, 150);
    scene.showAndSettle();

    scene.clickOn (scene.item (0));
    scene.clickOn (scene.menu->getCover()); // the other half of a double click
    EXPECT_TRUE (scene.menu->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey), scene.menu.get()));
    EXPECT_EQ (scene.menu->getChosen(), 7);

    ASSERT_TRUE (scene.hidden());
    WidgetTest::deliverPostedMessages();
    EXPECT_EQ (scene.choices, std::vector<int> { 7 });
}

TEST (OrbSlideMenu, ShowingAgainStartsAFreshGesture)
{
    MenuScene scene;
    scene.showAndSettle();
    scene.clickOn (scene.item (0));
    ASSERT_TRUE (scene.hidden());
    WidgetTest::deliverPostedMessages();
    ASSERT_EQ (scene.choices.size(), 1u);

    // The end of the new slide-in must not report the old choice again.
    scene.showAndSettle();
    // Delivering messages after the slide-in settles shows that the old choice is not reported
    // again and that chosen is back to -1.
    WidgetTest::deliverPostedMessages();
    EXPECT_EQ (scene.menu->getChosen(), -1);
    EXPECT_TRUE (scene.menu->isVisible());
    EXPECT_EQ (scene.choices.size(), 1u);

    // Nor does a hover linger from the last time.
    for (auto* item : scene.menu->getItems())
        EXPECT_EQ (item->findColour (juce::Label::backgroundColourId), juce::Colour (0x00ffffff));

    // Hiding and showing again before the slide-out ends keeps the menu up.
    scene.menu->hideMenu();
    // Calling showMenu straight after hideMenu leaves the menu visible and settled at its shown
    // bounds, with no new choice reported.
    scene.menu->showMenu();
    ASSERT_TRUE (WidgetTest::pumpMessagesUntil ([&] { return ! scene.menu->getAnimator().isAnimating(); }));
    WidgetTest::deliverPostedMessages();
    EXPECT_TRUE (scene.menu->isVisible());
    EXPECT_EQ (scene.menu->getPanel().getBounds(), scene.menu->getShownBounds());
    EXPECT_EQ (scene.choices.size(), 1u);
}

TEST (OrbSlideMenu, AChoiceFunctionMayDeleteTheMenu)
{
    MenuScene scene;
    scene.showAndSettle();
    int calls = 0;
    // The callback destroys the menu through the scene's pointer. The test passes only if that
    // works and the callback runs exactly once.
    scene.menu->onChoice = [&] (int) { ++calls; scene.menu.reset(); };

    scene.clickOn (scene.item (4));
    ASSERT_TRUE (WidgetTest::pumpMessagesUntil ([&] { return scene.menu == nullptr; }));
    EXPECT_EQ (calls, 1);
}

TEST (OrbSlideMenu, AMenuDeletedWhileSlidingLeavesNothingBehind)
{
    MenuScene scene;
    scene.menu->showMenu();
    // Twenty pumps leave the slide-in partly done before hideMenu starts the slide-out, and the
    // menu is then destroyed mid-animation. Once posted messages are delivered, no component, such
    // as an animation proxy, may be left on the page.
    WidgetTest::pumpMessages (20);
    scene.menu->hideMenu();
    scene.menu.reset();
    WidgetTest::deliverPostedMessages();
    EXPECT_EQ (scene.page.getNumChildComponents(), 0);
}

// Blur -----------------------------------------------------------------------------------------

TEST (OrbSlideMenu, ABlurringMenuDimsABlurredPictureOfThePage)
{
    // Without blur there is no picture and the cover shows only the dimming colour. With blur, the
    // cover holds a blurred copy of the page at the page's full size.
    for (const auto useBlur : { false, true })
    {
        SCOPED_TRACE (useBlur ? "blur" : "no blur");
        MenuScene scene (useBlur);
        scene.showAndSettle();

        const auto& picture = scene.menu->getCover().getBackgroundPicture();

        if (! useBlur)
        {
            EXPECT_FALSE (picture.isValid());
            const auto image = snapshot (scene.menu->getCover());
            EXPECT_EQ (image.getPixelAt (190, 150), juce::Colour (0xa0000000));
            continue;
        }

        ASSERT_TRUE (picture.isValid());
        ASSERT_EQ (picture.getBounds(), juce::Rectangle<int> (0, 0, 400, 300));

        // Far from the page's edge at x 200 the colours stay; near it they mix.
        EXPECT_GT (picture.getPixelAt (60, 150).getBrightness(), 0.95f);
        EXPECT_LT (picture.getPixelAt (340, 150).getBrightness(), 0.05f);
        // Columns 196 and 204 lie 4 pixels either side of the edge at 200, so both must be a mixed
        // grey rather than white or black.
        EXPECT_GT (picture.getPixelAt (196, 150).getBrightness(), 0.2f);
        EXPECT_LT (picture.getPixelAt (196, 150).getBrightness(), 0.8f);
        EXPECT_GT (picture.getPixelAt (204, 150).getBrightness(), 0.2f);
        EXPECT_LT (picture.getPixelAt (204, 150).getBrightness(), 0.8f);

        // The edges of the page do not darken.
        EXPECT_GT (picture.getPixelAt (0, 0).getBrightness(), 0.95f);
        // The corner is fully opaque as well, so the blur pulls in nothing transparent from
        // outside the page.
        EXPECT_EQ (picture.getPixelAt (0, 0).getAlpha(), 255);

        // The cover draws the picture and dims it.
        const auto image = snapshot (scene.menu->getCover());
        // Within a tolerance of 3, a white pixel of the picture must appear as white overlaid with
        // the dimming colour.
        EXPECT_TRUE (coloursNear (image.getPixelAt (60, 150), juce::Colours::white.overlaidWith (juce::Colour (0xa0000000)), 3));

        // Showing an open menu again blurs the page, not the menu's own panel.
        scene.showAndSettle();
        // At (60, 150) the shown panel covers the page, yet the picture stays white there, so the
        // panel is left out of the blurred copy.
        EXPECT_GT (scene.menu->getCover().getBackgroundPicture().getPixelAt (60, 150).getBrightness(), 0.95f);
    }
}

// In a window ----------------------------------------------------------------------------------

struct WindowedMenu
{
    // scene is declared before window, so the page exists when the window is built around it, and
    // the window is destroyed first.
    WindowedMenu() : window (scene.page) {}

    juce::Point<float> centreOf (juce::Component& c) const
    {
        // Converts c's centre into the page's coordinates, for use with the window's press and
        // release.
        return scene.page.getLocalPoint (&c, c.getLocalBounds().getCentre()).toFloat();
    }

    MenuScene scene { false, 120 };
    WidgetTest::DesktopWindow window;
};

TEST (OrbSlideMenu, InAWindowTheMenuTakesTheFocusAndEscapeSlidesItOut)
{
    WindowedMenu w;
    // Without a display the window cannot open, and the test stops here.
    ASSERT_TRUE (w.window.isOpen()) << "needs a display";
    w.scene.showAndSettle();

    // Focus arrives through the message loop, so the test waits for it. A plain key sent through
    // the peer must then be taken while the menu stays open.
    ASSERT_TRUE (WidgetTest::pumpMessagesUntil ([&] { return w.scene.menu->hasKeyboardFocus (false); }));
    EXPECT_TRUE (w.scene.page.getPeer()->handleKeyPress (juce::KeyPress ('x')));
    EXPECT_TRUE (w.scene.menu->isVisible());

    EXPECT_TRUE (w.scene.page.getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::escapeKey)));

    // On screen the panel slides out as a picture and the cover fades through one too.
    EXPECT_FALSE (w.scene.menu->getPanel().isVisible());
    EXPECT_FALSE (w.scene.menu->getCover().isVisible());
    EXPECT_EQ (w.scene.menu->getNumChildComponents(), 4) << "panel, cover and two proxies";

    // Once the menu has hidden, the two proxies are gone and only the panel and the cover remain
    // as children.
    ASSERT_TRUE (w.scene.hidden());
    EXPECT_EQ (w.scene.menu->getNumChildComponents(), 2);
    EXPECT_TRUE (w.scene.choices.empty());
}

TEST (OrbSlideMenu, InAWindowAClickOnASeparatorDoesNothingAndOneOnAnItemChooses)
{
    WindowedMenu w;
    ASSERT_TRUE (w.window.isOpen()) << "needs a display";
    w.scene.showAndSettle();

    // Real clicks at the centres of the separators at indexes 1 and 3 must leave the menu open
    // with no choice.
    for (const auto separator : { 1, 3 })
    {
        const auto at = w.centreOf (w.scene.item (separator));
        w.window.press (at);
        w.window.release (at);
        WidgetTest::deliverPostedMessages();
        EXPECT_TRUE (w.scene.menu->isVisible()) << separator;
        EXPECT_EQ (w.scene.menu->getChosen(), -1);
    }

    // A real click chooses Quit, ID 12, which is reported once the menu has hidden.
    const auto at = w.centreOf (w.scene.item (4));
    w.window.press (at);
    w.window.release (at);
    ASSERT_TRUE (w.scene.hidden());
    WidgetTest::deliverPostedMessages();
    EXPECT_EQ (w.scene.choices, std::vector<int> { 12 });
}
} // namespace
