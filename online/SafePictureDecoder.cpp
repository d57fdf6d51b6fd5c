#include "SafePictureDecoder.h"

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <limits>
#include <vector>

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

// Walks the file the way giflib reads it up to the first image descriptor, whose size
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
                return {};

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

enum class Kind
{
    none,
    png,
    jpeg,
    gif
};

Kind kindOf (const juce::uint8* data, size_t numBytes)
{
    if (numBytes >= 8 && std::memcmp (data, "\x89PNG\r\n\x1a\n", 8) == 0)
        return Kind::png;

    if (numBytes >= 3 && data[0] == 0xff && data[1] == 0xd8 && data[2] == 0xff)
        return Kind::jpeg;

    if (numBytes >= 6 && std::memcmp (data, "GIF8", 4) == 0)
        return Kind::gif;

    return Kind::none;
}

bool isModest (juce::int64 width, juce::int64 height)
{
    return width > 0 && height > 0 && width <= maximumSide && height <= maximumSide && width * height <= maximumPixels;
}

// libpng's simplified reader reports every error by its result and frees what it holds.
juce::Image decodePng (const juce::uint8* data, size_t numBytes)
{
    png_image png;
    std::memset (&png, 0, sizeof (png));
    png.version = PNG_IMAGE_VERSION;

    if (png_image_begin_read_from_memory (&png, data, numBytes) == 0)
        return {};

    if (! isModest (png.width, png.height))
    {
        png_image_free (&png);
        return {};
    }

    // BGRA is the byte order of JUCE's ARGB pixels on this platform, before premultiplying.
    png.format = PNG_FORMAT_BGRA;
    juce::Image image (juce::Image::ARGB, (int) png.width, (int) png.height, false);
    juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);

    // The row stride counts components, which are bytes here.
    if (pixels.pixelStride != 4
        || png_image_finish_read (&png, nullptr, pixels.data, pixels.lineStride, nullptr) == 0)
    {
        png_image_free (&png);
        return {};
    }

    for (int y = 0; y < pixels.height; ++y)
    {
        auto* p = reinterpret_cast<juce::PixelARGB*> (pixels.getLinePointer (y));

        for (int x = 0; x < pixels.width; ++x)
            p[x].premultiply();
    }

    return image;
}

// libjpeg must not return from its error handler: ours jumps back to the call that started
// the work, and warnings about damaged data are not printed.
struct JpegErrors
{
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void jumpBack (j_common_ptr info)
{
    std::longjmp (reinterpret_cast<JpegErrors*> (info->err)->jump, 1);
}

void keepQuiet (j_common_ptr) {}

// Called between pieces of work: a file with more scans than a picture needs stops there,
// before it costs another pass over the whole picture.
void boundScans (j_common_ptr info)
{
    const auto* decompressor = reinterpret_cast<j_decompress_ptr> (info);

    if (decompressor->input_scan_number > maximumJpegScans)
        jumpBack (info);
}

// A decompressor with our error manager and scan bound. The steps that may fail each run in a
// function of their own whose locals are plain data, so jumping back skips no destructor.
class JpegReader
{
public:
    JpegReader (const juce::uint8* data, size_t numBytes)
    {
        info.err = jpeg_std_error (&errors.manager);
        errors.manager.error_exit = jumpBack;
        errors.manager.output_message = keepQuiet;
        progress.progress_monitor = boundScans;

        if (setjmp (errors.jump) != 0)
            return;

        jpeg_create_decompress (&info);
        created = true;
        info.progress = &progress;
        // Beyond this libjpeg would want a temporary file, which it does not have: an error.
        info.mem->max_memory_to_use = 128L * 1024 * 1024;
        jpeg_mem_src (&info, data, (unsigned long) numBytes);
    }

    ~JpegReader()
    {
        if (created)
            jpeg_destroy_decompress (&info);
    }

    // Reads the header and sets the output to JUCE's RGB byte order; false on any error.
    bool readHeader()
    {
        if (! created || setjmp (errors.jump) != 0)
            return false;

        jpeg_read_header (&info, TRUE);

        if (info.num_components != 1 && info.num_components != 3)
            return false;

        info.out_color_space = JCS_EXT_BGR;
        info.scale_num = info.scale_denom = 1;
        return true;
    }

    int width() const { return (int) info.image_width; }
    int height() const { return (int) info.image_height; }

    bool readPixels (const juce::Image::BitmapData& pixels)
    {
        if (setjmp (errors.jump) != 0)
            return false;

        jpeg_start_decompress (&info);

        if ((int) info.output_width != pixels.width || (int) info.output_height != pixels.height
            || info.output_components != 3 || pixels.pixelStride != 3)
            return false;

        while (info.output_scanline < info.output_height)
        {
            JSAMPROW row = pixels.getLinePointer ((int) info.output_scanline);
            jpeg_read_scanlines (&info, &row, 1);
        }

        jpeg_finish_decompress (&info);
        return true;
    }

private:
    jpeg_decompress_struct info {};
    JpegErrors errors {};
    jpeg_progress_mgr progress {};
    bool created = false;

    JUCE_DECLARE_NON_COPYABLE (JpegReader)
};

juce::Image decodeJpeg (const juce::uint8* data, size_t numBytes)
{
    JpegReader reader (data, numBytes);

    if (! reader.readHeader() || ! isModest (reader.width(), reader.height()))
        return {};

    juce::Image image (juce::Image::RGB, reader.width(), reader.height(), true);
    {
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);

        if (! reader.readPixels (pixels))
            return {};
    }

    return image;
}

struct GifSource
{
    const juce::uint8* data;
    size_t numBytes;
    size_t pos = 0;
};

int readGifBytes (GifFileType* gif, GifByteType* dest, int wanted)
{
    auto& source = *static_cast<GifSource*> (gif->UserData);
    const auto n = std::min ((size_t) juce::jmax (0, wanted), source.numBytes - source.pos);
    std::memcpy (dest, source.data + source.pos, n);
    source.pos += n;
    return (int) n;
}

struct GifCloser
{
    void operator() (GifFileType* gif) const { DGifCloseFile (gif, nullptr); }
};

// The first image of the file, as JUCE shows GIFs: its palette colours, with the graphic
// control extension's transparent index clear. Indices beyond the palette are clear too.
juce::Image decodeGif (const juce::uint8* data, size_t numBytes)
{
    GifSource source { data, numBytes };
    int error = 0;
    std::unique_ptr<GifFileType, GifCloser> gif (DGifOpen (&source, readGifBytes, &error));

    if (gif == nullptr)
        return {};

    int transparentIndex = -1;

    for (;;)
    {
        GifRecordType record = UNDEFINED_RECORD_TYPE;

        if (DGifGetRecordType (gif.get(), &record) == GIF_ERROR || record == TERMINATE_RECORD_TYPE)
            return {};

        if (record == EXTENSION_RECORD_TYPE)
        {
            int code = 0;
            GifByteType* block = nullptr;

            if (DGifGetExtension (gif.get(), &code, &block) == GIF_ERROR)
                return {};

            if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] >= 4)
                transparentIndex = (block[1] & 1) != 0 ? block[4] : -1;

            while (block != nullptr)
                if (DGifGetExtensionNext (gif.get(), &block) == GIF_ERROR)
                    return {};

            continue;
        }

        if (record == IMAGE_DESC_RECORD_TYPE)
            break;
    }

    if (DGifGetImageDesc (gif.get()) == GIF_ERROR)
        return {};

    const auto& desc = gif->Image;
    const auto* palette = desc.ColorMap != nullptr ? desc.ColorMap : gif->SColorMap;

    if (! isModest (desc.Width, desc.Height) || palette == nullptr || palette->Colors == nullptr)
        return {};

    const auto width = desc.Width, height = desc.Height;
    std::vector<juce::PixelARGB> colours (256, juce::PixelARGB (0, 0, 0, 0));

    for (int i = 0; i < juce::jmin (palette->ColorCount, 256); ++i)
        if (i != transparentIndex)
            colours[(size_t) i] = juce::PixelARGB (0xff, palette->Colors[i].Red, palette->Colors[i].Green, palette->Colors[i].Blue);

    juce::Image image (juce::Image::ARGB, width, height, true);
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
    std::vector<GifPixelType> line ((size_t) width);

    const auto readRow = [&] (int y) {
        if (DGifGetLine (gif.get(), line.data(), width) == GIF_ERROR)
            return false;

        auto* row = reinterpret_cast<juce::PixelARGB*> (pixels.getLinePointer (y));

        for (int x = 0; x < width; ++x)
            row[x] = colours[line[(size_t) x]];

        return true;
    };

    if (desc.Interlace)
    {
        const int starts[] = { 0, 4, 2, 1 }, steps[] = { 8, 8, 4, 2 };

        for (int pass = 0; pass < 4; ++pass)
            for (int y = starts[pass]; y < height; y += steps[pass])
                if (! readRow (y))
                    return {};
    }
    else
    {
        for (int y = 0; y < height; ++y)
            if (! readRow (y))
                return {};
    }

    return image;
}
} // namespace

std::optional<juce::Point<int>> declaredSize (const void* data, size_t numBytes)
{
    if (data == nullptr)
        return {};

    const auto* bytes = static_cast<const juce::uint8*> (data);

    switch (kindOf (bytes, numBytes))
    {
        case Kind::png: return pngSize (bytes, numBytes);
        case Kind::jpeg: return jpegSize (bytes, numBytes);
        case Kind::gif: return GifWalker (bytes, numBytes).size();
        case Kind::none: break;
    }

    return {};
}

juce::Image decode (const void* data, size_t numBytes)
{
    // The declared size is checked before a decoder sees the bytes, and again from what the
    // decoder itself reads.
    const auto size = declaredSize (data, numBytes);

    if (! size || ! isModest (size->x, size->y))
        return {};

    const auto* bytes = static_cast<const juce::uint8*> (data);

    switch (kindOf (bytes, numBytes))
    {
        case Kind::png: return decodePng (bytes, numBytes);
        case Kind::jpeg: return decodeJpeg (bytes, numBytes);
        case Kind::gif: return decodeGif (bytes, numBytes);
        case Kind::none: break;
    }

    return {};
}
} // namespace SafePictureDecoder
