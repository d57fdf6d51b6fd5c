#include "LoopbackServer.h"
#include "MakerServer.h"
#include "OnlineTestSupport.h"
#include "PictureBytes.h"
#include "ProductCatalogue.h"
#include "ReviewPictures.h"
#include "SafePictureDecoder.h"
#include "ServerReply.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace OnlineTest;
using namespace PictureBytes;

namespace
{
using Route = LoopbackServer::Route;

constexpr int cellWidth = ProductCatalogue::cellWidth;

void putBigEndian32 (std::string& bytes, size_t at, juce::uint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + (size_t) i] = (char) (value >> (24 - 8 * i));
}

std::string withPngSize (std::string png, juce::uint32 width, juce::uint32 height)
{
    putBigEndian32 (png, 16, width);
    putBigEndian32 (png, 20, height);
    return png;
}

// The first frame header's height and width, wherever the encoder put it.
std::string withJpegSize (std::string jpeg, int width, int height)
{
    const auto frame = jpeg.find ("\xff\xc0");
    jpeg[frame + 5] = (char) (height >> 8);
    jpeg[frame + 6] = (char) height;
    jpeg[frame + 7] = (char) (width >> 8);
    jpeg[frame + 8] = (char) width;
    return jpeg;
}

std::string withGifImageSize (std::string gif, int width, int height)
{
    const auto descriptor = gif.find (',');
    gif[descriptor + 5] = (char) width;
    gif[descriptor + 6] = (char) (width >> 8);
    gif[descriptor + 7] = (char) height;
    gif[descriptor + 8] = (char) (height >> 8);
    return gif;
}

Route picture (std::string bytes, int delayMs = 0)
{
    auto route = LoopbackServer::text (std::move (bytes), 200, delayMs);
    route.contentType = "image/png";
    return route;
}

std::string catalogue (const std::string& baseUrl, const std::vector<std::string>& children)
{
    std::string xml = "<?xml version=\"1.0\"?>\n<Products BaseURL=\"" + baseUrl + "\">\n";
    for (const auto& child : children)
        xml += "  " + child + "\n";
    return xml + "</Products>\n";
}

std::string entry (int id, const std::string& img, const std::string& caption)
{
    return "<Entry ID=\"" + std::to_string (id) + "\" img=\"" + img + "\">" + caption + "</Entry>";
}

// The processor's side (the kept strip) and the editor's (a selector as the layout makes it,
// and the catalogue), against the loopback server.
struct Shop
{
    explicit Shop (LoopbackServer& s) : server (s) {}

    void open (const std::string& reply, int replyDelayMs = 0)
    {
        server.setRoute ("/promo/getxml.asp", LoopbackServer::text (reply, 200, replyDelayMs));
        catalogue = std::make_unique<ProductCatalogue> (strip, toJuce (server.root()));
        catalogue->startCatalogueDownload (&selector);
    }

    bool stripArrived()
    {
        return pumpMessagesUntil ([this] { return strip != nullptr; });
    }

    // The caption box is drawn last, with the picture: it marks a cell as finished.
    bool hasCaption (int cell) const
    {
        return strip != nullptr && strip->getPixelAt (cell * cellWidth + 8, 310).getBrightness() > 0.6f;
    }

    LoopbackServer& server;
    std::unique_ptr<juce::Image> strip;
    OrbImageSlideSelector selector { juce::Image(), 2 };
    std::unique_ptr<ProductCatalogue> catalogue;
};

testing::AssertionResult colourAt (const juce::Image& image, int x, int y, juce::Colour expected)
{
    const auto pixel = image.getPixelAt (x, y);
    const auto near = [] (int a, int b) { return std::abs (a - b) <= 3; };

    if (near (pixel.getRed(), expected.getRed()) && near (pixel.getGreen(), expected.getGreen())
        && near (pixel.getBlue(), expected.getBlue()))
        return testing::AssertionSuccess();

    return testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is 0x" << pixel.toDisplayString (false)
                                       << ", not 0x" << expected.toDisplayString (false);
}

const juce::Colour red (0xffff0000), green (0xff00ff00), blue (0xff0000ff), black (0xff000000);
} // namespace

TEST (SafePictureDecoder, DecodesOnlyPicturesOfModestDeclaredSize)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        std::optional<juce::Point<int>> declared;
        bool decodes;
    };

    const auto png = pngOf (8, 4, red);
    const auto jpeg = jpegOf (16, 8, green);
    const auto gif = tinyGif();

    const std::vector<Case> cases = {
        { "PNG", png, juce::Point<int> (8, 4), true },
        { "JPEG", jpeg, juce::Point<int> (16, 8), true },
        { "GIF", gif, juce::Point<int> (1, 1), true },
        { "PNG of 30000 x 30000", withPngSize (png, 30000, 30000), juce::Point<int> (30000, 30000), false },
        { "PNG beyond 2^31", withPngSize (png, 0xffffffffu, 1), juce::Point<int> (0x7fffffff, 1), false },
        { "PNG one wider than the limit", withPngSize (png, 4097, 1), juce::Point<int> (4097, 1), false },
        { "PNG of more pixels than the limit", withPngSize (png, 4096, 1025), juce::Point<int> (4096, 1025), false },
        { "JPEG of 65000 x 65000", withJpegSize (jpeg, 65000, 65000), juce::Point<int> (65000, 65000), false },
        { "GIF image of 60000 x 60000", withGifImageSize (gif, 60000, 60000), juce::Point<int> (60000, 60000), false },
        { "GIF image of zero width", withGifImageSize (gif, 0, 1), juce::Point<int> (0, 1), false },
        { "PNG cut in its header", png.substr (0, 20), std::nullopt, false },
        { "JPEG with bytes between segments", jpeg.substr (0, 2) + "junk" + jpeg.substr (2), std::nullopt, false },
        { "GIF that ends before its image", gif.substr (0, 22), std::nullopt, false },
        { "text", "<html>not a picture</html>", std::nullopt, false },
        { "nothing", "", std::nullopt, false },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (SafePictureDecoder::declaredSize (c.bytes.data(), c.bytes.size()), c.declared) << c.name;

        const auto image = SafePictureDecoder::decode (c.bytes.data(), c.bytes.size());
        EXPECT_EQ (image.isValid(), c.decodes) << c.name;

        if (c.decodes)
        {
            EXPECT_EQ (juce::Point<int> (image.getWidth(), image.getHeight()), *c.declared) << c.name;
        }
    }
}

// Three products: a square picture centred in its cell, a large one reduced to fill its cell,
// and one that downloads but does not decode, which leaves its cell black with its caption.
TEST (ProductCatalogue, DrawsEachPictureWithItsCaptionIntoItsCell)
{
    LoopbackServer server;
    server.setRoute ("/pics/square.png", picture (pngOf (320, 320, red)));
    server.setRoute ("/pics/large.png", picture (pngOf (1280, 640, green)));
    server.setRoute ("/pics/garbled.png", picture ("these bytes are no picture"));

    Shop shop (server);
    shop.open (catalogue ("https://shop.example/product?id=",
                          { entry (7, "pics/square.png", "Square"), entry (42, "pics/large.png", "Large picture"),
                            entry (9, "pics/garbled.png", "Garbled") }));

    ASSERT_TRUE (shop.stripArrived());
    ASSERT_TRUE (pumpMessagesUntil ([&] { return shop.hasCaption (0) && shop.hasCaption (1) && shop.hasCaption (2); }));

    const auto& strip = *shop.strip;
    EXPECT_EQ (strip.getFormat(), juce::Image::RGB);
    EXPECT_EQ (strip.getBounds(), juce::Rectangle<int> (0, 0, 1920, 320));
    EXPECT_EQ (shop.selector.getFrameCount(), 3);
    EXPECT_EQ (shop.selector.getFrameWidth(), 640);
    EXPECT_EQ (shop.catalogue->getNumDownloads(), 3);

    // Cell 0: 320 x 320 at x 160 to 479, black either side.
    EXPECT_TRUE (colourAt (strip, 155, 100, black));
    EXPECT_TRUE (colourAt (strip, 165, 100, red));
    EXPECT_TRUE (colourAt (strip, 474, 100, red));
    EXPECT_TRUE (colourAt (strip, 485, 100, black));
    // Cell 1: reduced to 640 x 320, the whole cell.
    EXPECT_TRUE (colourAt (strip, 642, 2, green));
    EXPECT_TRUE (colourAt (strip, 1277, 280, green));
    // Cell 2: black, with its caption.
    EXPECT_TRUE (colourAt (strip, 1280 + 320, 100, black));

    // Caption boxes: from x + 5, 20 wider than the text, at y 300 to 319, white at 0xc0 over
    // whatever lies beneath; the cell shows through just outside them.
    const juce::Colour beneath[] = { black, green, black };

    for (int cell = 0; cell < 3; ++cell)
    {
        const auto left = cell * cellWidth;
        EXPECT_TRUE (colourAt (strip, left + 7, 302, beneath[cell].interpolatedWith (juce::Colours::white, 0xc0 / 255.0f))) << cell;
        EXPECT_TRUE (colourAt (strip, left + 3, 310, beneath[cell])) << cell;
        EXPECT_TRUE (colourAt (strip, left + 10, 298, beneath[cell])) << cell;
    }

    const auto captionWidth = juce::Font (14.0f).getStringWidthFloat ("Large picture");
    const auto boxEnd = cellWidth + 5 + (int) (captionWidth + 20.0f);
    EXPECT_GT (strip.getPixelAt (boxEnd - 3, 310).getBrightness(), 0.5f);
    EXPECT_TRUE (colourAt (strip, boxEnd + 3, 310, green));

    EXPECT_TRUE (writeReviewPicture ("online/catalogue-strip", strip));
    shop.selector.setShowArrows (juce::Colour (0x70ffffff)); // as the shipped layout has it
    EXPECT_TRUE (writeReviewPicture ("online/catalogue-selector", snapshot (shop.selector)));
}

// A picture that cannot be had leaves its cell black without caption; one that downloads but
// does not decode, or declares a size too large to decode, gets its caption on black.
TEST (ProductCatalogue, PicturesThatFailLeaveTheirCellsBlack)
{
    LoopbackServer server;
    server.setRoute ("/p/too-long.png", picture (std::string (ServerReply::maximumPictureBytes + 1, 'x')));
    server.setRoute ("/p/huge.png", picture (withPngSize (pngOf (8, 8, red), 30000, 30000)));
    server.setRoute ("/p/error.png", LoopbackServer::text ("broken", 500));
    server.setRoute ("/p/fine.png", picture (pngOf (640, 320, blue), 300));

    struct Case
    {
        const char* img;
        bool caption;
    };

    const Case cases[] = {
        { "p/missing.png", false },
        { "p/error.png", false },
        { "p/too-long.png", false },
        { "p/huge.png", true },
    };

    std::vector<std::string> entries;
    for (const auto& c : cases)
        entries.push_back (entry ((int) entries.size(), c.img, "Product"));
    entries.push_back (entry (99, "p/fine.png", "Fine"));

    Shop shop (server);
    shop.open (catalogue ("https://shop.example/", entries));
    ASSERT_TRUE (shop.stripArrived());

    const auto last = (int) std::size (cases);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return shop.hasCaption (last); }));
    deliverAllReplies();

    for (int cell = 0; cell < last; ++cell)
    {
        EXPECT_EQ (shop.hasCaption (cell), cases[cell].caption) << cases[cell].img;
        EXPECT_TRUE (colourAt (*shop.strip, cell * cellWidth + 320, 100, black)) << cases[cell].img;
    }

    EXPECT_TRUE (colourAt (*shop.strip, last * cellWidth + 320, 100, blue));
}

// A caption of 250 KB (the most a reply can hold) is drawn up to its 200th character, within
// its own cell; a short one as it is.
TEST (ProductCatalogue, DrawsTheStartOfALongCaptionWithinItsCell)
{
    const auto longCaption = juce::String::repeatedString ("Vibraphone ", 250 * 1024 / 11 + 1);

    const juce::Font font (14.0f);
    const auto shownWidth = (int) (font.getStringWidthFloat (longCaption.substring (0, ProductCatalogue::maximumCaptionLength)) + 20.0f);
    ASSERT_GT (shownWidth, cellWidth) << "the shown part alone reaches beyond the cell";

    std::unique_ptr<juce::Image> strip;
    ProductCatalogue shop (strip, {});
    shop.handleCatalogueReply (catalogue ("https://shop.example/", { entry (1, "a.png", "A"), entry (2, "b.png", "B") }));
    ASSERT_NE (strip, nullptr);

    shop.drawCatalogueImage (0, longCaption, {});
    shop.drawCatalogueImage (1, "Short", {});

    EXPECT_GT (strip->getPixelAt (cellWidth - 2, 310).getBrightness(), 0.6f) << "the box reaches the cell's edge";
    EXPECT_TRUE (colourAt (*strip, cellWidth + 2, 310, black)) << "and stops there";
    EXPECT_GT (strip->getPixelAt (cellWidth + 8, 310).getBrightness(), 0.6f) << "the next cell's own caption";
    EXPECT_TRUE (writeReviewPicture ("online/catalogue-long-caption", *strip));
}

// "Error TIMEOUT" is no result yet: a catalogue that comes after it is shown as any other.
TEST (ProductCatalogue, AReplyAfterTheTimeOutIsStillShown)
{
    LoopbackServer server;
    server.setRoute ("/pics/a.png", picture (pngOf (640, 320, blue)));

    Shop shop (server);
    shop.open (catalogue ("https://shop.example/", { entry (1, "pics/a.png", "Late") }), 3000);

    ASSERT_TRUE (shop.stripArrived());
    ASSERT_TRUE (pumpMessagesUntil ([&] { return shop.hasCaption (0); }));
    EXPECT_EQ (shop.selector.getFrameCount(), 1);
    EXPECT_TRUE (colourAt (*shop.strip, 320, 100, blue));
}

// A redirect to an address that is not UTF-8 fails the catalogue, or the one picture, that
// asked: no strip, or a black cell without caption beside the pictures that came.
TEST (ProductCatalogue, ARedirectToBytesThatAreNotUtf8Fails)
{
    const auto overlong = overlongPairs (16);

    LoopbackServer redirecting;
    redirecting.setRoute ("/promo/getxml.asp", LoopbackServer::redirect (redirecting.root() + "promo/getxml.asp" + overlong));
    Shop refused (redirecting);
    refused.catalogue = std::make_unique<ProductCatalogue> (refused.strip, toJuce (redirecting.root()));
    refused.catalogue->startCatalogueDownload (&refused.selector);
    deliverAllReplies();

    EXPECT_EQ (redirecting.requestCount ("/promo/getxml.asp"), 1);
    EXPECT_EQ (refused.strip, nullptr);
    EXPECT_EQ (refused.catalogue->getNumDownloads(), 0);

    LoopbackServer server;
    server.setRoute ("/p/moved.png", LoopbackServer::redirect (server.root() + "p/fine.png" + overlong));
    server.setRoute ("/p/fine.png", picture (pngOf (640, 320, blue)));

    Shop shop (server);
    shop.open (catalogue ("https://shop.example/", { entry (1, "p/moved.png", "Moved"), entry (2, "p/fine.png", "Fine") }));
    ASSERT_TRUE (shop.stripArrived());
    ASSERT_TRUE (pumpMessagesUntil ([&] { return shop.hasCaption (1); }));
    deliverAllReplies();

    EXPECT_EQ (server.requestCount ("/p/moved.png"), 1);
    EXPECT_EQ (server.requestCount ("/p/fine.png"), 1);
    EXPECT_FALSE (shop.hasCaption (0));
    EXPECT_TRUE (colourAt (*shop.strip, 320, 100, black));
    EXPECT_TRUE (colourAt (*shop.strip, cellWidth + 320, 100, blue));
}

TEST (ProductCatalogue, RepliesWithoutProductsChangeNothing)
{
    const std::vector<std::pair<const char*, juce::String>> replies = {
        { "no children", catalogue ("https://shop.example/", {}) },
        { "other root", "<Catalogue><Entry ID=\"1\" img=\"a.png\">A</Entry></Catalogue>" },
        { "not XML", "<html><body>Service unavailable" },
        { "processing instruction", "<Products><?pi data?>text</Products>" },
        { "empty", "" },
        { "error", "Error 404" },
        { "time-out", "Error TIMEOUT" },
        // Longer than any reply within the limit decodes to.
        { "too long", catalogue ("https://shop.example/", { entry (1, "a.png", std::string (ServerReply::maximumDecodedTextBytes, 'a')) }) },
    };

    for (const auto& [name, reply] : replies)
    {
        std::unique_ptr<juce::Image> strip;
        OrbImageSlideSelector selector (juce::Image(), 2);
        ProductCatalogue shop (strip, {});
        shop.startCatalogueDownload (&selector);

        shop.handleCatalogueReply (reply);

        EXPECT_EQ (strip, nullptr) << name;
        EXPECT_EQ (shop.getNumDownloads(), 0) << name;
        EXPECT_EQ (selector.getFrameCount(), 2) << name;
        EXPECT_FALSE (selector.onClick) << name;
    }
}

// The limit of 256 KB counts the bytes that came. Within it, a catalogue is shown whatever its
// size as UTF-8: CJK captions in UTF-16 take half as much room again in UTF-8. Beyond it
// nothing is, in either encoding.
TEST (ProductCatalogue, AReplyWithinTheLimitIsShownWhateverItsSizeAsUtf8)
{
    constexpr size_t limit = ServerReply::maximumTextBytes;

    struct Case
    {
        const char* name;
        TextEncoding encoding;
        size_t bodyBytes;
        bool shown;
    };

    const Case cases[] = {
        { "utf16-little-endian-200k", TextEncoding::utf16LittleEndian, 200 * 1024, true },
        { "utf16-big-endian-at-the-limit", TextEncoding::utf16BigEndian, limit, true },
        { "utf16-over-the-limit", TextEncoding::utf16LittleEndian, limit + 2, false },
        { "utf8-over-the-limit", TextEncoding::utf8, limit + 1, false },
    };

    // Three products with captions of 1000 characters, the fourth's taking what is left.
    std::string before = "<Products BaseURL=\"https://shop.example/id/\">";
    for (int id = 11; id <= 13; ++id)
        before += entry (id, "p/none.png", cjkText (1000));
    before += "<Entry ID=\"14\" img=\"p/none.png\">";
    const std::string after = "</Entry></Products>";

    for (const auto& c : cases)
    {
        LoopbackServer server;
        RecordingStarter browser;
        Shop shop (server);
        shop.open (cjkBodyOfSize (before, after, c.encoding, c.bodyBytes));
        deliverAllReplies();

        if (! c.shown)
        {
            EXPECT_EQ (shop.strip, nullptr) << c.name;
            EXPECT_EQ (shop.catalogue->getNumDownloads(), 0) << c.name;
            EXPECT_EQ (shop.selector.getFrameCount(), 2) << c.name;
            continue;
        }

        ASSERT_NE (shop.strip, nullptr) << c.name;
        EXPECT_EQ (shop.strip->getWidth(), 4 * cellWidth) << c.name;
        EXPECT_EQ (shop.selector.getFrameCount(), 4) << c.name;
        EXPECT_EQ (shop.catalogue->getNumDownloads(), 4) << c.name;

        ASSERT_TRUE (shop.selector.onClick) << c.name;
        shop.selector.onClick (3);
        EXPECT_EQ (browser.commands, juce::StringArray ("xdg-open|https://shop.example/id/14")) << c.name;
    }
}

// Children beyond the 32nd get no cell, no download and no product page.
TEST (ProductCatalogue, KeepsAtMost32Products)
{
    LoopbackServer server;
    std::vector<std::string> entries;

    for (int i = 0; i < 40; ++i)
    {
        server.setRoute ("/p/" + std::to_string (i) + ".png", picture (pngOf (64, 32, green)));
        entries.push_back (entry (1000 + i, "p/" + std::to_string (i) + ".png", "Product " + std::to_string (i)));
    }

    RecordingStarter browser;
    Shop shop (server);
    shop.open (catalogue ("https://shop.example/id/", entries));
    ASSERT_TRUE (shop.stripArrived());
    ASSERT_TRUE (pumpMessagesUntil ([&] { return shop.hasCaption (31); }));
    BackgroundTransfer::waitForAllWorkers();

    EXPECT_EQ (shop.strip->getWidth(), 32 * cellWidth);
    EXPECT_EQ (shop.selector.getFrameCount(), 32);
    EXPECT_EQ (shop.catalogue->getNumDownloads(), 32);
    EXPECT_EQ (server.requestCount ("/p/31.png"), 1);
    EXPECT_EQ (server.requestCount ("/p/32.png"), 0);

    shop.selector.onClick (31);
    shop.selector.onClick (32);
    EXPECT_EQ (browser.commands, juce::StringArray ({ "xdg-open|https://shop.example/id/1031", "xdg-open|https://shop.example/id/0" }));
}

TEST (ProductCatalogue, ATapOpensTheProductPageOfWellFormedAddressesOnly)
{
    struct Case
    {
        const char* baseUrl;
        int tapped;
        const char* opened; // nullptr: nothing
    };

    const Case cases[] = {
        { "https://shop.example/product?id=", 1, "https://shop.example/product?id=42" },
        { "https://shop.example/product?id=", 0, "https://shop.example/product?id=7" },
        { "https://shop.example/product?id=", 2, "https://shop.example/product?id=0" },
        { "javascript:alert(", 1, nullptr },
        { "file:///home/", 1, nullptr },
        { "https://shop.example/a b?id=", 1, nullptr },
        { "", 1, nullptr },
    };

    for (const auto& c : cases)
    {
        std::unique_ptr<juce::Image> strip;
        OrbImageSlideSelector selector (juce::Image(), 2);
        ProductCatalogue shop (strip, {});
        shop.startCatalogueDownload (&selector);
        shop.handleCatalogueReply (catalogue (c.baseUrl, { entry (7, "a.png", "A"), entry (42, "b.png", "B") }));

        RecordingStarter browser;
        ASSERT_TRUE (selector.onClick) << c.baseUrl;
        selector.onClick (c.tapped);

        EXPECT_EQ (browser.commands, c.opened != nullptr ? juce::StringArray (juce::String ("xdg-open|") + c.opened) : juce::StringArray())
            << c.baseUrl << " " << c.tapped;
    }
}

// An editor closed while pictures download, or with pictures waiting to be handed over: its
// catalogue goes before its interface, and nothing is drawn afterwards.
TEST (ProductCatalogue, ClosedWhileDownloadingDrawsNothing)
{
    LoopbackServer server;
    std::vector<std::string> slowEntries, quickEntries;

    // The slow pictures come once the catalogue has gone: one that came after a delay could,
    // on a busy machine, come before.
    for (int i = 0; i < 6; ++i)
    {
        const auto name = std::to_string (i) + ".png";
        server.setRoute ("/slow/" + name, picture (pngOf (640, 320, red), -1));
        server.setRoute ("/quick/" + name, picture (pngOf (640, 320, red)));
        slowEntries.push_back (entry (i, "slow/" + name, "Slow"));
        quickEntries.push_back (entry (i, "quick/" + name, "Quick"));
    }

    const auto isBlack = [] (const juce::Image& strip) {
        for (int cell = 0; cell < 6; ++cell)
            if (strip.getPixelAt (cell * cellWidth + 8, 310) != black || strip.getPixelAt (cell * cellWidth + 320, 100) != black)
                return false;

        return true;
    };

    Shop slow (server);
    slow.open (catalogue ("https://shop.example/", slowEntries));
    ASSERT_TRUE (slow.stripArrived());
    ASSERT_TRUE (pumpMessagesUntil ([&] { return server.requestCount ("/slow/5.png") == 1; }));

    // It does not wait for the network (the limit only tells that from a wait for the
    // transfer's stall limit; the benchmarks time it).
    EXPECT_LT (millisecondsFor ([&] { slow.catalogue.reset(); }), (double) BackgroundTransfer::stallLimitMs / 2);
    server.releaseStalls();

    // Every picture is downloaded and its hand-over posted before the catalogue goes.
    std::unique_ptr<juce::Image> quickStrip;
    auto quick = std::make_unique<ProductCatalogue> (quickStrip, toJuce (server.root()));
    quick->handleCatalogueReply (catalogue ("https://shop.example/", quickEntries));
    BackgroundTransfer::waitForAllWorkers();
    EXPECT_EQ (server.requestCount ("/quick/5.png"), 1);
    quick.reset();

    WidgetTest::deliverPostedMessages();
    EXPECT_TRUE (isBlack (*slow.strip));
    EXPECT_TRUE (isBlack (*quickStrip));
}

// The strip stays with the processor: a later editor finds it and asks nothing. After an
// empty catalogue there is no strip, and the next editor asks again.
TEST (ProductCatalogue, AsksOncePerKeptStrip)
{
    LoopbackServer server;
    server.setRoute ("/pics/a.png", picture (pngOf (64, 32, green)));

    Shop shop (server);
    shop.open (catalogue ("https://shop.example/", { entry (1, "pics/a.png", "A") }));
    ASSERT_TRUE (shop.stripArrived());
    ASSERT_TRUE (pumpMessagesUntil ([&] { return shop.hasCaption (0); }));

    {
        OrbImageSlideSelector laterSelector (juce::Image(), 2);
        ProductCatalogue later (shop.strip, toJuce (server.root()));
        later.startCatalogueDownload (&laterSelector);
        EXPECT_EQ (laterSelector.getFrameCount(), 2);
        EXPECT_FALSE (laterSelector.onClick);
    }

    // No selector in the interface: nothing is asked either.
    std::unique_ptr<juce::Image> noStrip;
    ProductCatalogue withoutSelector (noStrip, toJuce (server.root()));
    withoutSelector.startCatalogueDownload (nullptr);

    WidgetTest::deliverPostedMessages();
    BackgroundTransfer::waitForAllWorkers();
    EXPECT_EQ (server.requestCount ("/promo/getxml.asp"), 1);

    Shop emptyShop (server);
    emptyShop.open (catalogue ("https://shop.example/", {}));
    EXPECT_TRUE (pumpMessagesUntil ([&] { return server.requestCount ("/promo/getxml.asp") == 2; }));
    deliverAllReplies();
    EXPECT_EQ (emptyShop.strip, nullptr);

    ProductCatalogue again (emptyShop.strip, toJuce (server.root()));
    again.startCatalogueDownload (&emptyShop.selector);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return server.requestCount ("/promo/getxml.asp") == 3; }));
}

// With no server root (the default build) no address is ever made.
TEST (MakerServer, AnEmptyRootMakesNoAddresses)
{
    EXPECT_TRUE (MakerServer::root().isEmpty() || (MakerServer::root().startsWith ("http") && MakerServer::root().endsWith ("/")));

    EXPECT_EQ (MakerServer::notificationsAddress ({}), "");
    EXPECT_EQ (MakerServer::catalogueAddress ({}), "");
    EXPECT_EQ (MakerServer::pictureAddress ({}, "https://elsewhere.example/a.png"), "");

    EXPECT_EQ (MakerServer::notificationsAddress ("http://127.0.0.1:8/"), "http://127.0.0.1:8/check_notifications.asp");
    EXPECT_EQ (MakerServer::catalogueAddress ("http://127.0.0.1:8/"), "http://127.0.0.1:8/promo/getxml.asp");
    EXPECT_EQ (MakerServer::pictureAddress ("http://127.0.0.1:8/", "promo/a.png"), "http://127.0.0.1:8/promo/a.png");
}
