#include "StrictUtf8.h"

#include <cstring>
#include <limits>

namespace StrictUtf8
{
bool isValid (const void* data, size_t numBytes) noexcept
{
    const auto* p = static_cast<const unsigned char*> (data);
    const auto* const end = p + numBytes;

    while (p < end)
    {
        const auto lead = *p;

        if (lead < 0x80)
        {
            ++p;
            continue;
        }

        // The lead byte gives the length (C0, C1 and F5 to FF begin nothing); the second byte's
        // range rules out the overlong forms, the surrogates and what lies above U+10FFFF.
        const size_t length = lead <= 0xc1 ? 0 : lead <= 0xdf ? 2 : lead <= 0xef ? 3 : lead <= 0xf4 ? 4 : 0;
        const unsigned char low = lead == 0xe0 ? 0xa0 : lead == 0xf0 ? 0x90 : 0x80;
        const unsigned char high = lead == 0xed ? 0x9f : lead == 0xf4 ? 0x8f : 0xbf;

        if (length == 0 || (size_t) (end - p) < length || p[1] < low || p[1] > high)
            return false;

        for (size_t i = 2; i < length; ++i)
            if ((p[i] & 0xc0) != 0x80)
                return false;

        p += length;
    }

    return true;
}

std::optional<juce::String> toText (const void* data, size_t numBytes)
{
    if (numBytes == 0)
        return juce::String();

    if (numBytes > (size_t) std::numeric_limits<int>::max() || std::memchr (data, 0, numBytes) != nullptr
        || ! isValid (data, numBytes))
        return std::nullopt;

    return juce::String::fromUTF8 (static_cast<const char*> (data), (int) numBytes);
}

std::optional<juce::String> toText (const char* nulTerminated)
{
    if (nulTerminated == nullptr)
        return std::nullopt;

    return toText (nulTerminated, std::strlen (nulTerminated));
}
} // namespace StrictUtf8
