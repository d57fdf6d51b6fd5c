/*
 * Draws the "Image slide selector" sheet. Selectors over a strip of generated numbered cards are
 * shown at chosen values, with and without arrows and with unusual picture counts. After that, one
 * selector's animated move is recorded as a row of timed frames. For still pictures the view is
 * set straight to the selected picture before the snapshot, while the animation row lets the
 * message loop run through captureFrames.
 */
#include "GalleryAnimation.h"
#include "GallerySheet.h"
#include "GallerySheets.h"
#include "OrbImageSlideSelector.h"

namespace
{
constexpr int pictureWidth = 160;
constexpr int pictureHeight = 100;

// A strip of numbered cards side by side.
juce::Image makeCards (int count)
{
    const juce::uint32 colours[] = { 0xff2f6fb0, 0xff2f9c6b, 0xffc07a2a, 0xff9a3fb0, 0xffb03a48, 0xff4a8a9c };
    // Cards sit side by side, so the strip is count x 160 wide; five cards make 800 x 100.
    juce::Image strip (juce::Image::ARGB, count * pictureWidth, pictureHeight, true);
    juce::Graphics g (strip);

    for (int i = 0; i < count; ++i)
    {
        const auto card = juce::Rectangle<float> ((float) (i * pictureWidth), 0.0f, (float) pictureWidth, (float) pictureHeight);
        // Colours repeat every six cards, and the drawn number is one-based, so card 0 reads 1.
        const auto colour = juce::Colour (colours[i % 6]);
        g.setGradientFill (juce::ColourGradient (colour.brighter (0.4f), card.getTopLeft(), colour.darker (0.5f), card.getBottomRight(), false));
        g.fillRect (card);
        g.setColour (juce::Colours::white.withAlpha (0.9f));
        g.setFont (juce::Font (56.0f, juce::Font::bold));
        g.drawText (juce::String (i + 1), card, juce::Justification::centred);
        g.setColour (juce::Colours::black.withAlpha (0.3f));
        g.drawRect (card, 1.0f);
    }

    return strip;
}

void addPictures (GallerySheet& sheet)
{
    const auto cards = makeCards (5);

    sheet.startRow ("OrbImageSlideSelector: 5 pictures of 160 x 100; arrow heads 20 long and h/4 wide where more pictures lie");

    for (const auto value : { 0.0, 0.5, 1.0 })
    {
        OrbImageSlideSelector selector (cards, 5);
        selector.setShowArrows (juce::Colours::white);
        selector.setValue (value);
        // Moving the view straight to the current picture (index 2 gives x 320) lets the snapshot
        // show the selection without waiting for any glide.
        selector.setViewPosition (selector.getCurrentIndex() * pictureWidth, 0);
        sheet.add ("value " + juce::String (value, 2) + ": index " + juce::String (selector.getCurrentIndex()), selector);
    }

    OrbImageSlideSelector coloured (cards, 5);
    coloured.setShowArrows (juce::Colour (0xffffd24a));
    coloured.setValue (0.25);
    coloured.setViewPosition (coloured.getCurrentIndex() * pictureWidth, 0);
    sheet.add ("arrow colour 0xffffd24a", coloured);

    OrbImageSlideSelector plain (cards, 5);
    plain.setValue (0.75);
    plain.setViewPosition (plain.getCurrentIndex() * pictureWidth, 0);
    sheet.add ("no arrows", plain);

    sheet.startRow ("Two pictures: only one arrow head at a time; a count below 1 shows the whole strip as one picture");

    const auto pair = makeCards (2);

    for (const auto value : { 0.0, 1.0 })
    {
        OrbImageSlideSelector selector (pair, 2);
        selector.setShowArrows (juce::Colours::white);
        selector.setValue (value);
        selector.setViewPosition (selector.getCurrentIndex() * pictureWidth, 0);
        sheet.add ("two pictures, value " + juce::String (value, 0), selector);
    }

    OrbImageSlideSelector none (pair, 0);
    none.setShowArrows (juce::Colours::white);
    sheet.add ("\"Frames\" 0: one picture\n320 x 100, no arrows", none);
}

void addSnap (GallerySheet& sheet)
{
    sheet.startRow ("setValue (1.0) from picture 0: 50 ms wait, then a 500 ms glide, fast start and eased end "
                    "(start speed 2, end speed 0); animation frames, times as measured");

    OrbImageSlideSelector selector (makeCards (5), 5);
    selector.setShowArrows (juce::Colours::white);
    // captureFrames is called right after setValue, so its frame times count from the start of the
    // move.
    selector.setValue (1.0);

    // The glide's distance covered at time t of its 500 ms is 1 - (1 - t)^2.
    const auto frames = captureFrames (selector, { 0, 60, 110, 160, 210, 260, 360, 460, 600 }, [&]
    {
        const auto x = selector.getViewPositionX();
        // Progress is view x over the full travel of 4 x 160 = 640 pixels, so x 320 reads 50 %.
        return "view x " + juce::String (x) + " (" + juce::String (100 * x / (4 * pictureWidth)) + " %)";
    });

    // Captions show the measured time rounded to whole ms. By the heading's 50 ms wait and the
    // formula above, the 360 ms frame falls 310 ms into the glide: t = 0.62 and the distance is 1
    // - 0.38^2, about 0.86, near x 548.
    for (const auto& frame : frames)
        sheet.add (juce::String (juce::roundToInt (frame.milliseconds)) + " ms\n" + frame.note, frame.picture);
}
} // namespace

juce::Image drawImageSlideSelectorSheet()
{
    GallerySheet sheet ("Image slide selector");
    addPictures (sheet);
    addSnap (sheet);
    return sheet.render();
}
