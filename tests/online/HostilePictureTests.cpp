/*
 * Feeds SafePictureDecoder::decode with PNG, JPEG and GIF bytes that are valid, damaged by hand,
 * cut short or randomly mutated, all built by the PictureBytes helpers. Valid pictures must come
 * back at their own size with chosen pixels near the expected colours. Damaged ones need only give
 * a null image or one that isBounded accepts against the decoder's maximumSide and maximumPixels.
 * validPictures supplies both the prefixes cut at every length and the seeds of the mutation test.
 * The damaged and mutated loops run under a HangWatchdog with a time limit.
 */
#include "HangWatchdog.h"
#include "PictureBytes.h"
#include "SafePictureDecoder.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using namespace PictureBytes;

namespace
{
struct Picture
{
    const char* name;
    std::string bytes;
};

// A null image counts as bounded. The width is widened to int64 before multiplying, so two large
// sides cannot overflow int.
bool isBounded (const juce::Image& image)
{
    return image.isNull()
        || (image.getWidth() <= SafePictureDecoder::maximumSide && image.getHeight() <= SafePictureDecoder::maximumSide
            && (juce::int64) image.getWidth() * image.getHeight() <= SafePictureDecoder::maximumPixels);
}

const juce::Colour red (0xffff0000), green (0xff00ff00), blue (0xff0000ff);

juce::Image translucentPicture()
{
    // The last argument clears the image to transparent, so every pixel starts defined before the
    // two halves are painted.
    juce::Image image (juce::Image::ARGB, 16, 8, true);
    image.clear ({ 0, 0, 16, 4 }, juce::Colour (0x80ff0000));
    image.clear ({ 0, 4, 16, 4 }, blue);
    return image;
}

// Small valid pictures of every kind the decoder reads.
std::vector<Picture> validPictures()
{
    return {
        { "PNG with alpha", pngOf (translucentPicture()) },
        { "JPEG", jpegOf (16, 8, green) },
        { "progressive JPEG", progressiveJpegOf (32, 16, blue) },
        { "progressive greyscale JPEG", progressiveJpegOf (24, 16, juce::Colours::white, 1) },
        { "GIF", tinyGif() },
        { "interlaced GIF", stripedGif (8, 16, true, true) },
    };
}

// Compares all four channels, alpha included. On failure it prints both colours in hex.
testing::AssertionResult near (juce::Colour actual, juce::Colour expected, int tolerance)
{
    const auto close = [tolerance] (int a, int b) { return std::abs (a - b) <= tolerance; };

    if (close (actual.getRed(), expected.getRed()) && close (actual.getGreen(), expected.getGreen())
        && close (actual.getBlue(), expected.getBlue()) && close (actual.getAlpha(), expected.getAlpha()))
        return testing::AssertionSuccess();

    return testing::AssertionFailure() << "0x" << actual.toDisplayString (true) << " is not near 0x" << expected.toDisplayString (true);
}
} // namespace

// Each decoder gives the picture's own pixels: alpha kept (PNG), every JPEG process, GIF's
// interlaced rows and transparent index.
TEST (SafePictureDecoder, DecodesEachKindToItsPixels)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        int width, height;
        std::vector<std::pair<juce::Point<int>, juce::Colour>> pixels;
        int tolerance;
    };

    // GIF cases allow no error because their palettes are exact, PNG allows 5 and the lossy JPEG
    // cases 12. The progressive JPEGs are expected at three quarters of their colour's brightness,
    // and pixel (1, 7) of the interlaced GIF is expected fully transparent.
    const std::vector<Case> cases = {
        { "PNG with alpha", pngOf (translucentPicture()), 16, 8, { { { 3, 1 }, juce::Colour (0x80ff0000) }, { { 12, 6 }, blue } }, 5 },
        { "JPEG", jpegOf (16, 8, green), 16, 8, { { { 8, 4 }, green } }, 12 },
        { "progressive JPEG", progressiveJpegOf (32, 16, blue), 32, 16, { { { 16, 8 }, blue.withMultipliedBrightness (0.75f) } }, 12 },
        { "progressive greyscale JPEG", progressiveJpegOf (24, 16, juce::Colours::white, 1), 24, 16,
          { { { 12, 8 }, juce::Colours::white.withMultipliedBrightness (0.75f) } }, 12 },
        { "GIF", tinyGif(), 1, 1, { { { 0, 0 }, red } }, 0 },
        { "interlaced GIF with a transparent index", stripedGif (8, 16, true, true), 8, 16,
          { { { 1, 0 }, stripeColour (0) }, { { 1, 5 }, stripeColour (1) }, { { 1, 10 }, stripeColour (2) }, { { 1, 7 }, juce::Colour (0) } }, 0 },
        { "GIF", stripedGif (8, 6, false, false), 8, 6, { { { 1, 3 }, stripeColour (3) }, { { 7, 4 }, stripeColour (0) } }, 0 },
    };

    for (const auto& c : cases)
    {
        const auto image = SafePictureDecoder::decode (c.bytes.data(), c.bytes.size());
        // ASSERT stops the test before any pixel is read from an image of the wrong size.
        ASSERT_EQ (image.getBounds(), juce::Rectangle<int> (c.width, c.height)) << c.name;

        for (const auto& [at, colour] : c.pixels)
            EXPECT_TRUE (near (image.getPixelAt (at.x, at.y), colour, c.tolerance)) << c.name << " at " << at.toString();
    }
}

// Damaged pictures of the kinds that broke JUCE's decoders: each decodes to nothing or to a
// picture within the limits, and the program goes on (AddressSanitizer watches in the
// sanitizer run). The repeated scans stop at the scan bound instead of costing a pass each.
TEST (SafePictureDecoder, DamagedPicturesDecodeToNothingOrABoundedPicture)
{
    const auto png = pngOf (translucentPicture());
    // Four indices, all 1. The 64 × 64 GIF built from them holds far fewer pixels than its size
    // promises.
    const auto noIndices = std::vector<int> (4, 1);

    struct Damaged
    {
        const char* name;
        std::string bytes;
        bool drawn; // what is before the damage makes a picture
    };

    const std::vector<Damaged> built = {
        { "PNG signature and header only", png.substr (0, 33), false },
        // The simplified reader stops after the picture data, so chunks after it do no harm.
        { "PNG with a header chunk after its data", withChunkAfterData (png, "IHDR", std::string (13, '\1'), true), true },
        { "PNG with a chunk of bad checksum after its data", withChunkAfterData (png, "IDAT", "garbage", false), true },
        { "PNG with a huge chunk after its data", withChunkAfterData (png, "zTXt", "", true).replace (png.size() - 12, 4, "\x7f\xff\xff\xff"), true },
        { "GIF with LZW code size 15, no palette", gifWith (1, 1, 0, std::string ("\x0f\x02\xff\xff\x00", 5)), false },
        { "GIF with LZW code size 15", gifWith (1, 1, 2, std::string ("\x0f\x02\xff\xff\x00", 5)), false },
        // Drawn, with the pixels beyond the palette clear.
        { "GIF with indices beyond its palette", gifWith (2, 2, 2, lzwLiterals (8, { 200, 255, 3, 1 })), true },
        { "GIF whose data ends early", gifWith (64, 64, 4, lzwLiterals (2, noIndices)), false },
        { "progressive JPEG of 4096 x 1024 with its last scan repeated to 1 MB",
          withLastScanRepeated (progressiveJpegOf (4096, 1024, blue, 3, false), 1024 * 1024), false },
    };

    // Checks that the helpers built the files the names describe: a 28-byte GIF for the code-size
    // case, and a JPEG of at least 1 MB.
    EXPECT_EQ (built[4].bytes.size(), 28u);
    EXPECT_GE (built.back().bytes.size(), 1024u * 1024u);

    // Every prefix of each valid picture, from zero bytes up to one byte short of the whole file.
    std::vector<Picture> cuts;
    for (const auto& picture : validPictures())
        for (size_t length = 0; length < picture.bytes.size(); ++length)
            cuts.push_back ({ picture.name, picture.bytes.substr (0, length) });

    const HangWatchdog watchdog ("decoding the damaged pictures", std::chrono::seconds (120));

    for (const auto& picture : built)
    {
        const auto image = SafePictureDecoder::decode (picture.bytes.data(), picture.bytes.size());
        // Whether a picture came out must match drawn, and whatever comes out must respect the
        // limits.
        EXPECT_EQ (image.isValid(), picture.drawn) << picture.name;
        EXPECT_TRUE (isBounded (image)) << picture.name;
    }

    // A cut file may decode or not; only the bounds are checked.
    for (const auto& picture : cuts)
    {
        const auto image = SafePictureDecoder::decode (picture.bytes.data(), picture.bytes.size());
        EXPECT_TRUE (isBounded (image)) << picture.name << " cut to " << picture.bytes.size() << " bytes";
    }

    // The GIF with out-of-palette indices: (0, 0) comes from index 200 and must be clear, while
    // (1, 1) comes from index 1.
    const auto beyond = SafePictureDecoder::decode (built[6].bytes.data(), built[6].bytes.size());
    ASSERT_TRUE (beyond.isValid());
    EXPECT_EQ (beyond.getPixelAt (0, 0), juce::Colour (0));
    EXPECT_EQ (beyond.getPixelAt (1, 1), juce::Colour (0xff280000));
}

// Random damage to valid pictures, with a fixed seed so a failure comes back: flipped bits,
// bytes overwritten, inserted, removed, repeated, and files cut short.
TEST (SafePictureDecoder, TenThousandMutatedPicturesDecodeSafely)
{
    const auto seeds = validPictures();
    std::mt19937 random (20240613);
    // Returns an index in [0, n) by modulo, and 0 when n is 0, so the empty string cannot cause a
    // division by zero.
    const auto below = [&random] (size_t n) { return n == 0 ? size_t (0) : (size_t) (random() % n); };

    int decoded = 0;
    const HangWatchdog watchdog ("decoding the mutated pictures", std::chrono::seconds (300));

    for (int round = 0; round < 10000; ++round)
    {
        auto bytes = seeds[below (seeds.size())].bytes;

        // Between one and four edits. The loop stops early if an edit empties the bytes.
        for (auto edits = 1 + below (4); edits > 0 && ! bytes.empty(); --edits)
        {
            const auto at = below (bytes.size());

            // Out of 11 draws: 3 flip a bit, 2 overwrite a byte, 2 insert, 2 erase, 1 repeats a
            // run, and 1 truncates.
            switch (below (11))
            {
                case 0: case 1: case 2: bytes[at] = (char) (bytes[at] ^ (1 << below (8))); break;
                case 3: case 4: bytes[at] = (char) random(); break;
                // Inserts 1 to 16 copies of one random byte at the position.
                case 5: case 6: bytes.insert (at, below (16) + 1, (char) random()); break;
                // Removes up to 16 bytes; erase stops at the end of the string.
                case 7: case 8: bytes.erase (at, below (16) + 1); break;
                // Copies up to 64 bytes starting at the position and inserts them in front of
                // themselves; substr stops at the end.
                case 9: bytes.insert (at, bytes.substr (at, below (64) + 1)); break;
                // Since at is always below the size, this always shortens the file, and it empties
                // it when at is 0.
                default: bytes.resize (at); break;
            }
        }

        const auto image = SafePictureDecoder::decode (bytes.data(), bytes.size());
        // ASSERT ends the test at the first unbounded image, and the fixed seed reproduces that
        // round.
        ASSERT_TRUE (isBounded (image)) << "round " << round;
        decoded += image.isValid() ? 1 : 0;
    }

    // The damage is mild enough that some still decode: the decoders' inner paths are reached.
    EXPECT_GT (decoded, 500);
}
