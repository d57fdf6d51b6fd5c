#include "LoopbackServer.h"
#include "MakerServer.h"
#include "OrbNotificationSystem.h"
#include "PluginProjectAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Making and dropping the processor's notification checker once its request has reached a
// loopback server that answers at once (argument 0) or never answers (argument 1). The two
// should cost the same: neither end of the checker's life waits for the network.
void notificationCheckerLifetime (benchmark::State& state)
{
    const auto stalling = state.range (0) != 0;

    LoopbackServer server;
    auto reply = LoopbackServer::text ("<Notifications><Entry ID=\"1\">news</Entry></Notifications>");
    reply.delayMs = stalling ? -1 : 0;
    server.setRoute ("/check_notifications.asp", reply);

    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("glockwave-bench", {}, false);
    const auto dataFolder = folder.getFullPathName() + juce::File::getSeparatorString();
    const auto root = juce::String (server.root());
    int requests = 0;

    for (auto _ : state)
    {
        auto checker = std::make_unique<OrbNotificationSystem> (dataFolder, root);

        state.PauseTiming();
        ++requests;
        while (server.requestCount ("/check_notifications.asp") < requests)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        state.ResumeTiming();

        checker.reset();
    }

    BackgroundTransfer::waitForAllWorkers();
    folder.deleteRecursively();
}
} // namespace

BENCHMARK (notificationCheckerLifetime)->ArgName ("stalling")->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond)->Iterations (50);

namespace
{
// A whole processor made and dropped, as a host does while it scans or loads the plug-in,
// asking a loopback server that answers at once (argument 0) or never (argument 1), or the
// build's own root (argument 2: the shipped build has none and asks nothing). All three should
// cost the same.
void processorLifetime (benchmark::State& state)
{
    const auto server = state.range (0);

    LoopbackServer loopback;
    auto reply = LoopbackServer::text ("<Notifications><Entry ID=\"1\">news</Entry></Notifications>");
    reply.delayMs = server == 1 ? -1 : 0;
    loopback.setRoute ("/check_notifications.asp", reply);

    const auto root = server == 2 ? MakerServer::root() : juce::String (loopback.root());
    state.SetLabel (server == 2 ? (root.isEmpty() ? "no root" : root.toStdString()) : server == 1 ? "stalling" : "answering");

    int requests = 0;
    const auto waitForItsRequest = [&] {
        ++requests;
        while (server != 2 && loopback.requestCount ("/check_notifications.asp") < requests)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
    };

    // The first processor makes the data folder and its files.
    {
        PluginProjectAudioProcessor first (root);
        waitForItsRequest();
    }

    for (auto _ : state)
    {
        auto processor = std::make_unique<PluginProjectAudioProcessor> (root);

        state.PauseTiming();
        waitForItsRequest();
        state.ResumeTiming();

        processor.reset();
    }

    BackgroundTransfer::waitForAllWorkers();
}
} // namespace

BENCHMARK (processorLifetime)->ArgName ("server")->Arg (0)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond)->Iterations (50);

namespace
{
// One news reply of about 256 KB (some 9,000 entries) read against a notifications.bin of
// 1 MB, from the reply's arrival on the message thread until it has been read. Argument 0:
// 524,288 one-digit IDs, none of them in the reply, so every entry is offered; argument 1:
// some 150,000 distinct IDs that end with every ID of the reply, so none is.
void newsReplyReadAgainstAFullReadIdsFile (benchmark::State& state)
{
    const auto allRead = state.range (0) != 0;
    constexpr size_t replyBytes = 250 * 1024;
    constexpr size_t fileBytes = 1 << 20;

    std::string reply = "<Notifications>";
    std::vector<int> replyIds;

    for (int id = 100000; reply.size() + 64 < replyBytes; ++id)
    {
        reply += "<Entry ID=\"" + std::to_string (id) + "\">n</Entry>";
        replyIds.push_back (id);
    }

    reply += "</Notifications>";

    std::string readIds;

    if (allRead)
    {
        std::string tail;
        for (const auto id : replyIds)
            tail += "," + std::to_string (id);

        for (int id = 1000000; readIds.size() + 8 + tail.size() <= fileBytes; ++id)
            readIds += (readIds.empty() ? "" : ",") + std::to_string (id);

        readIds += tail;
    }
    else
    {
        for (int i = 0; readIds.size() + 2 <= fileBytes; ++i)
            readIds += (readIds.empty() ? "" : ",") + std::to_string (i % 10);
    }

    LoopbackServer server;
    server.setRoute ("/check_notifications.asp", LoopbackServer::text (reply));

    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("glockwave-bench", {}, false);
    folder.createDirectory();
    folder.getChildFile ("notifications.bin").replaceWithData (readIds.data(), readIds.size());
    const auto dataFolder = folder.getFullPathName() + juce::File::getSeparatorString();
    const auto root = juce::String (server.root());
    size_t offered = 0;

    for (auto _ : state)
    {
        state.PauseTiming();
        auto checker = std::make_unique<OrbNotificationSystem> (dataFolder, root);
        // The reply waits in the message queue once the worker has ended; the marker posted
        // after it arrives once the reply has been read.
        BackgroundTransfer::waitForAllWorkers();
        auto read = std::make_shared<bool> (false);
        juce::MessageManager::callAsync ([read] { *read = true; });
        state.ResumeTiming();

        while (! *read)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);

        state.PauseTiming();
        offered = checker->notifications.size();
        checker.reset();
        state.ResumeTiming();
    }

    state.counters["entries"] = (double) replyIds.size();
    state.counters["readIds"] = (double) std::count (readIds.begin(), readIds.end(), ',') + 1;
    state.counters["offered"] = (double) offered;
    folder.deleteRecursively();
}
} // namespace

BENCHMARK (newsReplyReadAgainstAFullReadIdsFile)->ArgName ("allRead")->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
