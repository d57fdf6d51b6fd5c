#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

// The built bundle, and the shared object inside it that the host dlopens.
juce::File glockwaveBundle();
juce::File glockwaveBinary();

// What a host's scan of the bundle reports.
juce::PluginDescription scanGlockwave();

// Hosts call process from an audio thread of their own, never from the message thread.
void runOnAudioThread (const std::function<void()>& job);

// The plug-in's editor in a window of its own with that title, at (20, 20), as a host shows it.
std::unique_ptr<juce::AudioProcessorEditor> openEditorWindow (juce::AudioPluginInstance& plugin, const juce::String& title);

// A sample rate and block size a host runs the plug-in at: one row of a table of cases.
struct RenderCase
{
    double sampleRate;
    int blockSize;

    std::string name() const { return "At" + std::to_string ((int) sampleRate) + "HzInBlocksOf" + std::to_string (blockSize); }
    friend void PrintTo (const RenderCase& c, std::ostream* os) { *os << c.name(); }
};

struct TimedMessage
{
    int sample = 0; // counted from the start of the render call
    juce::MidiMessage message;
};

// A host's automation point: the parameter (by index) gets the value before the block that
// holds the sample, as hosts hand automation over at the start of a block.
struct TimedAutomation
{
    int sample = 0; // counted from the start of the render call
    int parameter = 0;
    float value = 0.0f;
};

// A stretch of a render that the host bypasses the plug-in for: the blocks that begin in it.
struct HostBypass
{
    enum class Means
    {
        processBlockBypassed, // as JUCE's hosts do
        parameter             // the plug-in's bypass parameter, as a host's bypass switch sets it
    };

    int from = 0, to = 0; // counted from the start of the render call
    Means means = Means::processBlockBypassed;

    friend void PrintTo (Means m, std::ostream* os) { *os << (m == Means::parameter ? "parameter" : "processBlockBypassed"); }
};

struct StereoSignal
{
    std::vector<float> left, right;
    double sampleRate = 0.0;

    int size() const { return (int) left.size(); }
};

// One instance of the built plug-in, loaded through JUCE's VST3 hosting and prepared for
// one sample rate and block size.
class HostedGlockwave
{
public:
    HostedGlockwave (double sampleRate, int blockSize);
    ~HostedGlockwave();

    juce::AudioPluginInstance& plugin() { return *instance; }
    double getSampleRate() const { return sampleRate; }
    int getBlockSize() const { return blockSize; }

    // Renders the next numSamples on the audio thread in blocks of the prepared size, with
    // the transport playing; each message goes into the block holding its sample.
    StereoSignal render (int numSamples, const std::vector<TimedMessage>& messages = {},
                         const std::vector<TimedAutomation>& automation = {}, const HostBypass& bypass = {});
    StereoSignal renderSeconds (double seconds, const std::vector<TimedMessage>& messages = {},
                                const std::vector<TimedAutomation>& automation = {}, const HostBypass& bypass = {});

    // As a host's export: the plug-in is told it runs offline.
    void renderOffline() { instance->setNonRealtime (true); }

private:
    // The transport runs from the first rendered sample on.
    struct PlayingTransport : juce::AudioPlayHead
    {
        juce::Optional<PositionInfo> getPosition() const override;
        std::atomic<juce::int64> samples { 0 };
        double sampleRate = 44100.0;
    };

    PlayingTransport transport;
    juce::AudioPluginFormatManager formats;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    double sampleRate;
    int blockSize;
};

float rms (const std::vector<float>& x, int from, int to);
float peak (const std::vector<float>& x, int from, int to);

// The frequency of the strongest component between lowHz and highHz, found with a
// Hann-windowed DFT on a coarse grid and refined around the maximum.
double strongestFrequency (const std::vector<float>& x, int from, int to, double sampleRate,
                           double lowHz, double highHz);
