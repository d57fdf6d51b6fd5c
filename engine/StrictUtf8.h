#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <optional>

// The one way bytes from outside (files, the environment, link targets, the network) become
// text, unless expat has read them. JUCE 7.0.5's UTF-8 code trusts its input: overlong forms,
// stray continuation bytes or a lead byte at the end make it read or write out of bounds, and
// its own validity check lets overlong forms through.
namespace StrictUtf8
{
// Whether the bytes are UTF-8 in its shortest forms only: no overlong form, no surrogate,
// nothing above U+10FFFF, no sequence cut off or left without its lead byte. A NUL counts as
// a character here.
bool isValid (const void* data, size_t numBytes) noexcept;

// The text of the bytes, or nothing when they are not valid or hold a NUL, at which a
// juce::String would end.
std::optional<juce::String> toText (const void* data, size_t numBytes);
std::optional<juce::String> toText (const char* nulTerminated);
} // namespace StrictUtf8
