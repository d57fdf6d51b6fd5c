#include "IdleCost.h"

#include "PluginProjectAudioProcessor.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

#include <sys/resource.h>

namespace
{
double processCpuSeconds()
{
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    return (double) usage.ru_utime.tv_sec + (double) usage.ru_stime.tv_sec
         + 1.0e-6 * (double) (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}
} // namespace

int measureIdleCost (bool editorOpen, int seconds)
{
    auto processor = std::make_unique<PluginProjectAudioProcessor>();
    processor->setRateAndBufferSizeDetails (44100.0, 512);
    processor->prepareToPlay (44100.0, 512);

    std::unique_ptr<juce::AudioProcessorEditor> editor;

    if (editorOpen)
    {
        editor.reset (processor->createEditorIfNeeded());
        editor->setTopLeftPosition (20, 20);
        editor->addToDesktop (0);
        editor->setVisible (true);
    }

    // The loop that waits for events, as a host's does (runDispatchLoopUntil polls every
    // millisecond); a thread of its own measures and then ends it.
    double percent = 0.0;
    std::thread measurer ([&] {
        std::this_thread::sleep_for (std::chrono::seconds (3));
        const auto cpuBefore = processCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        std::this_thread::sleep_for (std::chrono::seconds (seconds));
        const auto wall = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        percent = 100.0 * (processCpuSeconds() - cpuBefore) / wall;
        juce::MessageManager::getInstance()->stopDispatchLoop();
    });

    juce::MessageManager::getInstance()->runDispatchLoop();
    measurer.join();

    std::printf ("idle cost over %d s: editor %s %.3f %% of a core\n", seconds, editorOpen ? "open in a window" : "closed", percent);
    editor = nullptr;
    processor = nullptr;
    return 0;
}
