#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

// What a processor's parameters tell their listeners, as a host's wrapper hears it, in order:
// "begin NAME", "NAME=0.500", "end NAME", with the parameters' own names.
class ParameterEditLog : private juce::AudioProcessorParameter::Listener
{
public:
    // The first `count` parameters of the processor (a hosted VST3 adds proxies after ours).
    ParameterEditLog (juce::AudioProcessor& p, int count) : processor (p), parameterCount (count)
    {
        for (int i = 0; i < parameterCount; ++i)
            processor.getParameters()[i]->addListener (this);
    }

    ~ParameterEditLog() override
    {
        for (int i = 0; i < parameterCount; ++i)
            processor.getParameters()[i]->removeListener (this);
    }

    static juce::String value (const juce::String& name, double v) { return name + "=" + juce::String (v, 3); }

    std::vector<juce::String> entries() const
    {
        const std::scoped_lock lock (mutex);
        return log;
    }

    std::vector<juce::String> take()
    {
        const std::scoped_lock lock (mutex);
        return std::exchange (log, {});
    }

    size_t size() const
    {
        const std::scoped_lock lock (mutex);
        return log.size();
    }

    // The entries of one parameter.
    std::vector<juce::String> of (const juce::String& name) const
    {
        std::vector<juce::String> found;

        for (const auto& e : entries())
            if (e == "begin " + name || e == "end " + name || e.startsWith (name + "="))
                found.push_back (e);

        return found;
    }

private:
    void parameterValueChanged (int index, float v) override { add (value (nameOf (index), v)); }
    void parameterGestureChanged (int index, bool starting) override { add ((starting ? "begin " : "end ") + nameOf (index)); }

    juce::String nameOf (int index) const { return processor.getParameters()[index]->getName (64); }

    void add (const juce::String& entry)
    {
        const std::scoped_lock lock (mutex);
        log.push_back (entry);
    }

    juce::AudioProcessor& processor;
    const int parameterCount;
    mutable std::mutex mutex;
    std::vector<juce::String> log;
};

// One edit gesture over the named parameters (an XY pad's two axes, say): a begin for each
// in order, then rounds of one value for each, then an end for each in order.
inline testing::AssertionResult isGestureOf (const std::vector<juce::String>& log, const std::vector<juce::String>& names,
                                             size_t minRounds, size_t maxRounds = 1000)
{
    const auto k = names.size();
    const auto fail = [&] (const char* why) { return testing::AssertionFailure() << why << ": " << testing::PrintToString (log); };

    if (log.size() < 2 * k + minRounds * k || log.size() > 2 * k + maxRounds * k || (log.size() - 2 * k) % k != 0)
        return fail ("not begins, rounds of values and ends");

    for (size_t i = 0; i < k; ++i)
    {
        if (log[i] != "begin " + names[i])
            return fail ("does not begin with the gesture");

        if (log[log.size() - k + i] != "end " + names[i])
            return fail ("does not end with the gesture");
    }

    for (size_t i = k; i < log.size() - k; ++i)
        if (! log[i].startsWith (names[(i - k) % k] + "="))
            return fail ("not a value of the parameter");

    return testing::AssertionSuccess();
}
