#include "SafePictureDecoder.h"

#include <limits>

namespace SafePictureDecoder
{
namespace
{
using Size = juce::Point<int>;

int bigEndian16 (const juce::uint8* p)
{
    return (p[0] << 8) | p[1];
}

int bigEndian31 (const juce::uint8* p)
{
    const auto value = ((juce::uint32) p[0] << 24) | ((juce::uint32) p[1] << 16) | ((juce::uint32) p[2] << 8) | p[3];
    return (int) std::min (value, (juce::uint32) std::numeric_limits<int>::max());
}

int littleEndian16 (const juce::uint8* p)
{
    return p[0] | (p[1] << 8);
}

// The signature and then the first chunk, which must be the header.
std::optional<Size> pngSize (const juce::uint8* data, size_t numBytes)
{
    const juce::uint8 signature[] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };

    if (numBytes < 24 || std::memcmp (data, signature, sizeof (signature)) != 0
        || std::memcmp (data + 12, "IHDR", 4) != 0)
        return {};

    return Size (bigEndian31 (data + 16), bigEndian31 (data + 20));
}

bool isJpegFrameHeader (juce::uint8 marker)
{
    return marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
}

// Segments from the start marker to the first frame header. Bytes between segments that the
// decoder would skip as garbage end the search: such a file is not decoded at all.
std::optional<Size> jpegSize (const juce::uint8* data, size_t numBytes)
{
    if (numBytes < 3 || data[0] != 0xff || data[1] != 0xd8)
        return {};

    size_t pos = 2;

    for (;;)
    {
        if (pos >= numBytes || data[pos] != 0xff)
            return {};

        while (pos < numBytes && data[pos] == 0xff)
            ++pos;

        if (pos >= numBytes)
            return {};

        const auto marker = data[pos++];

        if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd8))
            continue;

        if (marker == 0xd9 || marker == 0xda || pos + 2 > numBytes)
            return {};

        const auto length = (size_t) bigEndian16 (data + pos);

        if (length < 2)
            return {};

        if (isJpegFrameHeader (marker))
        {
            if (pos + 7 > numBytes)
                return {};

            return Size (bigEndian16 (data + pos + 5), bigEndian16 (data + pos + 3));
        }

        pos += length;
    }
}

// Walks the file the way JUCE's GIF loader does up to the first image descriptor, whose size
// is the size of the picture it makes.
class GifWalker
{
public:
    GifWalker (const juce::uint8* d, size_t n) : data (d), numBytes (n) {}

    std::optional<Size> size()
    {
        juce::uint8 header[13];

        if (! read (header, sizeof (header))
            || (std::memcmp (header, "GIF87a", 6) != 0 && std::memcmp (header, "GIF89a", 6) != 0)
            || littleEndian16 (header + 6) <= 0 || littleEndian16 (header + 8) <= 0)
            return {};

        if ((header[10] & 0x80) != 0 && ! skip (3 * (size_t) (2 << (header[10] & 7))))
            return {};

        for (;;)
        {
            juce::uint8 introducer = 0;

            if (! read (&introducer, 1) || introducer == ';')
                return {};

            if (introducer == '!')
            {
                if (! skipExtension())
                    return {};

                continue;
            }

            if (introducer != ',')
                continue;

            juce::uint8 descriptor[9];

            if (! read (descriptor, sizeof (descriptor)))
                return {};

            return Size (littleEndian16 (descriptor + 4), littleEndian16 (descriptor + 6));
        }
    }

private:
    bool read (juce::uint8* dest, size_t n)
    {
        if (n > numBytes - pos)
            return false;

        std::memcpy (dest, data + pos, n);
        pos += n;
        return true;
    }

    bool skip (size_t n)
    {
        if (n > numBytes - pos)
            return false;

        pos += n;
        return true;
    }

    // The length of the sub-block skipped, 0 for the terminator, -1 when the data ends.
    int skipSubBlock()
    {
        juce::uint8 length = 0;

        if (! read (&length, 1))
            return -1;

        return length == 0 || skip (length) ? length : -1;
    }

    bool skipExtension()
    {
        juce::uint8 label = 0;

        if (! read (&label, 1))
            return false;

        // The loader reads a graphic control extension's first sub-block on its own, then
        // sub-blocks up to a terminator, even when that first one was a terminator.
        if (label == 0xf9 && skipSubBlock() < 0)
            return true;

        int length = 0;

        do
            length = skipSubBlock();
        while (length > 0);

        return length == 0;
    }

    const juce::uint8* data;
    size_t numBytes;
    size_t pos = 0;
};
} // namespace

std::optional<juce::Point<int>> declaredSize (const void* data, size_t numBytes)
{
    if (data == nullptr || numBytes == 0)
        return {};

    juce::MemoryInputStream in (data, numBytes, false);
    auto* format = juce::ImageFileFormat::findImageFormatForStream (in);

    if (format == nullptr)
        return {};

    const auto* bytes = static_cast<const juce::uint8*> (data);
    const auto name = format->getFormatName();

    if (name == "PNG")
        return pngSize (bytes, numBytes);

    if (name == "JPEG")
        return jpegSize (bytes, numBytes);

    if (name == "GIF")
        return GifWalker (bytes, numBytes).size();

    return {};
}

juce::Image decode (const void* data, size_t numBytes)
{
    const auto size = declaredSize (data, numBytes);

    if (! size || size->x <= 0 || size->y <= 0 || size->x > maximumSide || size->y > maximumSide
        || (juce::int64) size->x * size->y > maximumPixels)
        return {};

    juce::MemoryInputStream in (data, numBytes, false);

    if (auto* format = juce::ImageFileFormat::findImageFormatForStream (in))
        return format->decodeImage (in);

    return {};
}
} // namespace SafePictureDecoder
