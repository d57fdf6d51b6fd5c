#include "AsyncImageDownloader.h"

#include "SafePictureDecoder.h"
#include "ServerReply.h"

AsyncImageDownloader::AsyncImageDownloader (const juce::String& urlToGet, ImageCallback callback)
    : imageCallback (std::move (callback)), url (urlToGet)
{
    // As with text requests, `this` only rides along in the hand-over, which runs on the
    // message thread while the transfer is not cancelled, that is, while this object exists.
    transfer = BackgroundTransfer::launch ("AsyncImageDownloader", [this, address = url] (BackgroundTransfer& worker) {
        const auto reply = worker.get (address, ServerReply::maximumPictureBytes);

        if (! reply || reply->status != 200 || worker.isCancelled())
            return;

        const auto image = SafePictureDecoder::decode (reply->body.getData(), reply->body.getSize());

        worker.deliver ([this, image] {
            if (auto callback = imageCallback)
                callback (image);
        });
    });
}

AsyncImageDownloader::~AsyncImageDownloader()
{
    transfer->cancel();
}
