#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>

// Decodes downloaded pictures (PNG, JPEG, GIF: what JUCE reads) only when the size their
// header declares is modest. A file of a few hundred bytes can declare a picture of
// gigabytes, which the decoder would allocate before it found out anything else.
namespace SafePictureDecoder
{
constexpr int maximumSide = 4096;
constexpr juce::int64 maximumPixels = 4 * 1024 * 1024;

// The width and height that the picture's header declares, read the way the decoder that
// JUCE picks for these bytes reads them; nothing when no decoder takes the bytes or the
// header is cut short.
std::optional<juce::Point<int>> declaredSize (const void* data, size_t numBytes);

// The decoded picture, or a null image when it does not decode or declares a size beyond
// the limits above.
juce::Image decode (const void* data, size_t numBytes);
} // namespace SafePictureDecoder
