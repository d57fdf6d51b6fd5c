#include "OnlineTestSupport.h"

namespace OnlineTest
{
bool hasPixelNear (const juce::Image& image, juce::Colour colour, int tolerance)
{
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
} // namespace OnlineTest
