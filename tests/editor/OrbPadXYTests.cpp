/*
 * Tests for OrbPadXY, a two-axis pad that places a handle image over a background image inside
 * margins and reports normalised x and y values. The handle is centred on the mouse and clamped
 * into its travel. A value is the handle's offset from the margin divided by the length of the
 * travel. The fixture counts the reports from onValueChange and the calls to onPress. The last
 * test draws pads with a code-made face and handle into a gallery sheet and writes it as a review
 * picture.
 */
#include "GallerySheet.h"
#include "OrbPadXY.h"
#include "ReviewPictures.h"
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using WidgetTest::coloursNear;
using WidgetTest::snapshot;

const juce::Colour handleColour (0xffe8a030);
const juce::Colour backgroundColour (0xff202838);

// Fills the whole transparent image with one flat colour, so a single pixel shows whether the
// handle or the background was painted there.
juce::Image solid (int width, int height, juce::Colour colour)
{
    juce::Image picture (juce::Image::ARGB, width, height, true);
    picture.clear (picture.getBounds(), colour);
    return picture;
}

// One pair of values as passed to onValueChange, kept in call order.
struct Report
{
    float x, y;
};

// The pad of the examples: 200 by 100 with a 20 by 20 handle and margins of 10, so the
// handle's left edge travels from 10 to 170 and its top edge from 10 to 70.
struct PadXY : testing::Test
{
    PadXY()
    {
        pad.setSize (200, 100);
        pad.onValueChange = [this] (float x, float y) { reports.push_back ({ x, y }); };
        pad.onPress = [this] (const juce::MouseEvent&) { ++presses; };
    }

    // Left-button event at p whose press origin is pressedAt; drags pass the original press point
    // here, not the current one.
    juce::MouseEvent at (juce::Point<float> p, juce::Point<float> pressedAt)
    {
        return WidgetTest::mouseEvent (pad, p, pressedAt, juce::ModifierKeys::leftButtonModifier);
    }

    // Travel on x is 200 - 20 - 2 * 10 = 160 and on y is 100 - 20 - 2 * 10 = 60.
    OrbPadXY pad { solid (200, 100, backgroundColour), solid (20, 20, handleColour), 10, 10 };
    std::vector<Report> reports;
    int presses = 0;
};

TEST_F (PadXY, FollowsTheMouseWithinItsTravel)
{
    struct Case
    {
        juce::Point<float> mouse;
        juce::Point<int> handle;
        float x, y;
    };

    // Mouse (30, 35) puts the handle's corner at (20, 25), giving (20 - 10) / 160 = 0.0625 and (25
    // - 10) / 60 = 0.25.
    const Case cases[] = {
        { { 100, 50 }, { 90, 40 }, 0.5f, 0.5f },
        { { 20, 20 }, { 10, 10 }, 0.0f, 0.0f },     // handle centred on the start of the travel
        { { 30, 35 }, { 20, 25 }, 0.0625f, 0.25f },
        { { 180, 80 }, { 170, 70 }, 1.0f, 1.0f },   // the end of the travel
        { { -50, 500 }, { 10, 70 }, 0.0f, 1.0f },   // outside: the nearest end on each axis
        { { 999, -9 }, { 170, 10 }, 1.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.mouse.toString());
        reports.clear();
        // A single press must move the handle, report once and update the stored values.
        pad.mouseDown (at (c.mouse, c.mouse));

        EXPECT_EQ (pad.getHandlePosition(), c.handle);
        ASSERT_EQ (reports.size(), 1u);
        EXPECT_FLOAT_EQ (reports[0].x, c.x);
        EXPECT_FLOAT_EQ (reports[0].y, c.y);
        EXPECT_FLOAT_EQ (pad.getValueX(), c.x);
        EXPECT_FLOAT_EQ (pad.getValueY(), c.y);

        // Painted where it stands, over the background drawn at its own size.
        const auto image = snapshot (pad);
        EXPECT_TRUE (coloursNear (image.getPixelAt (c.handle.x + 10, c.handle.y + 10), handleColour));
        // Samples a point 50 pixels down at the far side from the handle, so it never falls under
        // the handle.
        EXPECT_TRUE (coloursNear (image.getPixelAt (c.handle.x > 100 ? 2 : 197, 50), backgroundColour));
    }
}

TEST_F (PadXY, ReportsOnPressDragAndReleaseButNotWhenSet)
{
    const juce::Point<float> start (100, 50), next (140, 50);

    // onPress is expected on both the press and the release, while drags add reports but no
    // presses.
    pad.mouseDown (at (start, start));
    pad.mouseUp (at (start, start));
    ASSERT_EQ (reports.size(), 2u);
    EXPECT_FLOAT_EQ (reports[1].x, reports[0].x);
    EXPECT_FLOAT_EQ (reports[1].y, reports[0].y);
    EXPECT_EQ (presses, 2);

    pad.mouseDown (at (start, start));
    pad.mouseDrag (at (next, start));
    pad.mouseDrag (at (next + juce::Point<float> (10, 0), start));
    EXPECT_EQ (reports.size(), 5u);
    EXPECT_EQ (presses, 3);
    EXPECT_FLOAT_EQ (reports.back().x, 0.8125f); // handle at 140: 130 / 160

    reports.clear();
    // setXY moves the handle without calling onValueChange.
    pad.setXY (0.5f, 0.5f);
    EXPECT_EQ (pad.getHandlePosition(), juce::Point<int> (90, 40));
    EXPECT_TRUE (reports.empty());

    // Out of range: outside the travel until the mouse brings it back.
    pad.setXY (1.5f, -0.5f);
    // No clamping on set: 10 + 1.5 * 160 = 250 and 10 - 0.5 * 60 = -20.
    EXPECT_EQ (pad.getHandlePosition(), juce::Point<int> (250, -20));
    EXPECT_FLOAT_EQ (pad.getValueX(), 1.5f);
    // Any mouse update clamps the handle back into its travel and reports the clamped values, here
    // (1, 1).
    pad.mouseDrag (at ({ 500, 500 }, start));
    EXPECT_EQ (pad.getHandlePosition(), juce::Point<int> (170, 70));
    EXPECT_TRUE (reports.size() == 1 && reports[0].x == 1.0f && reports[0].y == 1.0f);
}

// An axis whose travel is zero or negative keeps the value set before the press and reports it
// unchanged, while an axis with travel follows the mouse.
TEST (OrbPadXY, AnAxisWithoutTravelKeepsItsValue)
{
    struct Case
    {
        const char* name;
        int width, height, handleSize, margin;
        bool xMoves, yMoves;
    };

    const Case cases[] = {
        { "handle larger than the pad", 20, 20, 40, 0, false, false },
        { "travel of exactly 0 across", 25, 200, 20, 5, false, true }, // 25 - 20 / 2 - 2 * 5 - 5
        { "too low for the handle", 200, 10, 20, 0, true, false },
        { "margins eat the travel", 60, 60, 20, 20, false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Built with an empty background image, so only the handle and the margins shape the
        // layout.
        OrbPadXY pad (juce::Image(), solid (c.handleSize, c.handleSize, handleColour), c.margin, c.margin);
        pad.setSize (c.width, c.height);
        // Sets values before the callback is attached, so only the press adds to reports.
        pad.setXY (0.3f, 0.6f);

        std::vector<Report> reports;
        pad.onValueChange = [&] (float x, float y) { reports.push_back ({ x, y }); };
        // Four times the pad's size lies past both ends, so a moving axis reports 1.
        const juce::Point<float> far ((float) c.width * 4, (float) c.height * 4);
        pad.mouseDown (WidgetTest::mouseEvent (pad, far, far, juce::ModifierKeys::leftButtonModifier));

        ASSERT_EQ (reports.size(), 1u);
        EXPECT_FLOAT_EQ (reports[0].x, c.xMoves ? 1.0f : 0.3f);
        EXPECT_FLOAT_EQ (reports[0].y, c.yMoves ? 1.0f : 0.6f);

        // A pad without travel holds its handle at the margin.
        if (! c.xMoves)
        {
            EXPECT_EQ (pad.getHandlePosition().x, c.margin);
        }

        if (! c.yMoves)
        {
            EXPECT_EQ (pad.getHandlePosition().y, c.margin);
        }
    }
}

// A pad face with a grid and a round handle, drawn in code.
juce::Image padFace (int width, int height)
{
    juce::Image picture (juce::Image::ARGB, width, height, true);
    juce::Graphics g (picture);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2a3448), 0.0f, 0.0f, juce::Colour (0xff141a26), 0.0f, (float) height, false));
    g.fillRoundedRectangle (picture.getBounds().toFloat(), 6.0f);
    g.setColour (juce::Colour (0x30ffffff));

    for (int k = 1; k < 8; ++k)
    {
        g.drawVerticalLine (width * k / 8, 4.0f, (float) height - 4.0f);
        g.drawHorizontalLine (height * k / 8, 4.0f, (float) width - 4.0f);
    }

    g.setColour (juce::Colour (0x80ffffff));
    g.drawRoundedRectangle (picture.getBounds().toFloat().reduced (0.5f), 6.0f, 1.0f);
    return picture;
}

juce::Image padHandle (int size)
{
    juce::Image picture (juce::Image::ARGB, size, size, true);
    juce::Graphics g (picture);
    const auto body = picture.getBounds().toFloat().reduced (1.5f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xfffff0c0), body.getCentreX() - 4.0f, body.getCentreY() - 4.0f,
                                             handleColour, body.getRight(), body.getBottom(), true));
    g.fillEllipse (body);
    g.setColour (juce::Colour (0xff603000));
    g.drawEllipse (body, 1.5f);
    return picture;
}

TEST (OrbPadXYPicture, HandlePositions)
{
    GallerySheet sheet ("OrbPadXY: 240 x 160, handle 24 x 24, margins 8; travel x 8..212, y 8..132");

    struct Shot
    {
        const char* caption;
        std::function<void (OrbPadXY&)> action;
    };

    // Returns an action that calls updateFromMouse directly with a left-button event pressed at
    // the given point.
    const auto mouse = [] (float x, float y) {
        return [x, y] (OrbPadXY& pad) {
            pad.updateFromMouse (WidgetTest::mouseEvent (pad, { x, y }, { x, y }, juce::ModifierKeys::leftButtonModifier));
        };
    };

    const Shot shots[] = {
        { "setXY (0.5, 0.5)\nas the builder leaves it", [] (OrbPadXY& pad) { pad.setXY (0.5f, 0.5f); } },
        { "mouse at (40, 30)", mouse (40, 30) },
        { "mouse far outside,\nbottom right: (1, 1)", mouse (900, 900) },
        { "mouse above the pad,\nleft: (0, 0)", mouse (-40, -40) },
    };

    sheet.startRow ("Handle positions");

    for (const auto& shot : shots)
    {
        // Each shot gets a fresh pad, so one action never inherits another's handle position.
        OrbPadXY pad (padFace (240, 160), padHandle (24), 8, 8);
        pad.setSize (240, 160);
        shot.action (pad);
        // Each caption shows the values read back after the action, to three decimals.
        sheet.add (juce::String (shot.caption) + "\nvalues " + juce::String (pad.getValueX(), 3) + ", " + juce::String (pad.getValueY(), 3), pad);
    }

    EXPECT_TRUE (writeReviewPicture ("editor/xy-pad", sheet.render()));
}
} // namespace
