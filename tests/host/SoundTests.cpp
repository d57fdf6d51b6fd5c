/*
 * Drives the plug-in through HostedGlockwave. Each test builds a host at one sample rate and block
 * size, calls renderSeconds with MIDI messages stamped by sample offset, and measures the left and
 * right buffers it returns with rms, peak and strongestFrequency. The parameterised suites repeat
 * one test over rates from 8 kHz to 768 kHz and blocks from 1 to 4096 samples, so a result that
 * depends on how the host slices blocks fails as a single named case. The volume and sustain tests
 * call renderSeconds twice on one host, so a note started in the first call is still ringing in
 * the second.
 */
#include "HostedPlugin.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Every helper sends on channel 1. The cast is needed because MidiMessage::noteOn takes its
// velocity as a uint8.
juce::MidiMessage noteOn (int note, int velocity = 100) { return juce::MidiMessage::noteOn (1, note, (juce::uint8) velocity); }
juce::MidiMessage noteOff (int note) { return juce::MidiMessage::noteOff (1, note); }
// Controllers 7 and 64 are the MIDI standard's channel volume and sustain pedal, the two used
// below.
juce::MidiMessage controller (int number, int value) { return juce::MidiMessage::controllerEvent (1, number, value); }

// Gives each instantiated case a readable name from RenderCase::name() instead of a bare index.
std::string caseName (const testing::TestParamInfo<RenderCase>& info) { return info.param.name(); }

class NoteThroughHost : public testing::TestWithParam<RenderCase>
{
};
} // namespace

// A single note, then a chord on top of it while it rings.
TEST_P (NoteThroughHost, GivesFiniteStereoSound)
{
    HostedGlockwave host (GetParam().sampleRate, GetParam().blockSize);
    // The chord's offset in samples, truncated: 11025 at 44.1 kHz, 24000 at 96 kHz. With
    // 441-sample blocks, 11025 is exactly 25 blocks, so the chord starts on a block boundary; with
    // 512-sample blocks it lands partway into block 21.
    const int chordStart = (int) (0.25 * GetParam().sampleRate);

    // All four chord notes share one offset and a softer velocity, so they arrive together inside
    // whichever block holds that sample.
    const auto out = host.renderSeconds (0.6, { { 0, noteOn (69) },
                                                { chordStart, noteOn (60, 90) },
                                                { chordStart, noteOn (64, 90) },
                                                { chordStart, noteOn (67, 90) },
                                                { chordStart, noteOn (72, 90) } });

    // ASSERT stops at the first bad sample, so a broken render reports one sample index instead of
    // thousands.
    for (int i = 0; i < out.size(); ++i)
    {
        ASSERT_TRUE (std::isfinite (out.left[(size_t) i]) && std::isfinite (out.right[(size_t) i])) << "sample " << i;
        ASSERT_LE (std::abs (out.left[(size_t) i]), 1.0f) << "sample " << i;
        ASSERT_LE (std::abs (out.right[(size_t) i]), 1.0f) << "sample " << i;
    }

    // Both channels must carry sound before the chord, from the first note alone, and after it.
    EXPECT_GT (rms (out.left, 0, chordStart), 0.01f);
    EXPECT_GT (rms (out.right, 0, chordStart), 0.01f);
    EXPECT_GT (rms (out.left, chordStart, out.size()), 0.01f);
    EXPECT_GT (rms (out.right, chordStart, out.size()), 0.01f);

    // If both channels carried the same signal, the difference would be silent.
    std::vector<float> difference ((size_t) out.size());
    for (size_t i = 0; i < difference.size(); ++i)
        difference[i] = out.left[i] - out.right[i];

    // The difference must keep at least a tenth of the left channel's RMS, which rules out mono
    // copied to both sides.
    EXPECT_GT (rms (difference, 0, out.size()), 0.1f * rms (out.left, 0, out.size()));
}

// Block sizes include 1 and 7, which divide none of these rates, as well as 441, which divides
// 44.1 kHz but not 48 kHz.
INSTANTIATE_TEST_SUITE_P (RatesAndBlockSizes, NoteThroughHost,
                          testing::Values (RenderCase { 44100.0, 1 }, RenderCase { 44100.0, 7 },
                                           RenderCase { 44100.0, 32 }, RenderCase { 44100.0, 441 },
                                           RenderCase { 44100.0, 512 }, RenderCase { 44100.0, 4096 },
                                           RenderCase { 48000.0, 1 }, RenderCase { 48000.0, 7 },
                                           RenderCase { 48000.0, 441 }, RenderCase { 48000.0, 4096 },
                                           RenderCase { 96000.0, 1 }, RenderCase { 96000.0, 32 },
                                           RenderCase { 96000.0, 512 }, RenderCase { 96000.0, 4096 }),
                          caseName);

namespace
{
class PitchThroughHost : public testing::TestWithParam<RenderCase>
{
};
} // namespace

// At 96 kHz the model runs at 48 kHz and each sample is held twice; neither that nor the
// block size may move the pitch.
TEST_P (PitchThroughHost, A4IsStrongestAt440Hz)
{
    HostedGlockwave host (GetParam().sampleRate, GetParam().blockSize);
    const auto out = host.renderSeconds (1.2, { { 0, noteOn (69) } });

    const double rate = GetParam().sampleRate;
    // A one-second window that skips the first tenth of a second, for example 9600 to 105600 at 96
    // kHz.
    const int from = (int) (0.1 * rate), to = (int) (1.1 * rate);

    // The search spans 50 Hz to 5 kHz, and the peak must fall within half a hertz of 440 on each
    // channel.
    EXPECT_NEAR (strongestFrequency (out.left, from, to, rate, 50.0, 5000.0), 440.0, 0.5);
    EXPECT_NEAR (strongestFrequency (out.right, from, to, rate, 50.0, 5000.0), 440.0, 0.5);
}

INSTANTIATE_TEST_SUITE_P (RatesAndBlockSizes, PitchThroughHost,
                          testing::Values (RenderCase { 44100.0, 512 }, RenderCase { 44100.0, 1 },
                                           RenderCase { 48000.0, 441 }, RenderCase { 96000.0, 512 },
                                           RenderCase { 96000.0, 1 }),
                          caseName);

namespace
{
// One sample rate paired with the frequency at which A4 is expected to sound there.
struct RatePitch
{
    double sampleRate;
    double a4Hz;
};

// gtest finds this through argument-dependent lookup and prints the rate in failure messages
// instead of raw bytes.
void PrintTo (const RatePitch& c, std::ostream* os) { *os << c.sampleRate << " Hz"; }

class PitchAtRate : public testing::TestWithParam<RatePitch>
{
};
} // namespace

// In tune at 44.1 and 48 kHz and at 2, 4 and 8 times them. At any other rate the model keeps
// the constants of 44.1 kHz and makes one sample per output sample, or per whole number of
// them, so the pitch moves with the rate: the figures the README gives.
TEST_P (PitchAtRate, A4SoundsWhereTheRateLeavesIt)
{
    const auto [rate, expected] = GetParam();
    HostedGlockwave host (rate, 512);
    const auto out = host.renderSeconds (0.6, { { 0, noteOn (69) } });

    // Measures from 0.1 s to the end of the 0.6 s render.
    const int from = (int) (0.1 * rate), to = out.size();
    // The upper limit is 1 kHz because the expected figures here run from 79.8 Hz to 638.5 Hz.
    const double measured = strongestFrequency (out.left, from, to, rate, 50.0, 1000.0);
    // The cents figure is 1200 × log2(measured / 440). For 79.8 Hz that is about −2956 cents.
    std::printf ("at %.0f Hz: A4 sounds at %.2f Hz (%+.1f cents)\n", rate, measured, 1200.0 * std::log2 (measured / 440.0));

    // The figures fit 440 × rate / (44100 × n), with n output samples per model sample: 32000
    // gives 319.3 with n = 1, and 768000 gives 450.7 with n = 17.
    EXPECT_NEAR (measured, expected, 0.1);
}

// The names come out as At44100Hz, At8000Hz and so on.
INSTANTIATE_TEST_SUITE_P (SampleRates, PitchAtRate,
                          testing::Values (RatePitch { 44100.0, 440.0 }, RatePitch { 48000.0, 440.0 }, RatePitch { 88200.0, 440.0 },
                                           RatePitch { 96000.0, 440.0 }, RatePitch { 176400.0, 440.0 }, RatePitch { 192000.0, 440.0 },
                                           RatePitch { 352800.0, 440.0 }, RatePitch { 384000.0, 440.0 },
                                           RatePitch { 8000.0, 79.8 }, RatePitch { 11025.0, 110.0 }, RatePitch { 22050.0, 220.0 },
                                           RatePitch { 32000.0, 319.3 }, RatePitch { 64000.0, 638.5 }, RatePitch { 768000.0, 450.7 }),
                          [] (const auto& info) { return "At" + std::to_string ((int) info.param.sampleRate) + "Hz"; });

namespace
{
// The two ways volume can reach the plug-in, and a control case that changes nothing.
enum class VolumeChange
{
    controller7,
    hostAutomation,
    none
};

// Used both for the test names and for PrintTo. The final return is reached only by a value
// outside the enum.
std::string nameOf (VolumeChange change)
{
    switch (change)
    {
        case VolumeChange::controller7: return "Controller7";
        case VolumeChange::hostAutomation: return "HostAutomation";
        case VolumeChange::none: return "None";
    }

    return {};
}

void PrintTo (VolumeChange change, std::ostream* os) { *os << nameOf (change); }

class VolumeThroughHost : public testing::TestWithParam<VolumeChange>
{
};
} // namespace

// CC 7 reaches the plug-in through the wrapper's controller proxies, automation through the
// parameter itself. Volume is smoothed, and 0 leaves about 1e-4 of full scale, not silence;
// left alone, the note still rings at a third of its level.
TEST_P (VolumeThroughHost, ZeroSilencesARingingNote)
{
    constexpr double rate = 48000.0;
    HostedGlockwave host (rate, 256);

    const auto before = host.renderSeconds (0.3, { { 0, noteOn (69) } });
    const float ringing = peak (before.left, (int) (0.2 * rate), before.size());
    // Guards against a silent note, which would make the ratios checked later pass trivially.
    ASSERT_GT (ringing, 0.01f);

    std::vector<TimedMessage> messages;

    if (GetParam() == VolumeChange::controller7)
        messages.push_back ({ 0, controller (7, 0) });
    else if (GetParam() == VolumeChange::hostAutomation)
        host.plugin().getParameters()[0]->setValue (0.0f);

    const auto after = host.renderSeconds (1.5, messages);
    // The last tenth of a second, 4800 samples at this rate. This gives the smoothing time to
    // settle before the level is checked.
    const int lastTenth = after.size() - (int) (0.1 * rate);

    const float left = peak (after.left, lastTenth, after.size());
    const float right = peak (after.right, lastTenth, after.size());

    if (GetParam() == VolumeChange::none)
    {
        // The control case only has to keep a tenth of the level it had before.
        EXPECT_GT (left, 0.1f * ringing);
        EXPECT_GT (right, 0.1f * ringing);
    }
    else
    {
        EXPECT_LT (left, 1.0e-3f * ringing);
        EXPECT_LT (right, 1.0e-3f * ringing);
    }
}

INSTANTIATE_TEST_SUITE_P (ControllerAndAutomation, VolumeThroughHost,
                          testing::Values (VolumeChange::controller7, VolumeChange::hostAutomation, VolumeChange::none),
                          [] (const auto& info) { return nameOf (info.param); });

// A damped note falls by about 40 dB in half a second; with the pedal down it keeps ringing.
TEST (SustainThroughHost, PedalKeepsAReleasedNoteRinging)
{
    constexpr double rate = 44100.0;

    // whole adds the left and right RMS over the full tail; secondHalf does the same over its last
    // quarter second only.
    struct Tail
    {
        float whole, secondHalf;
    };

    // Each call builds a fresh host, so the pedalled run and the damped run share no voice state.
    const auto tailAfterRelease = [&] (bool pedalDown) {
        HostedGlockwave host (rate, 128);
        // The pedal goes at offset 0 and the note at offset 1, so the pedal state is already set
        // when the note starts.
        host.renderSeconds (0.3, { { 0, controller (64, pedalDown ? 127 : 0) }, { 1, noteOn (69) } });
        // The note is released at the very start of the second render.
        const auto tail = host.renderSeconds (0.5, { { 0, noteOff (69) } });
        const int half = tail.size() / 2;
        return Tail { rms (tail.left, 0, tail.size()) + rms (tail.right, 0, tail.size()),
                      rms (tail.left, half, tail.size()) + rms (tail.right, half, tail.size()) };
    };

    const auto held = tailAfterRelease (true);
    const auto damped = tailAfterRelease (false);

    // A 40 dB fall is a factor of 100 in amplitude; the held tail's second half only has to keep
    // ten times the damped one's.
    EXPECT_GT (held.whole, 0.02f);
    EXPECT_GT (held.whole, 2.0f * damped.whole);
    EXPECT_GT (held.secondHalf, 10.0f * damped.secondHalf);
}
