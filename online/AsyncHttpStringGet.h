#pragma once

#include "BackgroundTransfer.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>

// Fetches one text document over HTTP without blocking the interface. It starts when it is
// made, and hands every outcome to the result function on the message thread: the reply's
// body for status 200, "Error " and the status for any other, and "Error TIMEOUT" when nothing
// came within two ticks of its 1000 ms timer. The time-out does not end the request: a reply
// that comes later is still delivered, so the function then runs a second time.
// An address that does not begin with "http" sends nothing (and times out), nor does a body
// that is not UTF-8 (or UTF-16 with a byte-order mark). Destroying the
// object returns at once; nothing is delivered afterwards.
class AsyncHttpStringGet : private juce::Timer
{
public:
    using ResultCallback = std::function<void (const juce::String& result)>;

    // Message thread.
    AsyncHttpStringGet (const juce::String& url, ResultCallback resultCallback);
    ~AsyncHttpStringGet() override;

private:
    void timerCallback() override;
    void deliverResult (const juce::String& result);

    ResultCallback resultCallback;
    juce::String url;
    int timeoutSeconds = 2;
    int tickCount = 0;
    std::shared_ptr<BackgroundTransfer> transfer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AsyncHttpStringGet)
};
