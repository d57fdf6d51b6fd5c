// Draws the interface pictures of resources/ so that they can be remade and changed.
// Usage: DrawPictures <output folder>

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <iostream>

namespace
{
using DrawFunction = std::function<void (juce::Graphics&)>;

// The line icons are drawn on a 128-unit grid and scaled to their pixel size, so that they
// all share one line weight relative to their size.
constexpr float gridSize = 128.0f;
// With 12 units on the 128-unit grid, a 64-pixel icon gets 6-pixel lines and a 256-pixel icon gets
// 24-pixel lines.
constexpr float lineWeight = 12.0f;

// Curved joints and rounded end caps; the arrow and the magnifier's ring use this stroke.
const juce::PathStrokeType roundStroke (lineWeight, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

// The inner block destroys the Graphics before the image is returned, so no drawing context still
// refers to it.
juce::Image paint (juce::Image::PixelFormat format, int width, int height, const DrawFunction& draw)
{
    // The last argument clears the image first, so nothing is drawn yet where the drawing function
    // leaves gaps.
    juce::Image image (format, width, height, true);

    {
        juce::Graphics g (image);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        draw (g);
    }

    return image;
}

juce::Image paintIcon (int size, const DrawFunction& draw)
{
    // The lambda captures size and draw by reference; this works because paint calls it straight
    // away.
    return paint (juce::Image::ARGB, size, size, [&] (juce::Graphics& g)
    {
        // Scales the 128-unit grid to the pixel size: at 64 pixels the factor is 0.5, so the grid
        // point (64, 24) lands at (32, 12).
        g.addTransform (juce::AffineTransform::scale ((float) size / gridSize));
        // Drawing functions that set no colour of their own draw in white.
        g.setColour (juce::Colours::white);
        draw (g);
    });
}

// Each line starts its own subpath, so the lines are never joined into a polyline, and one
// strokePath call draws them all.
void strokeLines (juce::Graphics& g, std::initializer_list<juce::Line<float>> lines, float weight = lineWeight)
{
    juce::Path path;

    for (auto& line : lines)
    {
        path.startNewSubPath (line.getStart());
        path.lineTo (line.getEnd());
    }

    g.strokePath (path, juce::PathStrokeType (weight, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void drawMenu (juce::Graphics& g)
{
    // Three bars 80 units long, 28 units apart, centred on the middle of the grid at y 64.
    strokeLines (g, { { 24, 36, 104, 36 }, { 24, 64, 104, 64 }, { 24, 92, 104, 92 } });
}

void drawPlus (juce::Graphics& g)
{
    // The plus gets a heavier stroke of 14 so it holds up at the 64-pixel size main uses.
    strokeLines (g, { { 64, 24, 64, 104 }, { 24, 64, 104, 64 } }, 14.0f);
}

void drawCross (juce::Graphics& g)
{
    // Two diagonals from 34 to 94 cross at the centre point (64, 64).
    strokeLines (g, { { 34, 34, 94, 94 }, { 94, 34, 34, 94 } });
}

void drawArrow (juce::Graphics& g, bool pointsLeft)
{
    juce::Path arrow;
    // The arrowhead opens from the tip at (24, 64), and the shaft runs from the tip to x 104.
    arrow.startNewSubPath (58, 30);
    arrow.lineTo (24, 64);
    arrow.lineTo (58, 98);
    arrow.startNewSubPath (24, 64);
    arrow.lineTo (104, 64);

    // Mirroring about x = 64 maps x to 128 - x, so the tip moves from (24, 64) to (104, 64).
    if (! pointsLeft)
        arrow.applyTransform (juce::AffineTransform::scale (-1.0f, 1.0f, gridSize / 2.0f, 0.0f));

    g.strokePath (arrow, roundStroke);
}

void drawGear (juce::Graphics& g)
{
    constexpr int teeth = 8;
    constexpr float centre = 64.0f, tipRadius = 58.0f, rootRadius = 45.0f;
    // Each of the 8 teeth spans pi / 4. The tip's half angle is about 0.141 rad and the root's
    // about 0.220 rad, so the root arc between two teeth covers about 0.785 - 2 * 0.220 = 0.345
    // rad.
    const auto tipHalfAngle = juce::MathConstants<float>::pi / teeth * 0.36f;
    const auto rootHalfAngle = juce::MathConstants<float>::pi / teeth * 0.56f;

    // Angles run clockwise from 12 o'clock, because y grows downwards. This matches the arc angles
    // that JUCE's addCentredArc uses, so the points and the arcs line up; angle 0 gives (64, 64 -
    // radius).
    auto pointAt = [] (float radius, float angle)
    {
        return juce::Point<float> (centre + radius * std::sin (angle), centre - radius * std::cos (angle));
    };

    juce::Path outline;

    for (int i = 0; i < teeth; ++i)
    {
        const auto angle = juce::MathConstants<float>::twoPi * (float) i / teeth;
        // The first root point starts the outline. Each later one joins on from the end of the
        // previous tooth's arc.
        const auto p1 = pointAt (rootRadius, angle - rootHalfAngle);

        if (i == 0)
            outline.startNewSubPath (p1);
        else
            outline.lineTo (p1);

        // Up one flank to the tip circle, across the tip, and down the other flank to the root
        // circle.
        outline.lineTo (pointAt (tipRadius, angle - tipHalfAngle));
        outline.lineTo (pointAt (tipRadius, angle + tipHalfAngle));
        outline.lineTo (pointAt (rootRadius, angle + rootHalfAngle));

        // The rim between two teeth follows the root circle.
        const auto nextAngle = juce::MathConstants<float>::twoPi * (float) (i + 1) / teeth;
        outline.addCentredArc (centre, centre, rootRadius, rootRadius, 0.0f,
                               angle + rootHalfAngle, nextAngle - rootHalfAngle);
    }

    // The last arc ends at 2 pi minus the root half angle, which is the first point again, so
    // closing adds no visible edge.
    outline.closeSubPath();

    // The corners are rounded before the hole is added, so the hole does not go through the
    // rounding.
    auto gear = outline.createPathWithRoundedCorners (2.5f);
    gear.addEllipse (centre - 19.0f, centre - 19.0f, 38.0f, 38.0f);
    // With even-odd filling, the inner circle cuts a hole whatever direction its outline runs in.
    gear.setUsingNonZeroWinding (false);
    g.fillPath (gear);
}

void drawTextPage (juce::Graphics& g)
{
    // The page spans x 28..100 and y 14..114. The fold cuts 26 units off the top right corner, and
    // the other corners round off over 8 units.
    constexpr float left = 28, top = 14, right = 100, bottom = 114, fold = 26, corner = 8;

    // The folded corner stays sharp so that its crease meets the outline exactly.
    juce::Path page;
    // The outline starts where the fold meets the top edge, (74, 14), goes counter-clockwise round
    // the page, and comes back through the crease's inner corner (74, 40).
    page.startNewSubPath (right - fold, top);
    page.lineTo (left + corner, top);
    page.quadraticTo (left, top, left, top + corner);
    page.lineTo (left, bottom - corner);
    page.quadraticTo (left, bottom, left + corner, bottom);
    page.lineTo (right - corner, bottom);
    page.quadraticTo (right, bottom, right, bottom - corner);
    page.lineTo (right, top + fold);
    page.lineTo (right - fold, top + fold);
    page.closeSubPath();
    // A separate subpath for the fold's diagonal edge, from (74, 14) to (100, 40).
    page.startNewSubPath (right - fold, top);
    page.lineTo (right, top + fold);

    g.strokePath (page, juce::PathStrokeType (10.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    // Three text lines; the last one stops at 70 so it reads as the end of a paragraph.
    strokeLines (g, { { 44, 54, 84, 54 }, { 44, 72, 84, 72 }, { 44, 90, 70, 90 } }, 10.0f);
}

void drawMagnifier (juce::Graphics& g)
{
    juce::Path ring;
    // The ring is centred at (51, 51) with radius 33.
    ring.addEllipse (18, 18, 66, 66);
    g.strokePath (ring, roundStroke);

    // The ring's centre line crosses the diagonal at 51 + 33 / √2 ≈ 74.3, so the handle starts
    // about 3 units outside it, under the ring's stroke.
    strokeLines (g, { { 77, 77, 106, 106 } }, 17.0f);
}

void drawBackground (juce::Graphics& g)
{
    // These sizes match the 1024 × 512 image that main paints this into.
    constexpr float width = 1024, height = 512, railBottom = 128;

    // The control rail along the top.
    g.setGradientFill ({ juce::Colour (0xff262a33), 0, 0, juce::Colour (0xff1a1c22), 0, railBottom, false });
    g.fillRect (0.0f, 0.0f, width, railBottom);

    // The stage below it: a dim light falling on the middle, darker towards the floor.
    g.setGradientFill ({ juce::Colour (0xff10141c), 0, railBottom, juce::Colour (0xff07080b), 0, height, false });
    g.fillRect (0.0f, railBottom, width, height - railBottom);

    // A radial gradient centred at (512, 188) with radius 560; the transform below squashes it
    // vertically into an ellipse.
    juce::ColourGradient spot (juce::Colour (0x2a6f86b8), width * 0.5f, railBottom + 60,
                               juce::Colour (0x006f86b8), width * 0.5f + 560, railBottom + 60, true);
    spot.addColour (0.5, juce::Colour (0x146f86b8));
    g.saveState();
    // Scaling about the gradient's centre keeps the centre in place and shrinks heights to 0.55.
    g.addTransform (juce::AffineTransform::scale (1.0f, 0.55f, width * 0.5f, railBottom + 60));
    g.setGradientFill (spot);
    // The rectangle is too tall on purpose. After the scale about y 188, its top at -272 maps to
    // about -65 and its bottom at 1040 to about 657, so the squashed fill still covers the whole
    // 512-pixel height.
    g.fillRect (0.0f, railBottom - 400, width, height + 800);
    // Removes the squash, so the fills after this are drawn unscaled.
    g.restoreState();

    // The edge between rail and stage: a shadow under the rail and a faint lit rim.
    g.setGradientFill ({ juce::Colour (0x70000000), 0, railBottom, juce::Colour (0x00000000), 0, railBottom + 18, false });
    g.fillRect (0.0f, railBottom, width, 18.0f);
    // A dark line over rows 127..128 marks the rail's bottom edge, and the faint light row 126
    // sits just above it.
    g.setColour (juce::Colour (0xff050608));
    g.fillRect (0.0f, railBottom - 1, width, 2.0f);
    g.setColour (juce::Colours::white.withAlpha (0.07f));
    g.fillRect (0.0f, railBottom - 2, width, 1.0f);

    // Corners fall off into the dark.
    juce::ColourGradient vignette (juce::Colour (0x00000000), width * 0.5f, height * 0.5f,
                                   juce::Colour (0x60000000), 0, 0, true);
    vignette.addColour (0.45, juce::Colour (0x00000000));
    vignette.addColour (0.75, juce::Colour (0x22000000));
    g.setGradientFill (vignette);
    g.fillAll();

    // The product name, quiet, in the free left part of the rail, over a faint wave.
    juce::Path wave;
    // 151 points from x 0 to 300, drawn at x 26..326 around y 113. The sine envelope brings the
    // 5-unit swing to zero at both ends.
    for (int x = 0; x <= 300; x += 2)
    {
        const auto fade = std::sin (juce::MathConstants<float>::pi * (float) x / 300.0f);
        const auto y = 113.0f + 5.0f * fade * std::sin ((float) x * 0.085f);
        if (x == 0)
            wave.startNewSubPath (26.0f + (float) x, y);
        else
            wave.lineTo (26.0f + (float) x, y);
    }
    // The colour fades out from left to right across the wave's span, 26..326.
    g.setGradientFill ({ juce::Colour (0x50d8b060), 26, 0, juce::Colour (0x00d8b060), 326, 0, false });
    g.strokePath (wave, juce::PathStrokeType (1.5f));

    juce::Font nameFont ("DejaVu Sans", 30.0f, juce::Font::plain);
    nameFont.setExtraKerningFactor (0.22f);
    g.setFont (nameFont);
    g.setColour (juce::Colours::white.withAlpha (0.2f));
    g.drawText ("GLOCKWAVE", juce::Rectangle<float> (24, 66, 400, 38), juce::Justification::centredLeft, false);
}

void drawIcon (juce::Graphics& g)
{
    constexpr float size = 1024;
    constexpr int bars = 7;
    constexpr float barWidth = 96, gap = 20, centreY = 340, tubeWidth = 62;
    // The row is 7 * 96 + 6 * 20 = 792 wide, so firstX = (1024 - 792) / 2 = 116 and the last bar
    // ends at 908.
    const float firstX = (size - (bars * barWidth + (bars - 1) * gap)) / 2;

    // Bars shorten by 30 from left to right, from 440 down to 260.
    auto barLength = [] (int i) { return 440.0f - 30.0f * (float) i; };
    auto barX = [&] (int i) { return firstX + (float) i * (barWidth + gap); };

    juce::ColourGradient night (juce::Colour (0xff2c3570), size * 0.5f, size * 0.38f,
                                juce::Colour (0xff080a18), size * 0.5f, size * 1.05f, true);
    night.addColour (0.55, juce::Colour (0xff151a3c));
    g.setGradientFill (night);
    g.fillAll();

    // Resonator tubes hang below their bars and shorten with pitch.
    for (int i = 0; i < bars; ++i)
    {
        const auto cx = barX (i) + barWidth / 2;
        // Each tube starts 22 below the bottom end of its bar, and its length falls from 330 to
        // 150.
        const auto top = centreY + barLength (i) / 2 + 22;
        const auto length = 330.0f - 30.0f * (float) i;
        const juce::Rectangle<float> tube (cx - tubeWidth / 2, top, tubeWidth, length);

        juce::ColourGradient metal (juce::Colour (0xff8d99b0), tube.getX(), 0, juce::Colour (0xff4a5468), tube.getRight(), 0, false);
        metal.addColour (0.3, juce::Colour (0xffe4e9f2));
        metal.addColour (0.55, juce::Colour (0xffaab4c6));
        g.setGradientFill (metal);
        g.fillRoundedRectangle (tube, 14.0f);

        g.setColour (juce::Colour (0xff2a3044));
        // A dark ellipse near the top of the tube shows its opening.
        g.fillEllipse (tube.getX() + 6, top + 4, tubeWidth - 12, 14);
    }

    // The cords run through the bars' nodes, 22.4 % in from each end.
    for (auto side : { -1.0f, 1.0f })
    {
        auto nodeAt = [&] (int i)
        {
            return juce::Point<float> (barX (i) + barWidth / 2, centreY + side * barLength (i) * (0.5f - 0.224f));
        };

        const juce::Line<float> cord (nodeAt (0), nodeAt (bars - 1));
        const auto overhang = barWidth / 2 + 26;
        g.setColour (juce::Colour (0xff9a2d3c));
        // The cord reaches 48 + 26 = 74 beyond each end node; a negative distance walks backwards
        // along the line.
        g.drawLine ({ cord.getPointAlongLine (-overhang), cord.getPointAlongLine (cord.getLength() + overhang) }, 7.0f);
    }

    for (int i = 0; i < bars; ++i)
    {
        const juce::Rectangle<float> bar (barX (i), centreY - barLength (i) / 2, barWidth, barLength (i));

        juce::Path shape;
        shape.addRoundedRectangle (bar, 20.0f);
        // The shadow goes down before the gold fill, which covers the shadow except where it
        // spills out 12 below the bar.
        juce::DropShadow (juce::Colour (0x90000000), 28, { 0, 12 }).drawForPath (g, shape);

        juce::ColourGradient gold (juce::Colour (0xffc8902c), bar.getX(), 0, juce::Colour (0xff8a5a18), bar.getRight(), 0, false);
        gold.addColour (0.25, juce::Colour (0xffffe6a0));
        gold.addColour (0.5, juce::Colour (0xffe8b650));
        g.setGradientFill (gold);
        g.fillPath (shape);

        g.setColour (juce::Colour (0x60fff4d0));
        g.strokePath (shape, juce::PathStrokeType (3.0f));

        g.setColour (juce::Colour (0xff5a2a20));
        for (auto side : { -1.0f, 1.0f })
        {
            // The same 0.276 node offset as the cords, so the cords seem to run through these
            // dots.
            const auto y = bar.getCentreY() + side * bar.getHeight() * (0.5f - 0.224f);
            g.fillEllipse (bar.getCentreX() - 9, y - 9, 18, 18);
        }
    }

    // A mallet coming down on the upper end of a high bar.
    const juce::Point<float> head (744, 150), grip (952, 42);
    juce::Path stick;
    stick.startNewSubPath (head);
    stick.lineTo (grip);
    g.setColour (juce::Colour (0xffd9c8a8));
    // The stick is drawn first, so the ball covers its end.
    g.strokePath (stick, juce::PathStrokeType (16.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    juce::Path ball;
    ball.addEllipse (head.x - 46, head.y - 46, 92, 92);
    juce::DropShadow (juce::Colour (0x80000000), 24, { 0, 10 }).drawForPath (g, ball);
    g.setGradientFill ({ juce::Colour (0xffd2c4ff), head.x - 18, head.y - 22,
                         juce::Colour (0xff4a2fa0), head.x + 46, head.y + 46, true });
    g.fillPath (ball);
}

// The file is deleted first because a FileOutputStream on an existing file writes at its end.
bool writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;

    if (! out.openedOk() || ! png.writeImageToStream (image, out))
    {
        std::cerr << "cannot write " << file.getFullPathName() << "\n";
        return false;
    }

    return true;
}
} // namespace

int main (int argc, char* argv[])
{
    // Exit code 2 means wrong usage; 1 means a file could not be made or written.
    if (argc != 2)
    {
        std::cerr << "usage: DrawPictures <output folder>\n";
        return 2;
    }

    // A relative argument is resolved against the working directory.
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));

    // createDirectory also succeeds when the folder already exists.
    if (! folder.createDirectory())
    {
        std::cerr << "cannot create " << folder.getFullPathName() << "\n";
        return 1;
    }

    // All pictures are painted here, before any file is written. The background and the icon are
    // RGB, so they are opaque.
    const std::pair<const char*, juce::Image> pictures[] = {
        { "background.png", paint (juce::Image::RGB, 1024, 512, drawBackground) },
        { "icon.png", paint (juce::Image::RGB, 1024, 1024, drawIcon) },
        { "menu.png", paintIcon (128, drawMenu) },
        { "add_w64.png", paintIcon (64, drawPlus) },
        { "gears_w128.png", paintIcon (128, drawGear) },
        { "cancel_w128.png", paintIcon (128, drawCross) },
        { "arrow_left_w128.png", paintIcon (128, [] (juce::Graphics& g) { drawArrow (g, true); }) },
        { "arrow_right_w128.png", paintIcon (128, [] (juce::Graphics& g) { drawArrow (g, false); }) },
        { "text_w256.png", paintIcon (256, drawTextPage) },
        { "search_w256.png", paintIcon (256, drawMagnifier) },
    };

    bool ok = true;

    for (auto& [name, image] : pictures)
        ok = writePng (image, folder.getChildFile (name)) && ok;

    // Frees the objects JUCE registered for deletion at shutdown, since main runs no JUCE
    // application to do it.
    juce::DeletedAtShutdown::deleteAll();
    return ok ? 0 : 1;
}
