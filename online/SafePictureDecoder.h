#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>

// Decodes downloaded pictures (PNG, JPEG, GIF) with decoders that are safe on hostile bytes:
// libpng's simplified reader, libjpeg-turbo with an error manager that jumps back and a bound
// on the scans it reads, and giflib, each reporting a broken file by its result. Only
// pictures of modest declared size are decoded: a file of a few hundred bytes can declare a
// picture of gigabytes, which a decoder would allocate before it found out anything else.
// (JUCE's own decoders crash or loop on broken files; they serve only our own pictures.)
namespace SafePictureDecoder
{
constexpr int maximumSide = 4096;
constexpr juce::int64 maximumPixels = 4 * 1024 * 1024;
// A progressive JPEG costs a pass over the whole picture per scan; ordinary ones have about
// ten. More scans than this make the file "not a picture".
constexpr int maximumJpegScans = 100;

// The width and height that the picture's header declares: a PNG's header chunk, a JPEG's
// first frame header, a GIF's first image descriptor; nothing when the bytes are none of these
// or the header is cut short.
std::optional<juce::Point<int>> declaredSize (const void* data, size_t numBytes);

// The decoded picture (ARGB for PNG and GIF, RGB for JPEG), or a null image when it does not
// decode or declares a size beyond the limits above.
juce::Image decode (const void* data, size_t numBytes);
} // namespace SafePictureDecoder
