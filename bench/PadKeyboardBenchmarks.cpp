#include "PadKeyboard.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
// The pad keyboard at the editor's size with every bar glowing, as the editor's timer leaves
// it while a glissando rings: a repaint of the whole keyboard (shadow picture and 37 bars).
void BM_PadKeyboardPaintAllGlowing (benchmark::State& state)
{
    PadKeyboard keyboard;
    keyboard.setSize (1024, 380);

    std::vector<float> levels (49, 0.05f);
    keyboard.showEnvelopeLevels (levels.data());

    juce::Image target (juce::Image::ARGB, 1024, 380, true);

    for (auto _ : state)
    {
        juce::Graphics g (target);
        keyboard.paintEntireComponent (g, true);
        benchmark::DoNotOptimize (target.getPixelAt (512, 300));
    }

    state.SetItemsProcessed (state.iterations());
}
BENCHMARK (BM_PadKeyboardPaintAllGlowing)->Unit (benchmark::kMicrosecond);

// A new layout: the bars placed and their shadows drawn once into the cached picture.
void BM_PadKeyboardLayout (benchmark::State& state)
{
    PadKeyboard keyboard;
    int width = 1024;

    for (auto _ : state)
    {
        width = width == 1024 ? 1022 : 1024;
        keyboard.setSize (width, 380);
        benchmark::DoNotOptimize (keyboard.getShadowImage().getWidth());
    }
}
BENCHMARK (BM_PadKeyboardLayout)->Unit (benchmark::kMicrosecond);
} // namespace
