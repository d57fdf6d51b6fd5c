#include "HostedPlugin.h"
#include "MessageLoop.h"
#include "ParameterEditLog.h"
#include "ParameterTable.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <chrono>
#include <functional>
#include <thread>

namespace
{
// The plug-in's own parameter values inside a state the host saved: the host's block holds
// the plug-in's component state (base64), which is the plug-in's "VC2!" block.
std::vector<float> valuesInState (const juce::MemoryBlock& hostState)
{
    std::vector<float> values ((size_t) numParameters, -1.0f);
    const auto host = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    juce::MemoryBlock component;

    if (host == nullptr || host->getChildByName ("IComponent") == nullptr
        || ! component.fromBase64Encoding (host->getChildByName ("IComponent")->getAllSubText()))
        return values;

    const auto ours = juce::AudioProcessor::getXmlFromBinary (component.getData(), (int) component.getSize());
    const auto* program = ours != nullptr ? ours->getChildByName ("Program") : nullptr;

    for (int i = 0; program != nullptr && i < program->getNumChildElements() && i < numParameters; ++i)
        values[(size_t) i] = (float) program->getChildElement (i)->getDoubleAttribute ("Value", -1.0);

    return values;
}

std::vector<float> hostSideValues (juce::AudioPluginInstance& plugin)
{
    std::vector<float> values;

    for (int i = 0; i < numParameters; ++i)
        values.push_back (plugin.getParameters()[i]->getValue());

    return values;
}

// Runs `job` on a thread of its own, as a validator's test thread, while this (the message)
// thread keeps delivering messages, timers and window events.
void runBesideTheMessageLoop (const std::function<void()>& job)
{
    std::atomic<bool> done { false };
    std::thread worker ([&] {
        job();
        done = true;
    });

    EXPECT_TRUE (MessageLoop::runUntil ([&] { return done.load(); }, 600000)) << "the job did not end";
    worker.join();
}

// From a thread other than the message thread: `call` runs on the message thread, and this
// waits until it has.
void callOnMessageThread (const std::function<void()>& call)
{
    juce::WaitableEvent finished;
    juce::MessageManager::callAsync ([&] {
        call();
        finished.signal();
    });
    finished.wait();
}
} // namespace

// A project saved and opened again, as a host does it: the state saved, the instance
// destroyed, a new one made and activated before the state is restored, then activated again
// at other rates, with its editor closed and open. Activating and deactivating report nothing
// to the host (a host keeps what a plug-in reports and hands it back later), and the host
// reads every parameter as it was saved. No transport runs, so the plug-in's controller
// passes whatever the host hands back on to the processor.
TEST (HostState, AReopenedProjectRestoresEveryParameter)
{
    // Off every default, on the parameters' grid of 0.001; the switches on.
    std::vector<float> chosen;

    for (int i = 0; i < numParameters; ++i)
        chosen.push_back (i == 2 || i == 3 ? 1.0f : (float) (100 + 37 * i) / 1000.0f);

    chosen[0] = 0.3f;
    chosen[1] = 0.8f;
    chosen[14] = 0.9f;

    juce::MemoryBlock state;
    {
        HostedGlockwave first (48000.0, 256);

        for (int i = 0; i < numParameters; ++i)
            first.plugin().getParameters()[i]->setValue (chosen[(size_t) i]);

        first.render (256);
        first.plugin().getStateInformation (state);
    }

    const auto saved = valuesInState (state);

    for (int i = 0; i < numParameters; ++i)
        ASSERT_NEAR (saved[(size_t) i], chosen[(size_t) i], 1.0e-6f) << "parameter " << i;

    HostedGlockwave second (44100.0, 512);
    auto& plugin = second.plugin();
    plugin.setPlayHead (nullptr);
    plugin.setStateInformation (state.getData(), (int) state.getSize());

    // A block, and a state read, which hands the host's queued values to the controller.
    const auto readBack = [&] (const std::string& when) {
        SCOPED_TRACE (when);
        second.render (64);
        juce::MemoryBlock now;
        plugin.getStateInformation (now);
        EXPECT_EQ (valuesInState (now), saved);
        EXPECT_EQ (hostSideValues (plugin), saved);
    };

    readBack ("restored");

    // What the plug-in reports to the host about its own parameters, as the host's side of
    // each parameter hears it (JUCE's host turns performEdit, beginEdit and endEdit into these).
    const auto reactivate = [&] (double rate, int blockSize, ParameterEditLog& host) {
        plugin.releaseResources();
        plugin.prepareToPlay (rate, blockSize);
        EXPECT_TRUE (host.entries().empty()) << "reported while activated at " << rate << " Hz: " << host.entries().front();
        host.take();
        readBack ("activated at " + std::to_string ((int) rate) + " Hz");
    };

    {
        ParameterEditLog host (plugin, numParameters);
        reactivate (48000.0, 256, host);
        reactivate (96000.0, 64, host);
    }

    // With an editor open the host's thread is the plug-in's message thread, and a report
    // would be an edit.
    const auto editor = openEditorWindow (plugin, "Glockwave reopened");
    ASSERT_NE (editor, nullptr);
    MessageLoop::runTimersDueWithin (200);

    {
        ParameterEditLog host (plugin, numParameters);
        reactivate (44100.0, 512, host);
        reactivate (44100.0, 512, host);
    }

    editor->removeFromDesktop();
}

namespace
{
// A value as the plug-in keeps it: on a grid of 0.001, the switches at 0 or 1.
float asKept (const juce::AudioProcessorParameter& parameter, float value)
{
    return parameter.isDiscrete() ? (value >= 0.5f ? 1.0f : 0.0f) : std::round (value * 1000.0f) / 1000.0f;
}

class EditorAutomationThenStateRoundTrip : public testing::TestWithParam<int>
{
};
} // namespace

// A validator's order (pluginval at its highest strictness): the editor open in a window while
// another thread sets every parameter of the instrument 1000 times, 10 ms apart; the editor
// closed; a block processed; then the state read, the parameters set at random, the state set
// again. The state holds what the host set last, and every parameter, Volume (the first,
// the one the main page shows) included, reads it back.
TEST_P (EditorAutomationThenStateRoundTrip, EveryParameterReadsItsSavedValue)
{
    HostedGlockwave host (44100.0, 512);
    auto& plugin = host.plugin();
    const auto& parameters = plugin.getParameters();

    {
        const auto editor = openEditorWindow (plugin, "Glockwave automated");
        ASSERT_NE (editor, nullptr);

        runBesideTheMessageLoop ([&] {
            juce::Random random (0x4530cda + GetParam());

            for (int i = 0; i < 1000; ++i)
            {
                for (int p = 0; p < numParameters; ++p)
                    parameters[p]->setValue (random.nextFloat());

                std::this_thread::sleep_for (std::chrono::milliseconds (10));
            }
        });

        editor->removeFromDesktop();
    }

    // The validator has no transport: the plug-in's controller then passes the values it
    // receives on to the processor (with a transport playing they come with the blocks).
    plugin.setPlayHead (nullptr);
    host.render (512);

    std::vector<float> setLast, restored;
    juce::MemoryBlock state;

    runBesideTheMessageLoop ([&] {
        setLast = hostSideValues (plugin);
        callOnMessageThread ([&] { plugin.getStateInformation (state); });

        juce::Random random (GetParam());

        for (int i = 0; i < numParameters; ++i)
            parameters[i]->setValue (random.nextFloat());

        callOnMessageThread ([&] { plugin.setStateInformation (state.getData(), (int) state.getSize()); });
        restored = hostSideValues (plugin);
    });

    const auto saved = valuesInState (state);

    for (int i = 0; i < numParameters; ++i)
    {
        SCOPED_TRACE (parameters[i]->getName (100).toStdString());
        EXPECT_NEAR (saved[(size_t) i], asKept (*parameters[i], setLast[(size_t) i]), 1.0e-6f) << "the state lost the host's value";
        EXPECT_NEAR (restored[(size_t) i], saved[(size_t) i], 1.0e-6f) << "not restored";
    }
}

INSTANTIATE_TEST_SUITE_P (Runs, EditorAutomationThenStateRoundTrip, testing::Range (0, 20));
