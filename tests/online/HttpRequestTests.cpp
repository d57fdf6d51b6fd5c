#include "AsyncHttpStringGet.h"
#include "LoopbackServer.h"
#include "OnlineTestSupport.h"
#include "SafeUrlLauncher.h"
#include "ServerReply.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

using namespace OnlineTest;

namespace
{
using Route = LoopbackServer::Route;

// Every result a request delivered, and whether each came on the message thread.
struct ResultLog
{
    juce::StringArray results;
    bool allOnMessageThread = true;

    AsyncHttpStringGet::ResultCallback recorder()
    {
        return [this] (const juce::String& result) {
            results.add (result);
            allOnMessageThread = allOnMessageThread && juce::MessageManager::getInstance()->isThisTheMessageThread();
        };
    }
};

Route trickled (std::string body, size_t piece, int pauseMs)
{
    Route route;
    route.body = std::move (body);
    route.kind = Route::Body::trickled;
    route.piece = piece;
    route.pauseMs = pauseMs;
    return route;
}

Route endless (size_t piece, int pauseMs)
{
    Route route;
    route.kind = Route::Body::endless;
    route.piece = piece;
    route.pauseMs = pauseMs;
    return route;
}

Route stalled()
{
    Route route;
    route.delayMs = -1;
    return route;
}

struct RequestCase
{
    const char* name;
    std::string address;
    std::vector<std::string> expected;
};

bool isTimeOut (const juce::String& result)
{
    return result == "Error TIMEOUT";
}

// Runs the cases at once and checks what each delivered, and that it came on the message
// thread. A time-out before the reply a case expects is no failure: these cases are not about
// time, and a loaded machine may take two seconds to answer.
void checkRequests (const std::vector<RequestCase>& cases)
{
    std::vector<ResultLog> logs (cases.size());
    std::vector<std::unique_ptr<AsyncHttpStringGet>> requests;

    for (size_t i = 0; i < cases.size(); ++i)
        requests.push_back (std::make_unique<AsyncHttpStringGet> (toJuce (cases[i].address), logs[i].recorder()));

    std::vector<juce::StringArray> expected (cases.size());

    for (size_t i = 0; i < cases.size(); ++i)
        for (const auto& text : cases[i].expected)
            expected[i].add (toJuce (text));

    const auto countReplies = [] (const juce::StringArray& results) {
        return (int) std::count_if (results.begin(), results.end(), [] (const juce::String& r) { return ! isTimeOut (r); });
    };

    const auto allArrived = [&] {
        for (size_t i = 0; i < cases.size(); ++i)
            if (countReplies (logs[i].results) < countReplies (expected[i])
                || (expected[i].contains ("Error TIMEOUT") && ! logs[i].results.contains ("Error TIMEOUT")))
                return false;

        return true;
    };

    EXPECT_TRUE (pumpMessagesUntil (allArrived));

    // Nothing more may follow: every worker has ended and what it handed over has arrived.
    deliverAllReplies();

    for (size_t i = 0; i < cases.size(); ++i)
    {
        auto results = logs[i].results;

        if (results.size() == expected[i].size() + 1 && isTimeOut (results[0]) && ! isTimeOut (expected[i][0]))
            results.remove (0);

        EXPECT_EQ (results, expected[i]) << cases[i].name;
        EXPECT_TRUE (logs[i].allOnMessageThread) << cases[i].name;
    }
}
} // namespace

TEST (AsyncHttpStringGet, DeliversEachOutcomeOnTheMessageThread)
{
    LoopbackServer server;
    const auto root = server.root();
    const std::string atLimit (ServerReply::maximumTextBytes, 'a');

    server.setRoute ("/empty", LoopbackServer::text (""));
    server.setRoute ("/capitals", LoopbackServer::text ("capitals"));
    server.setRoute ("/missing", LoopbackServer::text ("gone", 404));
    server.setRoute ("/broken", LoopbackServer::text ("broken", 500));
    server.setRoute ("/trickled", trickled ("a body that comes a few bytes at a time", 4, 50));
    server.setRoute ("/utf8", LoopbackServer::text ("Gr\xc3\xbc\xc3\x9f" "e"));
    server.setRoute ("/at-limit", LoopbackServer::text (atLimit));
    server.setRoute ("/over-limit", LoopbackServer::text (atLimit + "a"));
    server.setRoute ("/endless", endless (16384, 0));
    auto endlessErrorPage = endless (16384, 0);
    endlessErrorPage.status = 404;
    server.setRoute ("/endless-404", endlessErrorPage);

    checkRequests ({
                       { "empty body", root + "empty", { "" } },
                       { "scheme in capitals", "HTTP://127.0.0.1" + root.substr (16) + "capitals", { "capitals" } },
                       { "not found", root + "missing", { "Error 404" } },
                       { "server error", root + "broken", { "Error 500" } },
                       { "endless error page", root + "endless-404", { "Error 404" } },
                       { "trickled body", root + "trickled", { "a body that comes a few bytes at a time" } },
                       { "UTF-8 body", root + "utf8", { "Gr\xc3\xbc\xc3\x9f" "e" } },
                       { "body at the limit", root + "at-limit", { atLimit } },
                       { "body over the limit", root + "over-limit", { "Error TIMEOUT" } },
                       { "endless body", root + "endless", { "Error TIMEOUT" } },
                   });

    // The endless body's client hung up once it had read past the limit, long before it had
    // read what a second of loopback transfer brings (socket buffers hold a few megabytes).
    EXPECT_TRUE (pumpMessagesUntil ([&] { return server.clientLeft ("/endless"); }));
    EXPECT_LT (server.bytesSent ("/endless"), (size_t) 32 * 1024 * 1024);
}

// The time-out comes on the second tick of the request's 1000 ms timer, which the test gives
// by hand: a reply before the second tick comes alone, a reply after it follows the time-out,
// and a request that sends nothing (a closed port, an address that is not http) reports only
// the time-out. A reply reaches the message thread only when the test runs its loop.
TEST (AsyncHttpStringGet, TimesOutOnTheSecondTickAndStillDeliversALateReply)
{
    LoopbackServer server;
    const auto root = server.root();

    server.setRoute ("/reply", LoopbackServer::text ("the body"));
    server.setRoute ("/not-http", LoopbackServer::text ("must not be asked"));

    struct Case
    {
        const char* name;
        std::string address;
        bool repliesBeforeTheSecondTick;
        std::vector<std::string> expected;
    };

    const Case cases[] = {
        { "reply before the second tick", root + "reply", true, { "the body" } },
        { "reply after the second tick", root + "reply", false, { "Error TIMEOUT", "the body" } },
        { "closed port", LoopbackServer::closedPortRoot() + "reply", false, { "Error TIMEOUT" } },
        { "not http", "ftp://127.0.0.1" + root.substr (16) + "not-http", false, { "Error TIMEOUT" } },
        { "no address", "", false, { "Error TIMEOUT" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ResultLog log;
        AsyncHttpStringGet request (toJuce (c.address), log.recorder());

        auto& timer = WidgetTest::timerOf (request);
        EXPECT_TRUE (timer.isTimerRunning());
        EXPECT_EQ (timer.getTimerInterval(), 1000);
        timer.startTimer (3600 * 1000); // the ticks come from the test
        const auto tick = [&] {
            if (timer.isTimerRunning())
                timer.timerCallback();
        };

        tick();
        EXPECT_TRUE (log.results.isEmpty()) << "a time-out on the first tick";

        if (c.repliesBeforeTheSecondTick)
        {
            ASSERT_TRUE (pumpMessagesUntil ([&] { return ! log.results.isEmpty(); }));
        }

        tick();
        ASSERT_TRUE (pumpMessagesUntil ([&] { return log.results.size() >= (int) c.expected.size(); }));

        // Nothing more follows once the worker has ended.
        deliverAllReplies();

        juce::StringArray expected;

        for (const auto& text : c.expected)
            expected.add (toJuce (text));

        EXPECT_EQ (log.results, expected);
        EXPECT_TRUE (log.allOnMessageThread);
        EXPECT_FALSE (timer.isTimerRunning());
    }

    EXPECT_EQ (server.requestCount ("/not-http"), 0);
}

// A body becomes text only when it is UTF-8 (its byte-order mark dropped) or UTF-16 after a
// byte-order mark; any other body is no reply, and only the time-out follows. Broken UTF-8 is
// read no further than the body (AddressSanitizer watches).
TEST (AsyncHttpStringGet, DeliversOnlyBodiesThatAreText)
{
    LoopbackServer server;
    const auto root = server.root();

    struct Body
    {
        const char* name;
        std::string bytes;
        std::string delivered; // "Error TIMEOUT": nothing
    };

    const Body bodies[] = {
        { "cut-at-the-end", "abc\xe2\x82", "Error TIMEOUT" },
        { "lead-byte-at-the-end", "abc\xf4", "Error TIMEOUT" },
        { "lone-ff", "abc\xff", "Error TIMEOUT" },
        { "overlong", "<a>\xc0\x9d</a>", "Error TIMEOUT" },
        { "stray-continuation", "2\xac", "Error TIMEOUT" },
        { "surrogate", "\xed\xa0\x80", "Error TIMEOUT" },
        { "above-10ffff", "\xf4\x90\x80\x80", "Error TIMEOUT" },
        { "nul", std::string ("a\0b", 3), "Error TIMEOUT" },
        { "utf8-with-mark", "\xef\xbb\xbf" "caf\xc3\xa9", "caf\xc3\xa9" },
        { "utf16-le", std::string ("\xff\xfe" "a\0\xe9\0=\xd8\0\xde", 10), "a\xc3\xa9\xf0\x9f\x98\x80" },
        { "utf16-be", std::string ("\xfe\xff\0a", 4), "a" },
        { "utf16-lone-surrogate", std::string ("\xff\xfe" "a\0=\xd8", 6), "Error TIMEOUT" },
        { "utf16-odd-length", std::string ("\xff\xfe" "a\0b", 5), "Error TIMEOUT" },
    };

    std::vector<RequestCase> cases;

    for (const auto& body : bodies)
    {
        server.setRoute (std::string ("/") + body.name, LoopbackServer::text (body.bytes));
        cases.push_back ({ body.name, root + body.name, { body.delivered } });
    }

    checkRequests (cases);
}

// Destroying a request cancels its transfer and returns at once, whatever the network does;
// the worker ends on its own, well before its own limit, and nothing is delivered.
TEST (AsyncHttpStringGet, DestroyingCancelsTheTransferAndDeliversNothing)
{
    LoopbackServer server;
    server.setRoute ("/stalled", stalled());
    server.setRoute ("/drip", endless (1, 20));

    ResultLog stalledLog, dripLog;
    auto stalledRequest = std::make_unique<AsyncHttpStringGet> (toJuce (server.root() + "stalled"), stalledLog.recorder());
    auto dripRequest = std::make_unique<AsyncHttpStringGet> (toJuce (server.root() + "drip"), dripLog.recorder());

    ASSERT_TRUE (pumpMessagesUntil ([&] { return server.requestCount ("/stalled") == 1 && server.bytesSent ("/drip") > 0; }));

    // Neither waits for the network (the limit only tells that from a wait for the transfer's
    // stall limit; the benchmarks time it).
    const auto noNetworkWait = (double) BackgroundTransfer::stallLimitMs / 2;
    EXPECT_LT (millisecondsFor ([&] { stalledRequest.reset(); }), noNetworkWait);
    EXPECT_LT (millisecondsFor ([&] { dripRequest.reset(); }), noNetworkWait);

    // The dripping body's client goes at once, long before the transfer's stall limit, and
    // the workers end on their own well before theirs.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return server.clientLeft ("/drip"); }));
    EXPECT_LT (millisecondsFor ([] { BackgroundTransfer::waitForAllWorkers(); }), noNetworkWait);

    // Past the time-out the requests would have reported: the timers due by then have fired.
    WidgetTest::runTimersDueWithin (2000);
    EXPECT_TRUE (stalledLog.results.isEmpty());
    EXPECT_TRUE (dripLog.results.isEmpty());
}

// Requests made and dropped at once, before or while their workers connect.
TEST (AsyncHttpStringGet, ManyRequestsDestroyedAtOnceDeliverNothing)
{
    LoopbackServer server;
    server.setRoute ("/stalled", stalled());
    server.setRoute ("/quick", LoopbackServer::text ("quick"));
    server.setRoute ("/answered", LoopbackServer::text ("answered"));

    ResultLog log;

    // None waits for the network (see above).
    double longest = 0.0;

    for (int i = 0; i < 40; ++i)
        longest = std::max (longest, millisecondsFor ([&] {
            AsyncHttpStringGet (toJuce (server.root() + (i % 2 == 0 ? "stalled" : "quick")), log.recorder());
        }));

    EXPECT_LT (longest, (double) BackgroundTransfer::stallLimitMs / 2);

    // A result already waiting in the message queue is dropped with its request.
    auto answered = std::make_unique<AsyncHttpStringGet> (toJuce (server.root() + "answered"), log.recorder());
    BackgroundTransfer::waitForAllWorkers();
    ASSERT_EQ (server.requestCount ("/answered"), 1);
    answered.reset();

    WidgetTest::runTimersDueWithin (2000);
    EXPECT_TRUE (log.results.isEmpty());
}

// A worker's thread may take its time to go after its work is done, as one does that the
// system leaves without a core for a while; here its last thread-local object holds it until
// the test lets it go, or for a transfer's stall limit. Starting the next transfer does not
// wait for it; waiting for every worker does.
TEST (BackgroundTransfer, StartingNeverWaitsForAnEarlierWorkerThatIsStillGoing)
{
    // The worker's last moments, as the test sees them.
    struct Hold
    {
        std::mutex lock;
        std::condition_variable changed;
        bool going = false, letGo = false, gone = false;

        void set (bool& flag)
        {
            {
                std::lock_guard<std::mutex> guard (lock);
                flag = true;
            }
            changed.notify_all();
        }

        bool waitFor (const bool& flag, int milliseconds)
        {
            std::unique_lock<std::mutex> guard (lock);
            return changed.wait_for (guard, std::chrono::milliseconds (milliseconds), [&flag] { return flag; });
        }
    };

    struct HeldAtThreadExit
    {
        Hold* hold = nullptr;

        ~HeldAtThreadExit()
        {
            hold->set (hold->going);
            hold->waitFor (hold->letGo, BackgroundTransfer::stallLimitMs);
            hold->set (hold->gone);
        }
    };

    Hold hold;

    // Whatever fails below, the worker is let go and joined before `hold` goes.
    struct LetGoAtEnd
    {
        Hold& hold;

        ~LetGoAtEnd()
        {
            hold.set (hold.letGo);
            BackgroundTransfer::waitForAllWorkers();
        }
    } letGoAtEnd { hold };

    BackgroundTransfer::launch ("HeldAtExit", [&hold] (BackgroundTransfer&) {
        thread_local HeldAtThreadExit held;
        held.hold = &hold;
    });

    ASSERT_TRUE (hold.waitFor (hold.going, 60000));

    EXPECT_LT (millisecondsFor ([] { BackgroundTransfer::launch ("Next", [] (BackgroundTransfer&) {}); }),
               (double) BackgroundTransfer::stallLimitMs / 2);

    std::thread lettingGo ([&hold] {
        std::this_thread::sleep_for (std::chrono::milliseconds (200));
        hold.set (hold.letGo);
    });

    BackgroundTransfer::waitForAllWorkers();
    EXPECT_TRUE (hold.waitFor (hold.gone, 0));
    lettingGo.join();
}

// Redirects lead only to plain web addresses, at most five in a row; one that is refused is
// the reply, with its status. Every address here is on the loopback interface, the refused
// ones included: the listener behind the ftp:// address is never contacted.
TEST (AsyncHttpStringGet, FollowsAtMostFiveRedirectsToWebAddressesOnly)
{
    LoopbackServer server;
    const auto root = server.root();

    juce::StreamingSocket ftpListener;
    ASSERT_TRUE (ftpListener.createListener (0, "127.0.0.1"));
    const auto ftp = "ftp://127.0.0.1:" + std::to_string (ftpListener.getBoundPort()) + "/catalogue.xml";
    // The loopback server itself, with a user name in its address: refused for that alone.
    auto withUserName = root;
    withUserName.insert (std::string ("http://").size(), "user@");

    server.setRoute ("/target", LoopbackServer::text ("arrived"));

    for (int i = 0; i < 6; ++i)
    {
        server.setRoute ("/five/" + std::to_string (i), LoopbackServer::redirect (i < 4 ? root + "five/" + std::to_string (i + 1) : root + "target"));
        server.setRoute ("/six/" + std::to_string (i), LoopbackServer::redirect (i < 5 ? root + "six/" + std::to_string (i + 1) : root + "six-target"));
    }

    server.setRoute ("/six-target", LoopbackServer::text ("must not be asked"));
    server.setRoute ("/relative", LoopbackServer::redirect ("/target", 301));
    server.setRoute ("/see-other", LoopbackServer::redirect (root + "target", 303));
    server.setRoute ("/to-ftp", LoopbackServer::redirect (ftp));
    server.setRoute ("/to-user", LoopbackServer::redirect (withUserName + "six-target"));
    server.setRoute ("/to-script", LoopbackServer::redirect ("javascript:alert(1)", 307));
    server.setRoute ("/to-nowhere", LoopbackServer::redirect ("", 302));

    checkRequests ({
                       { "five redirects", root + "five/0", { "arrived" } },
                       { "six redirects", root + "six/0", { "Error 302" } },
                       { "relative address", root + "relative", { "arrived" } },
                       { "see other", root + "see-other", { "arrived" } },
                       { "to ftp", root + "to-ftp", { "Error 302" } },
                       { "to a user name", root + "to-user", { "Error 302" } },
                       { "to a script", root + "to-script", { "Error 307" } },
                       { "without an address", root + "to-nowhere", { "Error 302" } },
                   });

    EXPECT_EQ (server.requestCount ("/six/5"), 1);
    EXPECT_EQ (server.requestCount ("/six-target"), 0);
    EXPECT_EQ (ftpListener.waitUntilReady (true, 0), 0) << "the ftp listener was contacted";
}

// A redirect whose address is not UTF-8 is not followed: the reply counts as failed, and its
// address is refused as a web address too. Every such address names the loopback server.
TEST (AsyncHttpStringGet, ARedirectToBytesThatAreNotUtf8IsNotFollowed)
{
    LoopbackServer server;
    const auto root = server.root();
    const auto port = root.substr (std::string ("http://127.0.0.1").size()); // ":<port>/"
    const auto overlong = overlongPairs (16);

    server.setRoute ("/target", LoopbackServer::text ("arrived"));

    const std::pair<const char*, std::string> locations[] = {
        { "overlong-in-the-path", root + "target" + overlong },
        { "overlong-in-the-host", "http://127.0.0.1" + overlong + port + "target" },
        { "lone-ff-at-the-end", root + "target\xff" },
        { "lone-ff-after-the-scheme", "http://\xff" },
        { "surrogate", root + "target\xed\xa0\x80" },
        { "above-10ffff", root + "target\xf4\x90\x80\x80" },
        { "cut-three-byte-sequence", root + "target\xe2\x82" },
    };

    std::vector<RequestCase> cases;

    for (const auto& [name, location] : locations)
    {
        EXPECT_FALSE (SafeUrlLauncher::isSafeWebAddress (std::string_view (location))) << name;
        server.setRoute (std::string ("/") + name, LoopbackServer::redirect (location));
        cases.push_back ({ name, root + name, { "Error 302" } });
    }

    checkRequests (cases);
    EXPECT_EQ (server.requestCount ("/target"), 0);

    // The requests that follow are served as ever.
    checkRequests ({ { "afterwards", root + "target", { "arrived" } } });
}
