/*
 * Loads the built Glockwave VST3 through JUCE's hosting classes and drives it as a host would:
 * locating and scanning the bundle, creating and preparing an instance with a playing transport,
 * opening its editor, and rendering blocks with timed MIDI, automation and bypass on a separate
 * thread. Each rendered block advances the transport's sample count, which getPosition reports
 * back to the plug-in. The rest measures signals: RMS, peak, and a Hann-windowed Goertzel search
 * for the strongest frequency in a band.
 */
#include "HostedPlugin.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <thread>

#include <sys/utsname.h>

juce::File glockwaveBundle()
{
    return juce::File (GLOCKWAVE_VST3_BUNDLE);
}

juce::File glockwaveBinary()
{
    utsname name {};
    uname (&name);

    // The machine name from uname picks the architecture folder, e.g.
    // Contents/x86_64-linux/Glockwave.so.
    return glockwaveBundle().getChildFile ("Contents")
                            .getChildFile (juce::String (name.machine) + "-linux")
                            .getChildFile ("Glockwave.so");
}

juce::PluginDescription scanGlockwave()
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, glockwaveBundle().getFullPathName());

    // Zero or several descriptions both throw, so a test fails at load rather than picking one.
    if (found.size() != 1)
        throw std::runtime_error ("expected one plug-in in " + glockwaveBundle().getFullPathName().toStdString()
                                  + ", found " + std::to_string (found.size()));

    return *found[0];
}

std::unique_ptr<juce::AudioProcessorEditor> openEditorWindow (juce::AudioPluginInstance& plugin, const juce::String& title)
{
    // Returns null when the plug-in makes no editor; the caller owns the window and takes it off
    // the desktop.
    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin.createEditorIfNeeded());

    if (editor != nullptr)
    {
        editor->setName (title);
        editor->setTopLeftPosition (20, 20);
        editor->addToDesktop (0);
        editor->setVisible (true);
    }

    return editor;
}

// Blocks until the job has ended on a fresh thread, so processing never runs on the caller's
// (message) thread.
void runOnAudioThread (const std::function<void()>& job)
{
    std::thread audioThread (job);
    audioThread.join();
}

HostedGlockwave::HostedGlockwave (double rate, int size)
    : sampleRate (rate), blockSize (size)
{
    formats.addFormat (new juce::VST3PluginFormat());

    juce::String error;
    instance = formats.createPluginInstance (scanGlockwave(), sampleRate, blockSize, error);

    if (instance == nullptr)
        throw std::runtime_error ("loading the VST3 failed: " + error.toStdString());

    transport.sampleRate = sampleRate;
    // The rate is set first because getPosition divides by it; the instance is prepared before any
    // render.
    instance->setPlayHead (&transport);
    instance->prepareToPlay (sampleRate, blockSize);
}

// Always reports playing at 120 BPM; 44100 counted samples at 44100 Hz read as 1.0 s.
juce::Optional<juce::AudioPlayHead::PositionInfo> HostedGlockwave::PlayingTransport::getPosition() const
{
    PositionInfo position;
    position.setIsPlaying (true);
    position.setTimeInSamples (samples.load());
    position.setTimeInSeconds ((double) samples.load() / sampleRate);
    position.setBpm (120.0);
    return position;
}

HostedGlockwave::~HostedGlockwave()
{
    instance->releaseResources();
}

StereoSignal HostedGlockwave::render (int numSamples, const std::vector<TimedMessage>& messages,
                                      const std::vector<TimedAutomation>& automation, const HostBypass& bypass)
{
    StereoSignal out;
    out.sampleRate = sampleRate;
    out.left.resize ((size_t) numSamples);
    out.right.resize ((size_t) numSamples);

    runOnAudioThread ([&] {
        // Allocated once at full block size; setSize with avoidReallocating shrinks it for a short
        // last block without reallocating.
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        midi.ensureSize (4096);

        // For 1300 samples at 512 per block: blocks start at 0, 512 and 1024, the last 276 samples
        // long.
        for (int start = 0; start < numSamples; start += blockSize)
        {
            const int n = std::min (blockSize, numSamples - start);
            buffer.setSize (2, n, false, false, true);
            buffer.clear();
            midi.clear();

            // A message goes into the block holding its sample, at its offset from the block
            // start; any at or past numSamples is never sent.
            for (const auto& m : messages)
                if (m.sample >= start && m.sample < start + n)
                    midi.addEvent (m.message, m.sample - start);

            // Automation lands before its block is processed, so it takes effect from the block's
            // start, not its exact sample.
            for (const auto& a : automation)
                if (a.sample >= start && a.sample < start + n)
                    instance->getParameters()[a.parameter]->setValue (a.value);

            // Bypass is decided per block, by whether the block's start lies in [from, to).
            const bool bypassed = start >= bypass.from && start < bypass.to;

            // Through the parameter, processBlock always runs and the bypass value is written only
            // when its state must change; otherwise blocks in range go to processBlockBypassed.
            if (bypass.means == HostBypass::Means::parameter && bypass.to > bypass.from)
            {
                if (auto* parameter = instance->getBypassParameter(); parameter != nullptr && (parameter->getValue() >= 0.5f) != bypassed)
                    parameter->setValue (bypassed ? 1.0f : 0.0f);

                instance->processBlock (buffer, midi);
            }
            else if (bypassed)
            {
                instance->processBlockBypassed (buffer, midi);
            }
            else
            {
                instance->processBlock (buffer, midi);
            }
            transport.samples += n;

            std::copy_n (buffer.getReadPointer (0), n, out.left.begin() + start);
            std::copy_n (buffer.getReadPointer (1), n, out.right.begin() + start);
        }
    });

    return out;
}

StereoSignal HostedGlockwave::renderSeconds (double seconds, const std::vector<TimedMessage>& messages,
                                             const std::vector<TimedAutomation>& automation, const HostBypass& bypass)
{
    // Seconds round to the nearest sample: 2.6 s at 44100 Hz is 114660 samples.
    return render ((int) std::lround (seconds * sampleRate), messages, automation, bypass);
}

// Mean square over [from, to) in double; an empty range gives 0.
float rms (const std::vector<float>& x, int from, int to)
{
    double sum = 0.0;

    for (int i = from; i < to; ++i)
        sum += (double) x[(size_t) i] * x[(size_t) i];

    return to > from ? (float) std::sqrt (sum / (to - from)) : 0.0f;
}

// Largest absolute sample over [from, to); 0 for an empty range.
float peak (const std::vector<float>& x, int from, int to)
{
    float m = 0.0f;

    for (int i = from; i < to; ++i)
        m = std::max (m, std::abs (x[(size_t) i]));

    return m;
}

namespace
{
// Goertzel's two-term recurrence gives the DFT magnitude at one frequency, which need not fall on
// a bin.
double magnitudeAt (const std::vector<double>& windowed, double frequency, double sampleRate)
{
    const double w = 2.0 * juce::MathConstants<double>::pi * frequency / sampleRate;
    const double coefficient = 2.0 * std::cos (w);
    double s1 = 0.0, s2 = 0.0;

    for (double v : windowed)
    {
        const double s0 = v + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
    }

    return std::sqrt (std::max (0.0, s1 * s1 + s2 * s2 - coefficient * s1 * s2));
}
} // namespace

// Windows x[from, to) and scans lowHz to highHz a bin apart, then refines to a hundredth of a bin
// within one bin of the best. For 200 values at 100 per second a bin is 0.5 Hz and the fine step
// 0.005 Hz.
double strongestFrequency (const std::vector<float>& x, int from, int to, double sampleRate,
                           double lowHz, double highHz)
{
    const int n = to - from;
    std::vector<double> windowed ((size_t) n);

    for (int i = 0; i < n; ++i)
    {
        const double hann = 0.5 - 0.5 * std::cos (2.0 * juce::MathConstants<double>::pi * i / (n - 1));
        windowed[(size_t) i] = hann * x[(size_t) (from + i)];
    }

    const auto search = [&] (double lo, double hi, double step) {
        // The strict comparison keeps the lower frequency on ties.
        double best = lo, bestMagnitude = -1.0;

        for (double f = lo; f <= hi; f += step)
        {
            const double m = magnitudeAt (windowed, f, sampleRate);

            if (m > bestMagnitude)
            {
                bestMagnitude = m;
                best = f;
            }
        }

        return best;
    };

    // The main lobe of a Hann window is 4 bins wide, so a coarse step of one bin can't miss it.
    const double bin = sampleRate / n;
    const double coarse = search (lowHz, highHz, bin);
    return search (coarse - bin, coarse + bin, bin / 100.0);
}
