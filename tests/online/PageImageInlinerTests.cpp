/*
 * Checks the page image inliner three ways. Its scanner must find exactly the sources a std::regex
 * pattern finds, on hand-written pages and on 20,000 seeded random ones.
 * OrbCustomWebBrowser::inlineImages must put a base64 data address where an embedded picture's
 * source first occurs. Resource lookup must use only a path's last part. Expected addresses are
 * built from the embedded resources themselves, so they follow whatever bytes are embedded. Pages
 * too long for the regex test the scanner alone.
 */
#include "EmbeddedResources.h"
#include "OrbCustomWebBrowser.h"
#include "PageImageInliner.h"

#include <gtest/gtest.h>

#include <random>
#include <regex>

namespace
{
// The pattern the scanner stands in for. std::regex is fine on the short pages here; on a
// long line it runs out of stack, which is why the product scans.
std::vector<PageImageInliner::ImageSource> regexImageSources (const std::string& page)
{
    // After "<img" the greedy ".+" takes at least one byte and, in ECMAScript, no line end, so the
    // last src on a line wins; "\s" around '=' does match line ends. Quotes are optional and may
    // repeat, and the source runs to a quote, '>' or space, so a tab or single quote stays in it.
    // Matching is case-sensitive.
    static const std::regex pattern (R"re(\<img.+src\s*=\s*"*([^"> ]+)"*)re", std::regex::ECMAScript);

    std::vector<PageImageInliner::ImageSource> sources;

    // Position 0 is where the whole match starts and group 1 is the source; the end is start plus
    // length, so "<img src=a.png>" gives 0..14 with 'a.png' at 9.
    for (std::sregex_iterator it (page.begin(), page.end(), pattern), end; it != end; ++it)
        sources.push_back ({ (std::size_t) it->position (0), (std::size_t) it->position (1),
                             (std::size_t) it->length (1), (std::size_t) (it->position (0) + it->length (0)) });

    return sources;
}

// Renders each source as "[start..end 'text' at offset]" so a failed comparison prints both lists
// readably, source text included.
std::string describe (const std::vector<PageImageInliner::ImageSource>& sources, const std::string& page)
{
    std::string text;

    for (const auto& s : sources)
        text += "[" + std::to_string (s.matchBegin) + ".." + std::to_string (s.matchEnd) + " '"
              + page.substr (s.sourceBegin, s.sourceLength) + "' at " + std::to_string (s.sourceBegin) + "] ";

    return text;
}

juce::MemoryBlock resourceBytes (const char* resourceName)
{
    int size = 0;
    const auto* data = getResourceByName (resourceName, size);
    return { data, (size_t) size };
}

// The form toDataAddress is expected to give: "data:image/<extension>;base64,<embedded bytes>".
std::string dataAddressOf (const char* resourceName, const char* extension = "png")
{
    const auto bytes = resourceBytes (resourceName);
    return "data:image/" + std::string (extension) + ";base64,"
         + juce::Base64::toBase64 (bytes.getData(), bytes.getSize()).toStdString();
}

// "{menu}" and "{add}" in an expected page stand for the pictures' data addresses.
std::string withAddresses (std::string text)
{
    // The search resumes past the inserted address, so an address's own text is never searched for
    // a mark.
    for (const auto& [mark, address] : { std::pair<std::string, std::string> { "{menu}", dataAddressOf ("menu_png") },
                                         { "{add}", dataAddressOf ("add_w64_png") } })
        for (auto at = text.find (mark); at != std::string::npos; at = text.find (mark, at + address.size()))
            text.replace (at, mark.size(), address);

    return text;
}

std::string inlined (const std::string& page)
{
    // The explicit length makes the page's UTF-8 bytes convert as they are, multi-byte characters
    // included.
    return OrbCustomWebBrowser::inlineImages (juce::String::fromUTF8 (page.data(), (int) page.size())).toStdString();
}
} // namespace

TEST (PageImageInliner, FindsTheSameSourcesAsThePattern)
{
    const char* pages[] = {
        "<img src=\"menu.png\">",
        "<img src=menu.png alt=x>",
        "<img  src = \"\"menu.png\"\" >",
        "<img src=\"a.png\"><img src=\"b.png\">\n<img src=\"c.png\">",
        "<img src=\"a.png\" data-src=\"b.png\">",
        "<imgsrc=a.png>",               // the dot needs a byte between the tag and src
        "<img src=a.png",
        "<img src=\"a.png\r\n<img src=b.png>",
        "<img\nsrc=a.png>",              // src on the next line
        "<img src=\n\"a.png\">",         // blanks after '=' run over line ends
        "<img src=\t>",                  // a tab is part of a source
        "<img src= \t >",
        "<img src=\">\">",
        "<img src= >",
        "<img src=",
        "<IMG SRC=a.png>",
        "<img src=a.png src=\">",        // the last src has no source: the one before it counts
        "<img alt=\"src=x.png\" src=y.png>",
        "<img src=a b.png>",
        "x<img src=a.png>y<img src=b.png>z\n<img title=src>\n<img src=c.gif>",
    };

    for (const std::string page : pages)
    {
        const auto found = PageImageInliner::findImageSources (page);
        EXPECT_EQ (describe (found, page), describe (regexImageSources (page), page)) << page;
    }

    // Pages built at random from the pieces the pattern reacts to, the same every run.
    const char* pieces[] = { "<img", "<img ", "src", "src=", "=", "\"", ">", " ", "\t", "\n", "\r", "a", "b.png", "<", "s" };
    // A fixed seed gives the same 20,000 pages every run, so a failure can be repeated.
    std::mt19937 random (20240611);

    for (int i = 0; i < 20000; ++i)
    {
        std::string page;

        // Each page joins 1 to 14 pieces, short enough for std::regex.
        for (auto n = random() % 14 + 1; n > 0; --n)
            page += pieces[random() % std::size (pieces)];

        const auto found = PageImageInliner::findImageSources (page);
        // ASSERT stops at the first mismatch; quoting shows blanks at the page's ends.
        ASSERT_EQ (describe (found, page), describe (regexImageSources (page), page)) << juce::String (page).quoted();
    }
}

TEST (PageImageInliner, InlinesEmbeddedPicturesWhereTheirSourceFirstOccurs)
{
    struct Case
    {
        const char* what;
        const char* page;
        const char* expected;
    };

    const Case cases[] = {
        { "a picture by its file name",
          "<p><img src=\"menu.png\" width=32></p>",
          "<p><img src=\"{menu}\" width=32></p>" },
        { "a path: its last part names the resource, without '-'",
          "<img src=\"pics/add_w-64.png\">",
          "<img src=\"{add}\">" },
        { "the same picture twice: inlined at its first place only",
          "<img src=\"menu.png\">\n<img src=\"menu.png\">",
          "<img src=\"{menu}\">\n<img src=\"menu.png\">" },
        { "a source that occurs earlier (in a link) is replaced there",
          "<a href=\"menu.png\">menu</a>\n<img src=\"menu.png\">",
          "<a href=\"{menu}\">menu</a>\n<img src=\"menu.png\">" },
        { "two pictures on one line: only the last",
          "<img src=\"menu.png\"><img src=\"add_w64.png\">",
          "<img src=\"menu.png\"><img src=\"{add}\">" },
        { "an embedded file that is no picture kind stays",
          "<img src=\"help.htm\"><br>\n<img src=\"logo.svg\">",
          "<img src=\"help.htm\"><br>\n<img src=\"logo.svg\">" },
        { "a picture that is not embedded stays",
          "<img src=\"settings_bkg.png\">",
          "<img src=\"settings_bkg.png\">" },
        { "places in page order, each shifted by the ones before",
          "<img src=add_w64.png>\n<b>menu.png</b>\n<img src=menu.png>\n<img src=add_w64.png>",
          "<img src={add}>\n<b>{menu}</b>\n<img src=menu.png>\n<img src=add_w64.png>" },
        { "text around in UTF-8 and CR LF line ends",
          "<p>Caf\xc3\xa9 \xe2\x82\xac</p>\r\n<img src=\"menu.png\">\r\n",
          "<p>Caf\xc3\xa9 \xe2\x82\xac</p>\r\n<img src=\"{menu}\">\r\n" },
        { "single quotes belong to the source, which then names no picture",
          "<img src='menu.png'>",
          "<img src='menu.png'>" },
        { "no pictures", "", "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (inlined (c.page), withAddresses (c.expected)) << c.what;
}

TEST (PageImageInliner, LongLinesWithManyPicturesNeedNoDeepStack)
{
    // One line of 20,000 pictures, which std::regex cannot search: the line's last source
    // is the one taken, and it is replaced where its text first occurs.
    std::string sameLine, distinctLine;

    for (int i = 0; i < 20000; ++i)
    {
        // One source with a different alt in every tag: a long line, yet only the first tag's text
        // is replaced.
        sameLine += "<img src=\"menu.png\" alt=\"bar " + std::to_string (i) + "\">";
        // Only the final add_w64.png names a resource, so only it is inlined.
        distinctLine += "<img src=\"picture" + std::to_string (i) + ".png\">";
    }

    distinctLine += "<img src=\"add_w64.png\">";

    auto expectedSame = sameLine;
    // 8 is the length of "menu.png"; find takes its first occurrence.
    expectedSame.replace (expectedSame.find ("menu.png"), 8, dataAddressOf ("menu_png"));
    // EXPECT_TRUE rather than EXPECT_EQ keeps a failure from printing two pages of megabytes.
    EXPECT_TRUE (inlined (sameLine) == expectedSame);

    auto expectedDistinct = distinctLine;
    expectedDistinct.replace (expectedDistinct.rfind ("add_w64.png"), 11, dataAddressOf ("add_w64_png"));
    EXPECT_TRUE (inlined (distinctLine) == expectedDistinct);

    // The same pictures one per line: each line's source counts.
    std::string lines;

    for (int i = 0; i < 20000; ++i)
        lines += "<img src=\"menu.png\">\n<img src=\"pic" + std::to_string (i) + ".png\">\n";

    const auto sources = PageImageInliner::findImageSources (lines);
    // Each of the 20,000 iterations adds two tags on separate lines, each giving its own source:
    // 40,000.
    ASSERT_EQ (sources.size(), 40000u);
    EXPECT_EQ (lines.substr (sources.back().sourceBegin, sources.back().sourceLength), "pic19999.png");
}

TEST (PageImageInliner, DataAddressesKeepTheExtensionAsWrittenAndUseStandardBase64)
{
    struct Case
    {
        const char* source;
        const char* bytes;
        const char* expected;
    };

    // The extension keeps its case in the media type, and bytes use standard base64 with '='
    // padding: "fo" gives "Zm8=". No bytes, no extension, or a last extension that is no picture
    // kind leaves the source as written.
    const Case cases[] = {
        { "photo.JPG", "foobar", "data:image/JPG;base64,Zm9vYmFy" },
        { "a/b/pic.JpEg", "fo", "data:image/JpEg;base64,Zm8=" },
        { "x.webp", "f", "data:image/webp;base64,Zg==" },
        { "x.GIF", "\xff\xfe\xfd", "data:image/GIF;base64,//79" },
        { "x.png", "", "x.png" },          // no bytes
        { "logo.svg", "<svg/>", "logo.svg" },
        { "png", "foobar", "png" },
        { "x.png.txt", "foobar", "x.png.txt" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (PageImageInliner::toDataAddress (c.source, juce::MemoryBlock (c.bytes, std::strlen (c.bytes))), c.expected)
            << c.source;

    // imageSourceToDataUri uses the same lookup, so "images/menu.png" finds menu_png.
    EXPECT_EQ (OrbCustomWebBrowser::imageSourceToDataUri ("images/menu.png").toStdString(), dataAddressOf ("menu_png"));
    EXPECT_EQ (OrbCustomWebBrowser::imageSourceToDataUri ("help.htm"), "help.htm");
}

TEST (PageImageInliner, ResourcesAreFoundByTheLastPartOfThePathOnly)
{
    struct Case
    {
        const char* path;
        const char* resourceName; // empty: nothing
    };

    // The name is the path's last part with '-' dropped and '.' as '_': "pics/add_w-64.png" finds
    // add_w64_png. A trailing slash leaves no last part, so no resource.
    const Case cases[] = {
        { "menu.png", "menu_png" },
        { "pics/add_w-64.png", "add_w64_png" },
        { "../../etc/help.htm", "help_htm" },
        { "/etc/passwd", "" },
        { "../../Source/Resources/menu.png/", "" },
        { "settings_bkg.png", "" },
        { "", "" },
        { "menu_png", "menu_png" }, // a resource name is its own name
    };

    for (const auto& c : cases)
    {
        const auto bytes = OrbCustomWebBrowser::loadResourceData (c.path);
        EXPECT_TRUE (bytes == resourceBytes (c.resourceName)) << c.path;
    }
}
