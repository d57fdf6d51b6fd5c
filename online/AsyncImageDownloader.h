#pragma once

#include "BackgroundTransfer.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <memory>

// Downloads and decodes one picture on a thread of its own ("AsyncImageDownloader") and hands
// it to the image function on the message thread: the decoded picture, or a null image when
// the body arrived but does not decode (or declares a size too large to decode). A picture
// that cannot be downloaded (no connection, an HTTP error, a body over the limit) hands
// nothing over. Destroying the downloader returns at once and drops a pending hand-over.
class AsyncImageDownloader
{
public:
    using ImageCallback = std::function<void (const juce::Image& image)>;

    // Message thread.
    AsyncImageDownloader (const juce::String& url, ImageCallback imageCallback);
    ~AsyncImageDownloader();

private:
    ImageCallback imageCallback;
    juce::String url;
    std::shared_ptr<BackgroundTransfer> transfer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AsyncImageDownloader)
};
