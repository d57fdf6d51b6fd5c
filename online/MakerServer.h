#pragma once

#include <juce_core/juce_core.h>

// Where the instrument asks for news and for its catalogue. The root is fixed when the
// program is built (the CMake cache variable GLOCKWAVE_SERVER_ROOT) and is empty unless one
// is given: then every address below is empty or not http, and nothing is ever requested.
namespace MakerServer
{
// The built-in root, "http://" or "https://" up to and including a final "/"; or empty.
juce::String root();

// The pages and pictures hang off a root; with an empty root they are empty.
juce::String notificationsAddress (const juce::String& serverRoot);
juce::String catalogueAddress (const juce::String& serverRoot);
juce::String pictureAddress (const juce::String& serverRoot, const juce::String& picturePath);
} // namespace MakerServer
