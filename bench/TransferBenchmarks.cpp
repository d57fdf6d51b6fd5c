#include "AsyncHttpStringGet.h"
#include "LoopbackServer.h"
#include "ProductCatalogue.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

// Dropping what fetches from the maker's server, once its requests have reached a loopback
// server that answers at once (argument 0) or never (argument 1). Only the dropping is timed:
// it must not wait for the network, a worker's end included (at most 100 ms each).
namespace
{
void waitForRequests (const LoopbackServer& server, const std::string& path, int count)
{
    while (server.requestCount (path) < count)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
}

LoopbackServer::Route reply (std::string body, bool stalling)
{
    auto route = LoopbackServer::text (std::move (body));
    route.delayMs = stalling ? -1 : 0;
    return route;
}

void textRequestDropped (benchmark::State& state)
{
    LoopbackServer server;
    server.setRoute ("/news", reply ("news", state.range (0) != 0));
    const auto address = juce::String (server.root() + "news");
    int requests = 0;

    for (auto _ : state)
    {
        state.PauseTiming();
        auto request = std::make_unique<AsyncHttpStringGet> (address, [] (const juce::String&) {});
        waitForRequests (server, "/news", ++requests);
        state.ResumeTiming();

        request.reset();
    }

    BackgroundTransfer::waitForAllWorkers();
}

// A catalogue of six products whose pictures are all on their way.
void catalogueDroppedWhilePicturesDownload (benchmark::State& state)
{
    constexpr int products = 6;
    LoopbackServer server;
    std::string xml = "<Products BaseURL=\"https://shop.example/\">";

    for (int i = 0; i < products; ++i)
    {
        server.setRoute ("/p" + std::to_string (i) + ".png", reply ("not a picture", state.range (0) != 0));
        xml += "<Entry ID=\"" + std::to_string (i) + "\" img=\"p" + std::to_string (i) + ".png\">Product</Entry>";
    }

    xml += "</Products>";
    int requests = 0;

    for (auto _ : state)
    {
        state.PauseTiming();
        std::unique_ptr<juce::Image> strip;
        auto catalogue = std::make_unique<ProductCatalogue> (strip, juce::String (server.root()));
        catalogue->handleCatalogueReply (xml);
        ++requests;

        for (int i = 0; i < products; ++i)
            waitForRequests (server, "/p" + std::to_string (i) + ".png", requests);

        state.ResumeTiming();

        catalogue.reset();
    }

    BackgroundTransfer::waitForAllWorkers();
}
} // namespace

BENCHMARK (textRequestDropped)->ArgName ("stalling")->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond)->Iterations (50);
// The loopback server keeps a stalled request's thread until it stops: 10 x 6 of its 64.
BENCHMARK (catalogueDroppedWhilePicturesDownload)->ArgName ("stalling")->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond)->Iterations (10);
