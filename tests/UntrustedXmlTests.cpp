/*
 * Checks parseUntrustedXml and toSingleLineText against JUCE's own parser and writer. Texts of the
 * kinds the product reads must give a tree equivalent to juce::parseXML's. Malformed or oversized
 * texts must give null: bad UTF-8, entities, nesting or attribute counts past the untrustedXml
 * limits, and content after the root. Inputs of hundreds of thousands of entities or elements must
 * still parse. The byte-size limit is checked on the byte, juce::String and file entry points.
 * Most cases go through the local parse helper, which keeps a HangWatchdog alive for the length of
 * each parse.
 */
#include "EmbeddedResources.h"
#include "HangWatchdog.h"
#include "RepeatedText.h"
#include "UntrustedXml.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Gives depth opening tags followed by as many closing ones, so depth elements sit one inside the
// next; nestedAs (3) is <a><a><a></a></a></a>.
std::string nestedAs (int depth)
{
    return repeated ("<a>", depth) + repeated ("</a>", depth);
}

// One empty element carrying count empty attributes named prefix plus index. elementWithAttributes
// (2) gives <e a0="" a1=""/>; the prefix lets callers keep names distinct across elements.
std::string elementWithAttributes (int count, const std::string& prefix = "a")
{
    std::string text = "<e";

    for (int i = 0; i < count; ++i)
        text += " " + prefix + std::to_string (i) + "=\"\"";

    return text + "/>";
}

// Elements of 64 attributes each, all names distinct.
std::string distinctAttributeNames (int count)
{
    // Because i steps by 64, the name count rounds up to a multiple of 64. For count 130 the loop
    // runs at i = 0, 64 and 128, giving 192 names, n0_0 through n128_63.
    std::string text = "<r>";

    for (int i = 0; i < count; i += 64)
        text += elementWithAttributes (64, "n" + std::to_string (i) + "_");

    return text + "</r>";
}

// The default limit is 1 MiB (1 << 20 bytes). The watchdog is built before the parse and destroyed
// after it returns, so it covers exactly the parse; its label is at most the first 60 characters
// of the text.
std::unique_ptr<juce::XmlElement> parse (const std::string& text, size_t maximumBytes = 1 << 20)
{
    const HangWatchdog watchdog (text.substr (0, 60));
    return parseUntrustedXml (text.data(), text.size(), maximumBytes);
}
} // namespace

// Well-formed texts of the kinds the product reads give the tree JUCE's parser gives.
TEST (UntrustedXml, WellFormedTextsGiveJucesTree)
{
    int size = 0;
    // The resource is copied using the size filled in here, not read as a zero-terminated string.
    const char* factoryBank = getResourceByName ("FactoryBank_xml", size);

    // The last two cases sit exactly on the limits. Wrapping nestedAs (maximum - 1) in one more
    // element gives exactly untrustedXmlMaximumDepth levels, and the attribute case has exactly
    // untrustedXmlMaximumAttributes. The refused cases below go one past each.
    const std::string cases[] = {
        std::string (factoryBank, (size_t) size),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Glockwave><Program ID=\"0\" Name=\"A &amp; B &lt;&#228;&#x263A;&quot;&apos;&gt;\"/></Glockwave>",
        "<Glockwave Name=\"Vibr\xC3\xA1" "fon \xE2\x98\x83\"/>",
        "<Glockwave >\r\n  <Program/>\r\n</Glockwave >",
        "<!-- before --><Glockwave><!-- inside --><Program/></Glockwave><!-- after -->\n",
        "<Product><Panel>Some text &amp; more\r\nand a line<b>bold</b> tail </Panel><Style><![CDATA[<raw> & ]]></Style></Product>",
        "<!DOCTYPE Product><Product Code=\"\"/>",
        "<news><item title='single quotes' link=\"http://127.0.0.1/\">text<!-- a comment -->continued</item></news>",
        "<a>" + nestedAs (untrustedXmlMaximumDepth - 1) + "</a>",
        elementWithAttributes (untrustedXmlMaximumAttributes),
    };

    for (const auto& text : cases)
    {
        const auto ours = parse (text);
        // JUCE's parser receives the same bytes decoded as UTF-8, so both parsers see the same
        // characters.
        const auto juces = juce::parseXML (juce::String::fromUTF8 (text.data(), (int) text.size()));
        ASSERT_NE (ours, nullptr) << text;
        ASSERT_NE (juces, nullptr) << text;
        // Passing false makes isEquivalentTo also require the attributes in the same order.
        EXPECT_TRUE (ours->isEquivalentTo (juces.get(), false)) << text << "\n" << ours->toString() << "\n" << juces->toString();
    }
}

TEST (UntrustedXml, RefusesWhatNoFormatOfOursHolds)
{
    // what names each case in failure messages, since the texts alone are hard to tell apart.
    const struct
    {
        const char* what;
        std::string text;
    } cases[] = {
        { "a processing instruction followed by text", "<e><?" "?>x" },
        { "a processing instruction inside the root", "<Glockwave><?pi data?>text</Glockwave>" },
        { "a processing instruction after the root", "<e/><?pi?>" },
        { "a second XML declaration", "<e/><?xml version=\"1.0\"?>" },
        { "a cut inside a two-byte character", "<Glockwave><Program Name=\"\xC3" },
        { "a cut inside the closing tag", "<e></e" },
        { "an unclosed root", "<e>" },
        { "an overlong sequence", "<e a=\"\xC0\xAF\"/>" },
        { "a UTF-16 surrogate", "<e a=\"\xED\xA0\x80\"/>" },
        { "a code point beyond U+10FFFF", "<e a=\"\xF4\x90\x80\x80\"/>" },
        { "a lone continuation byte", "<e a=\"\x80\"/>" },
        { "a byte 0xFF", "<e>\xFF</e>" },
        { "a zero byte", std::string ("<e>\0</e>", 8) },
        { "nesting deeper than the limit", nestedAs (untrustedXmlMaximumDepth + 1) },
        { "30,000 nested elements", nestedAs (30000) },
        { "too many attributes on one element", elementWithAttributes (untrustedXmlMaximumAttributes + 1) },
        { "too many distinct attribute names", distinctAttributeNames (untrustedXmlMaximumAttributeNames + 64) },
        { "an entity declaration", "<!DOCTYPE e [<!ENTITY x \"y\">]><e>&x;</e>" },
        { "an entity of an external subset", "<!DOCTYPE e SYSTEM \"e.dtd\"><e>&x;</e>" },
        { "an undefined entity", "<e>&nbsp;</e>" },
        { "mismatched tags", "<a><b></a></b>" },
        { "text after the root", "<e/>x" },
        { "a second root", "<e/><e/>" },
        { "nothing but the declaration", "<?xml version=\"1.0\"?>" },
        { "no root at all", "   " },
    };

    for (const auto& c : cases)
        EXPECT_EQ (parse (c.text), nullptr) << c.what;

    // A null buffer and a zero length are both refused, even with a nonzero limit.
    EXPECT_EQ (parseUntrustedXml (nullptr, 10, 100), nullptr);
    EXPECT_EQ (parseUntrustedXml ("<e/>", 0, 100), nullptr);
}

TEST (UntrustedXml, SizeLimitAndFiles)
{
    const std::string text = "<e a=\"1\"/>";
    // The limit is inclusive: this text is 10 bytes, so a limit of 10 parses it and a limit of 9
    // refuses it.
    EXPECT_NE (parse (text, text.size()), nullptr);
    EXPECT_EQ (parse (text, text.size() - 1), nullptr);
    // The juce::String overload takes the same byte limit; this text is ASCII, so bytes and
    // characters agree.
    EXPECT_NE (parseUntrustedXml (juce::String (text), text.size()), nullptr);

    const juce::TemporaryFile temporary;
    const auto& file = temporary.getFile();
    // The temporary file has not been written yet, so reading it gives null.
    EXPECT_EQ (parseUntrustedXmlFile (file, 100), nullptr);

    ASSERT_TRUE (file.replaceWithText (text));
    // The file entry point keeps the same inclusive limit: exactly the file's size passes and one
    // byte less fails.
    const auto xml = parseUntrustedXmlFile (file, text.size());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("a"), "1");
    EXPECT_EQ (parseUntrustedXmlFile (file, text.size() - 1), nullptr);
}

// The inputs that take JUCE's parser quadratic time or recursion depth are read in one pass.
TEST (UntrustedXml, LargeInputsReturn)
{
    // Each side holds 400,000 five-byte entities, 2,000,000 bytes apiece, just over 4 MB in all,
    // so the limit is raised to 8 MiB (8 << 20). Each entity decodes to one character, hence the
    // expected lengths of 400,000.
    const auto ampersands = parse ("<e Name=\"" + repeated ("&amp;", 400000) + "\">" + repeated ("&amp;", 400000) + "</e>", 8 << 20);
    ASSERT_NE (ampersands, nullptr);
    EXPECT_EQ (ampersands->getStringAttribute ("Name").length(), 400000);
    EXPECT_EQ (ampersands->getAllSubText().length(), 400000);

    // 200,000 ten-byte children make about 2 MB. Reading child 199999 checks that the last one was
    // kept with its attribute.
    const auto wide = parse ("<r>" + repeated ("<e a=\"1\"/>", 200000) + "</r>", 8 << 20);
    ASSERT_NE (wide, nullptr);
    EXPECT_EQ (wide->getNumChildElements(), 200000);
    EXPECT_EQ (wide->getChildElement (199999)->getStringAttribute ("a"), "1");
}

// A line of XML from outside is JUCE's single-line text byte for byte wherever JUCE's writer
// works, and the same kind of line where that writer would crash (an element after text with
// children of its own, or with attributes long enough to wrap).
TEST (UntrustedXml, SingleLineTextIsJucesWhereverJuceCanWriteIt)
{
    int size = 0;
    const char* factoryBank = getResourceByName ("FactoryBank_xml", size);
    const std::string longAttributes = " a=\"" + repeated ("x", 40) + "\" b=\"" + repeated ("y", 40) + "\"";

    // Texts in the shape JUCE's writer produces, ending with nestedAs at the deepest accepted
    // depth.
    const std::string writtenByJuce[] = {
        std::string (factoryBank, (size_t) size),
        "<a/>",
        "<a b=\"&amp;&lt;&gt;&quot;'&#9;&#13;&#10;\xC3\xA9\xE2\x98\x83\" c=''/>",
        "<a>t</a>",
        "<a>\r\n  <b/>t<c>u</c>\r\n</a>",
        "<a>1&#13;2\r\n3<![CDATA[<&>]]>\xC3\xA9<b/></a>",
        "<a" + longAttributes + "><b" + longAttributes + "/></a>",
        "<a>t<b>u</b>v<c/>w</a>",
        "<DEVICESETUP deviceType=\"JACK\"><MIDIINPUT name=\"a\"/><MIDIINPUT name=\"b\"/></DEVICESETUP>",
        nestedAs (untrustedXmlMaximumDepth),
    };

    // No XML declaration and no line breaks, the form toSingleLineText is compared with.
    const auto singleLine = juce::XmlElement::TextFormat().singleLine().withoutHeader();

    for (const auto& text : writtenByJuce)
    {
        const auto element = parse (text);
        ASSERT_NE (element, nullptr) << text;
        EXPECT_EQ (toSingleLineText (*element), element->toString (singleLine)) << text;
    }

    // A bare text element, whose content needs escaping and holds line breaks, goes through the
    // same comparison.
    const auto text = std::unique_ptr<juce::XmlElement> (juce::XmlElement::createTextElement (juce::String::fromUTF8 ("a<b \xC3\xA9\r\n")));
    EXPECT_EQ (toSingleLineText (*text), text->toString (singleLine));

    // Pairs of input and expected single-line text for cases where JUCE's writer is not called. In
    // the third pair the CR LF inside the text is expected back as a single line feed, and the
    // whitespace-only text before </w> is expected to be gone.
    const std::pair<std::string, juce::String> crashingJuce[] = {
        { "<w>t<a><c/></a></w>", "<w>t<a><c/></a></w>" },
        { "<w>t<a>u<c/></a></w>", "<w>t<a>u<c/></a></w>" },
        { "<w>\r\n  t<a" + longAttributes + "/>\r\n</w>", "<w>\n  t<a" + longAttributes + "/></w>" },
        { "<r>a<s>b<t>c<u/>d</t>e<v><w/>f</v></s>g</r>", "<r>a<s>b<t>c<u/>d</t>e<v><w/>f</v></s>g</r>" },
    };

    for (const auto& [input, expected] : crashingJuce)
    {
        const auto element = parse (input);
        ASSERT_NE (element, nullptr) << input;
        EXPECT_EQ (toSingleLineText (*element), expected) << input;
    }
}
