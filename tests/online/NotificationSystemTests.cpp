#include "HangWatchdog.h"
#include "LoopbackServer.h"
#include "OnlineTestSupport.h"
#include "OrbNotificationSystem.h"
#include "PluginProjectAudioProcessor.h"
#include "ReviewPictures.h"
#include "ServerReply.h"
#include "SpecialFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using namespace OnlineTest;

namespace
{
const juce::Colour badgeRed (0xffff0000);

// A notification system on its own data folder, asking the loopback server under a root of
// its own, with the counts it announced.
class NewsClient
{
public:
    // `prepare` sets up the data folder before the system starts.
    NewsClient (LoopbackServer& server, const std::string& name, const std::string& reply,
                const std::function<void (const juce::File& readIdsFile)>& prepare = {}, int replyDelayMs = 0)
    {
        server.setRoute ("/" + name + "/check_notifications.asp", LoopbackServer::text (reply, 200, replyDelayMs));

        if (prepare)
            prepare (readIdsFile());

        system = std::make_unique<OrbNotificationSystem> (folder.path(), toJuce (server.root() + name + "/"));
        system->onNotificationsAvailable = [this] (int count) { announced.push_back (count); };
    }

    juce::File readIdsFile() const { return folder.get().getChildFile ("notifications.bin"); }

    std::vector<int> offeredIds() const
    {
        std::vector<int> ids;
        for (const auto& entry : system->notifications)
            ids.push_back (entry.id);
        return ids;
    }

    juce::StringArray listTexts() const
    {
        juce::StringArray texts;
        for (auto* row : system->notificationList->getRows())
            texts.add (row->getText());
        return texts;
    }

    // Clicks the list's row (from 0) as the mouse would.
    void chooseRow (int row)
    {
        const auto& rows = system->notificationList->getRows();

        if (row < 0 || row >= rows.size() || ! rows[row]->onClick)
        {
            ADD_FAILURE() << "no row " << row;
            return;
        }

        // The click refills the list, deleting the row: call a copy of its function.
        auto click = rows[row]->onClick;
        click (rows[row]->itemId);
    }

    // Chooses the row of the first item with that ID.
    void choose (int id)
    {
        const auto& entries = system->notifications;
        const auto entry = std::find_if (entries.begin(), entries.end(), [id] (const auto& e) { return e.id == id; });

        if (entry == entries.end())
            ADD_FAILURE() << "no item " << id;
        else
            chooseRow ((int) std::distance (entries.begin(), entry));
    }

    TemporaryFolder folder;
    std::unique_ptr<OrbNotificationSystem> system;
    std::vector<int> announced;
};

std::string newsReply (const std::vector<std::string>& entries)
{
    std::string xml = "<?xml version=\"1.0\"?>\n<Notifications>\n";
    for (const auto& entry : entries)
        xml += "  " + entry + "\n";
    return xml + "</Notifications>\n";
}

std::string entryWithId (int id)
{
    return "<Entry ID=\"" + std::to_string (id) + "\" Link=\"http://news.example/" + std::to_string (id)
         + "\">News number " + std::to_string (id) + "</Entry>";
}

// A page of the interface, dark as the instrument's.
struct Page : juce::Component
{
    Page (int width, int height) { setSize (width, height); }
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff202020)); }
};

// Entries that are not files: reading them would wait for a writer, or never end.
void fifoAt (const juce::File& file)
{
    ASSERT_TRUE (makeFifo (file));
}

void linkToDevZero (const juce::File& file)
{
    ASSERT_TRUE (makeLink (file, juce::File ("/dev/zero")));
}

// A notifications.bin holding exactly these bytes.
std::function<void (const juce::File&)> holdingBytes (std::string bytes)
{
    return [bytes] (const juce::File& file) { ASSERT_TRUE (file.replaceWithData (bytes.data(), bytes.size())); };
}

juce::Image paintedBell (OrbNotificationSystem& bell)
{
    bell.setBounds (0, 0, 32, 32);
    return snapshot (bell);
}
} // namespace

TEST (OrbNotificationSystem, KeepsTheItemsForThisProductAndDesktopFamily)
{
    struct Case
    {
        const char* entry;
        bool kept;
        int id;
    };

    const Case cases[] = {
        { "<Entry ID=\"1\" Product_Code=\"RQZT\">this product</Entry>", true, 1 },
        { "<Entry ID=\"2\" Product_Code=\"rqzt\">the code in lower case</Entry>", false, 2 },
        { "<Entry ID=\"3\">every product</Entry>", true, 3 },
        { "<Entry ID=\"4\" Product_Code=\"\">an empty code</Entry>", true, 4 },
        { "<Entry ID=\"5\" Product_Code=\"OTHR\">another product</Entry>", false, 5 },
        { "<Entry ID=\"6\" OS_Name=\"Microsoft Windows 11 Pro\">among other words</Entry>", true, 6 },
        { "<Entry ID=\"7\" OS_Name=\"WINDOWS\">in capitals</Entry>", true, 7 },
        { "<Entry ID=\"8\" OS_Name=\"macOS\">another system</Entry>", false, 8 },
        { "<Entry ID=\"9\" OS_Name=\"Win 10\">a part of the word</Entry>", false, 9 },
        { "<entry ID=\"10\">the element name in lower case</entry>", true, 10 },
        { "<Other ID=\"11\">not an entry</Other>", false, 11 },
        { "<Entry id=\"12\">the attribute name in lower case</Entry>", true, 0 },
        { "<Entry ID=\"x13\">not a number</Entry>", true, 0 },
        { "<Entry ID=\"14\" Product_Code=\"RQZT\" OS_Name=\"macOS\">right product, wrong system</Entry>", false, 14 },
    };

    std::vector<std::string> entries;
    std::vector<int> expected;

    for (const auto& c : cases)
    {
        entries.push_back (c.entry);
        if (c.kept)
            expected.push_back (c.id);
    }

    entries.push_back ("<Entry ID=\"15\" Date_Time_Created=\"2024-05-06 07:08\" Link=\"http://news.example/15\">Two <b>parts</b></Entry>");
    expected.push_back (15);

    LoopbackServer server;
    NewsClient client (server, "filters", newsReply (entries));

    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! client.announced.empty(); }));
    deliverAllReplies();

    EXPECT_EQ (client.offeredIds(), expected);
    EXPECT_EQ (client.announced, std::vector<int> { (int) expected.size() });

    const auto& last = client.system->notifications.back();
    EXPECT_EQ (last.text, "Two parts");
    EXPECT_EQ (last.dateTimeCreated, "2024-05-06 07:08");
    EXPECT_EQ (last.link, "http://news.example/15");

    EXPECT_EQ (client.listTexts().size(), (int) expected.size());
    EXPECT_EQ (client.listTexts()[0], "this product");
    EXPECT_EQ (client.system->maxTextWidth, (int) std::ceil (juce::Font (24.0f).getStringWidthFloat ("the attribute name in lower case")));
}

TEST (OrbNotificationSystem, LeavesOutTheItemsAlreadyRead)
{
    const HangWatchdog watchdog ("reading and writing notifications.bin", std::chrono::seconds (60));

    struct Case
    {
        const char* name;
        std::function<void (const juce::File&)> prepare;
        std::vector<int> offered;
    };

    const auto holding = [] (const char* content) {
        return [content] (const juce::File& file) { ASSERT_TRUE (file.replaceWithText (content, false, false, nullptr)); };
    };

    const std::vector<Case> cases = {
        { "no-file", {}, { 3, 4, 5 } },
        { "three-and-five", holding ("3,5"), { 4 } },
        { "empty-file", holding (""), { 3, 4, 5 } },
        { "loosely-written", holding (" 3,5x,junk"), { 4 } },
        { "all-read", holding ("5,4,3"), {} },
        { "a-folder", [] (const juce::File& file) { ASSERT_TRUE (file.createDirectory().wasOk()); }, { 3, 4, 5 } },
        { "a-fifo", fifoAt, { 3, 4, 5 } },
        { "a-link-to-dev-zero", linkToDevZero, { 3, 4, 5 } },
        // Bytes that are not UTF-8 leave out their piece alone (AddressSanitizer watches).
        { "stray-continuation", holdingBytes ("3,2\xac,5"), { 4 } },
        { "only-a-stray-continuation", holdingBytes ("2\xac"), { 3, 4, 5 } },
        { "lead-bytes-before-ids", holdingBytes ("\xf0,3,\xf8,5,\xff"), { 4 } },
        { "lead-bytes-at-the-end", holdingBytes ("3,5\xf4"), { 4, 5 } },
        { "overlong-and-surrogate", holdingBytes ("\xc0\xb4,3,\xed\xa0\x80,5"), { 4 } },
        { "a-nul", holdingBytes (std::string ("3,\0,5\0", 6)), { 4 } },
        { "a-byte-order-mark", holdingBytes ("\xef\xbb\xbf" "3,5"), { 4 } },
        // Each piece reads as the reply's IDs do (atoi): leading blanks, one sign, the digits up
        // to the first other character, and a number beyond int cut to its low 32 bits.
        { "signed", holding ("+3,+5"), { 4 } },
        { "blanks-before-a-sign", holding ("\t+3, \n5;"), { 4 } },
        { "a-sign-not-before-a-digit", holding ("+ 3,++5,-+4"), { 3, 4, 5 } },
        { "digits-then-other-text", holding ("3.9,5e1"), { 4 } },
        { "beyond-int", holding ("4294967299,-4294967291"), { 4 } },
    };

    LoopbackServer server;
    std::vector<std::unique_ptr<NewsClient>> clients;

    for (const auto& c : cases)
        clients.push_back (std::make_unique<NewsClient> (server, c.name, newsReply ({ entryWithId (3), entryWithId (4), entryWithId (5) }),
                                                         c.prepare));

    deliverAllReplies();

    for (size_t i = 0; i < cases.size(); ++i)
    {
        const auto& client = *clients[i];
        EXPECT_EQ (client.offeredIds(), cases[i].offered) << cases[i].name;

        // Nothing to show is never announced; otherwise the count is the badge's.
        if (cases[i].offered.empty())
            EXPECT_TRUE (client.announced.empty()) << cases[i].name;
        else
            EXPECT_EQ (client.announced, std::vector<int> { (int) cases[i].offered.size() }) << cases[i].name;
    }

    // With "3,5" read, the bell shows 1 in its badge.
    const auto bell = paintedBell (*clients[1]->system);
    EXPECT_TRUE (hasPixelNear (bell, badgeRed, 10));
    EXPECT_TRUE (writeReviewPicture ("online/bell-with-badge", clients[1]->system->createComponentSnapshot ({ 0, 0, 32, 32 }, true, 4.0f)));
}

TEST (OrbNotificationSystem, RepliesWithoutNewsShowNothing)
{
    const std::vector<std::pair<const char*, std::string>> cases = {
        { "nothing-matches", newsReply ({ "<Entry ID=\"1\" Product_Code=\"OTHR\">other</Entry>", "<Entry ID=\"2\" OS_Name=\"macOS\">mac</Entry>" }) },
        { "no-entries", newsReply ({}) },
        { "other-root", "<News><Entry ID=\"1\">hello</Entry></News>" },
        { "not-xml", "<html><body>Service unavailable" },
        { "plain-text", "hello" },
        { "processing-instruction", "<Notifications><?pi data?>text</Notifications>" },
        { "cut-in-a-character", "<Notifications><Entry ID=\"1\">caf\xc3" },
        { "too-long", newsReply ({ "<Entry ID=\"1\">" + std::string (300 * 1024, 'a') + "</Entry>" }) },
    };

    LoopbackServer server;
    std::vector<std::unique_ptr<NewsClient>> clients;

    for (const auto& [name, reply] : cases)
        clients.push_back (std::make_unique<NewsClient> (server, name, reply));

    deliverAllReplies();

    for (size_t i = 0; i < cases.size(); ++i)
    {
        EXPECT_TRUE (clients[i]->announced.empty()) << cases[i].first;
        EXPECT_TRUE (clients[i]->system->notifications.empty()) << cases[i].first;
        EXPECT_TRUE (clients[i]->listTexts().isEmpty()) << cases[i].first;
    }
}

// "Error TIMEOUT" is no result yet: a reply that comes after it is read as any other.
TEST (OrbNotificationSystem, AReplyAfterTheTimeOutIsStillRead)
{
    LoopbackServer server;
    NewsClient client (server, "late", newsReply ({ entryWithId (5) }), {}, 3000);

    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! client.announced.empty(); }));
    EXPECT_EQ (client.announced, std::vector<int> { 1 });
    EXPECT_EQ (client.listTexts(), juce::StringArray ("News number 5"));
}

// Choosing an item opens its link, records its ID in notifications.bin exactly and takes it
// off the list; the last one leaves "No new notifications." and no badge.
TEST (OrbNotificationSystem, ChoosingAnItemRecordsItAsRead)
{
    const HangWatchdog watchdog ("reading and writing notifications.bin", std::chrono::seconds (60));

    struct Case
    {
        const char* name;
        std::function<void (const juce::File&)> prepare;
        const char* written; // nullptr: no file
    };

    const std::vector<Case> cases = {
        { "no-file", {}, "9" },
        { "holding-three", [] (const juce::File& f) { f.replaceWithText ("3", false, false, nullptr); }, "3,9" },
        { "empty-file", [] (const juce::File& f) { f.replaceWithText ("", false, false, nullptr); }, "9" },
        { "a-folder", [] (const juce::File& f) { f.createDirectory(); }, nullptr },
        { "a-fifo", fifoAt, "9" },
        { "a-link-to-dev-zero", linkToDevZero, "9" },
        // Only the pieces that are UTF-8 are kept; a byte-order mark is dropped.
        { "not-utf8", holdingBytes ("3,2\xac,\xf0,5"), "3,5,9" },
        { "a-byte-order-mark", holdingBytes ("\xef\xbb\xbf" "3"), "3,9" },
        // The IDs already there are kept as they were written.
        { "a-signed-id", holdingBytes ("+3"), "+3,9" },
    };

    LoopbackServer server;

    for (const auto& c : cases)
    {
        RecordingStarter browser;
        NewsClient client (server, c.name, newsReply ({ entryWithId (9) }), c.prepare);
        ASSERT_TRUE (pumpMessagesUntil ([&] { return client.system->notifications.size() == 1; })) << c.name;

        client.choose (9);

        EXPECT_EQ (browser.commands, juce::StringArray ("xdg-open|http://news.example/9")) << c.name;
        EXPECT_TRUE (client.system->notifications.empty()) << c.name;
        EXPECT_EQ (client.listTexts(), juce::StringArray ("No new notifications.")) << c.name;
        EXPECT_EQ (client.system->maxTextWidth, (int) std::ceil (juce::Font (24.0f).getStringWidthFloat ("No new notifications.")));
        EXPECT_FALSE (hasPixelNear (paintedBell (*client.system), badgeRed, 10)) << c.name;

        const auto file = client.readIdsFile();

        if (c.written != nullptr)
        {
            juce::MemoryBlock bytes;
            ASSERT_TRUE (file.loadFileAsData (bytes)) << c.name;
            EXPECT_EQ (bytes.toString(), c.written) << c.name;
            EXPECT_EQ (bytes.getSize(), std::strlen (c.written)) << c.name;
        }
        else
        {
            EXPECT_TRUE (file.isDirectory()) << c.name;
            EXPECT_EQ (file.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0) << c.name;
        }
    }
}

// Items that share an ID are items of their own: the row chosen opens its own link and leaves
// the list, the others stay offered, and notifications.bin holds the ID once, whichever item
// is chosen first and whoever recorded the ID before. The next instance offers neither.
TEST (OrbNotificationSystem, ItemsThatShareAnIdAreChosenByTheirOwnRows)
{
    const HangWatchdog watchdog ("reading and writing notifications.bin", std::chrono::seconds (60));

    struct Case
    {
        const char* name;
        std::vector<int> rowsClicked;
        juce::StringArray opened;
        juce::StringArray left;
        std::string written;
        std::vector<int> offeredNextTime;
        // Called once the reply is in, before the clicks: another instance writing meanwhile.
        std::function<void (const juce::File&)> meanwhile = {};
    };

    const juce::String first ("xdg-open|http://news.example/5/first"), second ("xdg-open|http://news.example/5/second"),
        six ("xdg-open|http://news.example/6");

    const std::vector<Case> cases = {
        { "the-second", { 1 }, { second }, { "First five", "Six" }, "5", { 6 } },
        { "the-second-then-the-first", { 1, 0 }, { second, first }, { "Six" }, "5", { 6 } },
        { "the-first-then-the-second", { 0, 0 }, { first, second }, { "Six" }, "5", { 6 } },
        { "the-second-then-six", { 1, 1 }, { second, six }, { "First five" }, "5,6", {} },
        { "all-three", { 2, 1, 0 }, { six, second, first }, { "No new notifications." }, "6,5", {} },
        { "recorded-meanwhile", { 1, 0 }, { second, first }, { "Six" }, "3,5", { 6 }, holdingBytes ("3,5") },
        { "recorded-meanwhile-signed", { 0 }, { first }, { "Second five", "Six" }, "+5", { 6 }, holdingBytes ("+5") },
    };

    const auto reply = newsReply ({ "<Entry ID=\"5\" Link=\"http://news.example/5/first\">First five</Entry>",
                                    "<Entry ID=\"5\" Link=\"http://news.example/5/second\">Second five</Entry>",
                                    "<Entry ID=\"6\" Link=\"http://news.example/6\">Six</Entry>" });

    LoopbackServer server;

    for (const auto& c : cases)
    {
        RecordingStarter browser;
        NewsClient client (server, c.name, reply);
        ASSERT_TRUE (pumpMessagesUntil ([&] { return client.system->notifications.size() == 3; })) << c.name;

        if (c.meanwhile)
            c.meanwhile (client.readIdsFile());

        for (const auto row : c.rowsClicked)
            client.chooseRow (row);

        EXPECT_EQ (browser.commands.joinIntoString (" "), c.opened.joinIntoString (" ")) << c.name;
        EXPECT_EQ (client.listTexts().joinIntoString (", "), c.left.joinIntoString (", ")) << c.name;

        juce::MemoryBlock bytes;
        ASSERT_TRUE (client.readIdsFile().loadFileAsData (bytes)) << c.name;
        EXPECT_EQ (std::string (static_cast<const char*> (bytes.getData()), bytes.getSize()), c.written) << c.name;

        NewsClient next (server, std::string (c.name) + "-next", reply, holdingBytes (c.written));
        deliverAllReplies();
        EXPECT_EQ (next.offeredIds(), c.offeredNextTime) << c.name;
    }
}

// The limit of 256 KB counts the bytes that came. Within it, a reply is read whatever its size
// as UTF-8: CJK text in UTF-16 takes half as much room again in UTF-8. Beyond it nothing is
// read, in either encoding.
TEST (OrbNotificationSystem, AReplyWithinTheLimitIsReadWhateverItsSizeAsUtf8)
{
    constexpr size_t limit = ServerReply::maximumTextBytes;
    constexpr int entries = 20;

    struct Case
    {
        const char* name;
        TextEncoding encoding;
        size_t bodyBytes;
        bool read;
    };

    const Case cases[] = {
        { "utf16-little-endian-200k", TextEncoding::utf16LittleEndian, 200 * 1024, true },
        { "utf16-big-endian-200k", TextEncoding::utf16BigEndian, 200 * 1024, true },
        { "utf16-at-the-limit", TextEncoding::utf16LittleEndian, limit, true },
        { "utf16-over-the-limit", TextEncoding::utf16LittleEndian, limit + 2, false },
        { "utf8-at-the-limit", TextEncoding::utf8, limit, true },
        { "utf8-over-the-limit", TextEncoding::utf8, limit + 1, false },
    };

    // Entries of 1000 characters each, the last one taking what is left.
    std::string before = "<Notifications>";
    for (int id = 1; id < entries; ++id)
        before += "<Entry ID=\"" + std::to_string (id) + "\">" + cjkText (1000) + "</Entry>";
    before += "<Entry ID=\"" + std::to_string (entries) + "\">";
    const std::string after = "</Entry></Notifications>";

    std::vector<int> allIds;
    for (int id = 1; id <= entries; ++id)
        allIds.push_back (id);

    LoopbackServer server;
    std::vector<std::unique_ptr<NewsClient>> clients;

    for (const auto& c : cases)
    {
        const auto body = cjkBodyOfSize (before, after, c.encoding, c.bodyBytes);

        clients.push_back (std::make_unique<NewsClient> (server, c.name, body));
    }

    deliverAllReplies();

    for (size_t i = 0; i < std::size (cases); ++i)
    {
        const auto& c = cases[i];
        const auto& client = *clients[i];

        if (! c.read)
        {
            EXPECT_TRUE (client.offeredIds().empty()) << c.name;
            EXPECT_TRUE (client.announced.empty()) << c.name;
            continue;
        }

        ASSERT_EQ (client.offeredIds(), allIds) << c.name;
        EXPECT_EQ (client.announced, std::vector<int> { entries }) << c.name;
        EXPECT_EQ (client.listTexts()[0], toJuce (cjkText (1000))) << c.name;

        size_t utf8Bytes = 0;
        for (const auto& entry : client.system->notifications)
            utf8Bytes += entry.text.getNumBytesAsUTF8();

        // In UTF-16 the text alone, without its markup, is over 1.4 times the body as UTF-8.
        if (c.encoding != TextEncoding::utf8)
        {
            EXPECT_GT (utf8Bytes, c.bodyBytes * 14 / 10) << c.name;
        }
    }
}

// notifications.bin stays within the megabyte its reader takes: with the file full, choosing
// an item drops the oldest IDs to make room, and the item is offered neither again by this
// instance nor by the next one.
TEST (OrbNotificationSystem, AnItemChosenWhenTheFileIsFullIsNotOfferedAgain)
{
    constexpr size_t cap = 1 << 20;
    std::string full;

    for (int id = 1000000; full.size() + 8 <= cap; ++id)
        full += (full.empty() ? "" : ",") + std::to_string (id);

    ASSERT_GT (full.size() + std::string (",42").size(), cap) << "the file is full";

    LoopbackServer server;
    RecordingStarter browser;
    const auto reply = newsReply ({ entryWithId (1000000), entryWithId (1000001), entryWithId (42) });

    NewsClient first (server, "full", reply, holdingBytes (full));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! first.announced.empty(); }));
    EXPECT_EQ (first.offeredIds(), std::vector<int> { 42 });

    first.choose (42);
    EXPECT_TRUE (first.system->notifications.empty());

    juce::MemoryBlock written;
    ASSERT_TRUE (first.readIdsFile().loadFileAsData (written));
    const auto text = written.toString().toStdString();
    EXPECT_LE (written.getSize(), cap);
    EXPECT_EQ (text.substr (text.size() - 3), ",42");
    EXPECT_EQ (text.substr (0, 8), "1000001,") << "only the oldest ID made room";

    NewsClient next (server, "full-next", reply, holdingBytes (text));
    deliverAllReplies();
    EXPECT_EQ (next.offeredIds(), std::vector<int> { 1000000 });
}

// A news reply that redirects to an address that is not UTF-8 counts as failed: nothing is
// shown, and a later instance reads its news as ever.
TEST (OrbNotificationSystem, ARedirectToBytesThatAreNotUtf8ShowsNothing)
{
    LoopbackServer server;
    const auto overlong = overlongPairs (16);

    // Set up before the request starts: the news page answers with the redirect.
    NewsClient redirected (server, "redirected", {}, [&] (const juce::File&) {
        server.setRoute ("/redirected/check_notifications.asp",
                         LoopbackServer::redirect (server.root() + "redirected/check_notifications.asp" + overlong));
    });
    deliverAllReplies();

    EXPECT_TRUE (redirected.announced.empty());
    EXPECT_TRUE (redirected.system->notifications.empty());

    NewsClient afterwards (server, "afterwards", newsReply ({ entryWithId (2) }));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! afterwards.announced.empty(); }));
    EXPECT_EQ (afterwards.offeredIds(), std::vector<int> { 2 });
}

TEST (OrbNotificationSystem, OpensOnlyWellFormedWebLinks)
{
    const std::vector<std::pair<int, const char*>> links = {
        { 1, "javascript:alert(1)" },
        { 2, "file:///etc/passwd" },
        { 3, "http://news.example/a b" },
        { 4, "http://news.example/a;reboot" },
        { 5, "" },
        { 6, "https://news.example/read?item=6" },
    };

    std::vector<std::string> entries;
    for (const auto& [id, link] : links)
        entries.push_back ("<Entry ID=\"" + std::to_string (id) + "\" Link=\"" + link + "\">item</Entry>");

    LoopbackServer server;
    RecordingStarter browser;
    NewsClient client (server, "links", newsReply (entries));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return client.system->notifications.size() == links.size(); }));

    for (const auto& [id, link] : links)
        client.choose (id);

    EXPECT_EQ (browser.commands, juce::StringArray ("xdg-open|https://news.example/read?item=6"));

    // Every chosen item counts as read, whether its link opened or not.
    EXPECT_EQ (client.readIdsFile().loadFileAsString(), "1,2,3,4,5,6");
}

// What an editor does on "ShowNotifications", and the shake that follows.
TEST (OrbNotificationSystem, ShowsTheBellWithItsListAndShakesWithoutBadge)
{
    LoopbackServer server;
    NewsClient client (server, "bell", newsReply ({ entryWithId (21), "<Entry ID=\"22\">A much longer news item about a new product</Entry>" }));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return client.system->notifications.size() == 2; }));

    Page page (1024, 240);

    OrbNotificationSystem idle (TemporaryFolder().path(), {});
    EXPECT_FALSE (idle.showBellOn (page));
    EXPECT_EQ (idle.getParentComponent(), nullptr);

    auto& bell = *client.system;
    ASSERT_TRUE (bell.showBellOn (page));

    EXPECT_EQ (bell.getParentComponent(), &page);
    EXPECT_EQ (bell.getBounds(), juce::Rectangle<int> (5, 5, 32, 32));
    EXPECT_EQ (bell.notificationList->getParentComponent(), &page);
    EXPECT_EQ (bell.notificationList->getBounds(), bell.getBounds());
    EXPECT_EQ (bell.notificationList->itemHeight, 32);
    EXPECT_EQ (bell.notificationList->itemWidth, bell.notificationList->getWidthForRows());
    EXPECT_FLOAT_EQ (bell.shakeAngle, 47.5f);
    EXPECT_FLOAT_EQ (bell.shakeAmplitude, 1.0f);

    // While it shakes, no badge; the shake ends after about 99 frames.
    int frames = 0;
    while (bell.shakeAmplitude > 0.01f && frames < 200)
    {
        EXPECT_FALSE (hasPixelNear (snapshot (bell), badgeRed, 10)) << "frame " << frames;
        ++frames;
    }

    EXPECT_NEAR (frames, 99, 1);
    EXPECT_TRUE (hasPixelNear (snapshot (bell), badgeRed, 10));

    // A narrow page limits the list to the room right of the bell.
    Page narrow (120, 200);
    ASSERT_TRUE (bell.showBellOn (narrow));
    EXPECT_EQ (bell.notificationList->itemWidth, 120 - 37);

    ASSERT_TRUE (bell.showBellOn (page));
    bell.shakeAmplitude = 0.0f;
    bell.notificationList->showPopup();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return bell.notificationList->isPopupShown(); }));
    WidgetTest::letTheDesktopAnimatorRest();

    const auto picture = page.createComponentSnapshot (page.getLocalBounds(), true, 2.0f);
    EXPECT_TRUE (writeReviewPicture ("online/notification-list", picture));
    EXPECT_TRUE (hasPixelNear (picture, badgeRed, 10));
}

// The badge shows the count whole, up to 999, and "999+" beyond: one mark per character in
// white on the red disc, which grows into a pill for the longer counts, and never an ellipsis.
TEST (OrbNotificationSystem, TheBadgeShowsItsCountOr999Plus)
{
    const std::pair<int, const char*> cases[] = { { 1, "1" }, { 9, "9" }, { 42, "42" }, { 100, "100" },
                                                  { 999, "999" }, { 1000, "999+" }, { 25000, "999+" } };

    const auto white = [] (juce::Colour c) { return std::min ({ c.getRed(), c.getGreen(), c.getBlue() }) > 200; };
    constexpr int scale = 4;
    juce::Image sheet (juce::Image::ARGB, 48 * scale * (int) std::size (cases), 88 * scale, true);
    juce::Graphics g (sheet);
    g.fillAll (juce::Colour (0xff202020));
    int column = 0;

    for (const auto& [count, text] : cases)
    {
        OrbNotificationSystem bell (TemporaryFolder().path(), {});
        bell.notifications.resize ((size_t) count);
        const auto painted = paintedBell (bell);

        const auto red = [] (juce::Colour c) { return c.getRed() > 200 && c.getGreen() < 60 && c.getBlue() < 60; };
        juce::Rectangle<int> badge;

        for (const auto& part : WidgetTest::inkMarks (painted, { 0, 0, 32, 16 }, red))
            badge = badge.isEmpty() ? part : badge.getUnion (part);

        EXPECT_EQ (badge.getRight(), 32) << text;

        const auto marks = WidgetTest::inkMarks (painted, badge, white);
        EXPECT_EQ (marks.size(), std::strlen (text)) << text;
        EXPECT_FALSE (WidgetTest::showsEllipsis (marks, 14.0f)) << text;

        for (const auto& mark : marks)
            EXPECT_TRUE (badge.reduced (1).contains (mark)) << text;

        // Above as drawn at four times the size; below the pixels of the window, enlarged.
        const auto x = (8 + 48 * column++) * scale;
        g.drawImageAt (bell.createComponentSnapshot ({ 0, 0, 32, 32 }, true, (float) scale), x, 8 * scale);
        g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
        g.drawImage (painted, x, 48 * scale, 32 * scale, 32 * scale, 0, 0, 32, 32);
    }

    EXPECT_TRUE (writeReviewPicture ("online/bell-badges", sheet));
}

// The processor makes a checker when it is made and drops it when it goes: neither may wait
// for the network. The server takes the request and never answers, so a transfer of it ends
// only at its stall limit, and whatever waited for it would take about that long; the bound is
// half of it, which no slow machine reaches in the milliseconds that the work takes. The first
// life, unmeasured, does what only the first does (the display's connection, the data folder).
template <typename Make>
void makingAndDroppingNeverWaitsForAStallingServer (Make&& make)
{
    LoopbackServer server;
    const std::string route = "/stalling/check_notifications.asp";
    auto never = LoopbackServer::text ("");
    never.delayMs = -1;
    server.setRoute (route, never);
    const auto root = toJuce (server.root() + "stalling/");
    const auto aWaitForTheServer = (double) BackgroundTransfer::stallLimitMs / 2;

    for (int i = 0; i <= 10; ++i)
    {
        decltype (make (root)) made;
        const auto making = millisecondsFor ([&] { made = make (root); });
        ASSERT_TRUE (pumpMessagesUntil ([&] { return server.requestCount (route) == i + 1; }));
        const auto dropping = millisecondsFor ([&] { made.reset(); });

        if (i > 0)
        {
            EXPECT_LT (making, aWaitForTheServer) << "life " << i;
            EXPECT_LT (dropping, aWaitForTheServer) << "life " << i;
        }
    }

    // The cancelled workers end on their own, long before their stall limit.
    EXPECT_LT (millisecondsFor ([] { BackgroundTransfer::waitForAllWorkers(); }), aWaitForTheServer);
}

TEST (OrbNotificationSystem, MakingAndDroppingItNeverWaitsForTheServer)
{
    TemporaryFolder folder;
    makingAndDroppingNeverWaitsForAStallingServer ([&] (const juce::String& root) {
        return std::make_unique<OrbNotificationSystem> (folder.path(), root);
    });
}

// The same for whole processors, as a host makes and drops them while it scans or loads.
TEST (PluginProjectAudioProcessor, IsMadeAndDroppedWithoutWaitingForTheServer)
{
    makingAndDroppingNeverWaitsForAStallingServer ([] (const juce::String& root) {
        return std::make_unique<PluginProjectAudioProcessor> (root);
    });
}
