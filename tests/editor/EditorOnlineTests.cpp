#include "EditorOnScreen.h"
#include "HangWatchdog.h"
#include "LoopbackServer.h"
#include "MakerServer.h"
#include "OnlineTestSupport.h"
#include "OrbNotificationSystem.h"
#include "PictureBytes.h"
#include "PluginProjectAudioProcessorEditor.h"
#include "ProcessorTestSupport.h"
#include "ReviewPictures.h"
#include "WindowInput.h"
#include "WindowPicture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

using namespace OnlineTest;

namespace
{
const juce::Colour badgeRed (0xffff0000);

struct Product
{
    int id;
    const char* name;
    const char* caption;
    juce::Colour colour;
};

const Product products[] = {
    { 7, "MARIMBA", "Marimba: rosewood bars, five octaves", juce::Colour (0xff8a4b2a) },
    { 42, "CELESTA", "Celesta: the music box of the orchestra", juce::Colour (0xff2a5b8a) },
    { 19, "TUBULAR BELLS", "Tubular Bells: chimes for the finale", juce::Colour (0xff3d7a4a) },
};

// A product's picture as the maker's server would have it: a row of bars on a gradient, with
// the product's name.
std::string productPicture (const Product& product)
{
    juce::Image image (juce::Image::RGB, 640, 320, true);
    {
        juce::Graphics g (image);
        g.setGradientFill (juce::ColourGradient (product.colour.brighter (0.6f), 0.0f, 0.0f, product.colour.darker (0.6f), 0.0f, 320.0f, false));
        g.fillAll();

        g.setColour (juce::Colours::white.withAlpha (0.8f));
        for (int i = 0; i < 12; ++i)
        {
            const auto height = 170.0f - 9.0f * (float) i;
            g.fillRoundedRectangle (62.0f + 44.0f * (float) i, 40.0f + (170.0f - height) / 2.0f, 32.0f, height, 4.0f);
        }

        g.setFont (juce::Font (44.0f, juce::Font::bold));
        g.drawText (product.name, 0, 224, 640, 56, juce::Justification::centred);
    }

    juce::MemoryOutputStream png;
    juce::PNGImageFormat().writeImageToStream (image, png);
    return std::string (static_cast<const char*> (png.getData()), png.getDataSize());
}

// The maker's server on the loopback interface: news for this instrument (two items for it,
// one for another product) and a catalogue of three products with their pictures, then
// products whose pictures are the bytes given (path and bytes).
struct MakersServer
{
    explicit MakersServer (int pictureDelayMs = 0, const std::vector<std::pair<std::string, std::string>>& morePictures = {})
    {
        server.setRoute ("/check_notifications.asp", LoopbackServer::text (R"(<?xml version="1.0"?>
<Notifications>
  <Entry ID="11" Link="https://news.example/read?item=11">New programs for your vibraphone</Entry>
  <Entry ID="12" Product_Code="RQZT" OS_Name="Windows 11" Link="https://news.example/read?item=12">Version 1.2 is out</Entry>
  <Entry ID="13" Product_Code="OTHR" Link="https://news.example/read?item=13">For another product</Entry>
</Notifications>)"));

        std::string catalogue = R"(<?xml version="1.0"?><Products BaseURL="https://shop.example/product?id=">)";

        for (const auto& product : products)
        {
            const auto path = "promo/" + std::to_string (product.id) + ".png";
            auto picture = LoopbackServer::text (productPicture (product), 200, pictureDelayMs);
            picture.contentType = "image/png";
            server.setRoute ("/" + path, picture);
            catalogue += "<Entry ID=\"" + std::to_string (product.id) + "\" img=\"" + path + "\">" + product.caption + "</Entry>";
        }

        for (const auto& [path, bytes] : morePictures)
        {
            server.setRoute ("/" + path, LoopbackServer::text (bytes));
            catalogue += "<Entry ID=\"1\" img=\"" + path + "\">" + path + "</Entry>";
        }

        server.setRoute ("/promo/getxml.asp", LoopbackServer::text (catalogue + "</Products>"));
    }

    juce::String root() const { return toJuce (server.root()); }

    bool allPicturesAsked() const
    {
        for (const auto& product : products)
            if (server.requestCount ("/promo/" + std::to_string (product.id) + ".png") != 1)
                return false;

        return true;
    }

    LoopbackServer server;
};

std::unique_ptr<PluginProjectAudioProcessorEditor> openEditor (PluginProjectAudioProcessor& processor)
{
    return std::unique_ptr<PluginProjectAudioProcessorEditor> (dynamic_cast<PluginProjectAudioProcessorEditor*> (processor.createEditor()));
}

// The caption box, drawn last with its picture, marks a cell of the strip as finished.
bool hasCaption (const juce::Image& strip, int cell)
{
    return strip.getPixelAt (cell * 640 + 8, 310).getBrightness() > 0.6f;
}

// The share of the area's pixels in which two pictures differ.
double differingShare (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    int differing = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            differing += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;

    return differing / (double) juce::jmax (1, area.getWidth() * area.getHeight());
}

// Lets every request and download that was started come to an end, and what they handed
// over arrive: after it, the server has seen all that will be asked, and nothing is on its
// way to the interface.
void askedAllThatWasAsked()
{
    MessageLog::deliver();
    BackgroundTransfer::waitForAllWorkers();
    MessageLog::deliver();
}

bool isBlack (juce::Colour c)
{
    return c.getRed() == 0 && c.getGreen() == 0 && c.getBlue() == 0;
}

std::string newsReply (const std::vector<std::string>& texts)
{
    std::string xml = "<?xml version=\"1.0\"?>\n<Notifications>\n";

    for (size_t i = 0; i < texts.size(); ++i)
        xml += "  <Entry ID=\"" + std::to_string (i + 1) + "\" Link=\"https://news.example/" + std::to_string (i + 1) + "\">" + texts[i] + "</Entry>\n";

    return xml + "</Notifications>\n";
}

bool isWhite (juce::Colour c)
{
    return std::min ({ c.getRed(), c.getGreen(), c.getBlue() }) > 200;
}

// A row of a list as the screen shows it holds its whole text, at its natural width: no
// ellipsis, and ink from the text's start to its end.
testing::AssertionResult showsWholeText (const juce::Image& picture, juce::Rectangle<int> rowArea, const OrbCustomComboBox::ClickableLabel& row)
{
    const auto marks = WidgetTest::inkMarks (picture, rowArea, isWhite);

    if (marks.empty())
        return testing::AssertionFailure() << "no text in the row of \"" << row.getText() << "\"";

    if (WidgetTest::showsEllipsis (marks, row.getFont().getHeight()))
        return testing::AssertionFailure() << "\"" << row.getText() << "\" ends in an ellipsis";

    auto ink = marks.front();

    for (const auto& mark : marks)
        ink = ink.getUnion (mark);

    const auto width = row.getFont().getStringWidthFloat (row.getText());

    if ((float) ink.getWidth() < width - 4.0f || (float) ink.getWidth() > width + 1.0f)
        return testing::AssertionFailure() << "\"" << row.getText() << "\" is inked over " << ink.getWidth() << " pixels, not " << width;

    return testing::AssertionSuccess();
}

// A processor asking the loopback server, with the editor a host opens at once.
class OnlineEditorTest : public ProcessorTest
{
protected:
    void openWith (const MakersServer& makers) { open (std::make_unique<PluginProjectAudioProcessor> (makers.root())); }

    void open (std::unique_ptr<PluginProjectAudioProcessor> made)
    {
        processor = std::move (made);
        processor->setRateAndBufferSizeDetails (44100.0, 512);
        processor->prepareToPlay (44100.0, 512);
        editor = openEditor (*processor);
    }

    void TearDown() override { closeAll(); }

    // The editor and the processor gone, and every transfer of theirs ended.
    void closeAll()
    {
        editor = nullptr;
        processor = nullptr;
        BackgroundTransfer::waitForAllWorkers();
    }

    PluginUI& ui() const { return editor->getPluginUI(); }
    juce::Component& find (const juce::String& id, const juce::String& tab) const { return *ui().findComponent (id, ui().findPanel (tab), 0); }

    RecordingStarter browser;
    std::unique_ptr<PluginProjectAudioProcessor> processor;
    std::unique_ptr<PluginProjectAudioProcessorEditor> editor;
};
} // namespace

// The whole road in a real window: the news arrives as a shaking bell with a count, a click
// opens its list, choosing an item opens its link and records it as read; the settings page
// shows the catalogue, and a tap opens the product's page.
TEST_F (OnlineEditorTest, ShowsTheNewsAndTheCatalogueFromTheMakersServer)
{
    MakersServer makers;
    openWith (makers);
    EditorOnScreen screen (*editor);
    ASSERT_TRUE (screen.isOpen());

    auto& bell = *processor->getNotificationSystem();
    auto& main = *ui().findPanel ("MAIN");
    ASSERT_TRUE (pumpMessagesUntil ([&] { return bell.getParentComponent() == &main && bell.shakeAmplitude <= 0.01f; }))
        << "the bell never came, or never stopped shaking";
    ASSERT_EQ (bell.notifications.size(), 2u);

    const auto bellArea = screen.areaInWindow (bell);
    const auto withBell = screen.pictureOnceShown ([&] (const juce::Image& p) { return hasPixelNear (p.getClippedImage (bellArea), badgeRed, 10); });
    EXPECT_TRUE (writeReviewPicture ("editor-window/main-with-notifications", withBell));

    // The list lies over the bell: a click on the bell opens it.
    auto& list = *bell.notificationList;
    screen.clickCentre (bell);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return list.isPopupShown(); })) << "the click did not open the list";
    WidgetTest::letTheDesktopAnimatorRest();
    ASSERT_EQ (list.getRows().size(), 2);
    EXPECT_EQ (list.getRows()[0]->getText(), "New programs for your vibraphone");
    EXPECT_EQ (list.getRows()[1]->getText(), "Version 1.2 is out");

    auto& viewport = list.getViewport();
    const auto listArea = screen.areaInWindow (viewport);
    EXPECT_EQ (listArea.getPosition(), screen.inWindow (bell, { 0, 32 }));
    EXPECT_EQ (listArea.getHeight(), 64);
    EXPECT_EQ (listArea.getWidth(), list.getWidthForRows());
    const auto listOpen = screen.pictureOnceShown ([&] (const juce::Image& p) {
        return differingShare (p, withBell, listArea) > 0.5 && p.getPixelAt (listArea.getRight() - 1, listArea.getBottom() - 1) != withBell.getPixelAt (listArea.getRight() - 1, listArea.getBottom() - 1);
    });
    EXPECT_TRUE (writeReviewPicture ("editor-window/notification-list-open", listOpen));

    auto& secondRow = *list.getRows()[1];
    screen.clickCentre (secondRow);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return browser.commands.size() == 1; }));
    EXPECT_EQ (browser.commands[0], "xdg-open|https://news.example/read?item=12");

    juce::MemoryBlock written;
    ASSERT_TRUE (bell.getReadIdsFile().loadFileAsData (written));
    EXPECT_EQ (written.toString(), "12");
    EXPECT_EQ (bell.getReadIdsFile(), dataFolder().getChildFile ("notifications.bin"));
    ASSERT_EQ (bell.notifications.size(), 1u);
    EXPECT_EQ (bell.notifications[0].id, 11);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return ! list.isPopupShown() && list.getRows().size() == 1; }));

    // The catalogue has come meanwhile; once every picture is in its cell, the settings page.
    ASSERT_TRUE (pumpMessagesUntil ([&] {
        const auto& strip = processor->catalogueImage;
        return strip != nullptr && hasCaption (*strip, 0) && hasCaption (*strip, 1) && hasCaption (*strip, 2);
    }));
    const auto& strip = *processor->catalogueImage;
    EXPECT_EQ (strip.getBounds(), juce::Rectangle<int> (0, 0, 1920, 320));

    screen.clickCentre (find ("btn_Settings", "MAIN"));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ui().tabs->getCurrentTabName() == "SETTINGS"; }));

    auto& selector = dynamic_cast<OrbImageSlideSelector&> (find ("selOrbCatalog", "SETTINGS"));
    EXPECT_EQ (selector.getFrameCount(), 3);
    const auto inPicture = screen.inWindow (selector, { 20, 12 });
    const auto withCatalogue = screen.pictureOnceShown ([&] (const juce::Image& p) { return WidgetTest::coloursNear (p.getPixelAt (inPicture.x, inPicture.y), strip.getPixelAt (20, 12), 4); });
    EXPECT_TRUE (writeReviewPicture ("editor-window/settings-with-catalogue", withCatalogue));

    const auto caption = screen.inWindow (selector, { 12, 310 });
    EXPECT_TRUE (WidgetTest::coloursNear (withCatalogue.getPixelAt (caption.x, caption.y), strip.getPixelAt (12, 310), 4)) << "the caption box";

    // A tap in the middle opens the product shown; a tap at the right edge shows the next one.
    screen.clickCentre (selector);
    screen.click (selector, { selector.getWidth() - 8, selector.getHeight() / 2 });
    ASSERT_TRUE (pumpMessagesUntil ([&] { return selector.getImageComponent().getX() == -640 && ! selector.isSnapping(); }));
    screen.clickCentre (selector);

    ASSERT_TRUE (pumpMessagesUntil ([&] { return browser.commands.size() == 3; }));
    EXPECT_EQ (browser.commands[1], "xdg-open|https://shop.example/product?id=7");
    EXPECT_EQ (browser.commands[2], "xdg-open|https://shop.example/product?id=42");

    // A host that closes and reopens the window: the strip stays with the processor, and
    // nothing is asked again.
    screen.close();
    editor = nullptr;
    editor = openEditor (*processor);
    askedAllThatWasAsked();
    EXPECT_EQ (makers.server.requestCount ("/promo/getxml.asp"), 1);
    EXPECT_EQ (makers.server.requestCount ("/check_notifications.asp"), 1);
    EXPECT_FALSE (dynamic_cast<OrbImageSlideSelector&> (find ("selOrbCatalog", "SETTINGS")).onClick);
}

// A window closed while its pictures download, or with their hand-overs waiting in the message
// queue: nothing reaches the strip, the closed editor or its interface (AddressSanitizer
// watches in the online sanitizer run), and the strip stays for the next editor.
TEST_F (OnlineEditorTest, ClosedWhilePicturesDownloadDeliversNothing)
{
    for (const bool handedOver : { false, true })
    {
        SCOPED_TRACE (handedOver ? "hand-overs queued" : "still downloading");
        dataFolder().deleteRecursively();

        // The pictures come a second after they are asked for: long after the editor is closed.
        const int pictureDelayMs = 1000;
        MakersServer makers (pictureDelayMs);
        openWith (makers);
        ASSERT_TRUE (pumpMessagesUntil ([&] { return processor->catalogueImage != nullptr && makers.allPicturesAsked(); }));

        if (handedOver)
            BackgroundTransfer::waitForAllWorkers();

        editor = nullptr;
        askedAllThatWasAsked();

        const auto& strip = *processor->catalogueImage;

        for (int cell = 0; cell < 3; ++cell)
        {
            EXPECT_TRUE (isBlack (strip.getPixelAt (cell * 640 + 320, 100))) << cell;
            EXPECT_FALSE (hasCaption (strip, cell)) << cell;
        }

        editor = openEditor (*processor);
        askedAllThatWasAsked();
        EXPECT_EQ (makers.server.requestCount ("/promo/getxml.asp"), 1);

        closeAll();
    }
}

// The news list as the screen shows it is as wide as its widest row needs after every change,
// and the badge shows the count: no row and no badge reads "...".
TEST_F (OnlineEditorTest, TheNewsListAndItsBadgeShowTheirWholeText)
{
    struct Case
    {
        const char* picture;
        int items;
        bool chooseTheItem;
        const char* badge; // nullptr: none
        const char* firstRow;
    };

    const Case cases[] = {
        { "news-one-short-item", 1, false, "1", "four" },
        { "news-last-item-chosen", 1, true, nullptr, "No new notifications." },
        { "news-1000-unread", 1000, false, "999+", "four" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.picture);
        dataFolder().deleteRecursively();

        std::vector<std::string> texts { "four" };

        for (int i = 2; i <= c.items; ++i)
            texts.push_back ("News item " + std::to_string (i));

        MakersServer makers;
        makers.server.setRoute ("/check_notifications.asp", LoopbackServer::text (newsReply (texts)));
        openWith (makers);
        EditorOnScreen screen (*editor);
        ASSERT_TRUE (screen.isOpen());

        auto& bell = *processor->getNotificationSystem();
        auto& list = *bell.notificationList;
        ASSERT_TRUE (pumpMessagesUntil ([&] { return bell.isShowing() && bell.shakeAmplitude <= 0.01f; }));

        const auto openList = [&] {
            screen.clickCentre (bell);
            ASSERT_TRUE (pumpMessagesUntil ([&] { return list.isPopupShown(); })) << "the click did not open the list";
            WidgetTest::letTheDesktopAnimatorRest();
        };

        if (c.chooseTheItem)
        {
            openList();
            screen.clickCentre (*list.getRows()[0]);
            ASSERT_TRUE (pumpMessagesUntil ([&] { return browser.commands.size() == 1 && ! list.isPopupShown(); }));
            WidgetTest::letTheDesktopAnimatorRest();
        }

        // The badge: one white mark per character of its text, and no ellipsis.
        const auto badgeArea = screen.areaInWindow (bell).withHeight (16);
        const auto badgeMarks = [&] (const juce::Image& p) { return WidgetTest::inkMarks (p, badgeArea, isWhite); };
        const auto expectedMarks = c.badge != nullptr ? std::strlen (c.badge) : 0;
        const auto withBadge = screen.pictureOnceShown ([&] (const juce::Image& p) {
            return badgeMarks (p).size() == expectedMarks && hasPixelNear (p.getClippedImage (badgeArea), badgeRed, 10) == (c.badge != nullptr);
        });
        EXPECT_FALSE (WidgetTest::showsEllipsis (badgeMarks (withBadge), 14.0f));

        openList();
        ASSERT_GE (list.getRows().size(), 1);
        EXPECT_EQ (list.getRows()[0]->getText(), c.firstRow);
        EXPECT_EQ (screen.areaInWindow (list.getViewport()).getWidth(), list.getWidthForRows());

        // Once the list has grown to its full size: its far corner is drawn.
        const auto listArea = screen.areaInWindow (list.getViewport());
        const auto corner = listArea.getBottomRight() - juce::Point<int> (1, 1);
        const auto picture = screen.pictureOnceShown ([&] (const juce::Image& p) {
            return p.getPixelAt (corner.x, corner.y) != withBadge.getPixelAt (corner.x, corner.y)
                && ! WidgetTest::inkMarks (p, screen.areaInWindow (*list.getRows()[0]), isWhite).empty();
        });
        EXPECT_TRUE (writeReviewPicture ("editor-window/" + juce::String (c.picture), picture));

        int rowsSeen = 0;

        for (auto* row : list.getRows())
        {
            const auto rowArea = screen.areaInWindow (*row);

            if (! listArea.contains (rowArea))
                continue;

            EXPECT_TRUE (showsWholeText (picture, rowArea, *row));
            ++rowsSeen;
        }

        EXPECT_EQ (rowsSeen, std::min (c.items, listArea.getHeight() / 32)) << "rows on the screen";

        screen.close();
        closeAll();
    }
}

// The shipped build has no server: its settings page shows no catalogue (no heading, strip,
// arrow or hint). With a server the catalogue shows as the layout has it until its pictures
// come.
TEST_F (OnlineEditorTest, TheSettingsPageShowsTheCatalogueOnlyWithAServer)
{
    ASSERT_TRUE (MakerServer::root().isEmpty()) << "the tests expect the build's own root to be empty";
    const juce::Colour page (0xff202020);

    for (const bool withServer : { false, true })
    {
        SCOPED_TRACE (withServer ? "with a server" : "the shipped build");

        // A server that knows no catalogue: the selector stays as the layout made it.
        LoopbackServer server;
        open (withServer ? std::make_unique<PluginProjectAudioProcessor> (toJuce (server.root()))
                         : std::make_unique<PluginProjectAudioProcessor>());
        EditorOnScreen screen (*editor);
        ASSERT_TRUE (screen.isOpen());

        screen.clickCentre (find ("btn_Settings", "MAIN"));
        ASSERT_TRUE (pumpMessagesUntil ([&] { return ui().tabs->getCurrentTabName() == "SETTINGS"; }));

        // Pixels other than the page's own in an area.
        const auto inkedIn = [&] (const juce::Image& p, juce::Rectangle<int> area) {
            int count = 0;

            for (int y = area.getY(); y < area.getBottom(); ++y)
                for (int x = area.getX(); x < area.getRight(); ++x)
                    count += WidgetTest::coloursNear (p.getPixelAt (x, y), page, 3) ? 0 : 1;

            return count;
        };

        const auto inked = [&] (const juce::Image& p, const char* id) { return inkedIn (p, screen.areaInWindow (find (id, "SETTINGS"))); };

        // The settings page, not the main page before it: its button, and the bare page
        // between the settings and the catalogue where the main page has its bars.
        const auto ids = { "lblOrbCatalogL1", "selOrbCatalog", "lblOrbCatalogL2" };
        const auto picture = screen.pictureOnceShown ([&] (const juce::Image& p) {
            return inked (p, "btn_WindowsShowParameters") > 0 && inkedIn (p, { 220, 60, 75, 440 }) == 0;
        });
        EXPECT_TRUE (writeReviewPicture (withServer ? "editor-window/settings-with-server" : "editor-window/settings-shipped", picture));

        for (const auto* id : ids)
        {
            EXPECT_EQ (find (id, "SETTINGS").isVisible(), withServer) << id;
            EXPECT_EQ (inked (picture, id) > 0, withServer) << id;
        }

        screen.close();
        closeAll();
    }
}

// A catalogue whose pictures after the first three are damaged the ways that crashed or tied
// up JUCE's decoders: the good pictures are drawn, the damaged cells stay black with their
// captions, and the editor and the processor go as usual (AddressSanitizer watches in the
// online sanitizer run).
TEST_F (OnlineEditorTest, ACatalogueOfDamagedPicturesShowsItsOtherPictures)
{
    using namespace PictureBytes;
    const auto png = productPicture (products[0]);
    const auto jpeg = jpegOf (64, 32, juce::Colours::orange);

    MakersServer makers (0, {
                                { "promo/cut.png", png.substr (0, png.size() / 2) },
                                { "promo/header-only.png", png.substr (0, 33) },
                                { "promo/code-size-15.gif", gifWith (1, 1, 2, std::string ("\x0f\x02\xff\xff\x00", 5)) },
                                { "promo/cut-in-size.jpg", jpeg.substr (0, jpeg.find ("\xff\xc0") + 6) },
                                { "promo/repeated-scans.jpg", withLastScanRepeated (progressiveJpegOf (4096, 1024, juce::Colours::blue, 3, false), 1024 * 1024) },
                            });
    openWith (makers);

    const int numCells = 8;
    ASSERT_TRUE (pumpMessagesUntil ([&] {
        const auto& strip = processor->catalogueImage;

        for (int cell = 0; cell < numCells; ++cell)
            if (strip == nullptr || ! hasCaption (*strip, cell))
                return false;

        return true;
    }, 30000)) << "not every cell got its caption";

    const auto& strip = *processor->catalogueImage;
    EXPECT_EQ (strip.getWidth(), numCells * 640);

    for (int cell = 0; cell < numCells; ++cell)
        EXPECT_EQ (isBlack (strip.getPixelAt (cell * 640 + 320, 100)), cell >= 3) << cell;

    EXPECT_TRUE (writeReviewPicture ("online/catalogue-with-damaged-pictures", strip.getClippedImage ({ 0, 0, 640 * 4, 320 })));

    const HangWatchdog watchdog ("closing the editor and the processor", std::chrono::seconds (60));
    closeAll();
}
