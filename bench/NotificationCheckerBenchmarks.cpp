#include "LoopbackServer.h"
#include "MakerServer.h"
#include "OrbNotificationSystem.h"
#include "PluginProjectAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <thread>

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
