#pragma once

#include <juce_graphics/juce_graphics.h>

#include <string>
#include <vector>

// Encoded pictures for the decoder's tests, made by the encoders of JUCE, libjpeg and giflib.
namespace PictureBytes
{
std::string pngOf (const juce::Image& image);
std::string pngOf (int width, int height, juce::Colour colour);
std::string jpegOf (int width, int height, juce::Colour colour);

// A progressive JPEG (libjpeg's simple progression) of a gradient in that colour from half
// its brightness at the top, or of the colour alone, in three components or one (greyscale).
std::string progressiveJpegOf (int width, int height, juce::Colour colour, int components = 3, bool gradient = true);

// A one-pixel GIF with a graphic control extension before its image.
std::string tinyGif();

// A GIF of stripes of the palette's colours (row y in colour y % 4), interlaced or not, with
// palette index 3 transparent when asked.
std::string stripedGif (int width, int height, bool interlaced, bool lastTransparent);

// The palette of stripedGif: red, green, blue, white.
juce::Colour stripeColour (int index);

// A PNG with a chunk put just before its end chunk, that is after the picture data.
std::string withChunkAfterData (const std::string& png, const std::string& type, const std::string& data, bool goodCrc);

// LZW data of literal codes only (clear, each index, end), in sub-blocks after the code size.
std::string lzwLiterals (int minimumCodeSize, const std::vector<int>& indices);

// A GIF of one image, width x height, with a global palette of paletteSize colours (none: 0),
// ending with the image (a decoder needs nothing after it).
std::string gifWith (int width, int height, int paletteSize, const std::string& imageData);

// The last scan of a progressive JPEG repeated until the file has at least `size` bytes.
std::string withLastScanRepeated (const std::string& jpeg, size_t size);
} // namespace PictureBytes
