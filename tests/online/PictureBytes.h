#pragma once

#include <juce_graphics/juce_graphics.h>

#include <string>

// Encoded pictures for the decoder's tests, made by the encoders of JUCE, libjpeg and giflib.
namespace PictureBytes
{
std::string pngOf (const juce::Image& image);
std::string pngOf (int width, int height, juce::Colour colour);
std::string jpegOf (int width, int height, juce::Colour colour);

// A progressive JPEG (libjpeg's simple progression) of a gradient in that colour, in three
// components, or one (greyscale).
std::string progressiveJpegOf (int width, int height, juce::Colour colour, int components = 3);

// A one-pixel GIF with a graphic control extension before its image.
std::string tinyGif();

// A GIF of stripes of the palette's colours (row y in colour y % 4), interlaced or not, with
// palette index 3 transparent when asked.
std::string stripedGif (int width, int height, bool interlaced, bool lastTransparent);

// The palette of stripedGif: red, green, blue, white.
juce::Colour stripeColour (int index);
} // namespace PictureBytes
