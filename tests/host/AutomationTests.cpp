#include "HostedPlugin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

namespace
{
constexpr double rate = 44100.0;
constexpr int blockSize = 512;
constexpr int numRenders = 5;

int at (double seconds) { return (int) std::lround (seconds * rate); }

juce::MidiMessage controller (int number, int value) { return juce::MidiMessage::controllerEvent (1, number, value); }

// A held A4 with the pedal down and the tremolo on: it rings through the whole render.
std::vector<TimedMessage> ringingNoteWith (TimedMessage extra)
{
    return { { 0, controller (64, 127) }, { 0, controller (12, 127) }, { 0, juce::MidiMessage::noteOn (1, 69, (juce::uint8) 100) }, extra };
}

// The rate at which the level of (left + right) swells and falls between from and to: the
// strongest component of its 10 ms RMS envelope, on a log scale with the decay taken out.
double tremoloRate (const StereoSignal& out, int from, int to)
{
    constexpr int frame = 441;
    std::vector<float> envelope;

    for (int start = from; start + frame <= to; start += frame)
    {
        double sum = 0.0;

        for (int i = start; i < start + frame; ++i)
        {
            const double x = (double) out.left[(size_t) i] + out.right[(size_t) i];
            sum += x * x;
        }

        envelope.push_back ((float) std::log (std::sqrt (sum / frame) + 1.0e-9));
    }

    const auto n = (double) envelope.size();
    double sx = 0.0, sy = 0.0, sxx = 0.0, sxy = 0.0;

    for (size_t i = 0; i < envelope.size(); ++i)
    {
        sx += (double) i;
        sy += envelope[i];
        sxx += (double) i * (double) i;
        sxy += (double) i * envelope[i];
    }

    const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
    const double offset = (sy - slope * sx) / n;

    for (size_t i = 0; i < envelope.size(); ++i)
        envelope[i] -= (float) (offset + slope * (double) i);

    return strongestFrequency (envelope, 0, (int) envelope.size(), rate / frame, 1.0, 12.0);
}

// A controller moves a parameter that host automation moves later: the automation must
// hold to the end, and the render must depend on nothing but its input.
struct Script
{
    const char* name;
    double seconds;
    std::vector<TimedMessage> messages;
    TimedAutomation automation;
    std::function<void (const StereoSignal&)> checkSound;
};

const Script scripts[] = {
    { "TremoloSpeedAfterController1", 3.0, ringingNoteWith ({ at (0.8), controller (1, 127) }), { at (1.2), 4, 0.1f },
      [] (const StereoSignal& out) {
          // 0.1 gives 6.5 * 0.1 + 1.5 Hz; controller 1 at 127 gave 8 Hz.
          EXPECT_NEAR (tremoloRate (out, at (1.3), out.size()), 2.15, 0.15);
      } },
    { "TremoloSwitchAfterController12", 3.0, ringingNoteWith ({ at (1.6), controller (12, 0) }), { at (2.0), 3, 1.0f },
      [] (const StereoSignal& out) {
          // Back on (at the default 4.75 Hz) once the fader has faded out and in again.
          EXPECT_NEAR (tremoloRate (out, at (2.25), out.size()), 4.75, 0.3);
      } },
    { "VolumeAfterController7", 2.6, ringingNoteWith ({ at (1.6), controller (7, 40) }), { at (1.9), 0, 0.0f },
      [] (const StereoSignal& out) {
          const float ringing = peak (out.left, at (1.0), at (1.6));
          ASSERT_GT (ringing, 0.01f);
          EXPECT_LT (peak (out.left, at (2.3), out.size()), 1.0e-3f * ringing);
          EXPECT_LT (peak (out.right, at (2.3), out.size()), 1.0e-3f * ringing);
      } },
};

class ControllerThenAutomation : public testing::TestWithParam<Script>
{
};

void PrintTo (const Script& script, std::ostream* os) { *os << script.name; }
} // namespace

TEST_P (ControllerThenAutomation, OfflineRendersAreRepeatableAndAutomationHolds)
{
    const auto& script = GetParam();
    std::vector<StereoSignal> renders;

    for (int n = 0; n < numRenders; ++n)
    {
        HostedGlockwave host (rate, blockSize);
        host.renderOffline();
        renders.push_back (host.renderSeconds (script.seconds, script.messages, { script.automation }));

        const auto* automated = host.plugin().getParameters()[script.automation.parameter];
        EXPECT_EQ (automated->getValue(), script.automation.value) << "render " << n;
    }

    const auto bytes = renders[0].left.size() * sizeof (float);

    for (int n = 1; n < numRenders; ++n)
    {
        EXPECT_EQ (std::memcmp (renders[(size_t) n].left.data(), renders[0].left.data(), bytes), 0) << "render " << n;
        EXPECT_EQ (std::memcmp (renders[(size_t) n].right.data(), renders[0].right.data(), bytes), 0) << "render " << n;
    }

    script.checkSound (renders[0]);
}

INSTANTIATE_TEST_SUITE_P (Scripts, ControllerThenAutomation, testing::ValuesIn (scripts),
                          [] (const auto& info) { return std::string (info.param.name); });
