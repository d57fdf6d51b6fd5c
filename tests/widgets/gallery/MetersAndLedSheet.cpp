/*
 * Builds one gallery image of level meters, picture-strip displays and LEDs. Each helper opens
 * captioned rows on a shared GallerySheet and adds widgets set up at fixed sizes, levels and
 * styles. The peak-hold rows snapshot one meter over and over to show its state across consecutive
 * paints. The details row adds enlarged crops of single widgets. drawMetersAndLedSheet calls the
 * helpers in turn and renders the sheet.
 */
#include "GallerySheet.h"
#include "GallerySheets.h"
#include "ImgAnimation.h"
#include "NeedleVuMeter.h"
#include "OrbRealisticLED.h"
#include "OrbVuMeter2.h"
#include "OrbVuMeter3.h"
#include "TestPictures.h"

namespace
{
// Formats the caption with two decimals, so 0.15f gives "level 0.15".
juce::String levelText (float level) { return "level " + juce::String (level, 2); }

void addSegmentMeters (GallerySheet& sheet)
{
    sheet.startRow ("OrbVuMeter2: 20 x 200, 7 green, 2 yellow, 1 red; the segment above the lit ones partly lit");

    // Each level gets a fresh meter on the stack that is destroyed at the end of the pass, so the
    // sheet can use it only inside add.
    for (const auto level : { 0.15f, 0.55f, 0.83f, 1.0f })
    {
        OrbVuMeter2 meter;
        meter.setSize (20, 200);
        meter.setLinearScale (true);
        meter.setLevel (level);
        sheet.add (levelText (level), meter);
    }

    OrbVuMeter2 reversed;
    reversed.setSize (20, 200);
    reversed.setLinearScale (true);
    reversed.setReversed (true);
    reversed.setLevel (0.55f);
    sheet.add ("reversed\n0.55", reversed);

    OrbVuMeter2 rounded;
    rounded.setSize (20, 200);
    rounded.setLinearScale (true);
    rounded.setRoundedStyle (true);
    rounded.setLevel (0.75f);
    sheet.add ("rounded\n0.75", rounded);

    OrbVuMeter2 decibels;
    decibels.setSize (20, 200);
    // Without setLinearScale the caption reads the level as an amplitude: 20 · log10(0.1) = −20
    // dB, which is two thirds of the way up the caption's −60..0 range.
    decibels.setLevel (0.1f);
    sheet.add ("amplitude 0.1\n(-20 dB of -60..0)", decibels);

    OrbVuMeter2 custom;
    custom.setSize (24, 200);
    custom.setSegments (12, 5, 3);
    custom.setBackgroundColour (juce::Colour (0xff202830));
    custom.setLinearScale (true);
    custom.setLevel (0.9f);
    sheet.add ("12/5/3 segments\non 0xff202830", custom);

    sheet.startRow ("OrbVuMeter2 peak hold (hold time 30 paints): level 0.8 once, then 0.3; paint number below");

    OrbVuMeter2 holding;
    holding.setSize (20, 200);
    holding.setLinearScale (true);
    holding.setHoldPeak (true);
    // The row caption counts the hold in paints. The pictures kept below (paints 1, 2, 15, 30, 31
    // and 32) bracket paint 30, so the last ones show where the hold runs out.
    holding.setHoldTime (1);
    holding.setLevel (0.8f);

    for (int paint = 1; paint <= 32; ++paint)
    {
        // Each snapshot paints the meter. On the first pass it is taken before the level drops, so
        // picture 1 shows 0.8 and every later one shows 0.3 plus whatever peak the meter still
        // keeps.
        auto picture = holding.createComponentSnapshot (holding.getLocalBounds(), true, 1.0f);

        if (paint == 1)
            holding.setLevel (0.3f);

        // All 32 passes paint, so the meter's per-paint state keeps advancing, but only six
        // pictures reach the sheet.
        if (paint == 1 || paint == 2 || paint == 15 || paint == 30 || paint == 31 || paint == 32)
            sheet.add ("paint " + juce::String (paint), picture);
    }
}

void addBarMeters (GallerySheet& sheet)
{
    sheet.startRow ("OrbVuMeter3: zones red above 0 dB, yellow above -12 dB of -64..+6; gradients and frame");

    for (const auto level : { 0.3f, 0.7f, 0.9f, 1.0f })
    {
        OrbVuMeter3 meter;
        meter.setLinearScale (true);
        meter.setSize (20, 140);
        meter.setLevel (level);
        sheet.add (levelText (level), meter);
    }

    OrbVuMeter3 plain;
    plain.setLinearScale (true);
    plain.setDrawGradients (false);
    plain.setSize (20, 140);
    plain.setLevel (1.0f);
    sheet.add ("plain zones\n1.00", plain);

    OrbVuMeter3 down;
    down.setLinearScale (true);
    down.setOrientation (OrbVuMeter3::down);
    down.setSize (20, 140);
    down.setLevel (0.9f);
    sheet.add ("down\n0.90", down);

    OrbVuMeter3 noFrame;
    noFrame.setLinearScale (true);
    noFrame.setDrawOutline (false);
    noFrame.setColours (juce::Colour (0xffff4040), juce::Colour (0xffffc040), juce::Colour (0xff40c0ff), juce::Colour (0xff202020));
    noFrame.setSize (20, 140);
    noFrame.setLevel (0.8f);
    sheet.add ("own colours\nno frame", noFrame);

    sheet.startRow ("OrbVuMeter3 across: right and left");

    // Four meters, each orientation at 0.5 and 0.95, 200 wide by 16 high so the bar runs across.
    for (const auto orientation : { OrbVuMeter3::right, OrbVuMeter3::left })
    {
        for (const auto level : { 0.5f, 0.95f })
        {
            OrbVuMeter3 meter;
            meter.setLinearScale (true);
            meter.setOrientation (orientation);
            meter.setSize (200, 16);
            meter.setLevel (level);
            // The literal is wrapped in juce::String first so that + can join it with levelText.
            sheet.add (juce::String (orientation == OrbVuMeter3::right ? "right, " : "left, ") + levelText (level), meter);
        }
    }

    sheet.startRow ("OrbVuMeter3 peak hold (hold time 30 paints): level 0.85 once, then 0.4; paint number below");

    // Same sequence as the OrbVuMeter2 hold row: one snapshot at 0.85, then 0.4 for the remaining
    // paints.
    OrbVuMeter3 holding;
    holding.setLinearScale (true);
    holding.setHoldPeak (true);
    holding.setHoldTime (1);
    holding.setSize (20, 140);
    holding.setLevel (0.85f);

    for (int paint = 1; paint <= 32; ++paint)
    {
        auto picture = holding.createComponentSnapshot (holding.getLocalBounds(), true, 1.0f);

        if (paint == 1)
            holding.setLevel (0.4f);

        if (paint == 1 || paint == 2 || paint == 15 || paint == 30 || paint == 31 || paint == 32)
            sheet.add ("paint " + juce::String (paint), picture);
    }
}

void addPictureDisplays (GallerySheet& sheet)
{
    // Face and needle strip share the meter's 160 x 100 size, and the strip's 41 frames match the
    // count passed to every NeedleVuMeter.
    const auto face = TestPictures::makeNeedleFace (160, 100);
    const auto needle = TestPictures::makeNeedleStrip (41, 160, 100);

    sheet.startRow ("NeedleVuMeter: a face and a 41-frame needle strip; outside 0..1 no needle");

    // 0 and 1 are the ends of the range; 1.2 lies outside it and tests the caption's "no needle"
    // case.
    for (const auto value : { 0.0f, 0.5f, 0.8f, 1.0f, 1.2f })
    {
        NeedleVuMeter meter (face, needle, 41);
        meter.setSize (160, 100);
        meter.setValue (value);
        sheet.add ("value " + juce::String (value, 2), meter);
    }

    const auto ring = TestPictures::makeRingStrip (16, 48);

    sheet.startRow ("ImgAnimation: a 16-frame strip, frames by value (animation frames)");

    for (int step = 0; step <= 8; ++step)
    {
        // Nine values in steps of 1/8 (0, 0.125, … 1). Each caption carries the frame the widget
        // picked, read back through getCurrentFrame after setValue.
        const auto value = (float) step / 8.0f;
        ImgAnimation animation (ring, 16);
        animation.setSize (48, 48);
        animation.setValue (value);
        sheet.add (juce::String (value, 3) + "\nframe " + juce::String (animation.getCurrentFrame()), animation);
    }

    // An empty juce::Image gives the widget no strip to draw from.
    ImgAnimation empty (juce::Image(), 16);
    empty.setSize (48, 48);
    sheet.add ("no strip:\nblack", empty);
}

void addLeds (GallerySheet& sheet)
{
    sheet.startRow ("OrbRealisticLED: 48 x 48, brightness 0.4 (off) up to 1 (animation frames)");

    for (const auto brightness : { 0.4f, 0.55f, 0.7f, 0.85f, 1.0f })
    {
        OrbRealisticLED led;
        led.setSize (48, 48);
        led.setBrightness (brightness);
        sheet.add ("brightness " + juce::String (brightness, 2), led);
    }

    sheet.startRow ("OrbRealisticLED: colours and sizes");

    // Each colour is drawn twice, at 0.4 and at 1.0, giving eight LEDs in the row.
    const std::pair<juce::uint32, const char*> colours[] = {
        { 0xff00ff00, "green" }, { 0xff2080ff, "blue" }, { 0xffffa000, "amber" }, { 0xffffffff, "white" }
    };

    for (const auto& [argb, name] : colours)
    {
        for (const auto brightness : { 0.4f, 1.0f })
        {
            OrbRealisticLED led;
            led.setSize (48, 48);
            led.setLedColour (juce::Colour (argb));
            led.setBrightness (brightness);
            // juce::String (brightness, 1) prints "0.4" and "1.0".
            sheet.add (juce::String (name) + " " + juce::String (brightness, 1), led);
        }
    }

    // The smallest and largest sizes, both fully lit, show how the drawing scales.
    for (const auto size : { 16, 96 })
    {
        OrbRealisticLED led;
        led.setSize (size, size);
        led.setBrightness (1.0f);
        sheet.add (juce::String (size) + " x " + juce::String (size), led);
    }
}
void addDetails (GallerySheet& sheet)
{
    sheet.startRow ("Details, enlarged with square pixels");

    OrbVuMeter2 segments;
    segments.setSize (20, 200);
    segments.setLinearScale (true);
    segments.setLevel (0.55f);
    // The crop { 0, 60, 20, 140 } keeps x 0..20 and y 60..200, the lower 140 rows of the 20 x 200
    // meter, and magnifies them to 60 x 420.
    sheet.addEnlarged ("OrbVuMeter2 at 0.55, x 3:\n5 lit, the 6th at half", segments, { 0, 60, 20, 140 }, 3);

    OrbVuMeter3 bar;
    bar.setLinearScale (true);
    bar.setSize (20, 140);
    bar.setLevel (1.0f);
    // Top 48 rows of the 20 x 140 bar, x 4, gives an 80 x 192 picture.
    sheet.addEnlarged ("OrbVuMeter3 top, x 4:\nred to y 12, yellow to 36", bar, { 0, 0, 20, 48 }, 4);

    OrbRealisticLED led;
    led.setSize (48, 48);
    led.setBrightness (1.0f);
    // The whole 48 x 48 LED, x 4, gives 192 x 192.
    sheet.addEnlarged ("OrbRealisticLED at 1, x 4:\nglow, spot and rim", led, { 0, 0, 48, 48 }, 4);
}
} // namespace

juce::Image drawMetersAndLedSheet()
{
    // The helpers run in this order, and each opens its own rows on the shared sheet.
    GallerySheet sheet ("Level meters, LED and animation");
    addSegmentMeters (sheet);
    addBarMeters (sheet);
    addPictureDisplays (sheet);
    addLeds (sheet);
    addDetails (sheet);
    return sheet.render();
}
