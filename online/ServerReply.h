#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <optional>

// Replies of the maker's server are outside input: their size is bounded before anything
// reads them, and every reply is parsed by parseServerReply alone.
namespace ServerReply
{
// A text reply (news, catalogue) whose body is longer than this is dropped unread.
constexpr size_t maximumTextBytes = 256 * 1024;
// The longest UTF-8 form of a body within that limit: UTF-16 takes two bytes for a character
// that UTF-8 takes three for.
constexpr size_t maximumDecodedTextBytes = maximumTextBytes / 2 * 3;
// A picture longer than this is dropped unread.
constexpr size_t maximumPictureBytes = 4 * 1024 * 1024;

// The body as text: UTF-8 (a byte-order mark dropped), or UTF-16 with a byte-order mark.
// Nothing when the body is neither, or holds a NUL.
std::optional<juce::String> textFromBody (const juce::MemoryBlock& body);

// The reply's XML document, or nothing when it is not XML. The reply's size was bounded as it
// came; its decoded text is parsed whatever its UTF-8 size, up to maximumDecodedTextBytes.
std::unique_ptr<juce::XmlElement> parseServerReply (const juce::String& reply);

// Element names of replies are compared without regard to case.
bool hasName (const juce::XmlElement& element, const juce::String& name);
} // namespace ServerReply
