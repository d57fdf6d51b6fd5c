#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

// Reading XML that comes from outside the program: host state blocks, files in the data
// folder, server replies. JUCE's XmlDocument is not made for hostile text (it can loop,
// read past the buffer, overflow the stack or take quadratic time), so the text is parsed
// by expat instead and the tree is built from expat's events. Cost stays linear in the size.
//
// A text is refused (nullptr) when it is larger than maximumBytes, is not well-formed
// UTF-8 XML, holds a processing instruction (the XML declaration is not one), declares or
// skips entities, nests deeper than untrustedXmlMaximumDepth, gives an element more than
// untrustedXmlMaximumAttributes attributes, or uses more than
// untrustedXmlMaximumAttributeNames distinct attribute names. The document must end with
// its root element closed, followed by nothing but blanks and comments.
//
// The tree matches what JUCE's parser makes of the same well-formed text: text runs
// between tags become text elements unless they are only blanks, a CDATA section becomes
// one text element, comments are dropped.

// Deepest element nesting accepted; our formats nest up to 6 levels.
constexpr int untrustedXmlMaximumDepth = 64;

// Attributes of one element; JUCE finds an attribute by walking the element's list.
constexpr int untrustedXmlMaximumAttributes = 256;

// Distinct attribute names in one document; JUCE keeps every name in a global pool.
constexpr int untrustedXmlMaximumAttributeNames = 4096;

std::unique_ptr<juce::XmlElement> parseUntrustedXml (const void* data, size_t numBytes, size_t maximumBytes);

std::unique_ptr<juce::XmlElement> parseUntrustedXml (const juce::String& text, size_t maximumBytes);

// Reads at most maximumBytes + 1 bytes of the file; a missing or unreadable file, and anything
// that is not a regular file, gives nullptr.
std::unique_ptr<juce::XmlElement> parseUntrustedXmlFile (const juce::File& file, size_t maximumBytes);

// The element as one line of text, byte for byte as JUCE's single-line writer
// (TextFormat().singleLine().withoutHeader()) gives it wherever that writer works. JUCE
// 7.0.5's writer reads a null line end (and crashes) on an element that follows text and has
// children or many attributes, so XML from outside is turned into a line by this instead.
juce::String toSingleLineText (const juce::XmlElement& element);

// Whether XML 1.0 can hold the character at all (as itself or as a reference): tab, line
// feed, carriage return, and U+0020 to U+10FFFF without the surrogates, U+FFFE and U+FFFF.
bool isXmlCharacter (juce::juce_wchar c);

// The text without the characters XML 1.0 cannot hold. JUCE writes them as character
// references, which no conforming reader accepts, so text that is to be stored in a file
// drops them first.
juce::String withoutCharactersXmlCannotHold (const juce::String& text);
