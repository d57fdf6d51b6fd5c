#pragma once

#include "ScreenCapture.h"

#include <juce_graphics/juce_graphics.h>

// A captured window as a picture, to write out or to compare with one.
inline juce::Image toImage (const WindowCapture& capture)
{
    juce::Image image (juce::Image::RGB, capture.width, capture.height, false, juce::SoftwareImageType());

    for (int y = 0; y < capture.height; ++y)
        for (int x = 0; x < capture.width; ++x)
            image.setPixelAt (x, y, juce::Colour (0xff000000 | capture.rgb[(size_t) (y * capture.width + x)]));

    return image;
}
