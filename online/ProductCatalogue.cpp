/*
 * Downloads the maker's product catalogue once and draws it as a horizontal strip of fixed-size
 * cells, one per entry up to maximumEntries, for an image slide selector. A reply lays out the
 * empty strip and starts one picture download per entry; each finished picture is drawn with its
 * caption into its own cell. Clicking a cell opens the base address followed by that entry's ID.
 */
#include "ProductCatalogue.h"

#include "MakerServer.h"
#include "SafeUrlLauncher.h"
#include "ServerReply.h"

ProductCatalogue::ProductCatalogue (std::unique_ptr<juce::Image>& keptStrip, const juce::String& root)
    : catalogueImage (keptStrip), serverRoot (root)
{
}

ProductCatalogue::~ProductCatalogue() = default;

void ProductCatalogue::startCatalogueDownload (OrbImageSlideSelector* selector)
{
    catalogueSelector = selector;

    // The selector is kept even when nothing is requested; a strip that already exists is reused
    // instead of downloaded again.
    if (selector == nullptr || catalogueImage != nullptr)
        return;

    catalogueRequest = std::make_unique<AsyncHttpStringGet> (MakerServer::catalogueAddress (serverRoot),
                                                             [this] (const juce::String& reply) { handleCatalogueReply (reply); });
}

void ProductCatalogue::handleCatalogueReply (const juce::String& reply)
{
    if (reply.isEmpty() || reply.startsWith ("Error"))
        return;

    const auto xml = ServerReply::parseServerReply (reply);

    if (xml == nullptr || ! ServerReply::hasName (*xml, "Products"))
        return;

    // Every child takes a cell, whatever its name; an empty catalogue changes nothing.
    const auto baseUrl = xml->getStringAttribute ("BaseURL");
    const auto numCells = std::min (xml->getNumChildElements(), maximumEntries);

    if (numCells == 0)
        return;

    catalogueImage = std::make_unique<juce::Image> (juce::Image::RGB, cellWidth * numCells, cellHeight, true);

    juce::Array<int> productIds;

    for (const auto* entry : xml->getChildIterator())
    {
        // The index counts the entries taken so far, so each cell's position and its ID in
        // productIds share the same index.
        const auto index = productIds.size();

        if (index >= numCells)
            break;

        if (! ServerReply::hasName (*entry, "Entry"))
            continue;

        const auto caption = entry->getAllSubText();
        productIds.add (entry->getIntAttribute ("ID", 0));

        const auto address = MakerServer::pictureAddress (serverRoot, entry->getStringAttribute ("img"));
        catalogueDownloads.push_back (std::make_unique<AsyncImageDownloader> (address, [this, index, caption] (const juce::Image& picture) {
            drawCatalogueImage (index, caption, picture);
        }));
    }

    // The selector may be gone by the time the reply arrives; only one that still exists gets the
    // strip and the click handler.
    if (auto* selector = catalogueSelector.getComponent())
    {
        selector->setImage (*catalogueImage, numCells);
        selector->repaint();
        // The handler holds its own copies of the address and IDs; juce::Array's operator[] gives
        // 0 for an index out of range.
        selector->onClick = [baseUrl, productIds] (int index) { openCatalogueEntry (baseUrl, productIds, index); };
    }
}

void ProductCatalogue::drawCatalogueImage (int index, const juce::String& caption, const juce::Image& picture)
{
    // The lock keeps picture downloads from drawing into the strip at the same time.
    const std::lock_guard<std::mutex> guard (catalogueLock);

    if (catalogueImage == nullptr)
        return;

    juce::Graphics g (*catalogueImage);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

    // Cell 2, for example, starts at 2 * cellWidth; the clip keeps a large picture from spilling
    // into its neighbours.
    const auto left = cellWidth * index;
    g.reduceClipRegion (left, 0, cellWidth, cellHeight);

    if (picture.isValid())
        g.drawImage (picture, juce::Rectangle<int> (left, 0, cellWidth, cellHeight).toFloat(), juce::RectanglePlacement::centred);

    const auto shown = caption.substring (0, maximumCaptionLength);
    const juce::Font font (14.0f);
    const auto textWidth = font.getStringWidthFloat (shown);

    g.setColour (juce::Colour (0xc0ffffff));
    // The caption's backing is 20 pixels wider than the text, at y 300, so the text sits 10 pixels
    // inside it.
    g.fillRoundedRectangle ((float) (left + 5), 300.0f, textWidth + 20.0f, 20.0f, 3.0f);
    g.setColour (juce::Colour (0xff000000));
    g.setFont (font);
    g.drawFittedText (shown, left + 10, 300, (int) textWidth, 20, juce::Justification::centred, 1);
}

void ProductCatalogue::openCatalogueEntry (const juce::String& baseUrl, const juce::Array<int>& productIds, int index)
{
    // The address comes from the server: only a well-formed web address opens.
    SafeUrlLauncher::openInBrowser (baseUrl + juce::String (productIds[index]));
}
