#include "AsyncHttpStringGet.h"
#include "AsyncImageDownloader.h"
#include "HangWatchdog.h"
#include "OnlineTestSupport.h"
#include "PluginProjectAudioProcessor.h"
#include "StalledLookup.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace OnlineTest;

namespace
{
// A server whose name is never answered.
const juce::String stalledRoot ("http://maker.invalid/");

struct Case
{
    const char* name;
    // Starts what asks the server and returns what ends it.
    std::function<std::function<void()>()> start;
};
} // namespace

// Whatever waits for a name lookup that never ends, cancelling it returns at once, and so does
// joining every worker, as the program does when it quits and the plug-in when it is unloaded.
// The limits are far above the real figures (see the benchmarks): they fail only on waiting
// for the lookup, which takes a minute here.
TEST (StalledNameLookup, NeitherCancellingNorQuittingWaitsForIt)
{
    const std::vector<Case> cases = {
        { "text request",
          [] {
              auto request = std::make_shared<AsyncHttpStringGet> (stalledRoot + "check_notifications.asp", [] (const juce::String&) {});
              return [request]() mutable { request.reset(); };
          } },
        { "picture download",
          [] {
              auto download = std::make_shared<AsyncImageDownloader> (stalledRoot + "promo/a.png", [] (const juce::Image&) {});
              return [download]() mutable { download.reset(); };
          } },
        { "processor with its news check",
          [] {
              auto processor = std::make_shared<PluginProjectAudioProcessor> (stalledRoot);
              return [processor]() mutable { processor.reset(); };
          } },
        { "editor with its catalogue request, then its processor",
          [] {
              auto processor = std::make_shared<PluginProjectAudioProcessor> (stalledRoot);
              auto editor = std::shared_ptr<juce::AudioProcessorEditor> (processor->createEditor());
              return [processor, editor]() mutable {
                  editor.reset();
                  processor.reset();
              };
          } },
    };

    const HangWatchdog watchdog ("a cancel during a stalled name lookup", std::chrono::seconds (50));

    for (const auto& c : cases)
    {
        const auto before = StalledLookup::namesAsked().size();
        auto finish = c.start();
        ASSERT_TRUE (pumpMessagesUntil ([&] { return StalledLookup::namesAsked().size() > before; }, 20000)) << c.name << ": no lookup";
        EXPECT_LT (millisecondsFor (finish), 5000.0) << c.name;
    }

    EXPECT_LT (millisecondsFor ([] { BackgroundTransfer::waitForAllWorkers(); }), 5000.0);
    EXPECT_GE (StalledLookup::waiting(), 5) << "the lookups themselves still wait";

    for (const auto& name : StalledLookup::namesAsked())
        EXPECT_EQ (name, "maker.invalid");

    StalledLookup::releaseAll();
}
