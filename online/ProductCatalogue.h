#pragma once

#include "AsyncHttpStringGet.h"
#include "AsyncImageDownloader.h"
#include "OrbImageSlideSelector.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <mutex>
#include <vector>

// The catalogue of the maker's other products on the settings page: asks the server for the
// list, makes one wide strip of 640 by 320 pixel cells (one per product, at most 32), gives it
// to the slide selector, fetches every product's picture on a thread of its own and draws it
// with its caption into its cell as it arrives. A tap on the selector opens the product's
// page. The strip is kept by its owner's owner (the processor), so the catalogue is asked for
// once: a later catalogue finding a strip there asks nothing.
// An editor owns one and destroys it before its interface: pending downloads then draw nothing.
class ProductCatalogue
{
public:
    static constexpr int cellWidth = 640;
    static constexpr int cellHeight = 320;
    // More children than this in a reply are dropped, with their pictures and product pages.
    static constexpr int maximumEntries = 32;
    // A caption is drawn up to this many characters: drawing costs time in its length.
    static constexpr int maximumCaptionLength = 200;

    // keptStrip is where the strip lives; it must outlive this object. With an empty server
    // root nothing is requested.
    ProductCatalogue (std::unique_ptr<juce::Image>& keptStrip, const juce::String& serverRoot);
    ~ProductCatalogue();

    // Asks for the catalogue when there is a selector and no strip yet. Message thread.
    void startCatalogueDownload (OrbImageSlideSelector* selector);

    // The catalogue request's result function.
    void handleCatalogueReply (const juce::String& reply);

    // Draws a product's picture (a null one leaves its cell black) and the start of its caption
    // into the strip, within the product's cell.
    void drawCatalogueImage (int index, const juce::String& caption, const juce::Image& picture);

    // The selector's click function: opens baseUrl followed by the tapped product's ID (0
    // beyond the list), when that makes a well-formed web address.
    static void openCatalogueEntry (const juce::String& baseUrl, const juce::Array<int>& productIds, int index);

    int getNumDownloads() const noexcept { return (int) catalogueDownloads.size(); }

private:
    std::unique_ptr<juce::Image>& catalogueImage;
    juce::String serverRoot;
    juce::Component::SafePointer<OrbImageSlideSelector> catalogueSelector;
    std::unique_ptr<AsyncHttpStringGet> catalogueRequest;
    // Declared after the request, so the downloads go first.
    std::vector<std::unique_ptr<AsyncImageDownloader>> catalogueDownloads;
    std::mutex catalogueLock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProductCatalogue)
};
