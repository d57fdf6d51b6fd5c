#include "EmbeddedResources.h"
#include "HostileLayouts.h"
#include "PluginUI.h"

#include <benchmark/benchmark.h>

namespace
{
juce::String shippedLayout()
{
    int size = 0;
    const auto* data = getResourceByName ("MainUI_xml", size);
    return LayoutResources::textOfBytes (data, size);
}

// The editor's work when it opens: the whole interface from the embedded document, with the
// pictures already decoded in JUCE's image cache (as after the first opening).
void BM_BuildShippedInterface (benchmark::State& state)
{
    const auto text = shippedLayout();

    for (auto _ : state)
    {
        PluginUI ui;
        ui.loadLayout (text);
        benchmark::DoNotOptimize (ui.getWidth());
    }
}
BENCHMARK (BM_BuildShippedInterface)->Unit (benchmark::kMillisecond);

// The first opening: every picture decoded from its PNG bytes.
void BM_BuildShippedInterfaceDecodingPictures (benchmark::State& state)
{
    const auto text = shippedLayout();

    for (auto _ : state)
    {
        state.PauseTiming();
        juce::ImageCache::releaseUnusedImages();
        state.ResumeTiming();

        PluginUI ui;
        ui.loadLayout (text);
        benchmark::DoNotOptimize (ui.getWidth());
    }
}
BENCHMARK (BM_BuildShippedInterfaceDecodingPictures)->Unit (benchmark::kMillisecond);

// One full repaint of a tab at 1024 by 512, without the tab bar, as the editor shows it.
void BM_PaintShippedTab (benchmark::State& state)
{
    PluginUI ui;
    ui.loadLayout (shippedLayout());
    ui.setTabHeight (0);
    const auto tab = ui.tabs->getTabNames()[(int) state.range (0)];
    ui.selectTab (tab);
    state.SetLabel (tab.toStdString());

    for (auto _ : state)
    {
        auto picture = ui.createComponentSnapshot (ui.getLocalBounds(), true, 1.0f);
        benchmark::DoNotOptimize (picture.getPixelData());
    }
}
BENCHMARK (BM_PaintShippedTab)->DenseRange (0, 2)->Unit (benchmark::kMillisecond);

// Building each hostile document of the layout tests (see HostileLayouts.h): refused, or built
// with its sizes, radii and includes within bounds.
void BM_BuildHostileLayout (benchmark::State& state)
{
    const auto hostile = HostileLayouts::cases()[(size_t) state.range (0)];
    const auto text = juce::String::fromUTF8 (hostile.text.data(), (int) hostile.text.size());
    state.SetLabel (hostile.what);

    for (auto _ : state)
    {
        PluginUI ui;
        ui.setLayoutResources (HostileLayouts::resources());
        ui.loadLayout (text);
        benchmark::DoNotOptimize (ui.getWidth());
    }
}
BENCHMARK (BM_BuildHostileLayout)->DenseRange (0, (int) HostileLayouts::cases().size() - 1)->Unit (benchmark::kMillisecond);
} // namespace
