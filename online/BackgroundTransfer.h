#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

// One HTTP GET on a worker thread of its own, shared between the worker and the object that
// wants the result. The owner cancels it when it goes: the transfer's stream is cancelled, so
// a worker blocked in the network wakes and finishes on its own, and nothing it sends after
// that reaches the owner. No thread is ever killed: a thread killed inside the network
// library could leave that library's locks held for every later request.
class BackgroundTransfer : public std::enable_shared_from_this<BackgroundTransfer>
{
public:
    struct Reply
    {
        int status = 200;
        juce::MemoryBlock body;
    };

    using Work = std::function<void (BackgroundTransfer&)>;

    // Runs `work` on a new thread with that name and returns the transfer it shares.
    static std::shared_ptr<BackgroundTransfer> launch (const juce::String& threadName, Work work);

    // Worker side. The reply to a GET of the address (with its body for status 200 only), or
    // nothing: for an address that does not begin with "http" (in any case; nothing is sent
    // then), when no connection was made or it broke, when the transfer was cancelled, or when
    // the body is longer than maximumBytes (the transfer stops there).
    std::optional<Reply> get (const juce::String& address, size_t maximumBytes);

    // Worker side. Runs `delivery` on the message thread, unless the transfer is cancelled
    // before it runs.
    void deliver (std::function<void()> delivery);

    // Owner side, message thread. Returns at once; the worker delivers nothing from now on.
    void cancel();
    bool isCancelled() const noexcept { return cancelled; }

    // Waits until every worker has ended. Workers of cancelled transfers end within about a
    // second, or the connection limit below when still connecting. At exit this runs by itself.
    static void waitForAllWorkers();

    // A transfer gives up when it makes no connection, or receives nothing, for this long.
    // Slow replies still arrive after their owner's time-out, which only reports the wait.
    static constexpr int stallLimitMs = 10000;

private:
    BackgroundTransfer() = default;

    std::mutex lock;
    std::atomic<bool> cancelled { false };
    std::unique_ptr<juce::WebInputStream> stream;

    JUCE_DECLARE_NON_COPYABLE (BackgroundTransfer)
};
