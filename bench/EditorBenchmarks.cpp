#include "PluginProjectAudioProcessorEditor.h"
#include "PreparedProcessor.h"
#include "RepaintLog.h"
#include "dsp/VibraphoneModel.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
std::unique_ptr<PluginProjectAudioProcessorEditor> openEditor (PluginProjectAudioProcessor& processor)
{
    return std::unique_ptr<PluginProjectAudioProcessorEditor> (dynamic_cast<PluginProjectAudioProcessorEditor*> (processor.createEditor()));
}

// A host opening the plug-in's window: the processor exists, the editor is made, its
// interface built from the layout document (pictures decoded once before, as after the first
// opening), and closed again.
void BM_EditorOpen (benchmark::State& state)
{
    auto processor = preparedProcessor (44100.0, 512);
    openEditor (*processor);

    for (auto _ : state)
    {
        auto editor = openEditor (*processor);
        benchmark::DoNotOptimize (editor->getWidth());
    }
}
BENCHMARK (BM_EditorOpen)->Unit (benchmark::kMillisecond);

// A paint of the whole window at the editor's size and twice that.
void BM_EditorPaintWholeWindow (benchmark::State& state)
{
    auto processor = preparedProcessor (44100.0, 512);
    auto editor = openEditor (*processor);
    const auto width = (int) state.range (0), height = width / 2;
    editor->setSize (width, height);
    state.SetLabel (std::to_string (width) + "x" + std::to_string (height));

    juce::Image window (juce::Image::RGB, width, height, true);

    for (auto _ : state)
    {
        juce::Graphics g (window);
        editor->paintEntireComponent (g, true);
        benchmark::DoNotOptimize (window.getPixelAt (width / 2, height / 2));
    }
}
BENCHMARK (BM_EditorPaintWholeWindow)->Arg (1024)->Arg (2048)->Unit (benchmark::kMillisecond);

// One tick of the display timer while all 49 bars sound, and the repaint it causes, as the
// message thread spends it: the logo and the 37 glowing bars drawn again in the window.
void BM_EditorTickAllBarsSounding (benchmark::State& state)
{
    auto processor = preparedProcessor (44100.0, 512);

    juce::MidiBuffer strikes;
    strikes.addEvent (juce::MidiMessage::controllerEvent (1, 64, 127), 0);

    for (int note = vibraphone::firstNote; note <= vibraphone::lastNote; ++note)
        strikes.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);

    juce::AudioBuffer<float> block (2, 512);
    processor->processBlock (block, strikes);
    processor->processBlock (block, strikes);

    auto editor = openEditor (*processor);
    editor->setVisible (true);
    // The areas of the editor that ask to be repainted: what a window's peer would repaint.
    auto* dirty = new RepaintLog();
    editor->setCachedComponentImage (dirty);

    float levels[vibraphone::numBars] {};
    processor->getModel()->getNoteLevels (levels);

    for (const auto level : levels)
        if (level <= 0.01f)
            state.SkipWithError ("a bar is not sounding");

    juce::Image window (juce::Image::RGB, 1024, 512, true);

    juce::RectangleList<int> region;

    for (auto _ : state)
    {
        dirty->areas.clear();
        editor->timerCallback();

        region.clear();

        for (const auto& area : dirty->areas)
            region.add (area);

        juce::Graphics g (window);
        g.reduceClipRegion (region);
        editor->paintEntireComponent (g, true);
        benchmark::DoNotOptimize (window.getPixelAt (512, 400));
    }

    state.counters["repainted area"] = (double) region.getBounds().getWidth() * region.getBounds().getHeight();
    editor->setCachedComponentImage (nullptr);
}
BENCHMARK (BM_EditorTickAllBarsSounding)->Unit (benchmark::kMillisecond);
} // namespace
