/*
 * Runs JUCE's message loop on the calling thread with a bare window, a prepared processor or its
 * open editor, while a second thread waits, samples CPU time before and after a timed window, then
 * stops the loop. The figures are shared through captured locals, which are read only after join.
 */
#include "IdleCost.h"

#include "PluginProjectAudioProcessor.h"

#include <chrono>
#include <map>
#include <string>
#include <cstdio>
#include <memory>
#include <thread>

#include <sys/resource.h>
#include <unistd.h>

namespace
{
// Each thread's CPU time in clock ticks, by name, from /proc.
std::map<std::string, long> threadTicks()
{
    std::map<std::string, long> ticks;

    for (const auto& entry : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
    {
        const auto name = entry.getChildFile ("comm").loadFileAsString().trim().toStdString();
        // Splitting only the text after the last ")" keeps a thread name with spaces or brackets
        // from shifting the fields; threads sharing a name add up.
        const auto fields = juce::StringArray::fromTokens (entry.getChildFile ("stat").loadFileAsString().fromLastOccurrenceOf (")", false, false), true);

        // utime and stime are the 14th and 15th fields, the 12th and 13th after the name.
        if (fields.size() > 13)
            ticks[name] += fields[12].getLargeIntValue() + fields[13].getLargeIntValue();
    }

    return ticks;
}

double processCpuSeconds()
{
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    return (double) usage.ru_utime.tv_sec + (double) usage.ru_stime.tv_sec
         + 1.0e-6 * (double) (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}
} // namespace

int measureIdleCost (IdleCase idleCase, int seconds)
{
    std::unique_ptr<PluginProjectAudioProcessor> processor;
    std::unique_ptr<juce::Component> window;

    if (idleCase == IdleCase::plainWindow)
    {
        window = std::make_unique<juce::Component>();
        window->setSize (1024, 512);
    }
    else
    {
        processor = std::make_unique<PluginProjectAudioProcessor>();
        // The rate and block size are set before prepareToPlay, as a host would.
        processor->setRateAndBufferSizeDetails (44100.0, 512);
        processor->prepareToPlay (44100.0, 512);

        if (idleCase == IdleCase::editorOpen)
            window.reset (processor->createEditorIfNeeded());
    }

    if (window != nullptr)
    {
        window->setTopLeftPosition (20, 20);
        window->addToDesktop (0);
        window->setVisible (true);
    }

    // The loop that waits for events, as a host's does (runDispatchLoopUntil polls every
    // millisecond); a thread of its own measures and then ends it.
    double percent = 0.0;
    std::string perThread;
    std::thread measurer ([&] {
        // The first three seconds let the window appear and the loop settle before counting
        // starts.
        std::this_thread::sleep_for (std::chrono::seconds (3));
        const auto cpuBefore = processCpuSeconds();
        const auto ticksBefore = threadTicks();
        const auto start = std::chrono::steady_clock::now();
        std::this_thread::sleep_for (std::chrono::seconds (seconds));
        const auto wall = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        // For example, 0.4 s of CPU over a 20 s wall time gives 2 % of a core.
        percent = 100.0 * (processCpuSeconds() - cpuBefore) / wall;

        for (const auto& [name, ticks] : threadTicks())
        {
            // A thread started during the window counts from zero.
            const auto before = ticksBefore.count (name) != 0 ? ticksBefore.at (name) : 0;
            // For example, 50 ticks at 100 ticks per second over 20 s gives 2.5 %.
            const auto share = 100.0 * (double) (ticks - before) / (double) sysconf (_SC_CLK_TCK) / wall;
            perThread += " \"" + name + "\" " + juce::String (share, 2).toStdString() + " %";
        }

        juce::MessageManager::getInstance()->stopDispatchLoop();
    });

    // This blocks until the measurer calls stopDispatchLoop.
    juce::MessageManager::getInstance()->runDispatchLoop();
    measurer.join();

    // This order must match IdleCase's enumerators.
    const char* names[] = { "processor, editor closed", "processor, editor open in a window", "a plain JUCE window, no processor" };
    std::printf ("idle cost over %d s: %s %.3f %% of a core (threads:%s)\n", seconds, names[(int) idleCase], percent,
                 perThread.c_str());
    // The editor goes before the processor it belongs to.
    window = nullptr;
    processor = nullptr;
    return 0;
}
