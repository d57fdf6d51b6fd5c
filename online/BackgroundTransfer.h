#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

// One HTTP GET on a worker thread of its own, shared between the worker and the object that
// wants the result. The owner cancels it when it goes: that only sets a flag and wakes the
// worker, so it returns at once whatever the network does (a name lookup that never ends
// included); the worker then leaves the network library on its own and sends nothing more.
// No thread is ever killed: a thread killed inside the network library could leave that
// library's locks held for every later request.
// The worker talks to libcurl itself: JUCE's stream can neither be cancelled without waiting
// for the lookup nor be told where a redirect may lead.
class BackgroundTransfer : public std::enable_shared_from_this<BackgroundTransfer>
{
public:
    struct Reply
    {
        int status = 200;
        juce::MemoryBlock body;
    };

    using Work = std::function<void (BackgroundTransfer&)>;

    // Runs `work` on a new thread with that name and returns the transfer it shares. Returns
    // at once: it never waits for an earlier worker's thread to go.
    static std::shared_ptr<BackgroundTransfer> launch (const juce::String& threadName, Work work);

    // Worker side. The reply to a GET of the address (with its body for status 200 only), or
    // nothing: for an address that does not begin with "http" (in any case; nothing is sent
    // then), when no connection was made or it broke, when the transfer was cancelled, or when
    // the body is longer than maximumBytes (the transfer stops there).
    // Redirects are followed up to maximumRedirects, and only to addresses that are UTF-8 and
    // that SafeUrlLauncher::isSafeWebAddress accepts; a redirect not followed is the reply, with
    // its status and no body.
    std::optional<Reply> get (const juce::String& address, size_t maximumBytes);

    // Worker side. Runs `delivery` on the message thread, unless the transfer is cancelled
    // before it runs.
    void deliver (std::function<void()> delivery);

    // Owner side, message thread. Returns at once; the worker delivers nothing from now on.
    void cancel();
    bool isCancelled() const noexcept { return cancelled; }

    // Waits until every worker has ended. Workers of cancelled transfers end within a few
    // milliseconds, or when they finish decoding what they hold. At exit, and when the
    // plug-in's library is unloaded, every transfer left is cancelled and its worker joined.
    static void waitForAllWorkers();

    // A transfer gives up when it makes no connection, or receives nothing, for this long.
    // Slow replies still arrive after their owner's time-out, which only reports the wait.
    static constexpr int stallLimitMs = 10000;
    static constexpr int maximumRedirects = 5;

private:
    BackgroundTransfer() = default;

    struct Response;
    std::optional<Response> fetch (const juce::String& address, size_t maximumBytes);

    std::mutex lock;
    std::atomic<bool> cancelled { false };
    // The worker's libcurl multi handle while a request runs; cancel() wakes it, under the lock
    // that the worker holds to make and to drop it.
    void* running = nullptr;

    JUCE_DECLARE_NON_COPYABLE (BackgroundTransfer)
};
