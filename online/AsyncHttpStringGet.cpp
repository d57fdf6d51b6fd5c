#include "AsyncHttpStringGet.h"

#include "ServerReply.h"

AsyncHttpStringGet::AsyncHttpStringGet (const juce::String& urlToGet, ResultCallback callback)
    : resultCallback (std::move (callback)), url (urlToGet)
{
    // The worker never touches this object: `this` only rides along in the delivery, which
    // runs on the message thread and only while the transfer is not cancelled, that is, while
    // this object exists.
    transfer = BackgroundTransfer::launch ("AsyncHttpGet", [this, address = url] (BackgroundTransfer& worker) {
        const auto reply = worker.get (address, ServerReply::maximumTextBytes);

        if (! reply)
            return;

        const auto result = reply->status == 200 ? ServerReply::textFromBody (reply->body)
                                                 : std::optional<juce::String> ("Error " + juce::String (reply->status));

        // A body that is not text counts as no reply, as one cut off does.
        if (! result)
            return;

        worker.deliver ([this, result = *result] { deliverResult (result); });
    });

    startTimer (1000);
}

AsyncHttpStringGet::~AsyncHttpStringGet()
{
    transfer->cancel();
}

void AsyncHttpStringGet::timerCallback()
{
    if (++tickCount >= timeoutSeconds)
    {
        stopTimer();
        deliverResult ("Error TIMEOUT");
    }
}

void AsyncHttpStringGet::deliverResult (const juce::String& result)
{
    stopTimer();

    // The owner may delete this object from its result function: call a copy.
    if (auto callback = resultCallback)
        callback (result);
}
