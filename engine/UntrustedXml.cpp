/*
 * Parses text from outside into a juce::XmlElement tree by running expat over the whole buffer at
 * once, with a TreeBuilder that turns expat's callbacks into elements and stops the parser at the
 * first construct it refuses. The file and String overloads both end in the byte-buffer parser,
 * which does the size checks. In the other direction, toSingleLineText rebuilds each element with
 * children from a childless copy of its tag, so JUCE's writer only ever sees forms it handles. The
 * character filter lets callers drop code points XML 1.0 cannot hold before the text is written.
 */
#include "UntrustedXml.h"

#include "Platform.h"

#include <expat.h>

#include <algorithm>
#include <limits>
#include <string>
#include <unordered_set>
#include <vector>

namespace
{
// The four XML blank characters; a text run made only of these is dropped, as JUCE's own parser
// drops it.
bool isXmlBlank (char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The cast is safe because every piece comes from one document whose size parseUntrustedXml has
// already checked fits an int, and expat has already checked its encoding.
juce::String fromUtf8 (const char* text, size_t numBytes)
{
    return juce::String::fromUTF8 (text, (int) numBytes);
}

// Builds the element tree from expat's events and stops the parser at the first thing
// our formats never hold.
class TreeBuilder
{
public:
    // Expat is handed this object's address as user data, so the builder must stay where it is for
    // as long as the parser runs. Entity declarations, skipped entities and processing
    // instructions all lead to refuse.
    explicit TreeBuilder (XML_Parser p) : parser (p)
    {
        XML_SetUserData (parser, this);
        XML_SetElementHandler (parser, &TreeBuilder::onStart, &TreeBuilder::onEnd);
        XML_SetCharacterDataHandler (parser, &TreeBuilder::onCharacters);
        XML_SetCdataSectionHandler (parser, &TreeBuilder::onCdataStart, &TreeBuilder::onCdataEnd);
        XML_SetProcessingInstructionHandler (parser, &TreeBuilder::onProcessingInstruction);
        XML_SetEntityDeclHandler (parser, &TreeBuilder::onEntityDeclaration);
        XML_SetSkippedEntityHandler (parser, &TreeBuilder::onSkippedEntity);
    }

    bool wasRefused() const noexcept { return refused; }
    std::unique_ptr<juce::XmlElement> takeRoot() { return std::move (root); }

private:
    // An element whose end tag has not come yet. Its children are attached when it closes,
    // front to back, since JUCE appends a child by walking the whole list.
    struct OpenElement
    {
        juce::XmlElement* element = nullptr;
        std::vector<std::unique_ptr<juce::XmlElement>> children;
    };

    static TreeBuilder& self (void* userData) { return *static_cast<TreeBuilder*> (userData); }

    static void XMLCALL onStart (void* u, const XML_Char* name, const XML_Char** attributes) { self (u).startElement (name, attributes); }
    static void XMLCALL onEnd (void* u, const XML_Char*) { self (u).endElement(); }
    static void XMLCALL onCharacters (void* u, const XML_Char* s, int length) { self (u).characters (s, (size_t) length); }
    static void XMLCALL onCdataStart (void* u) { self (u).startCdata(); }
    static void XMLCALL onCdataEnd (void* u) { self (u).endCdata(); }
    static void XMLCALL onProcessingInstruction (void* u, const XML_Char*, const XML_Char*) { self (u).refuse(); }
    static void XMLCALL onSkippedEntity (void* u, const XML_Char*, int) { self (u).refuse(); }

    static void XMLCALL onEntityDeclaration (void* u, const XML_Char*, int, const XML_Char*, int, const XML_Char*, const XML_Char*, const XML_Char*,
                                             const XML_Char*)
    {
        self (u).refuse();
    }

    // Expat may still deliver an event or two after it was told to stop.
    void refuse()
    {
        refused = true;
        XML_StopParser (parser, XML_FALSE);
    }

    // Needs an open element. The child is owned by that element's list until the element closes
    // and takes it over.
    void addChild (juce::XmlElement* child) { open.back().children.emplace_back (child); }

    // The whole run is kept, blanks included, once any part is not blank: "  a " becomes one text
    // element "  a ".
    void flushText()
    {
        if (textHasContent)
            addChild (juce::XmlElement::createTextElement (fromUtf8 (text.data(), text.size())));

        text.clear();
        textHasContent = false;
    }

    void startElement (const XML_Char* name, const XML_Char** attributes)
    {
        if (refused)
            return;

        // With 64 elements open, the 65th start tag is refused.
        if ((int) open.size() >= untrustedXmlMaximumDepth)
            return refuse();

        // Text seen before this tag goes out first, so that it stays ahead of this element among
        // the parent's children.
        if (! open.empty())
            flushText();

        auto element = std::make_unique<juce::XmlElement> (juce::String::fromUTF8 (name));
        int count = 0;

        for (auto** a = attributes; *a != nullptr; a += 2)
        {
            if (++count > untrustedXmlMaximumAttributes)
                return refuse();

            // The set counts names across the whole document, not per element; emplace reports
            // true only the first time a name is seen.
            if (attributeNames.emplace (a[0]).second && (int) attributeNames.size() > untrustedXmlMaximumAttributeNames)
                return refuse();

            element->setAttribute (juce::Identifier (juce::String::fromUTF8 (a[0])), juce::String::fromUTF8 (a[1]));
        }

        auto* raw = element.get();

        if (open.empty())
            root = std::move (element);
        else
            addChild (element.release());

        // The raw pointer stays valid because the element now lives in root or in the parent's
        // list, and moving a unique_ptr does not move what it points to.
        open.push_back ({ raw, {} });
    }

    void endElement()
    {
        if (refused || open.empty())
            return;

        flushText();
        auto& closing = open.back();

        // Going back to front, each prepend is cheap and the order comes out right: for A, B, C, C
        // is prepended, then B, then A, giving A, B, C.
        for (auto child = closing.children.rbegin(); child != closing.children.rend(); ++child)
            closing.element->prependChildElement (child->release());

        open.pop_back();
    }

    // Expat may deliver one run in several pieces, so the pieces are appended until flushText or a
    // CDATA boundary takes them.
    void characters (const XML_Char* s, size_t length)
    {
        if (refused)
            return;

        if (inCdata)
        {
            cdata.append (s, length);
            return;
        }

        text.append (s, length);
        textHasContent = textHasContent || std::any_of (s, s + length, [] (char c) { return ! isXmlBlank (c); });
    }

    void startCdata()
    {
        if (refused)
            return;

        flushText();
        inCdata = true;
        cdata.clear();
    }

    void endCdata()
    {
        if (refused)
            return;

        // Unlike a text run, a CDATA section becomes an element even when it is empty or only
        // blanks.
        addChild (juce::XmlElement::createTextElement (fromUtf8 (cdata.data(), cdata.size())));
        inCdata = false;
    }

    XML_Parser parser;
    std::unique_ptr<juce::XmlElement> root;
    std::vector<OpenElement> open;
    std::unordered_set<std::string> attributeNames;
    std::string text, cdata;
    bool textHasContent = false, inCdata = false, refused = false;
};
} // namespace

std::unique_ptr<juce::XmlElement> parseUntrustedXml (const void* data, size_t numBytes, size_t maximumBytes)
{
    // XML_Parse takes its length as an int, so anything larger is refused before the cast below.
    if (data == nullptr || numBytes == 0 || numBytes > maximumBytes || numBytes > (size_t) std::numeric_limits<int>::max())
        return nullptr;

    // The encoding is fixed: a declaration naming another one does not change how the bytes are read.
    const std::unique_ptr<XML_ParserStruct, decltype (&XML_ParserFree)> parser (XML_ParserCreate ("UTF-8"), &XML_ParserFree);

    if (parser == nullptr)
        return nullptr;

    TreeBuilder builder (parser.get());

    // One call with the whole text: expat then never re-scans a token that spans buffers.
    if (XML_Parse (parser.get(), static_cast<const char*> (data), (int) numBytes, XML_TRUE) != XML_STATUS_OK || builder.wasRefused())
        return nullptr;

    return builder.takeRoot();
}

std::unique_ptr<juce::XmlElement> parseUntrustedXml (const juce::String& text, size_t maximumBytes)
{
    return parseUntrustedXml (text.toRawUTF8(), text.getNumBytesAsUTF8(), maximumBytes);
}

std::unique_ptr<juce::XmlElement> parseUntrustedXmlFile (const juce::File& file, size_t maximumBytes)
{
    const auto bytes = platform::readRegularFile (file, maximumBytes);
    // When the file is over the limit, the byte count exceeds maximumBytes and the parser refuses
    // it.
    return bytes.has_value() ? parseUntrustedXml (bytes->getData(), bytes->getSize(), maximumBytes) : nullptr;
}

namespace
{
// Every piece goes through JUCE's writer in a form it writes safely: text, or an element
// without children (whose attributes then never wrap), so the escaping is JUCE's own.
void writeSingleLine (const juce::XmlElement& element, juce::OutputStream& out)
{
    const auto format = juce::XmlElement::TextFormat().singleLine().withoutHeader();

    if (element.isTextElement() || element.getFirstChildElement() == nullptr)
    {
        element.writeTo (out, format);
        return;
    }

    // A childless copy with the same attributes, which JUCE writes as "<tag a="1"/>".
    juce::XmlElement tag (element.getTagName());

    for (int i = 0; i < element.getNumAttributes(); ++i)
        tag.setAttribute (element.getAttributeName (i), element.getAttributeValue (i));

    // "<tag ...>" is the element without children less its "/>".
    juce::MemoryOutputStream openingTag;
    tag.writeTo (openingTag, format);
    // Dropping the last two bytes turns "<p id="3"/>" into "<p id="3"", to which ">" is then
    // added.
    out.write (openingTag.getData(), openingTag.getDataSize() - 2);
    out << ">";

    for (auto* child : element.getChildIterator())
        writeSingleLine (*child, out);

    out << "</" << element.getTagName() << ">";
}
} // namespace

juce::String toSingleLineText (const juce::XmlElement& element)
{
    juce::MemoryOutputStream text;
    writeSingleLine (element, text);
    return text.toUTF8();
}

bool isXmlCharacter (juce::juce_wchar c)
{
    const auto u = (juce::uint32) c;
    return u == 0x9 || u == 0xA || u == 0xD || (u >= 0x20 && u <= 0xD7FF) || (u >= 0xE000 && u <= 0xFFFD)
        || (u >= 0x10000 && u <= 0x10FFFF);
}

juce::String withoutCharactersXmlCannotHold (const juce::String& text)
{
    auto p = text.getCharPointer();

    // Fast path: when every character can be held, the original string is returned without any
    // copy.
    while (! p.isEmpty() && isXmlCharacter (*p))
        ++p;

    if (p.isEmpty())
        return text;

    juce::String kept;
    // The full size is an upper bound, since the filtered text is never longer.
    kept.preallocateBytes (text.getNumBytesAsUTF8());

    for (auto c = text.getCharPointer(); ! c.isEmpty(); ++c)
        if (isXmlCharacter (*c))
            kept += *c;

    return kept;
}
