#pragma once

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

// Waiting on JUCE's message loop for what a test checks, never for a span of time: a busy
// machine delivers messages and timers late, but in order.
namespace MessageLoop
{
// Runs the message loop until the condition holds; false if it did not within the limit,
// which only guards against a hang. The limit is real time, also while the test holds the
// message thread's clock (HeldClock.h).
inline bool runUntil (const std::function<bool()>& condition, int maxMilliseconds = 60000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (maxMilliseconds);

    while (! condition())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;

        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }

    return true;
}

// Runs the message loop until a function handed to `schedule` has been called.
inline bool runUntilCalled (const std::function<void (std::function<void()>)>& schedule)
{
    auto called = std::make_shared<bool> (false);
    schedule ([called] { *called = true; });
    const auto done = runUntil ([&] { return *called; });
    EXPECT_TRUE (done) << "the message loop did not get there";
    return done;
}

// Every message posted before the call has arrived (they arrive in the order they were
// posted): after it, a posted message that has not arrived was never sent.
inline bool deliverPostedMessages()
{
    return runUntilCalled ([] (std::function<void()> done) { juce::MessageManager::callAsync (std::move (done)); });
}

// Every timer due within that many milliseconds has fired (JUCE fires timers in the order
// they fall due), and the messages they posted have arrived.
inline bool runTimersDueWithin (int milliseconds)
{
    return runUntilCalled ([milliseconds] (std::function<void()> done) { juce::Timer::callAfterDelay (milliseconds, std::move (done)); })
        && deliverPostedMessages();
}
} // namespace MessageLoop
