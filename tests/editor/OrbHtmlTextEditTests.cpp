/*
 * Checks OrbHtmlTextEdit, a view that turns a small HTML subset into styled text in its
 * StyledTextView editor, along with link ranges, picture components and a find function. The
 * Viewer helper sizes a view, loads a page the way the layout builder does, and maps character
 * indexes to editor points so tests can send mouse events at chosen characters. Tests read back
 * the shown text, the font and colour per character, link targets, picture bounds and snapshot
 * pixels. Clicks on web links are expected among a RecordingStarter's commands, and clicks on
 * other links in onLinkClicked. The last test writes pictures of the help pages for review.
 */
#include "EmbeddedResources.h"
#include "GallerySheet.h"
#include "OrbHtmlTextEdit.h"
#include "ReviewPictures.h"
#include "WidgetTestSupport.h"
#include "online/RecordingStarter.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using WidgetTest::coloursNear;
using WidgetTest::snapshot;

constexpr juce::uint32 white = 0xffffffff;
constexpr juce::uint32 linkYellow = 0xffffff00;
// These are juce::Font flag values, so hasStyle can compare an OR of them with StyleAt.flags.
constexpr int bold = juce::Font::bold, italic = juce::Font::italic, underlined = juce::Font::underlined;

// A viewer as a layout places it: sized, with a page loaded the way the builder loads one.
struct Viewer
{
    // The mobile flag turns off link tooltips and the scroll bar and turns on the touch style. The
    // page is shown last, after every setting is in place.
    explicit Viewer (const juce::String& page = {}, int width = 600, int height = 400, bool mobile = false)
    {
        view.setSize (width, height);
        view.setBackgroundColour (juce::Colour (0xff000000));
        view.setLinkTooltipsEnabled (! mobile);
        view.setMobileStyle (mobile);
        view.setScrollbarShown (! mobile);
        show (page);
    }

    // Each load clears the text, parses the page and then puts the caret back at the start, so the
    // editor shows the top of the page.
    void show (const juce::String& page)
    {
        view.resetText (false);
        view.parseHtml (page);
        view.getEditor().setCaretPosition (0);
    }

    juce::String text() { return view.getEditor().getText(); }
    StyledTextView& editor() { return view.getEditor(); }

    // The middle of character index, in the editor's coordinates.
    juce::Point<float> pointAt (int index)
    {
        const auto left = editor().getCaretRectangleForCharIndex (index);
        const auto right = editor().getCaretRectangleForCharIndex (index + 1);
        // When the next character's caret is on the same line, x is halfway between the two
        // carets. Otherwise the character ends its line, and x is placed 2 pixels into it.
        const auto x = right.getY() == left.getY() ? (left.getX() + right.getX()) * 0.5f : (float) left.getX() + 2.0f;
        return { x, (float) left.getCentreY() };
    }

    juce::MouseEvent mouseAt (int index)
    {
        const auto p = pointAt (index);
        // The position and the mouse-down position are the same point, and no button is held.
        return WidgetTest::mouseEvent (editor(), p, p, {});
    }

    void click (int index)
    {
        const auto e = mouseAt (index);
        // Calls the view's handlers directly, with no window, so a click reaches the view without
        // a real mouse.
        view.mouseDown (e);
        view.mouseUp (e);
    }

    OrbHtmlTextEdit view;
};

// Joins the copies with no separator; zero copies gives an empty string.
juce::String repeated (const juce::String& text, int times)
{
    juce::StringArray parts;

    for (int i = 0; i < times; ++i)
        parts.add (text);

    return parts.joinIntoString ({});
}

// Fetches an embedded page by its file name; an unknown name gives an empty string.
juce::String helpPage (const char* name)
{
    return OrbHtmlTextEdit::loadPage (name);
}

struct StyleAt
{
    const char* at; // the first occurrence of this text in the shown text
    // Font height in pixels, compared within 0.01.
    float height;
    // An OR of bold, italic and underlined.
    int flags;
    // Exact ARGB of the text colour.
    juce::uint32 colour;
};

struct TagCase
{
    const char* name;
    const char* page;
    const char* text;
    std::vector<StyleAt> styles;
};

// Finds the first occurrence of the text and reads the font and colour at its first character
// only. On a mismatch, the failure message reports the values actually found.
testing::AssertionResult hasStyle (Viewer& viewer, const StyleAt& expected)
{
    const auto index = viewer.text().indexOf (expected.at);

    if (index < 0)
        return testing::AssertionFailure() << "\"" << expected.at << "\" is not in the text";

    const auto font = viewer.editor().getFontAt (index);
    const auto flags = (font.isBold() ? bold : 0) | (font.isItalic() ? italic : 0) | (font.isUnderlined() ? underlined : 0);
    const auto colour = viewer.editor().getColourAt (index);

    if (std::abs (font.getHeight() - expected.height) > 0.01f || flags != expected.flags || colour.getARGB() != expected.colour)
        return testing::AssertionFailure() << "\"" << expected.at << "\" has height " << font.getHeight() << ", style " << flags
                                           << ", colour " << colour.toDisplayString (true);

    return testing::AssertionSuccess();
}
} // namespace

TEST (OrbHtmlTextEdit, ShowsEveryTagOfItsSubset)
{
    // Base text is 18 pixels. h1 to h4 give 36, 32, 28 and 24, small and big scale 18 by 0.75 and
    // 1.25 to give 13.5 and 22.5, and preformatted text is 12.
    const TagCase cases[] = {
        { "bold keeps one space on each side", "a <b>bold</b> word", "a bold word",
          { { "bold", 18, bold, white }, { "word", 18, 0, white } } },
        { "a blank then a line end give two spaces", "x \ny", "x  y", {} },
        { "a line end after a line break disappears", "a<br>\n   b<br />c", "a\nb\nc", {} },
        { "italic", "<i>it</i> <em>em</em> up", "it em up",
          { { "it", 18, italic, white }, { "em", 18, italic, white }, { "up", 18, 0, white } } },
        { "strong and underline", "<strong>s</strong><u>u</u>n", "sun",
          { { "s", 18, bold, white }, { "u", 18, underlined, white }, { "n", 18, 0, white } } },
        { "closing tags toggle one level", "<b>a<b>b</b>c</b>d", "abcd",
          { { "b", 18, bold, white }, { "c", 18, 0, white }, { "d", 18, bold, white } } },
        { "headings set their size and end with an empty line", "<h1>A</h1><h2>B</h2><h3>C</h3><h4>D</h4>e",
          "A\n\nB\n\nC\n\nD\n\ne",
          { { "A", 36, 0, white }, { "B", 32, 0, white }, { "C", 28, 0, white }, { "D", 24, 0, white }, { "e", 18, 0, white } } },
        { "paragraphs, one with a style", "<p>a</p><p style=\"color:#00ff00\">b", "\na\n\nb",
          { { "a", 18, 0, white }, { "b", 18, 0, 0xff00ff00 } } },
        { "ordered list", "<ol><li>A<li>B</ol>z", "\n  1. A\n  2. B\nz", {} },
        { "unordered list", "<ul><li>A</li>\n<li>B</li></ul>", "\n  - A \n  - B\n", {} },
        { "font size and colour until the closing tag", "<font size=\"30\" color=\"#A0A0A0\">g</font>w", "gw",
          { { "g", 30, 0, 0xffa0a0a0 }, { "w", 18, 0, white } } },
        { "small and big", "<small>s</small><big>B</big>n", "sBn",
          { { "s", 13.5f, 0, white }, { "B", 22.5f, 0, white }, { "n", 18, 0, white } } },
        { "preformatted text keeps everything, a tab as three spaces", "<pre>\tx  <b>&amp;\n</pre>y", "   x  <b>&amp;\ny",
          { { "x", 12, 0, white }, { "y", 18, 0, white } } },
        { "span with an inline style", "<span style=\"color:#ff0000; font-size:20px; font-weight:bold; text-decoration:underline\">s</span>t",
          "st", { { "s", 20, bold | underlined, 0xffff0000 }, { "t", 18, 0, white } } },
        { "comments hide their tags, also one with '>' inside", "a<!-- <b>x</b> > -->b", "ab", { { "b", 18, 0, white } } },
        { "unknown and upper-case tags are ignored", "<B>x</B><table>y</table>", "xy", { { "x", 18, 0, white } } },
        { "a link is underlined in the link colour, and its end toggles what it cleared", "<b><a href=\"help.htm\">go</a></b>!", "go!",
          { { "go", 18, underlined, linkYellow }, { "!", 18, bold, white } } },
        { "entities", "&gt;&lt;&amp;&quot;&nbsp;&laquo;&raquo;&#65;&copy;", "><&\" \xc2\xab\xc2\xbb" "A", {} },
        { "character references that name no character are skipped",
          "&#0;&#1114112;&#55296;&#57343;&#99999999999;&#x41;&#;&#-5;&#66;", "B", {} },
        { "an empty entity leaves its ';'", "&;x", ";x", {} },
        { "a missing picture shows its name on a line of its own", "a<img src=\"nothing.png\">b", "a[NOT FOUND: nothing.png]\nb", {} },
    };

    // In the character-reference case only &#66; survives. Zero, 1114112 (one past the last
    // Unicode code point), the surrogate bounds 55296 and 57343, an overflowing number, the hex
    // form, an empty reference and a negative one all vanish.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Both the page and the expected text are read as UTF-8, so each multi-byte sequence in
        // the cases compares as a single character.
        Viewer viewer (juce::String::fromUTF8 (c.page));
        EXPECT_EQ (viewer.text(), juce::String::fromUTF8 (c.text));

        for (const auto& style : c.styles)
            EXPECT_TRUE (hasStyle (viewer, style));
    }
}

TEST (OrbHtmlTextEdit, SetsTextInTheFacesAndStylesThePageAsks)
{
    // Each letter probes one face: p is preformatted, f comes from a font face attribute, s from a
    // CSS font-family, v is in the default face, and b, i and j are bold, italic and both.
    Viewer viewer ("<pre>p</pre>v<font face=\"DejaVu Serif\">f</font>v<span style=\"font-family: 'DejaVu Sans Mono'\">s</span>"
                   "<b>b</b><i>i</i><b><i>j</i></b>");
    const auto text = viewer.text();
    // Uses each letter's first occurrence in the shown text, "pvfvsbij", so both v probes read the
    // first v.
    const auto typefaceAt = [&] (const char* c) { return viewer.editor().getFontAt (text.indexOf (c)).getTypefacePtr(); };

    EXPECT_EQ (viewer.editor().getFontAt (0).getTypefaceName(), juce::Font::getDefaultMonospacedFontName());
    EXPECT_EQ (typefaceAt ("f")->getName(), "DejaVu Serif");
    EXPECT_EQ (typefaceAt ("s")->getName(), "DejaVu Sans Mono");

    // The default face is a Windows one; where it is missing, the system's sans-serif family
    // stands in, with its bold and its slanted styles.
    const auto sans = juce::Font (juce::Font::getDefaultSansSerifFontName(), 18.0f, juce::Font::plain).getTypefacePtr()->getName();
    EXPECT_EQ (typefaceAt ("v")->getName(), sans);
    EXPECT_TRUE (typefaceAt ("b")->getStyle().contains ("Bold"));
    // Some families name their slanted style Oblique rather than Italic, so either capital letter
    // is accepted.
    EXPECT_TRUE (typefaceAt ("i")->getStyle().containsAnyOf ("IO")) << typefaceAt ("i")->getStyle();
    EXPECT_TRUE (typefaceAt ("j")->getStyle().contains ("Bold"));
    EXPECT_TRUE (viewer.editor().getFontAt (text.indexOf ("j")).isItalic());
}

TEST (OrbHtmlTextEdit, SelectsWithTheMouseAndCopiesInTheDesktopStyle)
{
    Viewer viewer ("select <b>some</b> words");
    auto& editor = viewer.editor();
    // Just right of the gaps before "some" and after it.
    const auto gap = [&editor] (int index) { return editor.getCaretRectangleForCharIndex (index).getCentre().toFloat() + juce::Point<float> (1.0f, 0.0f); };
    // "select " is seven characters, so indexes 7 and 11 bound "some". One pixel right of each
    // caret centre keeps the point past the gap.
    const auto from = gap (7), to = gap (11);

    editor.mouseDown (WidgetTest::mouseEvent (editor, from, from, juce::ModifierKeys::leftButtonModifier));
    editor.mouseDrag (WidgetTest::mouseEvent (editor, to, from, juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ (editor.getHighlightedText(), "some");

    // The clipboard is emptied first, so the check cannot pass on text left from earlier.
    juce::SystemClipboard::copyTextToClipboard ({});
    // keyPressed returns true when the editor handles the copy command.
    EXPECT_TRUE (editor.keyPressed (juce::KeyPress ('c', juce::ModifierKeys::commandModifier, 0)));
    EXPECT_EQ (juce::SystemClipboard::getTextFromClipboard(), "some");
}

TEST (OrbHtmlTextEdit, LinksCoverExactlyTheirCharacters)
{
    const struct
    {
        const char* name;
        const char* page;
        const char* linkText;
    } cases[] = {
        { "after tabs in preformatted text", "<pre>\ta\tb</pre><a href=\"t\">link</a>", "link" },
        { "after a picture and its room", "x<br><br><img src=\"menu.png\" width=\"32\"><a href=\"t\">after picture</a>", "after picture" },
        { "after entities, known and unknown", "&copy;&bogus;&gt;<a href=\"t\">after entities</a>", "after entities" },
        { "after a missing picture", "<img src=\"missing.png\"><a href=\"t\">after missing</a>", "after missing" },
        { "inside a list item", "<ol><li><a href=\"t\">item</a></ol>", "item" },
        { "of a character beyond one byte", "\xc3\xa9t\xc3\xa9 <a href=\"t\">\xc3\xa0 la</a>", "\xc3\xa0 la" },
    };

    // Each case puts text before the link whose shown length differs from its source. This covers
    // tabs widened to three spaces, room lines for a picture, entities, list numbering, and
    // two-byte UTF-8 characters that count as one character.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Viewer viewer (juce::String::fromUTF8 (c.page));
        ASSERT_EQ (viewer.view.getLinks().size(), 1u);
        const auto& link = viewer.view.getLinks().front();
        EXPECT_EQ (link.target, "t");
        // start and end are character indexes into the editor text with end exclusive, so the
        // range must give back exactly the link's text.
        EXPECT_EQ (viewer.editor().getTextInRange ({ link.start, link.end }), juce::String::fromUTF8 (c.linkText));
    }
}

TEST (OrbHtmlTextEdit, LinkTargetsAreReadAsThePagesWriteThem)
{
    Viewer viewer ("<a href=\"help_eula.htm\">a</a> <a name=\"x\">b</a> <a href=\"x\" target=\"_blank\">c</a>");
    const auto& links = viewer.view.getLinks();
    ASSERT_EQ (links.size(), 3u);
    EXPECT_EQ (links[0].target, "help_eula.htm");
    // An anchor without href reuses what the previous link left.
    EXPECT_EQ (links[1].target, "help_eula.htm");
    // Attributes after href stay in the target, with their quotes dropped.
    EXPECT_EQ (links[2].target, "x target=_blank");
}

TEST (OrbHtmlTextEdit, PicturesComeOnlyFromTheEmbeddedResources)
{
    const char* refused[] = {
        "../../../resources/menu.png", // exists on the disk, relative to the test's folder
        "/etc/passwd",
        "resources/menu.png",
        "..\\menu.png",
        "C:menu.png",
        "help.htm", // a resource, but no picture
        "",
    };

    // Only embedded picture resources are accepted. Paths that climb or descend folders, absolute
    // and drive paths, a non-picture resource and an empty name each give the not-found line and
    // no picture component.
    for (const auto* src : refused)
    {
        SCOPED_TRACE (src);
        Viewer viewer (juce::String ("<img src=\"") + src + "\">");
        EXPECT_EQ (viewer.text(), juce::String ("[NOT FOUND: ") + src + "]\n");
        EXPECT_TRUE (viewer.view.getPictures().isEmpty());
    }
}

TEST (OrbHtmlTextEdit, PlacesPicturesOverTheLinesTheyMakeRoomFor)
{
    Viewer viewer ("a<br><br><img src=\"menu.png\" width=\"32\">b<img src=\"add_w64.png\">c");
    auto& editor = viewer.editor();
    const auto& pictures = viewer.view.getPictures();
    ASSERT_EQ (pictures.size(), 2);

    // 32 pixels at 18 pixels a line make room of two lines; 64 pixels of four.
    EXPECT_EQ (viewer.text(), "a\n\n\n\nb\n\n\n\nc");

    const auto* menu = pictures[0];
    EXPECT_EQ (menu->getName(), "menu.png");
    // Pictures are children of the editor's text area. The first one sits 5 pixels in, at the top
    // of its first room line, 32 by 32.
    EXPECT_EQ (menu->getParentComponent(), &editor.getTextArea());
    EXPECT_EQ (menu->getBounds(), juce::Rectangle<int> (5, editor.getCaretRectangleForCharIndex (3).getY(), 32, 32));
    // The line after the picture must start at or below the picture's bottom.
    EXPECT_GE (editor.getCaretRectangleForCharIndex (viewer.text().indexOf ("b")).getY(), menu->getBottom());

    const auto* add = pictures[1];
    EXPECT_EQ (add->getBounds().getWidth(), 64);
    EXPECT_EQ (add->getBounds().getHeight(), 64);

    // The picture is painted where it stands.
    const auto shot = snapshot (viewer.view);
    int opaque = 0;

    for (int y = menu->getY(); y < menu->getBottom(); ++y)
        for (int x = menu->getX(); x < menu->getRight(); ++x)
            opaque += shot.getPixelAt (x, y).getBrightness() > 0.3f ? 1 : 0;

    // More than a tenth of the 32 × 32 pixels must be bright, which the black background alone
    // cannot give.
    EXPECT_GT (opaque, 32 * 32 / 10);
}

TEST (OrbHtmlTextEdit, PicturesMoveWithTheirLinesWhenTheTextWrapsAnew)
{
    // Forty copies make text that wraps over many lines at 600 pixels.
    const auto words = repeated ("words that wrap ", 40);
    Viewer viewer (words + "<br><br><img src=\"menu.png\" width=\"32\">below " + words + "<img src=\"add_w64.png\">");
    const auto& pictures = viewer.view.getPictures();
    ASSERT_EQ (pictures.size(), 2);

    const auto room = viewer.text().indexOf ("\n\n\n") + 2; // where the picture went in
    const auto roomTop = [&viewer, room] { return viewer.editor().getCaretRectangleForCharIndex (room).getY(); };
    EXPECT_NEAR (pictures[0]->getY(), roomTop(), 1);
    const auto before = pictures[0]->getY();
    const auto lastBefore = pictures[1]->getY();

    // Halving the width re-wraps the text above both pictures into more lines. Each picture must
    // follow its room line down rather than keep its old y.
    viewer.view.setSize (300, 400);
    EXPECT_GT (pictures[0]->getY(), before + 100);
    EXPECT_NEAR (pictures[0]->getY(), roomTop(), 1);
    EXPECT_GT (pictures[1]->getY(), lastBefore + 200);
    EXPECT_GE (viewer.editor().getCaretRectangleForCharIndex (viewer.text().indexOf ("below")).getY(), pictures[0]->getBottom());
}

TEST (OrbHtmlTextEdit, FindTextHighlightsTheNextMatchAndWrapsToTheStart)
{
    Viewer viewer ("x x");
    auto& editor = viewer.editor();

    EXPECT_TRUE (viewer.view.findText ("x", true));
    EXPECT_EQ (editor.getHighlightedRegion(), juce::Range<int> (0, 1));
    EXPECT_TRUE (viewer.view.findText ("x", true));
    EXPECT_EQ (editor.getHighlightedRegion(), juce::Range<int> (2, 3));
    // After a forward match the caret sits at its end, 3, and the next forward search starts from
    // there.
    EXPECT_EQ (editor.getCaretPosition(), 3);
    EXPECT_TRUE (viewer.view.findText ("x", true));
    EXPECT_EQ (editor.getHighlightedRegion(), juce::Range<int> (0, 1));
    EXPECT_EQ (viewer.view.getLastSearchText(), "x");

    // Searching backwards from the match at 0 to 1 wraps round to the last match.
    EXPECT_TRUE (viewer.view.findText ("x", false));
    EXPECT_EQ (editor.getHighlightedRegion(), juce::Range<int> (2, 3));
    EXPECT_FALSE (viewer.view.findText ("x", false));
    EXPECT_EQ (editor.getHighlightedRegion(), juce::Range<int> (2, 3));
    EXPECT_TRUE (viewer.view.findText ("x", false)); // the failed search started again from the top
    EXPECT_EQ (editor.getHighlightedRegion(), juce::Range<int> (0, 1));

    // A text that is not there changes nothing but the remembered text.
    EXPECT_FALSE (viewer.view.findText ("X", true));
    EXPECT_EQ (editor.getHighlightedRegion(), juce::Range<int> (0, 1));
    EXPECT_EQ (viewer.view.getLastSearchText(), "X");

    // An empty search clears the highlight and the remembered text.
    EXPECT_FALSE (viewer.view.findText ({}, true));
    EXPECT_TRUE (editor.getHighlightedRegion().isEmpty());
    EXPECT_TRUE (viewer.view.getLastSearchText().isEmpty());

    // A new page forgets the search.
    viewer.view.findText ("x", true);
    viewer.show ("x x");
    EXPECT_TRUE (viewer.view.getLastSearchText().isEmpty());
    EXPECT_TRUE (viewer.view.findText ("x", true));
    EXPECT_EQ (editor.getHighlightedRegion(), juce::Range<int> (0, 1));
}

TEST (OrbHtmlTextEdit, FindTextScrollsAMatchIntoView)
{
    // Two hundred lines put the needle thousands of pixels down, far past a 300-pixel view.
    const auto page = repeated ("line<br>", 200) + "needle";

    for (const auto mobile : { false, true })
    {
        SCOPED_TRACE (mobile ? "touch style" : "desktop style");
        Viewer viewer (page, 400, 300, mobile);
        ASSERT_TRUE (viewer.view.findText ("needle", true));

        // In the touch style the editor is as high as its text and the outer viewport moves it.
        auto caret = viewer.editor().getCaretRectangle();

        if (mobile)
            caret -= viewer.view.getViewport().getViewPosition();

        // The two viewports' offsets are added because, depending on the style, one or the other
        // does the scrolling.
        EXPECT_GT (viewer.view.getViewport().getViewPositionY() + viewer.editor().getViewport().getViewPositionY(), 3000);
        // The caret, in view coordinates, must lie entirely within the 300-pixel height.
        EXPECT_GE (caret.getY(), 0);
        EXPECT_LE (caret.getBottom(), 300);
    }
}

TEST (OrbHtmlTextEdit, PointingAtALinkShowsAHandAndAWebLinksTarget)
{
    Viewer viewer ("plain <a href=\"https://www.orbenfield.example/\">web</a> <a href=\"help_eula.htm\">page</a>");
    auto& view = viewer.view;
    const auto text = viewer.text();

    view.mouseMove (viewer.mouseAt (text.indexOf ("web") + 1));
    // A web target gets a tooltip with its address; a page target only gets the hand cursor.
    EXPECT_TRUE (view.isTooltipVisible());
    EXPECT_EQ (view.getTooltipText(), "https://www.orbenfield.example/");
    EXPECT_EQ (viewer.editor().getMouseCursor(), juce::MouseCursor::PointingHandCursor);

    view.mouseMove (viewer.mouseAt (text.indexOf ("page")));
    EXPECT_FALSE (view.isTooltipVisible());
    EXPECT_EQ (viewer.editor().getMouseCursor(), juce::MouseCursor::PointingHandCursor);

    view.mouseMove (viewer.mouseAt (text.indexOf ("plain")));
    EXPECT_EQ (viewer.editor().getMouseCursor(), juce::MouseCursor::NormalCursor);

    // The character just before a link is not part of it.
    view.mouseMove (viewer.mouseAt (text.indexOf ("web") - 1));
    EXPECT_EQ (viewer.editor().getMouseCursor(), juce::MouseCursor::NormalCursor);

    view.setLinkTooltipsEnabled (false);
    view.mouseMove (viewer.mouseAt (text.indexOf ("web")));
    EXPECT_FALSE (view.isTooltipVisible());
}

TEST (OrbHtmlTextEdit, AClickOpensWebLinksOnlyThroughTheSafeLauncher)
{
    // The starter collects launch commands as "program|argument" strings, which the test reads
    // after the clicks.
    RecordingStarter starter;
    Viewer viewer ("<a href=\"https://www.orbenfield.example/\">web</a> <a href=\"help_eula.htm\">page</a> "
                   "<a href=\"http://bad.example/`id`\">bad</a> <a href=\"javascript:alert(1)\">js</a> plain");
    juce::StringArray clicked;
    viewer.view.onLinkClicked = [&clicked] (const juce::String& target) { clicked.add (target); };
    const auto text = viewer.text();

    viewer.click (text.indexOf ("web"));
    viewer.click (text.indexOf ("page"));
    viewer.click (text.indexOf ("bad"));
    viewer.click (text.indexOf ("js"));
    viewer.click (text.indexOf ("plain"));

    // Only the https link reaches the starter. The help page and the javascript target go to
    // onLinkClicked, the http link with backquotes reaches neither, and plain text starts nothing.
    ASSERT_EQ (starter.commands.size(), 1);
    EXPECT_EQ (starter.commands[0], "xdg-open|https://www.orbenfield.example/");
    EXPECT_EQ (clicked, juce::StringArray ({ "help_eula.htm", "javascript:alert(1)" }));
}

TEST (OrbHtmlTextEdit, DraggingScrollsThePageAndFollowsNoLink)
{
    // Touch style at 400 by 300, with a link on the first line and a hundred lines below it to
    // scroll through.
    Viewer viewer ("<a href=\"help_eula.htm\">top link</a>" + repeated ("<br>more text", 100), 400, 300, true);
    juce::StringArray clicked;
    viewer.view.onLinkClicked = [&clicked] (const juce::String& target) { clicked.add (target); };
    auto& viewport = viewer.view.getViewport();

    WidgetTest::DesktopWindow window (viewer.view);
    ASSERT_TRUE (window.isOpen());
    // Index 2 lies inside "top link".
    const auto onLink = viewer.pointAt (2);

    window.press (onLink);
    window.release (onLink);
    EXPECT_EQ (clicked, juce::StringArray ({ "help_eula.htm" }));

    // Drag the page up and back down to where it was, releasing over the link.
    window.press (onLink);

    // Fifteen steps of 10 pixels move the finger 150 pixels up, which must scroll the page by more
    // than 100.
    for (int dy = 10; dy <= 150; dy += 10)
        window.dragTo (onLink - juce::Point<float> (0.0f, (float) dy));

    EXPECT_GT (viewport.getViewPositionY(), 100);

    for (int dy = 140; dy >= 0; dy -= 10)
        window.dragTo (onLink - juce::Point<float> (0.0f, (float) dy));

    // Even though the finger ends back on the link, the gesture was a drag, so no click is added.
    window.release (onLink);
    EXPECT_EQ (clicked.size(), 1);

    // A short slip of the finger is still a tap.
    window.press (onLink);
    window.dragTo (onLink + juce::Point<float> (3.0f, 2.0f));
    window.release (onLink + juce::Point<float> (3.0f, 2.0f));
    EXPECT_EQ (clicked.size(), 2);
}

TEST (OrbHtmlTextEdit, PaintsFontColoursAndTheSearchHighlight)
{
    Viewer viewer ("<font color=\"#A0A0A0\">MMMM</font> WWWW");
    viewer.editor().setColour (StyledTextView::highlightColourId, juce::Colour (0xffffff00));
    viewer.editor().setColour (StyledTextView::highlightedTextColourId, juce::Colour (0xff000000));

    // Counts the pixels in the area that are within 8 of the colour.
    const auto count = [] (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
    {
        int n = 0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                n += coloursNear (image.getPixelAt (x, y), colour, 8) ? 1 : 0;

        return n;
    };

    auto& editor = viewer.editor();
    // Each area spans a four-letter word, from its first caret to the caret just after it.
    const auto grey = editor.getCaretRectangleForCharIndex (0).getUnion (editor.getCaretRectangleForCharIndex (4));
    const auto whiteWord = editor.getCaretRectangleForCharIndex (5).getUnion (editor.getCaretRectangleForCharIndex (9));

    auto shot = snapshot (viewer.view);
    EXPECT_GT (count (shot, grey, juce::Colour (0xffa0a0a0)), 20);
    EXPECT_EQ (count (shot, grey, juce::Colour (white)), 0);
    EXPECT_GT (count (shot, whiteWord, juce::Colour (white)), 20);

    ASSERT_TRUE (viewer.view.findText ("WWWW", true));
    shot = snapshot (viewer.view);
    // With the match highlighted, yellow fills over a third of its area and its letters turn
    // black, while the grey word gains no yellow.
    EXPECT_GT (count (shot, whiteWord, juce::Colour (0xffffff00)), whiteWord.getWidth() * whiteWord.getHeight() / 3);
    EXPECT_GT (count (shot, whiteWord, juce::Colour (0xff000000)), 20);
    EXPECT_EQ (count (shot, grey, juce::Colour (0xffffff00)), 0);
}

TEST (OrbHtmlTextEdit, ShowsTheHelpPagesWithTheirLinksAndPictures)
{
    const struct
    {
        const char* page;
        std::vector<const char*> links;
        std::vector<const char*> pictures;
        const char* heading;
        float headingSize;
    } cases[] = {
        { "help.htm", { "help_eula.htm", "help_eula_freeware.htm", "https://www.orbenfield.example/" }, { "add_w64.png", "menu.png" }, "Glockwave", 36 },
        { "help_eula.htm", { "help.htm" }, {}, "End-User Licence Agreement", 32 },
        { "help_eula_freeware.htm", {}, {}, nullptr, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.page);
        const auto page = helpPage (c.page);
        ASSERT_TRUE (page.isNotEmpty());
        // Each page is shown as in the help tab: 1014 by 448, in the touch style.
        Viewer viewer (page, 1014, 448, true);

        EXPECT_FALSE (viewer.text().contains ("NOT FOUND"));
        // No raw markup characters may show, so every tag and entity in the page must be
        // understood.
        EXPECT_FALSE (viewer.text().containsAnyOf ("<>&"));

        std::vector<juce::String> targets;

        for (const auto& link : viewer.view.getLinks())
            targets.push_back (link.target);

        EXPECT_EQ (targets, std::vector<juce::String> (c.links.begin(), c.links.end()));

        std::vector<juce::String> pictures;

        for (const auto* picture : viewer.view.getPictures())
            pictures.push_back (picture->getName());

        EXPECT_EQ (pictures, std::vector<juce::String> (c.pictures.begin(), c.pictures.end()));

        if (c.heading != nullptr)
        {
            EXPECT_TRUE (viewer.text().startsWith (c.heading));
            // The main page's heading is at h1 size and the licence page's at h2 size, both in the
            // pages' heading colour.
            EXPECT_EQ (viewer.editor().getFontAt (0).getHeight(), c.headingSize);
            EXPECT_EQ (viewer.editor().getColourAt (0), juce::Colour (0xfff0c870));
        }

        // In the touch style the editor is exactly as high as its content.
        EXPECT_EQ (viewer.view.getContentHeight(), viewer.editor().getHeight());
    }

    // The licence is preformatted: its numbered sections keep their indents.
    Viewer freeware (helpPage ("help_eula_freeware.htm"));
    // The three-space indent must survive on the line after a section's number.
    EXPECT_TRUE (freeware.text().contains ("\n1. Use\n   You may use Glockwave"));
}

TEST (OrbHtmlTextEdit, ReadsPagesAsUtf8AndTheHelpPagesAreAscii)
{
    for (const auto* name : { "help.htm", "help_eula.htm", "help_eula_freeware.htm" })
    {
        SCOPED_TRACE (name);
        int size = 0;
        const auto resourceName = toResourceName (name);
        // toResourceName maps the file name to the embedded resource's name, and size receives the
        // byte count.
        const auto* bytes = getResourceByName (resourceName.c_str(), size);
        ASSERT_NE (bytes, nullptr);

        // Read one byte a character or as UTF-8, an ASCII page is the same text.
        for (int i = 0; i < size; ++i)
            EXPECT_LT ((unsigned char) bytes[i], 0x80) << "byte " << i;

        // Reading the raw bytes as ASCII must give exactly what loadPage returns.
        EXPECT_EQ (helpPage (name), juce::String (juce::CharPointer_ASCII (bytes), (size_t) size));
    }

    EXPECT_TRUE (helpPage ("no_such_page.htm").isEmpty());
}

TEST (OrbHtmlTextEdit, AHugePageLoadsWhole)
{
    // The main help page over and over, past a megabyte.
    const auto body = helpPage ("help.htm").fromFirstOccurrenceOf ("<body>", false, false).upToFirstOccurrenceOf ("</body>", false, false);
    // Integer division plus one copy guarantees at least a megabyte. For example, a 5000-character
    // body gives 209 + 1 = 210 copies, or 1,050,000 characters.
    const auto copies = 1024 * 1024 / body.length() + 1;
    Viewer viewer ("<html><body>" + repeated (body, copies) + "</body></html>", 1014, 448, true);

    const auto& links = viewer.view.getLinks();
    // Each copy of the main page brings three links and two pictures, as the help page test lists.
    ASSERT_EQ ((int) links.size(), 3 * copies);
    EXPECT_EQ (viewer.view.getPictures().size(), 2 * copies);
    EXPECT_EQ (viewer.editor().getTextInRange ({ links.back().start, links.back().end }), "www.orbenfield.example");

    // Every copy lays out as the one before it, down to the last (to a pixel of rounding).
    const auto& pictures = viewer.view.getPictures();
    // Pictures 3 and 5 are the second picture of the second and third copies, so their distance is
    // one copy's height. The loop then compares that same picture across each later pair of
    // copies.
    const auto period = pictures[5]->getY() - pictures[3]->getY();
    EXPECT_GT (period, 1000);

    for (int i = 5; i + 2 < pictures.size(); i += 2)
        EXPECT_NEAR (pictures[i + 2]->getY() - pictures[i]->getY(), period, 1) << "copy " << i / 2;

    // Pages that end inside a construct lose only that construct.
    const auto megabyte = repeated ("abcdefghij", 100 * 1024);
    const struct
    {
        const char* name;
        juce::String page;
        juce::String text;
    } unfinished[] = {
        { "comment", "x<!--" + megabyte, "x" },
        { "tag", "x<" + megabyte, "x" },
        { "entity", "x&" + megabyte, "x" },
        { "word", megabyte, megabyte },
        { "preformatted line", "<pre>" + megabyte, megabyte },
    };

    // Each unfinished page replaces the huge one in the same viewer.
    for (const auto& c : unfinished)
    {
        SCOPED_TRACE (c.name);
        viewer.show (c.page);
        // An open comment, tag or entity runs to the end and is dropped, while a plain word or a
        // preformatted line is kept whole.
        EXPECT_EQ (viewer.text(), c.text);
    }

    // A word too long for a line breaks between characters over many lines.
    EXPECT_GT (viewer.editor().getTextHeight(), 1000);
}

// The help tab as the shipped layout has it: the view at 5, 60 on a 0xff202020 page, 1014 by
// 448, transparent, in the touch style; search hits black on yellow as the editor sets them.
TEST (OrbHtmlTextEdit, WritesPicturesOfTheHelpPagesForAReviewer)
{
    struct HelpTab : juce::Component
    {
        explicit HelpTab (bool mobile, int viewHeight = 448)
        {
            // The height is the 60-pixel top margin, then the view, then 4 pixels below it.
            setSize (1024, 60 + viewHeight + 4);
            view.setBounds (5, 60, 1014, viewHeight);
            view.setBackgroundColour (juce::Colour (0x00000000));
            view.setLinkTooltipsEnabled (! mobile);
            view.setMobileStyle (mobile);
            view.setScrollbarShown (false);
            view.getEditor().setColour (StyledTextView::highlightedTextColourId, juce::Colour (0xff000000));
            view.getEditor().setColour (StyledTextView::highlightColourId, juce::Colour (0xffffff00));
            addAndMakeVisible (view);
        }

        void load (const char* page)
        {
            view.resetText (true);
            view.parseHtml (helpPage (page));
            view.getEditor().setCaretPosition (0);
        }

        void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff202020)); }

        OrbHtmlTextEdit view;
    };

    GallerySheet details ("Help pages: details, twice their size");

    for (const auto* page : { "help.htm", "help_eula.htm", "help_eula_freeware.htm" })
    {
        // "help_eula.htm" becomes "help-eula" for the picture names.
        const auto name = juce::String (page).upToFirstOccurrenceOf (".", false, false).replaceCharacter ('_', '-');

        HelpTab tab (true);
        tab.load (page);
        EXPECT_TRUE (writeReviewPicture ("editor/" + name + "-tab", snapshot (tab)));

        // The whole page at once, as a desktop-style view as high as the text.
        HelpTab whole (false, tab.view.getContentHeight());
        whole.load (page);
        EXPECT_TRUE (writeReviewPicture ("editor/" + name + "-whole", snapshot (whole)));

        const auto& pictures = whole.view.getPictures();

        // Only the main page has two pictures. The detail runs from 60 pixels above the first to
        // 60 below the second, moved from view to tab coordinates by adding the view's y.
        if (pictures.size() == 2)
        {
            const auto top = whole.view.getY() + pictures[0]->getY() - 60;
            const auto bottom = whole.view.getY() + pictures[1]->getBottom() + 60;
            details.addEnlarged ("help.htm: pictures over the text", whole, { 0, top, 560, bottom - top }, 2);
        }

        // The link detail runs full width, from 30 pixels above the first link to 10 below the
        // last, at natural size.
        if (! whole.view.getLinks().empty())
        {
            const auto& editor = whole.view.getEditor();
            const auto first = editor.getCaretRectangleForCharIndex (whole.view.getLinks().front().start);
            const auto last = editor.getCaretRectangleForCharIndex (whole.view.getLinks().back().end);
            const auto top = whole.view.getY() + first.getY() - 30;
            const auto bottom = whole.view.getY() + last.getBottom() + 10;
            details.addEnlarged (juce::String (page) + ": links", whole, { 0, top, 1024, bottom - top }, 1);
        }
    }

    // A desktop-style view with its own scroll bar, as layouts have it by default.
    HelpTab scrolled (false);
    scrolled.view.setScrollbarShown (true);
    scrolled.load ("help.htm");
    scrolled.view.getEditor().getViewport().setViewPosition (0, 600);
    EXPECT_TRUE (writeReviewPicture ("editor/help-desktop-scroll-bar", snapshot (scrolled)));

    // Pointing at the web link of a desktop-style view shows where it leads.
    HelpTab hover (false);
    hover.load ("help.htm");
    auto& editor = hover.view.getEditor();
    const auto link = hover.view.getLinks().back();
    editor.setCaretPosition (editor.getTotalNumChars());
    // The hover point is halfway between the caret centres at the link's start and four characters
    // on, inside the link's first characters.
    const auto at = (editor.getCaretRectangleForCharIndex (link.start).getCentre()
                     + editor.getCaretRectangleForCharIndex (link.start + 4).getCentre()) / 2;
    hover.view.mouseMove (WidgetTest::mouseEvent (editor, at.toFloat(), at.toFloat(), {}));
    ASSERT_TRUE (hover.view.isTooltipVisible());
    EXPECT_TRUE (writeReviewPicture ("editor/help-link-hover", snapshot (hover)));

    // The second match of a search, scrolled into the tab.
    HelpTab search (true);
    search.load ("help.htm");
    ASSERT_TRUE (search.view.findText ("pedal", true));
    // Called twice, so the second call moves on to the second match.
    ASSERT_TRUE (search.view.findText ("pedal", true));
    EXPECT_TRUE (writeReviewPicture ("editor/help-search", snapshot (search)));

    details.startRow ({});
    // The caret rectangle is in editor coordinates. Subtracting the outer viewport's scroll
    // position and adding the view's position gives tab coordinates.
    const auto hit = search.view.getEditor().getCaretRectangle() - search.view.getViewport().getViewPosition() + search.view.getPosition();
    details.addEnlarged ("help.htm: a search hit", search, hit.withLeft (0).withWidth (700).expanded (0, 30), 2);
    details.addEnlarged ("help.htm: pointing at the web link", hover, { 0, 440, 700, 72 }, 2);
    EXPECT_TRUE (writeReviewPicture ("editor/help-details", details.render()));
}
