#include "ServerReply.h"

#include "UntrustedXml.h"

namespace ServerReply
{
juce::String textFromBody (const juce::MemoryBlock& body)
{
    // JUCE's UTF-8 decoder reads a sequence to its end, not to the body's: after a sequence
    // cut off at the end it finds zeros of the copy, which end any sequence.
    juce::MemoryBlock padded (body);
    padded.append ("\0\0\0\0", 4);
    return juce::String::createStringFromData (padded.getData(), (int) body.getSize());
}

std::unique_ptr<juce::XmlElement> parseServerReply (const juce::String& reply)
{
    return parseUntrustedXml (reply, maximumTextBytes);
}

bool hasName (const juce::XmlElement& element, const juce::String& name)
{
    return element.getTagName().equalsIgnoreCase (name);
}
} // namespace ServerReply
