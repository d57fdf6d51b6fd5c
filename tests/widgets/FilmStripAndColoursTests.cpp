/*
 * Checks two drawing helpers against fixed expectations: the OrbColours functions that blend each
 * channel toward white or scale it down, and FilmStrip, which cuts a vertically stacked picture
 * into equal frames. The FilmStrip tests build coded strips from TestPictures, ask for frame
 * bounds or draw frames onto transparent canvases, and read the drawn frame back from pixel
 * colours.
 */
#include "FilmStrip.h"
#include "OrbColours.h"
#include "TestPictures.h"
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace
{
struct ColourCase
{
    juce::uint32 input;
    juce::uint32 twoSeventhsTowardsWhite;
    juce::uint32 threeSeventhsTowardsWhite;
    juce::uint32 darkenedToFiveSevenths;
};

TEST (OrbColours, MovesTowardsWhiteAndDarkensPerChannelKeepingAlpha)
{
    // The expected channels match c + (255 − c)·k/7 rounded down when lightening and c·5/7 rounded
    // down when darkening, with alpha untouched. For example, 0x20 moved two sevenths toward white
    // gives 32 + 223·2/7 = 95.7 → 0x5f, and 0x60 darkened gives 96·5/7 = 68.6 → 0x44.
    const ColourCase cases[] = {
        { 0xff000000, 0xff484848, 0xff6d6d6d, 0xff000000 },
        { 0xffffffff, 0xffffffff, 0xffffffff, 0xffb6b6b6 },
        { 0x80204060, 0x805f768d, 0x807f91a4, 0x80162d44 },
        { 0x00ff8001, 0x00ffa449, 0x00ffb66d, 0x00b65b00 },
    };

    for (const auto& c : cases)
    {
        // Labels each failure with its input colour so the four rows can be told apart.
        SCOPED_TRACE (juce::String::toHexString ((juce::int64) c.input).toStdString());
        EXPECT_EQ (OrbColours::twoSeventhsTowardsWhite (juce::Colour (c.input)).getARGB(), c.twoSeventhsTowardsWhite);
        EXPECT_EQ (OrbColours::threeSeventhsTowardsWhite (juce::Colour (c.input)).getARGB(), c.threeSeventhsTowardsWhite);
        EXPECT_EQ (OrbColours::darkenedToFiveSevenths (juce::Colour (c.input)).getARGB(), c.darkenedToFiveSevenths);
    }
}

TEST (FilmStrip, FramesStackFromTheTopAndTheRemainderRowsAreNeverShown)
{
    // 3 frames in 32 rows: frames of 10 rows, the last 2 rows belong to none.
    const FilmStrip strip (TestPictures::makeCodedStrip (3, 12, 10, 2), 3);

    ASSERT_TRUE (strip.isDrawable());
    EXPECT_EQ (strip.getFrameWidth(), 12);
    EXPECT_EQ (strip.getFrameHeight(), 10);
    EXPECT_EQ (strip.getFrameBounds (0), juce::Rectangle<int> (0, 0, 12, 10));
    // Frame k starts at row k·10, so frame 2 covers rows 20–29; indices outside 0..2 give an empty
    // rectangle and never reach the spare rows.
    EXPECT_EQ (strip.getFrameBounds (2), juce::Rectangle<int> (0, 20, 12, 10));
    EXPECT_TRUE (strip.getFrameBounds (3).isEmpty());
    EXPECT_TRUE (strip.getFrameBounds (-1).isEmpty());
}

TEST (FilmStrip, UnusableStripsDrawNothing)
{
    struct Case
    {
        const char* what;
        juce::Image picture;
        int frames;
        int frameToDraw;
    };

    // In each row either the strip is unusable or the index lies outside it. A 5-row picture split
    // into 8 frames leaves frames 0 rows tall, and frame 4 of a 4-frame strip is refused even
    // though 7 spare rows follow the last frame.
    const Case cases[] = {
        { "no picture", juce::Image(), 4, 0 },
        { "no frames", TestPictures::makeCodedStrip (4, 8, 8), 0, 0 },
        { "a negative frame count", TestPictures::makeCodedStrip (4, 8, 8), -2, 0 },
        { "more frames than rows", TestPictures::makeCodedStrip (1, 8, 5), 8, 0 },
        { "a frame past the end", TestPictures::makeCodedStrip (4, 8, 8, 7), 4, 4 },
        { "a frame before the start", TestPictures::makeCodedStrip (4, 8, 8), 4, -1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const FilmStrip strip (c.picture, c.frames);

        juce::Image canvas (juce::Image::ARGB, 16, 16, true);
        {
            juce::Graphics g (canvas);
            strip.drawFrameAt (g, c.frameToDraw, 0, 0);
            strip.drawFrameInto (g, c.frameToDraw, canvas.getBounds());
        }

        // Both draw calls must have left the cleared canvas fully transparent.
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                ASSERT_EQ (canvas.getPixelAt (x, y).getAlpha(), 0) << x << ", " << y;
    }
}

TEST (FilmStrip, DrawsAFrameInItsNaturalSizeOrScaledIntoAnArea)
{
    const FilmStrip strip (TestPictures::makeCodedStrip (5, 4, 4), 5);
    juce::Image canvas (juce::Image::ARGB, 20, 20, true);
    {
        juce::Graphics g (canvas);
        strip.drawFrameAt (g, 3, 1, 1);
        strip.drawFrameInto (g, 4, { 8, 8, 12, 12 });
    }

    // Frame 3 drawn at its natural 4×4 size covers pixels 1..4, so (5,5) stays clear; frame 4 is
    // stretched over 8..19, leaving (7,7) clear.
    EXPECT_EQ (TestPictures::frameIndexOf (canvas.getPixelAt (1, 1)), 3);
    EXPECT_EQ (TestPictures::frameIndexOf (canvas.getPixelAt (4, 4)), 3);
    EXPECT_EQ (canvas.getPixelAt (5, 5).getAlpha(), 0);
    EXPECT_EQ (TestPictures::frameIndexOf (canvas.getPixelAt (14, 14)), 4);
    EXPECT_EQ (TestPictures::frameIndexOf (canvas.getPixelAt (17, 17)), 4);
    EXPECT_EQ (canvas.getPixelAt (7, 7).getAlpha(), 0);
}
} // namespace
