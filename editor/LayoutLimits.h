#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

// What a layout document can ask for at most. The documents are our own, but the format has
// includes, and a typo must not hang or crash the editor: sizes and radii are kept to what an
// interface can show, and the work of building one stays bounded.
namespace LayoutLimits
{
// The longest side of anything a layout sizes (the interface, a control, a picture or an item
// inside one), in pixels: larger than any screen shows at once.
constexpr int largestSide = 4096;

// A drop shadow's blur radius, in pixels; painting costs time in proportion to it.
constexpr int largestShadowRadius = 64;

// A layout document's text; the shipped one has some 15 KB.
constexpr size_t largestDocumentBytes = 1024 * 1024;

// Interfaces that the includes of one interface make in all, nested ones counted.
constexpr int mostIncludedInterfaces = 16;

inline int size (int pixels) { return juce::jlimit (0, largestSide, pixels); }
inline int position (int pixels) { return juce::jlimit (-largestSide, largestSide, pixels); }
inline double pixels (double value) { return juce::jlimit ((double) -largestSide, (double) largestSide, value); }
} // namespace LayoutLimits
