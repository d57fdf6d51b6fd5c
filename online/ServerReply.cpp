/*
 * Turns a server reply's body into text and then XML. textFromBody picks UTF-16 by its byte-order
 * mark, or else strict UTF-8 with any mark dropped, and refuses a body that does not decode.
 * parseServerReply parses that text with a bound on its decoded size, and hasName compares element
 * names without case.
 */
#include "ServerReply.h"

#include "StrictUtf8.h"
#include "UntrustedXml.h"

#include <vector>

namespace ServerReply
{
namespace
{
// Text in UTF-16 after its byte-order mark, with every surrogate in a pair; nothing otherwise,
// nor for a NUL.
std::optional<juce::String> textFromUtf16 (const juce::uint8* units, size_t numBytes, bool bigEndian)
{
    // An odd byte count leaves half a unit, so the text is refused.
    if (numBytes % 2 != 0)
        return std::nullopt;

    std::vector<juce::juce_wchar> characters;
    // One slot per unit plus the terminator; a surrogate pair yields one character for two units.
    characters.reserve (numBytes / 2 + 1);

    const auto unitAt = [&] (size_t i) {
        return bigEndian ? (juce::uint32) ((units[2 * i] << 8) | units[2 * i + 1]) : (juce::uint32) ((units[2 * i + 1] << 8) | units[2 * i]);
    };

    for (size_t i = 0; i < numBytes / 2; ++i)
    {
        auto c = unitAt (i);

        // A low surrogate with no high one before it.
        if (c >= 0xdc00 && c <= 0xdfff)
            return std::nullopt;

        if (c >= 0xd800 && c <= 0xdbff)
        {
            // A high surrogate at the end reads as 0, which fails the range test below.
            const auto low = i + 1 < numBytes / 2 ? unitAt (++i) : 0u;

            if (low < 0xdc00 || low > 0xdfff)
                return std::nullopt;

            // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xd800) << 10) + (low - 0xdc00);
        }

        // A NUL would cut the JUCE string short.
        if (c == 0)
            return std::nullopt;

        characters.push_back ((juce::juce_wchar) c);
    }

    characters.push_back (0);
    return juce::String (juce::CharPointer_UTF32 (characters.data()));
}
} // namespace

std::optional<juce::String> textFromBody (const juce::MemoryBlock& body)
{
    const auto* bytes = static_cast<const juce::uint8*> (body.getData());
    const auto size = body.getSize();

    // FE FF marks big-endian and FF FE little-endian; the two mark bytes are skipped.
    if (size >= 2 && ((bytes[0] == 0xfe && bytes[1] == 0xff) || (bytes[0] == 0xff && bytes[1] == 0xfe)))
        return textFromUtf16 (bytes + 2, size - 2, bytes[0] == 0xfe);

    if (size >= 3 && bytes[0] == 0xef && bytes[1] == 0xbb && bytes[2] == 0xbf)
        return StrictUtf8::toText (bytes + 3, size - 3);

    return StrictUtf8::toText (bytes, size);
}

std::unique_ptr<juce::XmlElement> parseServerReply (const juce::String& reply)
{
    return parseUntrustedXml (reply, maximumDecodedTextBytes);
}

bool hasName (const juce::XmlElement& element, const juce::String& name)
{
    return element.getTagName().equalsIgnoreCase (name);
}
} // namespace ServerReply
