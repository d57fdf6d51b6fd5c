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

        // The second byte's range rules out the overlong forms, the surrogates and what lies
        // above U+10FFFF; the later ones are plain continuation bytes.
        size_t length = 0;
        unsigned char low = 0x80, high = 0xbf;

        if (lead >= 0xc2 && lead <= 0xdf)
            length = 2;
        else if (lead == 0xe0)
            length = 3, low = 0xa0;
        else if (lead == 0xed)
            length = 3, high = 0x9f;
        else if (lead >= 0xe1 && lead <= 0xef)
            length = 3;
        else if (lead == 0xf0)
            length = 4, low = 0x90;
        else if (lead == 0xf4)
            length = 4, high = 0x8f;
        else if (lead >= 0xf1 && lead <= 0xf3)
            length = 4;
        else
            return false;

        if ((size_t) (end - p) < length || p[1] < low || p[1] > high)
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
