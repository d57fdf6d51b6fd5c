/*
 * Turns a page of simple HTML into styled text in a StyledTextView, one character at a time.
 * parseHtml gathers plain text in the Parser's pending buffer and flushes it before each tag or
 * entity. handleTag then changes the current face, size, style flags and colour, saving one level
 * in the saved fields, and records link ranges. insertPicture lays embedded images over blank
 * lines it appends. The member position counts the characters appended, and links, picture anchors
 * and search all use it. In the touch style the text view sits in an outer viewport sized to
 * contentHeight, and the mouse handlers tell a tap from a scrolling drag before following a link.
 */
#include "OrbHtmlTextEdit.h"

#include "LayoutResources.h"
#include "Platform.h"
#include "SafeUrlLauncher.h"
#include "StrictUtf8.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>

namespace
{
using Characters = std::basic_string<juce::juce_wchar>;

// A press that travels this far is a drag, as juce::Viewport starts scrolling at it.
constexpr float dragScrollThreshold = 8.0f;

// Larger pictures would only make room for many thousand empty lines.
constexpr int largestPictureSide = 16384;

// The face, size and colour a page starts with after resetText (true); the header's member
// initialisers hold the same values.
constexpr const char* defaultFace = "Verdana";
constexpr float defaultSize = 18.0f;
constexpr juce::uint32 defaultColour = 0xffffffff;

juce::String toString (const Characters& characters)
{
    // The parser buffers hold UTF-32 code points, so the count passed here is in characters,
    // matching how position advances in flush.
    return juce::String (juce::CharPointer_UTF32 (characters.c_str()), characters.size());
}

bool startsWith (const Characters& characters, const char* start)
{
    const auto length = std::strlen (start);
    // Compares the first strlen (start) characters one by one, so a tagText of "!--x" starts with
    // "!--", while "!-" is too short and fails.
    return characters.size() >= length && std::equal (start, start + length, characters.begin());
}

// With ignoreCase, ending is given in lower case.
bool endsWith (const Characters& characters, const char* ending, bool ignoreCase = false)
{
    const auto length = std::strlen (ending);

    if (characters.size() < length)
        return false;

    // Lines the ending up against the last length characters; with ignoreCase only the buffer's
    // character is lowered, so a buffer ending "</PRE>" matches "</pre>".
    return std::equal (ending, ending + length, characters.end() - (long) length, [ignoreCase] (char e, juce::juce_wchar c)
    {
        return (juce::juce_wchar) e == (ignoreCase ? juce::CharacterFunctions::toLowerCase (c) : c);
    });
}

// The value of name="..." in a tag: the text between the first double quote after `name=`
// and the next one (to the end of the tag when there is no next one); empty when the value
// has no quote.
juce::String attributeValue (const juce::String& tag, const char* name)
{
    const auto key = juce::String (name) + "=";

    if (! tag.contains (key))
        return {};

    const auto rest = tag.fromFirstOccurrenceOf (key, false, false);

    if (! rest.containsChar ('"'))
        return {};

    // Only the first `name=` counts. For example `img src="a.png" width="40"` with "src" leaves
    // `"a.png" width="40"`, and the text between the first two quotes is a.png.
    return rest.fromFirstOccurrenceOf ("\"", false, false).upToFirstOccurrenceOf ("\"", false, false);
}

// 0xff000000 plus the hexadecimal value, wrapping in 32 bits, as the pages' colours are
// written without alpha.
juce::Colour colourFromHex (const juce::String& hex)
{
    // For example "#336699" loses its '#', reads as 0x336699, and becomes the opaque colour
    // 0xff336699.
    return juce::Colour ((juce::uint32) 0xff000000u + (juce::uint32) hex.removeCharacters ("#").getHexValue32());
}

// A numeric character reference: the decimal code after "#". Codes that name no character
// (0, surrogates, above U+10FFFF, or no digits at all) give 0.
juce::juce_wchar characterReference (const Characters& name)
{
    std::uint32_t code = 0;

    // Digits are read up to the first non-digit, so "#65x" gives 65 and "#x41" gives 0.
    for (size_t i = 1; i < name.size() && name[i] >= '0' && name[i] <= '9'; ++i)
    {
        code = code * 10 + (std::uint32_t) (name[i] - '0');

        // Checking after every digit stops a long run of digits from wrapping around 32 bits and
        // slipping under the limit.
        if (code > 0x10ffff)
            return 0;
    }

    if (code >= 0xd800 && code <= 0xdfff)
        return 0;

    return (juce::juce_wchar) code;
}

// Named references outside this short list, and numeric ones that give 0, return empty text, so
// the entity disappears from the page. nbsp becomes an ordinary space, which later blank folding
// does not see because entities bypass it.
juce::String entityText (const Characters& name)
{
    const auto n = toString (name);

    if (n == "nbsp")  return " ";
    if (n == "amp")   return "&";
    if (n == "quot")  return "\"";
    if (n == "lt")    return "<";
    if (n == "gt")    return ">";
    if (n == "laquo") return juce::String::charToString ((juce::juce_wchar) 0xab);
    if (n == "raquo") return juce::String::charToString ((juce::juce_wchar) 0xbb);

    // Callers pass only a non-empty name, so name[0] exists.
    if (name[0] == '#')
        if (const auto c = characterReference (name); c != 0)
            return juce::String::charToString (c);

    return {};
}

const char* resourceBytes (const juce::String& fileName, int& size)
{
    return LayoutResources().find (fileName, size);
}

// Pictures come from the embedded resources only, named by a bare file name: a name with a
// path in it is nothing there, whatever resource its name's hash would pick.
const char* pictureBytes (const juce::String& src, int& size)
{
    // Cleared first so a rejected name never leaves the caller with an old size.
    size = 0;

    if (src.isEmpty() || src.containsAnyOf ("/\\:") || src.contains (".."))
        return nullptr;

    return resourceBytes (src, size);
}
} // namespace

// What the parser of one page keeps between characters.
struct OrbHtmlTextEdit::Parser
{
    // pending is text not yet given to the view; tagText collects what lies between '<' and '>';
    // entityName collects what lies between '&' and ';'.
    Characters pending, tagText, entityName;
    juce::juce_wchar lastAppended = 0; // 0 while nothing has been appended
    // tagComplete marks a finished tag that parseHtml has not yet passed to handleTag;
    // preformatted switches parseHtml to copying characters literally until "</pre>".
    bool tagOpen = false, tagComplete = false, entityOpen = false, preformatted = false;
};

OrbHtmlTextEdit::OrbHtmlTextEdit()
    : textEditor (std::make_unique<StyledTextView>()),
      tooltipFont (platform::fontForFace ("Arial", 14.0f, juce::Font::plain))
{
    // The text's own scroll bar starts hidden; setScrollbarShown decides later which of the two
    // scrollers shows one.
    textEditor->setScrollbarsShown (false);
    textEditor->setLineSpacing (1.1f);
    textEditor->setIndents (5, 20);

    // Search hits in whichever of black and white stands out from the background.
    textEditor->setColour (StyledTextView::highlightColourId,
                           findColour (juce::TextEditor::backgroundColourId).contrasting (1.0f));
    textEditor->setColour (StyledTextView::highlightedTextColourId,
                           findColour (juce::TextEditor::highlightColourId).contrasting (1.0f));

    addAndMakeVisible (*textEditor);
    // Gives the view the default font and colour before any page is parsed.
    resetText (true);
    setLinkTooltipsEnabled (true);
    setMobileStyle (false);
    resized();
    // Listening with wantsEventsForAllNestedChildComponents set brings presses on the text view,
    // the cover and pictures here, so links work wherever the pointer is.
    addMouseListener (this, true);
}

OrbHtmlTextEdit::~OrbHtmlTextEdit()
{
    // The component was registered as its own listener in the constructor, so it unregisters
    // before it goes away.
    removeMouseListener (this);
}

void OrbHtmlTextEdit::setBackgroundColour (juce::Colour colour)
{
    textEditor->setColour (StyledTextView::backgroundColourId, colour);
}

void OrbHtmlTextEdit::setLinkTooltipsEnabled (bool enabled)
{
    linkTooltipsEnabled = enabled;
}

void OrbHtmlTextEdit::setMobileStyle (bool mobile)
{
    mobileStyle = mobile;

    if (mobile)
    {
        // Presses land on the cover, not on the text, so dragging scrolls instead of selecting.
        cover = std::make_unique<juce::Component>();
        textEditor->addAndMakeVisible (*cover);
        // The viewport does not take ownership, because textEditor already owns the view.
        outerViewport.setViewedComponent (textEditor.get(), false);
        // No bars show, but vertical scrolling stays allowed without one, so dragging and the
        // wheel still move the page.
        outerViewport.setScrollBarsShown (false, false, true, false);
        outerViewport.setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::all);
        addAndMakeVisible (outerViewport);
    }

    resized();
}

void OrbHtmlTextEdit::setScrollbarShown (bool show)
{
    // Only one of the two scrollers ever shows a bar, so the text never has two bars side by side.
    if (mobileStyle)
    {
        textEditor->setScrollbarsShown (false);
        outerViewport.setScrollBarsShown (show, false, true, false);
    }
    else
    {
        textEditor->setScrollbarsShown (show);
        outerViewport.setScrollBarsShown (false, false, true, false);
    }

    // A bar changes the width left for the text, so layout is redone.
    resized();
}

void OrbHtmlTextEdit::resetText (bool resetFont)
{
    // Links, picture anchors and search positions count from the start of the text, so they all
    // begin again at 0.
    position = 0;
    lastFoundPosition = 0;
    lastSearchText.clear();
    links.clear();
    // Deletes the picture components as well as removing them from the list.
    pictures.clear (true);
    textEditor->clear();
    // insideComment lives in the component rather than in the Parser, so a comment left open at
    // the end of one parse would carry over into the next until this reset.
    insideComment = false;

    if (resetFont)
    {
        fontFace = savedFontFace = defaultFace;
        fontSize = savedFontSize = defaultSize;
        textColour = savedTextColour = juce::Colour (defaultColour);
        styleFlags = 0;
        applyCurrentFont();
        setEditorTextColour (textColour);
    }

    // A new page shows from its top.
    if (mobileStyle)
        outerViewport.setViewPosition (0, 0);
}

juce::Typeface::Ptr OrbHtmlTextEdit::embeddedTypeface (const juce::String& face)
{
    // A face is cached only once a resource is found; a face with no resource is looked up again
    // on every call.
    if (const auto found = embeddedTypefaces.find (face); found != embeddedTypefaces.end())
        return found->second;

    auto typeface = LayoutResources().typeface (face);

    if (typeface == nullptr)
        return nullptr;

    embeddedTypefaces[face] = typeface;
    return typeface;
}

void OrbHtmlTextEdit::applyCurrentFont()
{
    // An embedded typeface wins over a platform font of the same face name, and it gets the same
    // height and style flags.
    if (auto typeface = embeddedTypeface (fontFace))
    {
        juce::Font font (typeface);
        font.setHeight (fontSize);
        font.setStyleFlags (styleFlags);
        textEditor->setFont (font);
        return;
    }

    textEditor->setFont (platform::fontForFace (fontFace, fontSize, styleFlags));
}

void OrbHtmlTextEdit::setEditorTextColour (juce::Colour c)
{
    textEditor->setColour (StyledTextView::textColourId, c);
}

void OrbHtmlTextEdit::insertText (const juce::String& text)
{
    // Every append goes through here or through the parser's flush, so position stays equal to the
    // number of characters in the view and link ranges line up with the text.
    textEditor->appendText (text);
    position += text.length();
}

void OrbHtmlTextEdit::applyCssStyle (const juce::String& style, bool saveCurrent)
{
    if (saveCurrent)
    {
        // Only size, colour and face are saved; style flags set by a style stay until something
        // clears them, such as a closing span.
        savedFontSize = fontSize;
        savedTextColour = textColour;
        savedFontFace = fontFace;
    }

    // Single quotes protect their contents, so "font-family: 'A;B'" stays one declaration.
    for (const auto& declaration : juce::StringArray::fromTokens (style, ";", "'"))
    {
        // Only the first two parts are used, so a value holding an unquoted ':' is cut at it.
        const auto parts = juce::StringArray::fromTokens (declaration, ":", "'");

        if (parts.size() < 2)
            continue;

        const auto name = parts[0].trim();
        const auto value = parts[1].trim();

        if (name == "text-decoration")
        {
            if (value.contains ("underline"))
                styleFlags |= juce::Font::underlined;
        }
        else if (name == "font-weight")
        {
            if (value.contains ("bold"))
                styleFlags |= juce::Font::bold;
        }
        else if (name == "font-size")
        {
            if (value.contains ("px"))
                fontSize = (float) value.replace ("px", "").getIntValue();
        }
        else if (name == "font-family")
        {
            // "'Arial'" becomes Arial.
            fontFace = value.removeCharacters ("'");
        }
        else if (name == "color")
        {
            // For example "#ff0000" gives opaque red, which the view uses at once for the text
            // that follows.
            textColour = colourFromHex (value);
            setEditorTextColour (textColour);
        }
    }

    // One font update after all declarations covers size, face and flags together.
    applyCurrentFont();
}

void OrbHtmlTextEdit::parseHtml (const juce::String& page)
{
    Parser p;

    // Hands pending text to the view in one append and advances position by its length in
    // characters, the same count insertText uses.
    const auto flush = [this, &p]
    {
        if (p.pending.empty())
            return;

        textEditor->appendText (p.pending.data(), p.pending.size());
        position += (int) p.pending.size();
        p.pending.clear();
    };

    for (auto chars = page.getCharPointer(); ! chars.isEmpty();)
    {
        // A CR directly before an LF is dropped, so CRLF counts as one line break; a CR on its own
        // is kept as text.
        auto c = chars.getAndAdvance();

        if (c == '\r' && *chars == '\n')
            c = chars.getAndAdvance();

        if (p.preformatted)
        {
            // Inside pre every character is kept, each tab becoming three spaces, and no tags or
            // entities are read.
            if (c == '\t')
                p.pending.append (3, ' ');
            else
                p.pending.push_back (c);

            // Checked after every character, so the closing tag ends the block as soon as its last
            // character arrives, in any letter case.
            if (endsWith (p.pending, "</pre>", true))
            {
                // Drops the six characters of "</pre>" so they never reach the view.
                p.pending.resize (p.pending.size() - 6);
                flush();
                p.preformatted = false;
                // The font of the block must stay in effect until its text is flushed, so
                // handleTag restores the surrounding font only afterwards.
                handleTag (p, "/pre");
            }

            continue;
        }

        if (c == '\t')
            continue;

        if (c == '<')
        {
            // Font changes apply only to text appended after them, so text gathered before the tag
            // is flushed first with the font in effect before it.
            flush();
            p.tagOpen = true;
            p.tagComplete = false;
            continue;
        }

        if (p.tagOpen)
        {
            if (c != '>')
            {
                p.tagText.push_back (c);

                // A tag whose text begins "!--" is treated as a comment from then on.
                if (! insideComment && startsWith (p.tagText, "!--"))
                    insideComment = true;

                continue;
            }

            // Inside a comment a '>' ends the tag only after "--"; any other '>' is dropped and
            // the comment goes on, so "<!-- a > b -->" is one tag.
            if (insideComment && ! endsWith (p.tagText, "--"))
                continue;

            insideComment = false;
            p.tagOpen = false;
            // The finished comment reaches handleTag as text starting "!--", which none of its
            // branches match.
            p.tagComplete = true;
        }
        else if (c == '&')
        {
            // Flushed so the entity's text lands after the text already gathered.
            flush();
            p.entityOpen = true;
            continue;
        }

        if (p.entityOpen)
        {
            if (c != ';')
            {
                // This also swallows a '>' that completed a tag; the tag then waits for the
                // first character after the entity.
                p.entityName.push_back (c);
                continue;
            }

            p.entityOpen = false;

            // An empty name, as in "&;", falls through, and the ';' is then shown as ordinary
            // text.
            if (! p.entityName.empty())
            {
                // The entity bypasses pending and leaves lastAppended alone, so blank folding
                // carries on from the text before it.
                insertText (entityText (p.entityName));
                p.entityName.clear();
                continue;
            }
        }

        // The tag runs here on the '>' that closed it, which is consumed rather than shown.
        if (p.tagComplete)
        {
            p.tagComplete = false;
            const auto tag = toString (p.tagText);
            p.tagText.clear();
            handleTag (p, tag);
            continue;
        }

        // Text: runs of blanks fold into one, and blanks and line breaks after a line break
        // disappear.
        if (p.lastAppended == '\n')
        {
            if (c == ' ' || c == '\n')
                continue;
        }
        else if (p.lastAppended == ' ' && c == ' ')
        {
            continue;
        }

        // A source line break becomes a space but is remembered as '\n', so the indentation of the
        // next line is dropped: "one\n   two" shows as "one two".
        p.pending.push_back (c == '\n' ? (juce::juce_wchar) ' ' : c);
        p.lastAppended = c;
    }

    flush();
    // The layout must be current before the text height is read.
    textEditor->updateLayout();
    contentHeight = textEditor->getTextHeight();

    // In the touch style the view is resized to the new height so the outer viewport can scroll
    // all of it.
    if (mobileStyle)
        resized();
}

void OrbHtmlTextEdit::handleTag (Parser& p, const juce::String& tag)
{
    // is needs the whole tag to match, while begins lets attributes follow the name.
    const auto is = [&tag] (const char* t) { return tag == t; };
    const auto begins = [&tag] (const char* t) { return tag.startsWith (t); };
    const auto lineBreak = [this, &p] (const char* breaks)
    {
        insertText (breaks);
        p.lastAppended = '\n';
    };
    const auto setFlag = [this] (int flag) { styleFlags |= flag; applyCurrentFont(); };
    const auto toggleFlag = [this] (int flag) { styleFlags ^= flag; applyCurrentFont(); };
    const auto restoreFaceSizeAndColour = [this]
    {
        fontFace = savedFontFace;
        fontSize = savedFontSize;
        applyCurrentFont();
        textColour = savedTextColour;
        setEditorTextColour (textColour);
    };
    // Only h1 to h4 pass this test; a tag such as "hr" has none of the digits and is no heading.
    const auto namesHeading = tag.containsAnyOf ("1234");

    // Matches "br", "br /" and "br" with attributes.
    if (begins ("br ") || is ("br"))
    {
        lineBreak ("\n");
    }
    else if (is ("i") || is ("em"))
    {
        setFlag (juce::Font::italic);
    }
    else if (is ("/i") || is ("/em"))
    {
        // Closing tags flip the flag rather than clear it, so they turn it off only when it is on.
        toggleFlag (juce::Font::italic);
    }
    else if (is ("b") || is ("strong"))
    {
        setFlag (juce::Font::bold);
    }
    else if (is ("/b") || is ("/strong"))
    {
        toggleFlag (juce::Font::bold);
    }
    else if (is ("u"))
    {
        setFlag (juce::Font::underlined);
    }
    else if (is ("/u"))
    {
        toggleFlag (juce::Font::underlined);
    }
    else if (begins ("a "))
    {
        savedTextColour = textColour;
        // Style flags are replaced by underline alone, so bold or italic set before the link are
        // dropped for it.
        styleFlags = juce::Font::underlined;
        applyCurrentFont();
        setEditorTextColour (linkColour);

        if (tag.contains ("href"))
        {
            // For `a href="help2.htm"` the target is help2.htm; a tag that mentions href without
            // "href=" gets an empty target.
            openLinkTarget = tag.contains ("href=") ? tag.fromFirstOccurrenceOf ("href=", false, false).removeCharacters ("\"")
                                                    : juce::String();
            openLinkStart = position;
            // Keeps openLinkEnd from lying before the start.
            openLinkEnd = juce::jmax (openLinkEnd, position);
        }
    }
    else if (is ("/a"))
    {
        toggleFlag (juce::Font::underlined);
        setEditorTextColour (savedTextColour);
        openLinkEnd = position;
        // Ensures start <= end, so the stored range [start, end) is never reversed.
        openLinkStart = juce::jmin (openLinkStart, position);
        links.push_back ({ openLinkTarget, openLinkStart, openLinkEnd });
    }
    else if (begins ("font "))
    {
        if (tag.contains ("size"))
        {
            savedFontSize = fontSize;
            // The value is used directly as the font height: size="24" gives 24.
            fontSize = attributeValue (tag, "size").getFloatValue();
            applyCurrentFont();
        }

        if (tag.contains ("color"))
        {
            savedTextColour = textColour;
            textColour = colourFromHex (attributeValue (tag, "color"));
            setEditorTextColour (textColour);
        }

        if (tag.contains ("face"))
        {
            savedFontFace = fontFace;
            fontFace = attributeValue (tag, "face");
            applyCurrentFont();
        }
    }
    else if (is ("/font"))
    {
        // All three values come back, including ones saved by other tags since.
        restoreFaceSizeAndColour();
    }
    else if (is ("small") || is ("big"))
    {
        savedFontSize = fontSize;
        // From 18 a small tag gives 13.5 and a big tag 22.5.
        fontSize *= is ("small") ? 0.75f : 1.25f;
        applyCurrentFont();
    }
    else if (is ("/small") || is ("/big"))
    {
        fontSize = savedFontSize;
        applyCurrentFont();
    }
    else if (begins ("ul") || begins ("ol"))
    {
        orderedList = begins ("ol");
        // A new list restarts numbering at 1.
        listItemCounter = 1;
    }
    else if (begins ("li"))
    {
        // An ordered item reads "\n  1. ", a bullet "\n  - ".
        insertText (orderedList ? "\n  " + juce::String (listItemCounter) + ". " : juce::String ("\n  - "));
        ++listItemCounter;
    }
    else if (begins ("/ul") || begins ("/ol"))
    {
        lineBreak ("\n");
        orderedList = false;
    }
    else if (begins ("h") && namesHeading)
    {
        savedFontSize = fontSize;
        // The digit after 'h' sets the size: h1 gives (10 - 1) * 4 = 36, h2 32, h3 28 and h4 24.
        fontSize = (10.0f - (float) tag.substring (1).getIntValue()) * 4.0f;
        applyCurrentFont();
    }
    else if (begins ("/h") && namesHeading)
    {
        fontSize = savedFontSize;
        applyCurrentFont();
        // Two breaks leave an empty line under the heading.
        lineBreak ("\n\n");
    }
    else if (begins ("p ") || is ("p"))
    {
        lineBreak ("\n");

        if (tag.contains ("style"))
            applyCssStyle (attributeValue (tag, "style"), true);
    }
    else if (is ("/p"))
    {
        lineBreak ("\n");
    }
    else if (begins ("span "))
    {
        if (tag.contains ("style"))
            applyCssStyle (attributeValue (tag, "style"), true);
    }
    else if (is ("/span"))
    {
        fontSize = savedFontSize;
        textColour = savedTextColour;
        fontFace = savedFontFace;
        // All style flags are cleared, including bold or italic set by tags around the span.
        styleFlags = 0;
        applyCurrentFont();
        setEditorTextColour (textColour);
    }
    else if (begins ("pre"))
    {
        styleFlags = 0;
        savedFontFace = fontFace;
        savedFontSize = fontSize;
        fontSize = 12.0f;
        fontFace = juce::Font::getDefaultMonospacedFontName();
        applyCurrentFont();

        // The saved values were already taken before the monospaced font was set, so the style
        // does not save again; that way the closing pre restores the font from before the block.
        if (tag.contains ("style"))
            applyCssStyle (attributeValue (tag, "style"), false);

        // From here parseHtml copies characters literally until "</pre>".
        p.preformatted = true;
    }
    else if (is ("/pre"))
    {
        fontSize = savedFontSize;
        fontFace = savedFontFace;
        p.preformatted = false;
        applyCurrentFont();
        textColour = savedTextColour;
        setEditorTextColour (textColour);
    }
    else if (begins ("img "))
    {
        insertPicture (p, tag);
    }
}

void OrbHtmlTextEdit::insertPicture (Parser& p, const juce::String& tag)
{
    const auto src = attributeValue (tag, "src");
    int size = 0;
    const auto* bytes = pictureBytes (src, size);
    const auto image = bytes != nullptr ? juce::ImageCache::getFromMemory (bytes, size) : juce::Image();

    // Bytes that are no picture count as no picture: an empty image has no size to scale.
    if (! image.isValid())
    {
        // The missing picture shows as text naming it, such as "[NOT FOUND: logo.png]".
        insertText ("[NOT FOUND: " + src + "]\n");
        return;
    }

    auto* picture = pictures.add (std::make_unique<juce::ImageComponent> (src));
    picture->setImage (image);
    // Clicks pass through the picture to the text, so links and dragging still work over it.
    picture->setInterceptsMouseClicks (false, false);

    // At least 1, so the line count below never divides by zero.
    const auto lineHeight = juce::jmax (1, (int) textEditor->getFont().getHeight());
    auto width = image.getWidth();
    auto height = image.getHeight();

    if (tag.contains ("width"))
    {
        if (const auto w = attributeValue (tag, "width").getIntValue(); w > 0)
        {
            // The width attribute keeps the aspect ratio: a 200 by 100 picture with width="100"
            // gets height 50. Each side is capped at largestPictureSide.
            const auto scaled = (double) w * ((double) height / (double) width);
            height = (int) juce::jmin ((double) largestPictureSide, scaled);
            width = juce::jmin (largestPictureSide, w);
        }
    }

    // Placed two line heights above the current bottom of the text.
    const auto y = textEditor->getTextHeight() - 2 * lineHeight;
    picture->setBounds (textEditor->getLeftIndent(), y, width, height);
    textEditor->getTextArea().addAndMakeVisible (picture);
    textEditor->anchorToText (*picture, position);

    // Room below the picture, in the lines it covers.
    if (const auto lines = juce::roundToInt ((double) height / (double) lineHeight); lines > 0)
    {
        insertText (juce::String::repeatedString ("\n", lines));
        // Marking a line break makes the blanks that follow the picture drop away.
        p.lastAppended = '\n';
    }
}

bool OrbHtmlTextEdit::findText (const juce::String& text, bool wrap)
{
    // An empty search clears the highlight and forgets the last match, so the next search starts
    // at the top.
    if (text.isEmpty())
    {
        lastFoundPosition = 0;
        lastSearchText.clear();
        textEditor->setHighlightedRegion ({ 0, 0 });
        return false;
    }

    lastSearchText = text;

    // Searches from just after the previous match.
    auto found = textEditor->indexOf (text, lastFoundPosition);

    if (found < 0)
    {
        const auto fromStart = textEditor->indexOf (text, 0);

        if (fromStart < 0)
            return false;

        // With no match after the last one but one earlier, the search moves back to the top. For
        // matches at 10 and 50, calls give 10, then 50, then 10 again with wrap; without wrap that
        // call returns false, and the following call gives 10.
        lastFoundPosition = 0;

        if (! wrap)
            return false;

        found = fromStart;
    }

    // lastFoundPosition now points past the match, which is where the next search starts.
    lastFoundPosition = found + text.length();
    textEditor->setHighlightedRegion ({ found, lastFoundPosition });
    textEditor->grabKeyboardFocus();

    if (mobileStyle)
        outerViewport.setViewPosition (0, textEditor->getCaretRectangle().getY());

    return true;
}

juce::String OrbHtmlTextEdit::loadPage (const juce::String& fileName)
{
    int size = 0;
    const auto* bytes = resourceBytes (fileName, size);

    // A missing or empty resource gives an empty page.
    if (bytes == nullptr || size <= 0)
        return {};

    // Stops at the first zero byte but never reads beyond size.
    const auto length = (int) ::strnlen (bytes, (size_t) size);

    if (auto text = StrictUtf8::toText (bytes, (size_t) length))
        return *text;

    // Not UTF-8 after all: one character per byte rather than guesses at broken sequences.
    return LayoutResources::textOfBytes (bytes, length);
}

void OrbHtmlTextEdit::resized()
{
    if (mobileStyle)
    {
        // The whole text, wrapped to the room that the outer scroll bar leaves when it shows.
        const auto barShown = outerViewport.isVerticalScrollBarShown() && contentHeight > getHeight();
        // The width comes first because the layout must be redone at that width before the height
        // is measured; the view is then made as tall as its whole text, so the viewport scrolls
        // all of it.
        textEditor->setSize (getWidth() - (barShown ? outerViewport.getScrollBarThickness() : 0), textEditor->getHeight());
        textEditor->updateLayout();
        contentHeight = textEditor->getTextHeight();
        textEditor->setSize (textEditor->getWidth(), contentHeight);
    }
    else
    {
        // Outside the touch style the text view fills the component and scrolls itself.
        textEditor->setBounds (getLocalBounds());
    }

    if (cover != nullptr)
        cover->setBounds (textEditor->getLocalBounds());

    outerViewport.setBounds (getLocalBounds());
}

void OrbHtmlTextEdit::setEditorCursor (const juce::MouseCursor& cursor)
{
    textEditor->setMouseCursor (cursor);

    // The pointer over the cover shows the cover's cursor, so both need it.
    if (cover != nullptr)
        cover->setMouseCursor (cursor);
}

const OrbHtmlTextEdit::Link* OrbHtmlTextEdit::linkAt (const juce::MouseEvent& e) const
{
    // Scroll bars lie over the text's edge without being part of it.
    if (dynamic_cast<juce::ScrollBar*> (e.eventComponent) != nullptr)
        return nullptr;

    // Only events on the text view or its children count, including events on the cover.
    if (e.eventComponent != textEditor.get() && ! textEditor->isParentOf (e.eventComponent))
        return nullptr;

    // Converted to the text view's coordinates, since the character index is looked up there; a
    // negative index means no character.
    const auto index = textEditor->getCharacterIndexAt (e.getEventRelativeTo (textEditor.get()).getPosition());

    if (index < 0)
        return nullptr;

    const auto found = std::find_if (links.begin(), links.end(),
                                     [index] (const Link& l) { return l.start <= index && index < l.end; });
    return found != links.end() ? &*found : nullptr;
}

void OrbHtmlTextEdit::mouseDown (const juce::MouseEvent& e)
{
    pressScreenPosition = e.getScreenPosition().toFloat();
    pressViewPosition = outerViewport.getViewPosition();
    // Recorded for mouseUp, which compares the travel and the view position against the press.
    pressBecameDrag = false;
}

void OrbHtmlTextEdit::mouseDrag (const juce::MouseEvent& e)
{
    // Measured in the viewport's own coordinates, which do not move with the page.
    const auto travelled = outerViewport.getLocalPoint (nullptr, e.getScreenPosition().toFloat())
                         - outerViewport.getLocalPoint (nullptr, pressScreenPosition);

    if (travelled.getDistanceFromOrigin() > dragScrollThreshold)
        pressBecameDrag = true;
}

void OrbHtmlTextEdit::mouseMove (const juce::MouseEvent& e)
{
    // Each move resets the cursor and hides the tooltip, so leaving a link takes them away; a link
    // under the pointer sets them again below.
    if (textEditor->getMouseCursor() != juce::MouseCursor::NormalCursor)
    {
        setEditorCursor (juce::MouseCursor::NormalCursor);
        tooltipVisible = false;
        repaint();
    }

    if (const auto* link = linkAt (e))
    {
        setEditorCursor (juce::MouseCursor::PointingHandCursor);

        // Only web targets get a tooltip, which shows the address itself.
        if (link->target.startsWith ("http") && linkTooltipsEnabled)
        {
            tooltipText = link->target;
            // The text width plus 10 pixels of padding.
            tooltipWidth = (int) std::ceil (tooltipFont.getStringWidthFloat (tooltipText)) + 10;
            // Placed 15 pixels right of and below the pointer.
            tooltipPosition = e.getEventRelativeTo (this).getPosition() + juce::Point<int> (15, 15);
            tooltipVisible = true;
            repaint();
        }
    }
}

void OrbHtmlTextEdit::mouseUp (const juce::MouseEvent& e)
{
    // A drag that scrolled the page is no click on what it ends over, even where it ends
    // back on its start.
    if (mobileStyle)
    {
        // Counts the travel up to the release point as well, in case no drag event arrived.
        mouseDrag (e);

        if (pressBecameDrag || outerViewport.getViewPosition() != pressViewPosition)
            return;
    }

    const auto* link = linkAt (e);

    if (link == nullptr)
        return;

    // Copied before calling out, because a handler that resets the page clears links and the
    // pointer into it must not be used afterwards.
    const auto target = link->target;

    // Web targets open in the browser; any other target goes to onLinkClicked when it is set.
    if (target.startsWith ("http"))
        SafeUrlLauncher::openInBrowser (target);
    else if (onLinkClicked)
        onLinkClicked (target);
}

void OrbHtmlTextEdit::paintOverChildren (juce::Graphics& g)
{
    if (! tooltipVisible)
        return;

    constexpr int tooltipHeight = 25;
    // Kept inside the component: with a width of 300, a tooltip 120 wide asked for at x = 250
    // moves to 180.
    tooltipPosition = { juce::jmax (0, juce::jmin (tooltipPosition.x, getWidth() - tooltipWidth)),
                        juce::jmax (0, juce::jmin (tooltipPosition.y, getHeight() - tooltipHeight)) };

    const auto area = juce::Rectangle<int> (tooltipPosition.x, tooltipPosition.y, tooltipWidth, tooltipHeight);
    g.setColour (juce::Colour (0xfff5f5dc));
    g.fillRoundedRectangle (area.toFloat(), 5.0f);
    g.setColour (juce::Colour (0xff000000));
    g.setFont (tooltipFont);
    g.drawText (tooltipText, area, juce::Justification::centred, true);
}
