#include "HostedPlugin.h"
#include "MessageLoop.h"
#include "NetworkCalls.h"

#include <gtest/gtest.h>

namespace
{
std::string listed (const std::vector<std::string>& calls)
{
    std::string text;
    for (const auto& call : calls)
        text += "\n  " + call;
    return text;
}

juce::MidiMessage noteOn (int note) { return juce::MidiMessage::noteOn (1, note, (juce::uint8) 100); }
} // namespace

// The hooks see a connection that this program makes itself, with its name lookup.
TEST (NetworkCalls, SeesALookupAndAConnection)
{
    juce::StreamingSocket listener;
    ASSERT_TRUE (listener.createListener (0, "127.0.0.1"));

    NetworkCalls::clear();
    juce::StreamingSocket client;
    ASSERT_TRUE (client.connect ("127.0.0.1", listener.getBoundPort(), 1000));

    const auto calls = NetworkCalls::recorded();
    EXPECT_NE (std::find (calls.begin(), calls.end(), "getaddrinfo 127.0.0.1"), calls.end()) << listed (calls);
    EXPECT_NE (std::find (calls.begin(), calls.end(), "connect (family 2)"), calls.end()) << listed (calls);
}

// Built as shipped, with no server root, the plug-in causes no network traffic in a host, not
// even a name lookup: not while it is loaded and played, while its window is open for longer
// than its requests would wait for a reply, nor when it goes.
TEST (NetworkCalls, TheShippedPluginMakesNone)
{
    if (juce::String (GLOCKWAVE_SERVER_ROOT).isNotEmpty())
        GTEST_SKIP() << "built with the server root " << GLOCKWAVE_SERVER_ROOT;

    NetworkCalls::clear();
    {
        HostedGlockwave host (44100.0, 512);
        host.renderSeconds (0.5, { { 0, noteOn (60) }, { 0, noteOn (64) } });

        const auto editor = openEditorWindow (host.plugin(), "Glockwave network calls");
        ASSERT_NE (editor, nullptr);

        // Longer than its requests would wait for a reply: every timer due by then has fired.
        MessageLoop::runTimersDueWithin (2500);
        host.renderSeconds (0.5, { { 0, noteOn (67) } });

        editor->removeFromDesktop();
    }

    const auto calls = NetworkCalls::recorded();
    EXPECT_TRUE (calls.empty()) << listed (calls);
}
