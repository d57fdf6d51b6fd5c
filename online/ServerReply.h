#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <optional>

// Replies of the maker's server are outside input: their size is bounded before anything
// reads them, and every reply is parsed by parseServerReply alone.
namespace ServerReply
{
// A text reply (news, catalogue) longer than this is dropped unread.
constexpr size_t maximumTextBytes = 256 * 1024;
// A picture longer than this is dropped unread.
constexpr size_t maximumPictureBytes = 4 * 1024 * 1024;

// The body as text: UTF-8 (a byte-order mark dropped), or UTF-16 with a byte-order mark.
// Nothing when the body is neither, or holds a NUL.
std::optional<juce::String> textFromBody (const juce::MemoryBlock& body);

// The reply's XML document, or nothing when it is too long or not XML.
std::unique_ptr<juce::XmlElement> parseServerReply (const juce::String& reply);

// Element names of replies are compared without regard to case.
bool hasName (const juce::XmlElement& element, const juce::String& name);
} // namespace ServerReply
