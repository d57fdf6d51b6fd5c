/*
 * Builds encoded pictures for decoder tests. Plain PNG and JPEG come from JUCE's encoders,
 * progressive JPEG in colour or greyscale from libjpeg, and striped GIFs, optionally interlaced or
 * transparent, from giflib. Other helpers reshape or hand-assemble files: a PNG gains a chunk
 * before its end chunk with a right or wrong CRC, a GIF is built around hand-packed LZW literals,
 * and a progressive JPEG grows by repeating its last scan. Each returns the whole file as a
 * std::string.
 */
#include "PictureBytes.h"

#include <gif_lib.h>
#include <jpeglib.h>

#include <cstdlib>
#include <vector>

namespace PictureBytes
{
namespace
{
// Taking the format as an rvalue lets pngOf and jpegOf pass a temporary encoder.
std::string encoded (juce::ImageFileFormat&& format, const juce::Image& image)
{
    juce::MemoryOutputStream out;
    format.writeImageToStream (image, out);
    return std::string (static_cast<const char*> (out.getData()), out.getDataSize());
}

juce::Image filled (int width, int height, juce::Colour colour)
{
    juce::Image image (juce::Image::RGB, width, height, false);
    image.clear (image.getBounds(), colour);
    return image;
}

juce::uint32 crcOf (const std::string& bytes)
{
    // CRC-32 as PNG uses it: start at all ones, shift each byte through bit by bit, XOR the
    // polynomial when the low bit is set (0u - (crc & 1u) is all ones or zero), invert at the end.
    juce::uint32 crc = 0xffffffffu;

    for (const auto byte : bytes)
    {
        crc ^= (juce::uint8) byte;

        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }

    return ~crc;
}

std::string bigEndian32 (juce::uint32 value)
{
    // Most significant byte first, as PNG stores chunk lengths and CRCs.
    return { (char) (value >> 24), (char) (value >> 16), (char) (value >> 8), (char) value };
}

int appendToString (GifFileType* gif, const GifByteType* data, int length)
{
    // giflib's output callback: UserData is the string given to EGifOpen, and returning the full
    // length reports every byte written.
    static_cast<std::string*> (gif->UserData)->append (reinterpret_cast<const char*> (data), (size_t) length);
    return length;
}
} // namespace

std::string pngOf (const juce::Image& image)
{
    return encoded (juce::PNGImageFormat(), image);
}

std::string pngOf (int width, int height, juce::Colour colour)
{
    return pngOf (filled (width, height, colour));
}

std::string jpegOf (int width, int height, juce::Colour colour)
{
    return encoded (juce::JPEGImageFormat(), filled (width, height, colour));
}

std::string progressiveJpegOf (int width, int height, juce::Colour colour, int components, bool gradient)
{
    jpeg_compress_struct info {};
    jpeg_error_mgr errors {};
    info.err = jpeg_std_error (&errors);
    jpeg_create_compress (&info);

    unsigned char* out = nullptr;
    unsigned long size = 0;
    // libjpeg allocates the buffer and sets out and size during compression; it is copied, then
    // freed with std::free.
    jpeg_mem_dest (&info, &out, &size);

    info.image_width = (JDIMENSION) width;
    info.image_height = (JDIMENSION) height;
    info.input_components = components;
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    // jpeg_set_defaults reads the colour space and component count, so those come first; the
    // simple progression then replaces the baseline scan.
    jpeg_set_defaults (&info);
    jpeg_set_quality (&info, 90, TRUE);
    jpeg_simple_progression (&info);
    jpeg_start_compress (&info, TRUE);

    std::vector<JSAMPLE> row ((size_t) (width * components));

    while (info.next_scanline < info.image_height)
    {
        // Brightness rises from 0.5 at the top: with height 100, row 50 gets 0.75.
        const auto shade = gradient ? 0.5f + 0.5f * (float) info.next_scanline / (float) height : 1.0f;
        const auto c = colour.withMultipliedBrightness (shade);
        const JSAMPLE rgb[] = { c.getRed(), c.getGreen(), c.getBlue() };

        for (int x = 0; x < width; ++x)
            for (int k = 0; k < components; ++k)
                row[(size_t) (x * components + k)] = components == 1 ? c.getBrightness() * 255.0f : rgb[k];

        JSAMPROW rows[] = { row.data() };
        jpeg_write_scanlines (&info, rows, 1);
    }

    jpeg_finish_compress (&info);
    std::string bytes (reinterpret_cast<const char*> (out), size);
    std::free (out);
    jpeg_destroy_compress (&info);
    return bytes;
}

std::string tinyGif()
{
    const unsigned char bytes[] = {
        'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0,
        0xff, 0, 0, 0, 0, 0,                       // palette: red, black
        '!', 0xf9, 4, 0, 0, 0, 0, 0,               // graphic control extension
        ',', 0, 0, 0, 0, 1, 0, 1, 0, 0,            // image descriptor: 1 x 1
        2, 2, 0x44, 0x01, 0,                       // image data
        ';',
    };
    return std::string (reinterpret_cast<const char*> (bytes), sizeof (bytes));
}

juce::Colour stripeColour (int index)
{
    const juce::Colour colours[] = { juce::Colour (0xffff0000), juce::Colour (0xff00ff00), juce::Colour (0xff0000ff), juce::Colour (0xffffffff) };
    // index & 3 folds any index onto the four colours, matching row y's y % 4.
    return colours[index & 3];
}

std::string stripedGif (int width, int height, bool interlaced, bool lastTransparent)
{
    std::string bytes;
    int error = 0;
    auto* gif = EGifOpen (&bytes, appendToString, &error);

    GifColorType colours[4];
    for (int i = 0; i < 4; ++i)
        colours[i] = { stripeColour (i).getRed(), stripeColour (i).getGreen(), stripeColour (i).getBlue() };

    auto* palette = GifMakeMapObject (4, colours);
    // The graphics control extension needs the 89a version.
    EGifSetGifVersion (gif, true);
    EGifPutScreenDesc (gif, width, height, 2, 0, palette);

    if (lastTransparent)
    {
        // Transparent index 3, no delay, no user input.
        GraphicsControlBlock control { DISPOSAL_UNSPECIFIED, false, 0, 3 };
        GifByteType extension[4];
        EGifGCBToExtension (&control, extension);
        EGifPutExtension (gif, GRAPHICS_EXT_FUNC_CODE, 4, extension);
    }

    EGifPutImageDesc (gif, 0, 0, width, height, interlaced, nullptr);

    std::vector<GifPixelType> line ((size_t) width);
    const auto putRow = [&] (int y) {
        std::fill (line.begin(), line.end(), (GifPixelType) (y % 4));
        EGifPutLine (gif, line.data(), width);
    };

    if (interlaced)
    {
        // The four GIF interlace passes: every 8th row from 0, every 8th from 4, every 4th from 2,
        // every 2nd from 1. Rows are written in pass order but coloured by their own y, so a
        // decoder must put them back.
        const int starts[] = { 0, 4, 2, 1 }, steps[] = { 8, 8, 4, 2 };

        for (int pass = 0; pass < 4; ++pass)
            for (int y = starts[pass]; y < height; y += steps[pass])
                putRow (y);
    }
    else
    {
        for (int y = 0; y < height; ++y)
            putRow (y);
    }

    EGifCloseFile (gif, &error);
    GifFreeMapObject (palette);
    return bytes;
}
// A chunk put just before the end chunk, that is after the picture data.
std::string withChunkAfterData (const std::string& png, const std::string& type, const std::string& data, bool goodCrc)
{
    // Flipping the lowest bit makes the CRC wrong by exactly one bit when asked.
    const auto crc = crcOf (type + data) ^ (goodCrc ? 0u : 1u);
    const auto chunk = bigEndian32 ((juce::uint32) data.size()) + type + data + bigEndian32 (crc);
    // The end chunk is the last 12 bytes: length, type and CRC, with no data.
    return png.substr (0, png.size() - 12) + chunk + png.substr (png.size() - 12);
}

// LZW data of literal codes only (clear, each index, end), packed from the lowest bit.
std::string lzwLiterals (int minimumCodeSize, const std::vector<int>& indices)
{
    // Clear is 1 << minimumCodeSize and end one more; codes start one bit wider than that size:
    // size 2 gives clear 4, end 5, width 3.
    const int clear = 1 << minimumCodeSize;
    std::vector<int> codes { clear };
    codes.insert (codes.end(), indices.begin(), indices.end());
    codes.push_back (clear + 1);

    std::string packed;
    juce::uint32 bits = 0;
    int numBits = 0, width = minimumCodeSize + 1, nextCode = clear + 2;

    for (size_t i = 0; i < codes.size(); ++i)
    {
        // Codes go in above the waiting bits and whole bytes leave from the low end; 7 leftover
        // bits plus a 12-bit code fit in 32.
        bits |= (juce::uint32) codes[i] << numBits;
        numBits += width;

        for (; numBits >= 8; numBits -= 8, bits >>= 8)
            packed += (char) (bits & 0xff);

        // The decoder adds an entry for every code after the first.
        if (i >= 2 && ++nextCode == (1 << width) && width < 12)
            ++width;
    }

    if (numBits > 0)
        packed += (char) (bits & 0xff);

    // The code size byte, then sub-blocks of at most 255 bytes each led by its length, then a zero
    // block.
    std::string blocks (1, (char) minimumCodeSize);

    for (size_t at = 0; at < packed.size(); at += 255)
    {
        const auto piece = packed.substr (at, 255);
        blocks += (char) piece.size() + piece;
    }

    return blocks + '\0';
}

// A GIF of one image, width x height, with a global palette of paletteSize colours (none: 0),
// ending with the image (a decoder needs nothing after it).
std::string gifWith (int width, int height, int paletteSize, const std::string& imageData)
{
    std::string gif = "GIF89a";
    gif += { (char) width, (char) (width >> 8), (char) height, (char) (height >> 8) };

    int sizeBits = 0;
    // The smallest sizeBits with 2 << sizeBits at least paletteSize: 5 colours give 2, a table of
    // 8 entries.
    while ((2 << sizeBits) < paletteSize)
        ++sizeBits;

    // High bit flags a global palette and the low bits give its size; background index and aspect
    // ratio are 0.
    gif += { (char) (paletteSize > 0 ? 0x80 | sizeBits : 0), 0, 0 };

    for (int i = 0; i < (paletteSize > 0 ? 2 << sizeBits : 0); ++i)
        gif += { (char) (i * 40), (char) 0, (char) 0 };

    // ',' starts the image descriptor: left and top 0, size little-endian, flags 0 for no local
    // palette and no interlace.
    gif += { ',', 0, 0, 0, 0, (char) width, (char) (width >> 8), (char) height, (char) (height >> 8), 0 };
    return gif + imageData;
}

// The last scan of a progressive JPEG repeated until the file has at least `size` bytes.
std::string withLastScanRepeated (const std::string& jpeg, size_t size)
{
    // "\xff\xda" begins each scan, so rfind finds the last; the two-byte end marker is cut off and
    // put back after the repeats.
    const auto lastScan = jpeg.rfind ("\xff\xda");
    const auto end = jpeg.size() - 2; // the end marker
    const auto scan = jpeg.substr (lastScan, end - lastScan);

    auto bytes = jpeg.substr (0, end);
    while (bytes.size() < size)
        bytes += scan;

    return bytes + "\xff\xd9";
}
} // namespace PictureBytes
