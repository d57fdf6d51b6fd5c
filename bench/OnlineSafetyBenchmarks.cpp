#include "BackgroundTransfer.h"
#include "PictureBytes.h"
#include "PluginProjectAudioProcessor.h"
#include "ProductCatalogue.h"
#include "SafePictureDecoder.h"
#include "StalledLookup.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <thread>

namespace
{
// Decoding a catalogue picture: a good one of a cell's size (PNG, JPEG), and progressive JPEGs
// of 4096 x 1024 whose last scan repeats to 100 KB, 1 MB and 4 MB, which the scan bound stops.
void decodeCataloguePicture (benchmark::State& state)
{
    using namespace PictureBytes;
    const auto kind = state.range (0);
    const size_t repeatedSizes[] = { 100 * 1024, 1024 * 1024, 4 * 1024 * 1024 };

    const auto bytes = kind == 0   ? pngOf (640, 320, juce::Colours::orange)
                       : kind == 1 ? jpegOf (640, 320, juce::Colours::orange)
                                   : withLastScanRepeated (progressiveJpegOf (4096, 1024, juce::Colours::blue, 3, false), repeatedSizes[kind - 2]);

    const char* names[] = { "PNG 640 x 320", "JPEG 640 x 320", "repeated scans, 100 KB", "repeated scans, 1 MB", "repeated scans, 4 MB" };
    state.SetLabel (names[kind]);

    for (auto _ : state)
        benchmark::DoNotOptimize (SafePictureDecoder::decode (bytes.data(), bytes.size()));
}

// Drawing a product's picture with a caption of 250 KB, the most a reply can hold.
void drawCatalogueCaption (benchmark::State& state)
{
    const auto caption = juce::String::repeatedString ("Vibraphone ", 250 * 1024 / 11 + 1);
    juce::Image picture (juce::Image::RGB, 640, 320, true);

    std::unique_ptr<juce::Image> strip;
    ProductCatalogue catalogue (strip, {});
    catalogue.handleCatalogueReply ("<Products><Entry ID=\"1\" img=\"a.png\">A</Entry></Products>");

    for (auto _ : state)
        catalogue.drawCatalogueImage (0, caption, picture);
}

// Destroying a processor whose news check waits for a name lookup that never ends
// (argument 0), an editor whose catalogue request waits and then its processor (1), and then
// joining every worker, as quitting does (2).
void endDuringStalledLookup (benchmark::State& state)
{
    const auto what = state.range (0);
    const juce::String root ("http://maker.invalid/");
    const char* names[] = { "processor", "editor and processor", "join every worker" };
    state.SetLabel (names[what]);

    for (auto _ : state)
    {
        state.PauseTiming();
        const auto before = StalledLookup::namesAsked().size();
        auto processor = std::make_unique<PluginProjectAudioProcessor> (root);
        std::unique_ptr<juce::AudioProcessorEditor> editor (what == 1 ? processor->createEditor() : nullptr);

        while (StalledLookup::namesAsked().size() < before + (what == 1 ? 2 : 1))
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);

        if (what == 2)
        {
            processor = nullptr;
            state.ResumeTiming();
            BackgroundTransfer::waitForAllWorkers();
            continue;
        }

        state.ResumeTiming();
        editor = nullptr;
        processor = nullptr;
    }

    BackgroundTransfer::waitForAllWorkers();
    StalledLookup::releaseAll();
}
} // namespace

BENCHMARK (decodeCataloguePicture)->DenseRange (0, 4)->Unit (benchmark::kMillisecond);
BENCHMARK (drawCatalogueCaption)->Unit (benchmark::kMillisecond);
BENCHMARK (endDuringStalledLookup)->DenseRange (0, 2)->Unit (benchmark::kMillisecond)->Iterations (10);
