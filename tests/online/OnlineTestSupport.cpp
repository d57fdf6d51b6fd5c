/*
 * Helpers that build test inputs and inspect pictures: a colour search over an image, conversion
 * of UTF-8 text to UTF-8 or to UTF-16 bytes after a byte-order mark, and CJK bodies padded to an
 * exact byte size. cjkBodyOfSize builds on encoded and cjkText: it measures the fixed text in the
 * target encoding before filling the rest, and reports a size it cannot reach as a test failure.
 */
#include "OnlineTestSupport.h"

#include <gtest/gtest.h>

namespace OnlineTest
{
bool hasPixelNear (const juce::Image& image, juce::Colour colour, int tolerance)
{
    // Only red, green and blue are compared, each within the tolerance; alpha is ignored, and an
    // empty image gives false.
    const auto near = [tolerance] (int a, int b) { return std::abs (a - b) <= tolerance; };

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto pixel = image.getPixelAt (x, y);

            if (near (pixel.getRed(), colour.getRed()) && near (pixel.getGreen(), colour.getGreen())
                && near (pixel.getBlue(), colour.getBlue()))
                return true;
        }

    return false;
}

std::string encoded (const std::string& utf8, TextEncoding encoding)
{
    if (encoding == TextEncoding::utf8)
        return utf8;

    const auto bigEndian = encoding == TextEncoding::utf16BigEndian;
    std::string bytes;

    // Writes one 16-bit unit in the chosen byte order, the high byte first for big-endian.
    const auto put = [&] (juce::uint32 unit) {
        const auto high = (char) (unit >> 8), low = (char) unit;
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    };

    put (0xfeff);

    for (const auto c : toJuce (utf8))
    {
        const auto u = (juce::uint32) c;

        if (u < 0x10000)
            put (u);
        else
        {
            // Code points above U+FFFF become a surrogate pair: U+1F600 gives 0xF600, so 0xD83D
            // (0xF600 >> 10 = 0x3D) then 0xDE00 (0xF600 & 0x3ff = 0x200).
            put (0xd800 + ((u - 0x10000) >> 10));
            put (0xdc00 + ((u - 0x10000) & 0x3ff));
        }
    }

    return bytes;
}

std::string cjkText (size_t n)
{
    std::string text;
    text.reserve (3 * n);

    for (size_t i = 0; i < n; ++i)
        text += "\xe9\x9f\xb3"; // U+97F3, a sound

    return text;
}

std::string cjkBodyOfSize (const std::string& before, const std::string& after, TextEncoding encoding, size_t bodyBytes)
{
    const auto utf8 = encoding == TextEncoding::utf8;
    const auto frame = encoded (before + after, encoding).size();
    const size_t cjkBytes = utf8 ? 3 : 2, asciiBytes = utf8 ? 1 : 2;

    // Here frame counts the byte-order mark once, as the finished body does. In UTF-16 an odd
    // remainder can never be filled.
    if (bodyBytes < frame || (bodyBytes - frame) % asciiBytes != 0)
    {
        ADD_FAILURE() << "no body of " << bodyBytes << " bytes holds that frame";
        return {};
    }

    const auto room = bodyBytes - frame;
    // UTF-8 with frame 10 and bodyBytes 20 leaves 10 bytes: 3 CJK characters (9 bytes) and one
    // 'a'. In UTF-16 the remainder is even, so it holds only CJK characters.
    auto body = encoded (before + cjkText (room / cjkBytes) + std::string (room % cjkBytes / asciiBytes, 'a') + after, encoding);
    EXPECT_EQ (body.size(), bodyBytes);
    return body;
}
} // namespace OnlineTest
