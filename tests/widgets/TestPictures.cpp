/*
 * Draws test images with juce::Graphics: coded strips, in which each frame's colour carries its
 * index so a test can read back which frame is showing, plus knob, button, fader, VU needle, ring
 * and icon pictures. Every strip stacks its frames vertically, so frame k starts at y k × frame
 * height. The animated strips spread their value from 0 on the first frame to 1 on the last
 * through proportionOfFrame. Every image starts cleared to transparent before drawing.
 */
#include "TestPictures.h"

namespace TestPictures
{
namespace
{
// Green and blue are fixed marks and red carries the frame index. The uint8 cast wraps larger
// indexes, so 300 reads back as 44.
constexpr juce::uint8 codedGreen = 0x5a;
constexpr juce::uint8 codedBlue = 0xc3;

// Swing of knobs and needles, in radians from straight up.
constexpr float knobSwing = juce::MathConstants<float>::pi * 0.75f;
// The knob sweeps from -135° to +135° and the needle from -45° to +45°, with 0 straight up.
constexpr float needleSwing = juce::MathConstants<float>::pi * 0.25f;

float proportionOfFrame (int frame, int frames)
{
    // Maps the first frame to 0 and the last to 1; with 5 frames, frame 2 gives 0.5. One frame or
    // none gives 0 instead of dividing by zero.
    return frames > 1 ? (float) frame / (float) (frames - 1) : 0.0f;
}
} // namespace

juce::Colour codedFrameColour (int frameIndex)
{
    return juce::Colour ((juce::uint8) frameIndex, codedGreen, codedBlue);
}

int frameIndexOf (juce::Colour colour)
{
    // A pixel that is blended, translucent or outside the code, such as the magenta rows, reads as
    // -1.
    if (colour.getGreen() != codedGreen || colour.getBlue() != codedBlue || colour.getAlpha() != 0xff)
        return -1;

    return colour.getRed();
}

// Builds a strip frames × frameHeight + extraRows tall and paints the extra rows magenta below the
// frames, so reading past the last frame finds no code. For example, 3 frames of 10 with 4 extra
// rows makes a strip 34 tall, with rows 30 to 33 magenta.
juce::Image makeCodedStrip (int frames, int frameWidth, int frameHeight, int extraRows)
{
    juce::Image strip (juce::Image::ARGB, frameWidth, frames * frameHeight + extraRows, true);
    juce::Graphics g (strip);

    for (int k = 0; k < frames; ++k)
    {
        g.setColour (codedFrameColour (k));
        g.fillRect (0, k * frameHeight, frameWidth, frameHeight);
    }

    g.setColour (juce::Colours::magenta);
    g.fillRect (0, frames * frameHeight, frameWidth, extraRows);
    return strip;
}

juce::Image makeSolid (int width, int height, juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    image.clear (image.getBounds(), colour);
    return image;
}

// Each square frame draws a ring of scale dots, a shadowed gradient knob body and a pointer
// rotated to the frame's value.
juce::Image makeKnobStrip (int frames, int size)
{
    juce::Image strip (juce::Image::ARGB, size, frames * size, true);
    juce::Graphics g (strip);
    const auto s = (float) size;

    for (int k = 0; k < frames; ++k)
    {
        const auto area = juce::Rectangle<float> (0.0f, (float) (k * size), s, s);
        const auto centre = area.getCentre();
        const auto body = area.reduced (s * 0.14f);

        // Scale dots around the knob, lit up to the value.
        for (int tick = 0; tick <= 10; ++tick)
        {
            // Eleven ticks spread evenly from -135° to +135°.
            const auto angle = -knobSwing + 2.0f * knobSwing * (float) tick / 10.0f;
            const auto dot = centre.getPointOnCircumference (s * 0.45f, angle);
            // The 0.001 tolerance keeps a dot exactly at the value lit despite float rounding.
            // With 11 frames, frame 5 gives 0.5 and lights ticks 0 to 5.
            const auto lit = (float) tick / 10.0f <= proportionOfFrame (k, frames) + 0.001f;
            g.setColour (lit ? juce::Colour (0xffffb347) : juce::Colour (0xff5a5a5a));
            g.fillEllipse (juce::Rectangle<float> (s * 0.06f, s * 0.06f).withCentre (dot));
        }

        // A translucent ellipse shifted down and grown slightly gives the knob a shadow.
        g.setColour (juce::Colour (0x80000000));
        g.fillEllipse (body.translated (0.0f, s * 0.03f).expanded (s * 0.02f));
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff6e6e72), body.getX(), body.getY(),
                                                 juce::Colour (0xff232326), body.getRight(), body.getBottom(), false));
        g.fillEllipse (body);
        g.setColour (juce::Colour (0xff101012));
        g.drawEllipse (body, 1.0f);
        g.setColour (juce::Colour (0xff3a3a3e));
        g.fillEllipse (body.reduced (s * 0.08f));

        const auto angle = -knobSwing + 2.0f * knobSwing * proportionOfFrame (k, frames);
        juce::Path pointer;
        // The pointer is drawn around the origin pointing up, then rotated to the value's angle
        // and moved to the knob's centre.
        pointer.addRoundedRectangle (-s * 0.025f, -s * 0.34f, s * 0.05f, s * 0.16f, s * 0.02f);
        g.setColour (juce::Colour (0xffffe0b0));
        g.fillPath (pointer, juce::AffineTransform::rotation (angle).translated (centre));
    }

    return strip;
}

// Draws three frames: 0 normal, 1 pressed (darker at the top and shifted down one pixel), and 2 on
// (lamp lit with a glow).
juce::Image makeButtonStrip (int width, int height)
{
    juce::Image strip (juce::Image::ARGB, width, 3 * height, true);
    juce::Graphics g (strip);

    for (int k = 0; k < 3; ++k)
    {
        const auto pressed = k == 1;
        const auto on = k == 2;
        auto area = juce::Rectangle<float> (0.0f, (float) (k * height), (float) width, (float) height).reduced (2.0f);

        if (pressed)
            area = area.translated (0.0f, 1.0f);

        g.setGradientFill (juce::ColourGradient (pressed ? juce::Colour (0xff3a3a3e) : juce::Colour (0xff5c5c62), area.getX(), area.getY(),
                                                 juce::Colour (0xff26262a), area.getX(), area.getBottom(), false));
        g.fillRoundedRectangle (area, 4.0f);
        g.setColour (juce::Colour (0xff101012));
        g.drawRoundedRectangle (area, 4.0f, 1.0f);

        // The lamp is a square 0.36 of the button's height across, centred half a height in from
        // the left edge.
        const auto lamp = juce::Rectangle<float> (area.getHeight() * 0.36f, area.getHeight() * 0.36f)
                              .withCentre ({ area.getX() + area.getHeight() * 0.5f, area.getCentreY() });

        if (on)
        {
            g.setColour (juce::Colour (0x60ff9a1a));
            g.fillEllipse (lamp.expanded (3.0f));
        }

        g.setColour (on ? juce::Colour (0xffffb347) : juce::Colour (0xff4a3a24));
        g.fillEllipse (lamp);

        g.setColour (on ? juce::Colour (0xffe8e8e8) : juce::Colour (0xff9a9a9a));
        g.fillRoundedRectangle (juce::Rectangle<float> (area.getWidth() * 0.4f, 2.0f)
                                    .withCentre ({ area.getX() + area.getWidth() * 0.62f, area.getCentreY() }), 1.0f);
    }

    return strip;
}

// Eleven pairs of tick marks run from y 12 to height - 12 on both sides of a central slot 4 pixels
// wide. With a height of 124 the ticks fall every 10 pixels.
juce::Image makeFaderTrack (int width, int height)
{
    juce::Image track (juce::Image::ARGB, width, height, true);
    juce::Graphics g (track);
    const auto w = (float) width;
    const auto h = (float) height;

    g.setColour (juce::Colour (0xff2b2b30));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 5.0f);

    for (int tick = 0; tick <= 10; ++tick)
    {
        const auto y = 12.0f + (h - 24.0f) * (float) tick / 10.0f;
        g.setColour (juce::Colour (0xff6a6a70));
        g.fillRect (juce::Rectangle<float> (w * 0.08f, y - 0.5f, w * 0.18f, 1.0f));
        g.fillRect (juce::Rectangle<float> (w * 0.74f, y - 0.5f, w * 0.18f, 1.0f));
    }

    g.setColour (juce::Colour (0xff0c0c0e));
    g.fillRoundedRectangle (juce::Rectangle<float> (4.0f, h - 16.0f).withCentre ({ w * 0.5f, h * 0.5f }), 2.0f);
    return track;
}

juce::Image makeFaderThumb (int width, int height)
{
    juce::Image thumb (juce::Image::ARGB, width, height, true);
    juce::Graphics g (thumb);
    // Inset 3 pixels at the sides and 1 pixel at the top and bottom; the orange line across the
    // middle stops 3 pixels short of each side.
    const auto area = juce::Rectangle<float> ((float) width, (float) height).reduced (3.0f, 1.0f);

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffd8d8dc), 0.0f, area.getY(),
                                             juce::Colour (0xff7c7c84), 0.0f, area.getBottom(), false));
    g.fillRoundedRectangle (area, 3.0f);
    g.setColour (juce::Colour (0xff3a3a40));
    g.drawRoundedRectangle (area, 3.0f, 1.0f);
    g.setColour (juce::Colour (0xffff8c1a));
    g.fillRect (juce::Rectangle<float> (area.getWidth() - 6.0f, 2.0f).withCentre (area.getCentre()));
    return thumb;
}

juce::Image makeNeedleFace (int width, int height)
{
    juce::Image face (juce::Image::ARGB, width, height, true);
    juce::Graphics g (face);
    const auto w = (float) width;
    const auto h = (float) height;
    // The pivot sits at 95 % of the height, so the ticks fan out above it.
    const juce::Point<float> pivot (w * 0.5f, h * 0.95f);

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xfff6ecd0), 0.0f, 0.0f,
                                             juce::Colour (0xffd9c89a), 0.0f, h, false));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 4.0f);

    // Twenty-one ticks span ±45°. Every fifth tick is longer and thicker, and ticks 16 to 20 are
    // red.
    for (int tick = 0; tick <= 20; ++tick)
    {
        const auto angle = -needleSwing + 2.0f * needleSwing * (float) tick / 20.0f;
        const auto major = tick % 5 == 0;
        g.setColour (tick > 15 ? juce::Colour (0xffc0201a) : juce::Colour (0xff2a2a2a));
        g.drawLine (juce::Line<float> (pivot.getPointOnCircumference (h * 0.72f, angle),
                                       pivot.getPointOnCircumference (h * (major ? 0.84f : 0.79f), angle)),
                    major ? 1.6f : 1.0f);
    }

    g.setColour (juce::Colour (0xff2a2a2a));
    g.setFont (juce::Font (h * 0.14f, juce::Font::bold));
    g.drawText ("VU", juce::Rectangle<float> (w, h * 0.2f).withCentre ({ w * 0.5f, h * 0.55f }), juce::Justification::centred);
    return face;
}

juce::Image makeNeedleStrip (int frames, int width, int height)
{
    juce::Image strip (juce::Image::ARGB, width, frames * height, true);
    juce::Graphics g (strip);
    const auto w = (float) width;
    const auto h = (float) height;

    for (int k = 0; k < frames; ++k)
    {
        // Each frame puts its pivot at the same place within the frame, so the needles line up
        // with makeNeedleFace. The first frame points fully left and the last fully right.
        const juce::Point<float> pivot (w * 0.5f, (float) (k * height) + h * 0.95f);
        const auto angle = -needleSwing + 2.0f * needleSwing * proportionOfFrame (k, frames);
        g.setColour (juce::Colour (0xff151515));
        g.drawLine (juce::Line<float> (pivot, pivot.getPointOnCircumference (h * 0.86f, angle)), 1.5f);
        g.fillEllipse (juce::Rectangle<float> (h * 0.1f, h * 0.1f).withCentre (pivot));
    }

    return strip;
}

juce::Image makeRingStrip (int frames, int size)
{
    juce::Image strip (juce::Image::ARGB, size, frames * size, true);
    juce::Graphics g (strip);
    const auto s = (float) size;

    for (int k = 0; k < frames; ++k)
    {
        const auto centre = juce::Point<float> (s * 0.5f, (float) (k * size) + s * 0.5f);
        const auto radius = s * 0.38f;

        juce::Path track;
        // Draws the full circle as a dark track, then strokes the filled arc from 0 up to the
        // frame's share of a whole turn over it.
        track.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, 0.0f, juce::MathConstants<float>::twoPi, true);
        g.setColour (juce::Colour (0xff3a3a40));
        g.strokePath (track, juce::PathStrokeType (s * 0.12f));

        juce::Path filled;
        filled.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, 0.0f,
                              juce::MathConstants<float>::twoPi * proportionOfFrame (k, frames), true);
        g.setColour (juce::Colour (0xff4fc3f7));
        g.strokePath (filled, juce::PathStrokeType (s * 0.12f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    return strip;
}

// Draws a ten-pointed star with a circle inside it. Even-odd filling leaves the overlapping circle
// unfilled, so the gear gets a hole.
juce::Image makeIcon (int size)
{
    juce::Image icon (juce::Image::ARGB, size, size, true);
    juce::Graphics g (icon);
    const auto s = (float) size;
    const auto centre = juce::Point<float> (s * 0.5f, s * 0.5f);

    juce::Path gear;
    gear.addStar (centre, 10, s * 0.34f, s * 0.46f);
    gear.addEllipse (juce::Rectangle<float> (s * 0.3f, s * 0.3f).withCentre (centre));
    gear.setUsingNonZeroWinding (false);

    g.setColour (juce::Colour (0xffe0e0e0));
    g.fillPath (gear);
    return icon;
}
} // namespace TestPictures
