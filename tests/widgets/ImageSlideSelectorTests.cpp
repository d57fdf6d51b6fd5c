/*
 * Exercises OrbImageSlideSelector, a viewport that shows one picture of a horizontal row at a time
 * and glides between pictures. The tests build a row of colour-coded 100×30 pictures and drive the
 * selector through setValue, direct mouse calls or a real desktop window. They identify the shown
 * picture by sampling the rendered middle pixel. SelectorScene records every onChange and onClick
 * report, so each test can check which actions report and which stay silent. Its settle and
 * comeToRest helpers pump the message loop, because gliding and resting run on timers.
 */
#include "OrbImageSlideSelector.h"
#include "TestPictures.h"
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
using WidgetTest::mouseEvent;
using WidgetTest::snapshot;

constexpr auto left = juce::ModifierKeys::leftButtonModifier;
constexpr int pictureWidth = 100;
constexpr int pictureHeight = 30;

// Pictures side by side, each filled with its coded colour.
juce::Image makeRow (int pictures, int width = pictureWidth, int height = pictureHeight)
{
    // The image starts cleared to transparent, so only the filled pictures carry colour.
    juce::Image row (juce::Image::ARGB, pictures * width, height, true);
    juce::Graphics g (row);

    for (int k = 0; k < pictures; ++k)
    {
        g.setColour (TestPictures::codedFrameColour (k));
        g.fillRect (k * width, 0, width, height);
    }

    return row;
}

int pictureShown (OrbImageSlideSelector& selector)
{
    // Row 3 of the middle column lies inside whichever picture the viewport shows, so the coded
    // colour there names that picture's index.
    return TestPictures::frameIndexOf (snapshot (selector).getPixelAt (selector.getWidth() / 2, 3));
}

// A tap on the selector as a mouse listener sees it: on the picture, with a click count.
juce::MouseEvent tapOn (OrbImageSlideSelector& selector, float x, int clicks)
{
    auto& picture = selector.getImageComponent();
    // The event belongs to the picture component, so the selector x is converted into its
    // coordinates, which include the scroll offset: with the view at 200, x = 5 becomes 205.
    const auto at = picture.getLocalPoint (&selector, juce::Point<float> (x, 15.0f));
    const auto now = juce::Time::getCurrentTime();
    // The press position and time equal the release ones and the dragged flag is false, so the
    // selector sees a stationary tap with the given click count.
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, left,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &picture, &picture, now, at,
                             now, clicks, false);
}

// Owns one selector over a row of pictures and logs, in order, the indices it reports into changes
// and clicks.
struct SelectorScene
{
    explicit SelectorScene (int pictures = 5)
        : selector (makeRow (pictures), pictures)
    {
        selector.onChange = [this] (int index) { changes.push_back (index); };
        selector.onClick = [this] (int index) { clicks.push_back (index); };
    }

    // Runs the message loop until the strip has glided onto the selected picture. The rest
    // timer that follows every movement may still be running.
    bool settle()
    {
        return WidgetTest::pumpMessagesUntil ([this]
        {
            return ! selector.isSnapping()
                   && selector.getViewPositionX() == selector.getCurrentIndex() * selector.getWidth();
        });
    }

    // Runs the message loop until the strip rests: no glide, no rest timer, on a picture.
    bool comeToRest()
    {
        return WidgetTest::pumpMessagesUntil ([this]
        {
            return ! selector.isSnapping() && ! selector.isTimerRunning()
                   && selector.getViewPositionX() == selector.getCurrentIndex() * selector.getWidth();
        });
    }

    // Puts the strip on a picture at once, as the owner's value and a finished glide would.
    void startAt (int index)
    {
        // With the default 0..1 range, index/(count − 1) lands exactly on a picture (2 of 5 gives
        // 0.5). setValue alone only starts a glide, so the view is placed directly. The reports
        // are then cleared, so a case sees only what its own taps cause.
        selector.setValue ((double) index / (double) (selector.getFrameCount() - 1));
        selector.setViewPosition (index * selector.getWidth(), 0);
        ASSERT_EQ (selector.getCurrentIndex(), index);
        changes.clear();
        clicks.clear();
    }

    OrbImageSlideSelector selector;
    std::vector<int> changes, clicks;
};

TEST (OrbImageSlideSelector, ShowsExactlyOnePictureOfTheStrip)
{
    SelectorScene scene;
    EXPECT_EQ (scene.selector.getWidth(), pictureWidth);
    EXPECT_EQ (scene.selector.getHeight(), pictureHeight);
    EXPECT_EQ (scene.selector.getFrameWidth(), pictureWidth);
    // The selector is one picture wide while the picture component holds the whole row; moving
    // that component inside the viewport is what changes the picture shown.
    EXPECT_EQ (scene.selector.getImageComponent().getBounds(), juce::Rectangle<int> (0, 0, 5 * pictureWidth, pictureHeight));
    EXPECT_EQ (scene.selector.getViewedComponent(), &scene.selector.getImageComponent());
    EXPECT_FALSE (scene.selector.isHorizontalScrollBarShown());
    EXPECT_FALSE (scene.selector.isVerticalScrollBarShown());
    EXPECT_EQ (scene.selector.getScrollOnDragMode(), juce::Viewport::ScrollOnDragMode::all);
    EXPECT_EQ (pictureShown (scene.selector), 0);

    scene.selector.setTopLeftPosition (30, 40);
    // setImage resizes the selector to one frame of the new row, 60×20.
    scene.selector.setImage (makeRow (3, 60, 20), 3);
    EXPECT_EQ (scene.selector.getBounds(), juce::Rectangle<int> (30, 40, 60, 20)) << "the position stays";
}

TEST (OrbImageSlideSelector, CountsBelowOneAndMissingPicturesStaySafe)
{
    for (const auto frames : { 0, -3 })
    {
        SCOPED_TRACE (frames);
        OrbImageSlideSelector selector (makeRow (2), frames);
        // Counts of 0 or −3 become 1; after that, every value, the edge tap and the double tap
        // must all leave index 0 in place.
        EXPECT_EQ (selector.getFrameCount(), 1);
        EXPECT_EQ (selector.getWidth(), 2 * pictureWidth) << "the whole strip is one picture";

        for (const auto value : { 0.0, 0.5, 1.0 })
            selector.setValue (value);

        EXPECT_EQ (selector.getCurrentIndex(), 0);
        selector.setShowArrows (juce::Colours::white);
        selector.mouseUp (tapOn (selector, 5.0f, 1));
        selector.mouseUp (tapOn (selector, 195.0f, 2));
        EXPECT_EQ (selector.getCurrentIndex(), 0);
        snapshot (selector);
    }

    // Without a picture the count is kept as given but the width is 0; the calls that follow are
    // checked only for completing.
    OrbImageSlideSelector noPicture (juce::Image(), 4);
    EXPECT_EQ (noPicture.getFrameCount(), 4);
    EXPECT_EQ (noPicture.getWidth(), 0);
    noPicture.setValue (0.7);
    noPicture.visibleAreaChanged ({});
    snapshot (noPicture);

    // More pictures than pixels: pictures of no width.
    OrbImageSlideSelector narrow (makeRow (1, 3, 10), 5);
    // 3 pixels shared by 5 pictures leave each picture 0 wide.
    EXPECT_EQ (narrow.getWidth(), 0);
    narrow.setValue (1.0);
    narrow.visibleAreaChanged ({});
    // Lets any glide or rest timer that setValue started run against the zero width.
    WidgetTest::pumpMessages (80);
}

TEST (OrbImageSlideSelector, ValuesMapToPicturesTruncatedAndKeptInTheStrip)
{
    struct Case
    {
        double min, max, value;
        int index;
    };

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();

    // The expected index is the value's share of the range times (count − 1), truncated. For
    // example, 0.999 gives 3.996 → 3, and 15 in 10..20 gives 0.5·4 = 2. In the reversed range 1..0
    // the value 0.25 lies 0.75 of the way, so it gives 3.
    const Case cases[] = {
        { 0.0, 1.0, 0.0, 0 },   { 0.0, 1.0, 0.24, 0 },  { 0.0, 1.0, 0.25, 1 }, { 0.0, 1.0, 0.999, 3 },
        { 0.0, 1.0, 1.0, 4 },   { 10.0, 20.0, 15.0, 2 }, { 1.0, 0.0, 0.25, 3 }, { 0.0, 4.0, 2.7, 2 },
        // Outside the range, the first or last picture.
        { 0.0, 1.0, -0.5, 0 },  { 0.0, 1.0, 2.0, 4 },   { 0.0, 1.0, nan, 0 },  { 0.0, 1.0, inf, 4 },
        // An empty range holds only the first picture.
        { 0.5, 0.5, 0.5, 0 },   { 0.5, 0.5, 0.7, 0 },   { 0.5, 0.5, -1.0, 0 },
    };

    OrbImageSlideSelector selector (makeRow (5), 5);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.min << ".." << c.max << ": " << c.value);
        selector.setRange (c.min, c.max);
        EXPECT_EQ (selector.indexForValue (c.value), c.index);
    }

    // The last case left an empty range in place, and the selector keeps it as given.
    EXPECT_EQ (selector.getRangeMin(), 0.5);
    EXPECT_EQ (selector.getRangeMax(), 0.5);
}

TEST (OrbImageSlideSelector, SetValueGlidesToThePictureWithoutAReport)
{
    SelectorScene scene;
    HeldClock clock;
    scene.selector.setValue (0.75);

    // The index changes at once, while the view waits for the 50 ms timer before moving.
    EXPECT_EQ (scene.selector.getCurrentIndex(), 3);
    EXPECT_TRUE (scene.selector.isTimerRunning());
    EXPECT_EQ (scene.selector.getTimerInterval(), 50);
    EXPECT_EQ (scene.selector.getViewPositionX(), 0);

    // The glide starts on the timer and then takes 500 ms by the held clock: a fast start and
    // an eased end (the distance covered is 1 - (1 - t)^2), until it rounds onto its last
    // pixel at 96 % of the time.
    ASSERT_TRUE (WidgetTest::pumpMessagesUntil ([&] { return scene.selector.isSnapping(); }));
    const struct
    {
        int milliseconds, position;
    } steps[] = { { 50, 57 }, { 125, 131 }, { 250, 225 }, { 375, 281 }, { 479, 299 }, { 480, 300 } };

    // Each position is 300·(1 − (1 − t)²) rounded, with t the elapsed share of 500 ms. At 125 ms,
    // t = 0.25 and 300·0.4375 = 131.25 → 131. At 479 ms the position still rounds to 299; 480 ms
    // reaches 300 and ends the glide.
    for (const auto& step : steps)
    {
        SCOPED_TRACE (testing::Message() << step.milliseconds << " ms");
        EXPECT_EQ (WidgetTest::stepTo (clock, step.milliseconds, [&] { return scene.selector.getViewPositionX(); }), step.position);
        EXPECT_EQ (scene.selector.isSnapping(), step.position != 300);
    }

    EXPECT_EQ (pictureShown (scene.selector), 3);
    EXPECT_TRUE (scene.changes.empty());
    EXPECT_TRUE (scene.clicks.empty());

    // A value on the picture already shown changes nothing.
    scene.selector.setValue (0.8);
    EXPECT_EQ (scene.selector.getCurrentIndex(), 3);
    ASSERT_TRUE (scene.comeToRest());
    EXPECT_EQ (scene.selector.getViewPositionX(), 300);
    EXPECT_TRUE (scene.changes.empty());
}

TEST (OrbImageSlideSelector, EdgeTapsStepAndDoubleTapsJumpOtherTapsClick)
{
    struct Case
    {
        const char* name;
        int start;
        float x;
        int clicks;
        int index;
        std::vector<int> changes, clickReports;
    };

    // Going by these rows, the outer 20 pixels on each side act as edges: 19.5 still steps, while
    // 20 and 80 count as the middle. An edge tap moves one picture and reports the change at once.
    // On the first or last picture it reports a click instead. A double tap jumps to the end on
    // its side without a change report.
    const Case cases[] = {
        { "left edge", 2, 5.0f, 1, 1, { 1 }, {} },
        { "left edge's last pixel", 2, 19.5f, 1, 1, { 1 }, {} },
        { "right edge", 2, 95.0f, 1, 3, { 3 }, {} },
        { "middle", 2, 50.0f, 1, 2, {}, { 2 } },
        { "just inside the left edge", 2, 20.0f, 1, 2, {}, { 2 } },
        { "just inside the right edge", 2, 80.0f, 1, 2, {}, { 2 } },
        { "left edge on the first", 0, 5.0f, 1, 0, {}, { 0 } },
        { "right edge on the last", 4, 95.0f, 1, 4, {}, { 4 } },
        { "double tap left", 3, 5.0f, 2, 0, {}, {} },
        { "double tap right", 1, 95.0f, 2, 4, {}, {} },
        { "double tap left on the first", 0, 5.0f, 2, 0, {}, { 0 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SelectorScene scene;
        scene.startAt (c.start);

        scene.selector.mouseDown (tapOn (scene.selector, c.x, c.clicks));
        scene.selector.mouseUp (tapOn (scene.selector, c.x, c.clicks));
        EXPECT_EQ (scene.selector.getCurrentIndex(), c.index);
        EXPECT_EQ (scene.changes, c.changes);
        EXPECT_EQ (scene.clicks, c.clickReports);

        // The glide that follows must land on the new picture without adding a report.
        ASSERT_TRUE (scene.settle());
        EXPECT_EQ (scene.selector.getViewPositionX(), c.index * pictureWidth);
        EXPECT_EQ (pictureShown (scene.selector), c.index);
        EXPECT_EQ (scene.changes, c.changes) << "the glide reported a change";
    }
}

TEST (OrbImageSlideSelector, AMiddleTapWithoutClickFunctionOrADraggedReleaseOnlyRestsTheStrip)
{
    for (const auto dragged : { false, true })
    {
        SCOPED_TRACE (dragged);
        SelectorScene scene;
        scene.startAt (2);
        scene.selector.onClick = nullptr;

        // The dragged release ends 55 pixels from its press, so it is not a tap; both kinds of
        // release only start the 300 ms rest timer.
        scene.selector.mouseUp (dragged ? mouseEvent (scene.selector, { 5.0f, 15.0f }, { 60.0f, 15.0f }, left)
                                        : tapOn (scene.selector, 50.0f, 1));
        EXPECT_TRUE (scene.selector.isTimerRunning());
        EXPECT_EQ (scene.selector.getTimerInterval(), 300);
        ASSERT_TRUE (scene.comeToRest());
        EXPECT_EQ (scene.selector.getCurrentIndex(), 2);
        EXPECT_EQ (scene.selector.getViewPositionX(), 200);
        EXPECT_TRUE (scene.changes.empty());
    }
}

TEST (OrbImageSlideSelector, APressStopsTheGlideWhereItIs)
{
    SelectorScene scene;
    HeldClock clock;
    scene.selector.setValue (1.0);
    ASSERT_TRUE (WidgetTest::pumpMessagesUntil ([&] { return scene.selector.isSnapping(); }));

    // A quarter of the way in time, 0.4375 of the way to 400.
    ASSERT_EQ (WidgetTest::stepTo (clock, 125, [&] { return scene.selector.getViewPositionX(); }), 175);

    scene.selector.mouseDown (tapOn (scene.selector, 50.0f, 1));
    // The press stops the glide; advancing the clock and delivering messages must then leave the
    // view at 175.
    EXPECT_FALSE (scene.selector.isSnapping());
    clock.advanceTo (250);
    WidgetTest::deliverPostedMessages();
    EXPECT_EQ (scene.selector.getViewPositionX(), 175);

    // The release of that press lets the strip glide back to the nearest picture.
    scene.selector.onClick = nullptr;
    scene.selector.mouseUp (tapOn (scene.selector, 50.0f, 1));
    // From 175 the nearest picture is index 2 at 200, so the release glides back there; the clock
    // is moved past the glide's 500 ms so it can finish.
    ASSERT_TRUE (WidgetTest::pumpMessagesUntil ([&] { return scene.selector.isSnapping(); }));
    clock.advanceTo (750);
    ASSERT_TRUE (scene.settle());
    EXPECT_EQ (scene.selector.getCurrentIndex(), 2);
    EXPECT_EQ (scene.selector.getViewPositionX(), 200);
}

TEST (OrbImageSlideSelector, ADragReportsEachPictureAndTheStripComesToRestOnOne)
{
    SelectorScene scene;
    WidgetTest::DesktopWindow window (scene.selector);
    // Real mouse events need an open desktop window, so the test stops where there is no display.
    ASSERT_TRUE (window.isOpen()) << "needs a display";

    const juce::Point<float> start (50.0f, 15.0f);
    window.press (start);

    // The strip follows the pointer once it has moved 8 pixels.
    for (int step = 1; step <= 14; ++step)
        window.dragTo (start - juce::Point<float> (10.0f * (float) step, 0.0f));

    EXPECT_TRUE (scene.selector.isCurrentlyScrollingOnDrag());
    // After 14 steps of 10 pixels the view sits 140 pixels in, matching the pointer's whole
    // travel.
    EXPECT_EQ (scene.selector.getViewPositionX(), 140);
    EXPECT_EQ (scene.changes, (std::vector<int> { 1 }));
    EXPECT_FALSE (scene.selector.isTimerRunning()) << "no snap while the pointer drags";

    for (int step = 13; step >= 5; --step)
        window.dragTo (start - juce::Point<float> (10.0f * (float) step, 0.0f));

    EXPECT_EQ (scene.changes, (std::vector<int> { 1, 0 })) << "back to the first picture";

    // A quick last move lets the strip glide on after the release, over more pictures.
    window.dragTo (start - juce::Point<float> (75.0f, 0.0f));
    EXPECT_EQ (scene.changes, (std::vector<int> { 1, 0, 1 }));
    window.release (start - juce::Point<float> (75.0f, 0.0f));

    ASSERT_TRUE (scene.comeToRest());
    // Momentum may add reports after the release; whatever their number, the last one must name
    // the picture where the strip rests.
    EXPECT_LE (scene.changes.size(), 4u) << "more than one report after the release";
    EXPECT_EQ (scene.changes.back(), scene.selector.getCurrentIndex()) << "the picture at rest was not reported";
    EXPECT_EQ (pictureShown (scene.selector), scene.selector.getCurrentIndex());
    EXPECT_TRUE (scene.clicks.empty());
}

TEST (OrbImageSlideSelector, ArrowHeadsShowWhereMorePicturesLie)
{
    struct Case
    {
        int pictures, index;
        bool leftArrow, rightArrow;
    };

    const Case cases[] = { { 5, 0, false, true }, { 5, 2, true, true }, { 5, 4, true, false },
                           { 2, 0, false, true }, { 2, 1, true, false }, { 1, 0, false, false } };
    const juce::Colour yellow (0xffffff00);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.pictures << " pictures at " << c.index);
        OrbImageSlideSelector selector (makeRow (c.pictures), c.pictures);
        selector.setShowArrows (yellow);

        // With a single picture there is no value to set, and the selector stays on picture 0.
        if (c.pictures > 1)
            selector.setValue ((double) c.index / (c.pictures - 1));

        // The heads are 20 long, h / 4 wide, tips at the edges on the middle line.
        const auto image = snapshot (selector);
        // At x = 12 the middle row lies inside the left head, and at x = 87 inside the right one.
        // With 30 rows the heads are about 7.5 wide, so row 10 at x = 12 falls outside.
        EXPECT_EQ (image.getPixelAt (12, 15) == yellow, c.leftArrow);
        EXPECT_EQ (image.getPixelAt (87, 15) == yellow, c.rightArrow);
        EXPECT_NE (image.getPixelAt (12, 10), yellow) << "the left head is too wide";
        EXPECT_NE (image.getPixelAt (50, 15), yellow) << "a shaft was drawn";
    }

    // Without setShowArrows, no heads are drawn.
    OrbImageSlideSelector plain (makeRow (5), 5);
    plain.setValue (0.5);
    EXPECT_NE (snapshot (plain).getPixelAt (87, 15), yellow);
}

TEST (OrbImageSlideSelector, ThePictureCarriesTheSelectorsComponentId)
{
    OrbImageSlideSelector selector (makeRow (3), 3);
    selector.setComponentID ("sld_Catalogue");
    // The size changes after the id is set, and the picture component must still carry that id.
    selector.setSize (120, 40);
    EXPECT_EQ (selector.getImageComponent().getComponentID(), "sld_Catalogue");
}
} // namespace
