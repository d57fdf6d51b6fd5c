/*
 * Table-driven unit tests for the layout's value parsers. Each loop reports the input of any
 * failing case: position and size expressions against one fixed frame, ShowIf and HideIf words for
 * the plug-in and the standalone program, style attributes read by declared kind with defaults and
 * fallbacks, resource names and bytes read as text, shadow strings and the truncation of values to
 * item IDs. They need no window and no message loop.
 */
#include "LayoutExpression.h"
#include "LayoutParameter.h"
#include "LayoutResources.h"
#include "LayoutRestriction.h"
#include "LayoutStyle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// A 1024 by 512 interface after a control at (100, 50) of 40 by 20.
const LayoutExpression::Frame frame { 1024, 512, { 100, 50 }, { 40, 20 } };

// One expression with its axis (0 horizontal, 1 vertical) and the expected pixels on the frame
// above.
struct ExpressionCase
{
    const char* expression;
    int axis;
    int expected;
};

// Positions read a keyword, sign and number only from the start: "right-60" is 1024 - 60 = 964,
// "center" on axis 1 is 512 / 2 = 256, and "last+50" on axis 1 is 50 + 50 from the previous
// control's position.
TEST (LayoutExpression, PositionsReadWordSignAndNumberFromTheStart)
{
    const ExpressionCase cases[] = {
        { "100", 0, 100 },
        { "right-60", 0, 964 },
        { "Right - 60", 0, 964 },      // any case, blanks around the sign
        { "right-60", 1, 964 },        // "right" is the width on either axis
        { "bottom", 0, 512 },          // and "bottom" the height
        { "bottom-40", 1, 472 },
        { "center", 0, 512 },
        { "center", 1, 256 },
        { "center+10", 1, 266 },
        { "last", 0, 100 },
        { "last+50", 0, 150 },
        { "last+50", 1, 100 },
        { "last-5", 1, 45 },
        { "lastright", 0, 1024 },      // the later keyword wins
        { "rightlast", 0, 1024 },      // later in keyword order, not in the word
        { "centerbottom", 1, 256 },
        { " right-60", 0, 0 },         // a blank before the word: nothing reads
        { " 60", 0, 60 },              // blanks before the number are part of the form
        { "+10", 0, 10 },              // a bare sign applies the number to 0
        { "-10", 0, -10 },
        { "12px", 0, 12 },
        { "abc", 0, 0 },
        { "", 0, 0 },
        { "50%", 0, 50 },              // no percentages in positions
        { "99999999999999", 0, 1000000000 } // saturates rather than overflowing
    };

    for (const auto& c : cases)
        EXPECT_EQ (LayoutExpression::evaluatePosition (c.expression, c.axis, frame), c.expected)
            << "\"" << c.expression << "\" on axis " << c.axis;
}

// Sizes search for the first number; "last" is the previous control's size (40 by 20) and needs a
// number, and a percentage takes the interface's extent on the axis: 50% of 1024 is 512.
TEST (LayoutExpression, SizesFindTheFirstNumberWithWhatPrecedesIt)
{
    const ExpressionCase cases[] = {
        { "64", 0, 64 },
        { "width-20", 0, 1004 },
        { "width - 20", 0, 1004 },
        { "width-20", 1, 1004 },       // "width" is the width on either axis
        { "height-12", 0, 500 },
        { "50%", 0, 512 },
        { "50%", 1, 256 },
        { "33%", 0, 337 },             // 1024 * 33 * 0.01 = 337.92, truncated
        { "33.5%", 0, 33 },            // "%" must follow the number
        { "last", 0, 0 },              // no number: nothing matches
        { "last+0", 0, 40 },
        { "last+0", 1, 20 },
        { "last+10", 1, 30 },
        { "height", 1, 0 },
        { "x: width-20", 0, 1004 },    // text before the form is skipped
        { " 50", 0, 50 },
        { "+10", 0, 10 },
        { "-10", 0, -10 },
        { "", 0, 0 },
        { "99999999999999", 1, 1000000000 },
        { "a- b5", 0, 5 },             // the form starts after what fits nowhere in it
        { "-  -5", 0, -5 },
        { "xx width - 20", 0, 1004 },
        { "last 7 width-20", 0, 40 },  // the first number counts
        { "width+ 5%", 0, 51 }
    };

    for (const auto& c : cases)
        EXPECT_EQ (LayoutExpression::evaluateSize (c.expression, c.axis, frame), c.expected)
            << "\"" << c.expression << "\" on axis " << c.axis;
}

TEST (LayoutRestriction, PlatformStrings)
{
    // Each word in the expected strings is followed by a blank, and the standalone string puts
    // "Standalone " first.
    EXPECT_EQ (LayoutRestriction::platformString (false), "Windows ");
    EXPECT_EQ (LayoutRestriction::platformString (true), "Standalone Windows ");
}

TEST (LayoutRestriction, ShowIfAndHideIfWords)
{
    struct Case
    {
        const char* showIf;
        const char* hideIf;
        bool inPlugin, inStandalone;
    };

    // Words are found as substrings of the platform string, so "Mac Android" matches neither
    // "Windows " nor "Standalone Windows ", while an empty word always matches.
    const Case cases[] = {
        { "", "", true, true },
        { "Standalone", "", false, true },
        { "Windows Mac", "", true, true },
        { "Mac Android", "", false, false },
        { "", "Android", true, true },
        { "Standalone", "Android", false, true },
        { "Windows", "Standalone", true, false }, // "HideIf" wins over "ShowIf"
        { "Windows", "Windows", false, false },
        { "windows", "", false, false },          // case-sensitive
        { "dows", "", true, true },               // found anywhere in the string
        { "Mac\tWindows", "", true, true },
        { "Mac\nStandalone", "", false, true },
        { "Mac\r\nStandalone", "", false, true }, // "\r\n" is one line break
        { "Mac  Linux", "", true, true },         // two separators: an empty word, always found
        { " Mac", "", true, true },
        { "Mac ", "", true, true },
        { "", "Android ", false, false },         // an empty word in "HideIf" hides
        { "", "\tAndroid", false, false },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (LayoutRestriction::allows (c.showIf, c.hideIf, LayoutRestriction::platformString (false)), c.inPlugin)
            << "ShowIf \"" << c.showIf << "\" HideIf \"" << c.hideIf << "\" in the plug-in";
        EXPECT_EQ (LayoutRestriction::allows (c.showIf, c.hideIf, LayoutRestriction::platformString (true)), c.inStandalone)
            << "ShowIf \"" << c.showIf << "\" HideIf \"" << c.hideIf << "\" in the standalone program";
    }

    // No input gives no words; every separator ends a word, so a doubled blank or a trailing "\r"
    // gives an empty word, while "\r\n" counts as a single break.
    EXPECT_EQ (LayoutRestriction::splitWords (""), juce::StringArray());
    EXPECT_EQ (LayoutRestriction::splitWords ("a  b"), juce::StringArray ({ "a", "", "b" }));
    EXPECT_EQ (LayoutRestriction::splitWords ("a\r\nb\r"), juce::StringArray ({ "a", "b", "" }));
}

// One attribute read by its kind, given in the document or left out.
struct ValueCase
{
    // Selects which reader readValue calls.
    StyleAttribute::Kind kind;
    // Used only when the element lacks the attribute.
    const char* defaultText;
    const char* given; // null: the attribute is absent
    // Held in the juce::var form that readValue returns, so one EXPECT_EQ covers every kind.
    juce::var expected;
};

// Reads attribute "A" with the reader for the kind; colours become int64 ARGB so that var compares
// them as numbers, and any other kind reads as text.
juce::var readValue (const LayoutStyle& style, StyleAttribute::Kind kind)
{
    using Kind = StyleAttribute::Kind;

    switch (kind)
    {
        case Kind::integer: return style.integer ("A");
        case Kind::number: return style.number ("A");
        case Kind::boolean: return style.boolean ("A");
        case Kind::colour: return (juce::int64) style.colour ("A").getARGB();
        default: return style.text ("A");
    }
}

TEST (LayoutStyle, ValuesReadByKindAsTheDocumentFormatSays)
{
    using Kind = StyleAttribute::Kind;
    const auto argb = [] (juce::uint32 c) { return juce::var ((juce::int64) c); };

    // A present but empty or unreadable value beats the default: an empty integer reads 0 and an
    // empty boolean false. Integers truncate ("1.5" gives 1) and skip leading blanks.
    const ValueCase cases[] = {
        { Kind::text, "Top", nullptr, "Top" },
        { Kind::text, "Top", "", "" },
        { Kind::integer, "30", nullptr, 30 },
        { Kind::integer, "30", "1.5", 1 },
        { Kind::integer, "30", "  7", 7 },
        { Kind::integer, "30", "-3", -3 },
        { Kind::integer, "30", "abc", 0 },
        { Kind::integer, "30", "", 0 },
        { Kind::number, "-64", nullptr, -64.0 },
        { Kind::number, "-64", "2.5", 2.5 },
        { Kind::number, "-64", "1e2", 100.0 },
        { Kind::boolean, "true", nullptr, true },
        { Kind::boolean, "false", nullptr, false },
        { Kind::boolean, "false", "True", true },
        { Kind::boolean, "false", "true", true },
        { Kind::boolean, "false", "yes", true },
        { Kind::boolean, "false", "Y", true },
        { Kind::boolean, "false", "1", true },
        { Kind::boolean, "false", "  t", true },
        { Kind::boolean, "true", "False", false },
        { Kind::boolean, "true", "0", false },
        { Kind::boolean, "true", "no", false },
        { Kind::boolean, "true", "", false },
        { Kind::colour, "0xFFA0A0A0", nullptr, argb (0xffa0a0a0) },
        { Kind::colour, "", nullptr, argb (0x00000000) },
        { Kind::colour, "0xFFA0A0A0", "0xFF202020", argb (0xff202020) },
        { Kind::colour, "0xFFA0A0A0", "FF202020", argb (0xff202020) },
        { Kind::colour, "0xFFA0A0A0", "#ff2020 20", argb (0xff202020) },
        { Kind::colour, "0xFFA0A0A0", "0x20000000", argb (0x20000000) },
        { Kind::colour, "0xFFA0A0A0", "", argb (0x00000000) },
    };

    // Default-constructed: only the embedded resources.
    const LayoutResources resources;

    for (const auto& c : cases)
    {
        // One declared attribute per case: its name, its kind and its default text.
        const std::vector<StyleAttribute> declared { { "A", c.kind, c.defaultText } };
        juce::XmlElement element ("Style");

        if (c.given != nullptr)
            element.setAttribute ("A", c.given);

        const LayoutStyle style (&element, declared, resources);
        EXPECT_EQ (readValue (style, c.kind), c.expected)
            << "given " << (c.given != nullptr ? juce::String ("\"") + c.given + "\"" : juce::String ("nothing"))
            << ", default \"" << c.defaultText << "\"";
    }
}

TEST (LayoutStyle, AMissingColourCanReadAsAnotherAttribute)
{
    // OnColor has an empty default and names SwitchColor as the attribute to read when OnColor is
    // absent.
    const std::vector<StyleAttribute> declared { { "SwitchColor", StyleAttribute::Kind::colour, "0xFFA0A0A0" },
                                                 { "OnColor", StyleAttribute::Kind::colour, "", "SwitchColor" } };
    const LayoutResources resources;
    juce::XmlElement element ("RockerSwitch");
    const LayoutStyle style (&element, declared, resources);

    // The element is changed after the style is built and the reads follow, so the style reads the
    // element at call time: first the fallback's default, then its given value, then OnColor's own
    // value.
    EXPECT_EQ (style.colour ("OnColor"), juce::Colour (0xffa0a0a0));
    element.setAttribute ("SwitchColor", "0xFF102030");
    EXPECT_EQ (style.colour ("OnColor"), juce::Colour (0xff102030));
    element.setAttribute ("OnColor", "0xFF405060");
    EXPECT_EQ (style.colour ("OnColor"), juce::Colour (0xff405060));
}

TEST (LayoutResources, FileNamesBecomeResourceNames)
{
    // '.' becomes '_' and '-' is dropped: "arrow-left.w128.png" gives "arrowleft_w128_png".
    const std::pair<const char*, const char*> cases[] = { { "text_w256.png", "text_w256_png" },
                                                          { "MainUI.xml", "MainUI_xml" },
                                                          { "arrow-left.w128.png", "arrowleft_w128_png" },
                                                          { "a.b-c.d", "a_bc_d" },
                                                          { "", "" } };

    for (const auto& [file, resource] : cases)
        EXPECT_EQ (LayoutResources::resourceNameFor (file), resource) << file;

    const LayoutResources embedded;
    EXPECT_TRUE (embedded.picture ("text_w256.png").isValid());
    EXPECT_EQ (embedded.picture ("text_w256.png").getWidth(), 256);
    // A missing name, an empty name and a resource that is not a picture all give an invalid
    // image.
    EXPECT_FALSE (embedded.picture ("settings_bkg.png").isValid());
    EXPECT_FALSE (embedded.picture ("").isValid());
    EXPECT_FALSE (embedded.picture ("MainUI.xml").isValid()) << "not a picture";
    EXPECT_TRUE (embedded.bytesAsText ("MainUI.xml").startsWith ("<?xml"));
}

TEST (LayoutResources, BytesAsTextTakeOneCharacterPerByteUpToAZero)
{
    // 0xc3 0xa9 stays as two characters instead of decoding as UTF-8, and reading stops at the
    // zero, so 'c' is dropped and the length is 4.
    const char bytes[] = { 'a', (char) 0xc3, (char) 0xa9, 'b', 0, 'c' };
    const auto text = LayoutResources::textOfBytes (bytes, (int) sizeof (bytes));

    ASSERT_EQ (text.length(), 4);
    EXPECT_EQ (text[1], (juce::juce_wchar) 0xc3);
    EXPECT_EQ (text[2], (juce::juce_wchar) 0xa9);
    // Null data gives an empty string whatever the size.
    EXPECT_EQ (LayoutResources::textOfBytes (nullptr, 3), juce::String());
}

TEST (LayoutShadow, PartsSeparatedByCommas)
{
    struct Case
    {
        const char* text;
        juce::uint32 colour;
        int radius, x, y;
    };

    // Colour, radius, x and y separated by commas, with missing parts at 0; the radius is clamped
    // to 0..64 and the offsets to -4096..4096.
    const Case cases[] = { { "0xFF8080FF,20,0,0", 0xff8080ff, 20, 0, 0 },
                           { "0xFF808080,5", 0xff808080, 5, 0, 0 },
                           { ",,3,-4", 0x00000000, 0, 3, -4 },
                           { "FF000000, 8, 2, 2", 0xff000000, 8, 2, 2 },
                           // Radii and offsets an interface can show.
                           { "0xFF000000,2000,99999,-99999", 0xff000000, 64, 4096, -4096 },
                           { "0xFF000000,-3,0,0", 0xff000000, 0, 0, 0 } };

    for (const auto& c : cases)
    {
        const auto shadow = LayoutShadow::parse (c.text);
        EXPECT_EQ (shadow.colour, juce::Colour (c.colour)) << c.text;
        EXPECT_EQ (shadow.radius, c.radius) << c.text;
        EXPECT_EQ (shadow.offset, juce::Point<int> (c.x, c.y)) << c.text;
    }
}

TEST (LayoutParameter, ValuesTruncateToItemIds)
{
    // Truncates toward zero (-0.5 gives 0, -1.5 gives -1), clamps values beyond the int range and
    // maps NaN to 0.
    EXPECT_EQ (LayoutParameter::truncatedToInt (2.7), 2);
    EXPECT_EQ (LayoutParameter::truncatedToInt (2.9), 2);
    EXPECT_EQ (LayoutParameter::truncatedToInt (-0.5), 0);
    EXPECT_EQ (LayoutParameter::truncatedToInt (-1.5), -1);
    EXPECT_EQ (LayoutParameter::truncatedToInt (1.0e300), std::numeric_limits<int>::max());
    EXPECT_EQ (LayoutParameter::truncatedToInt (std::nan ("")), 0);
}
} // namespace
