#include "LoopbackServer.h"
#include "OrbNotificationSystem.h"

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
