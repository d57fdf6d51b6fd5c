/*
 * Tests VibraphoneModel in two ways: by rendering it and measuring the output with signal_analysis
 * spectra, and by reading its internal state through getters for mode radii, coefficients and
 * states, mallet exciters, delay lines and filters. Parameterised suites cover pitch at different
 * sample rates and concert pitches, the mode-3 ratio that the harmonic shift picks, T60 against
 * the short, long and damper pole radii, note-off damping, and the stereo delays. Plain tests
 * cover what note-offs and the sustain pedal do in each decay mode, the mallet pulse's shape,
 * restriking a ringing bar, clearing inaudible residue, notes outside the bars, and the handle
 * functions. Most rendering goes through the render helper; tests that need exact per-sample state
 * call renderBlock or renderSample directly.
 */
#include "SignalAnalysis.h"
#include "dsp/VibraphoneModel.h"
#include "dsp/VibraphoneModelHandle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using signal_analysis::Spectrum;

namespace
{
// Output of one render, with one buffer per side, each numSamples long.
struct Stereo
{
    std::vector<float> left, right;
};

// Renders through renderBlock, the path the processor uses.
Stereo render (VibraphoneModel& model, int numSamples)
{
    // Both buffers are sized up front, and each chunk writes at offset s into them.
    Stereo out { std::vector<float> ((size_t) numSamples), std::vector<float> ((size_t) numSamples) };
    // The last chunk is cut short by std::min: 1000 samples render as 256, 256, 256 and 232.
    constexpr int chunk = 256;

    for (int s = 0; s < numSamples; s += chunk)
        model.renderBlock (out.left.data() + s, out.right.data() + s, std::min (chunk, numSamples - s));

    return out;
}

// Maps a MIDI note to its bar index, with vibraphone::firstNote as bar 0; per-bar arrays in the
// model are indexed this way.
int barOf (int note) { return note - vibraphone::firstNote; }

// Truncates the rate for test names, so 44100.0f gives "44100Hz".
std::string hz (float rate) { return std::to_string ((int) rate) + "Hz"; }

// A parameter in hundredths (or ten-thousandths) for test names.
std::string scaled (float x, float factor = 100.0f) { return std::to_string ((int) std::lround (x * factor)); }

// T60 in samples predicted for a pole radius: the two-state recurrence has determinant
// radius, so its amplitude falls by sqrt (radius) per sample.
double predictedT60 (float radius) { return 2.0 * std::log (0.001) / std::log ((double) radius); }

// T60 in samples of the component at `frequency`, fitted to its level in 2048-sample windows
// from `start` until it has fallen by 30 dB or 2 s of signal have been used.
double measureT60 (const std::vector<float>& x, size_t start, double frequency, double rate)
{
    // Windows overlap by half (hop 1024). The end is capped at 2 s past start or at the signal's
    // end, whichever comes first.
    constexpr size_t window = 2048, hop = 1024;
    const size_t end = std::min (x.size(), start + (size_t) (2.0 * rate));
    std::vector<double> times, levels;

    for (size_t s = start; s + window <= end; s += hop)
    {
        const double level = Spectrum (x.data() + s, window, rate).magnitude (frequency);

        // 0.0316 is about -30 dB of amplitude. The fit stops at the first window that falls below
        // that fraction of the first window's level, so the noise floor stays out of the fit.
        if (! levels.empty() && level < levels.front() * 0.0316)
            break;

        times.push_back ((double) s);
        levels.push_back (level);
    }

    // Four or more windows are required for the slope to mean anything; fewer records a failure
    // but still returns a value.
    EXPECT_GE (levels.size(), 4u) << "too few windows for a decay fit";
    return signal_analysis::t60FromLogSlope (signal_analysis::logDecaySlope (times, levels));
}
} // namespace

// One pitch check: the model's rate and A4 tuning, the note struck and its expected fundamental.
struct PitchCase
{
    float rate;
    float concertPitch;
    int note;
    float expectedHz;
    // This is false for note 96 at 44100 Hz, where the mode-3 search band would reach 10.9 × 2093
    // ≈ 22.8 kHz, past the 22.05 kHz Nyquist frequency.
    bool checkMode3; // the mode-3 partial lies below Nyquist
};

class VibraphonePitch : public testing::TestWithParam<PitchCase>
{
};

TEST_P (VibraphonePitch, FundamentalAndPartialsSoundAtTheirFrequencies)
{
    const auto c = GetParam();
    VibraphoneModel model;
    model.init (c.rate, c.concertPitch);
    // The frequency the model reports must match before the rendered spectrum is checked.
    EXPECT_FLOAT_EQ (model.getNoteFrequency (c.note), c.expectedHz);

    model.noteOn (c.note, 127);
    // 16384 samples, about 0.37 s at 44100 Hz, are enough spectral resolution for the tolerances
    // below.
    const auto out = render (model, 16384);
    const Spectrum spectrum (out.left, c.rate);
    const double f = c.expectedHz;

    // Within half a cent: the single-precision cosine alone puts the lowest bar 1e-4 sharp.
    EXPECT_NEAR (spectrum.peakFrequency (0.9 * f, 1.1 * f), f, 3.0e-4 * f);
    // The 4x partial is read a little low while mode 2 runs against its limit.
    EXPECT_NEAR (spectrum.peakFrequency (3.5 * f, 4.5 * f), 4.0 * f, 3.0e-4 * 4.0 * f);

    if (c.checkMode3)
    {
        // The band 8.6f to 10.9f spans every mode-3 ratio the harmonic shift can select, 9 to
        // 10.65, as the VibraphoneHarmonicShift cases show.
        EXPECT_NEAR (spectrum.peakFrequency (8.6 * f, 10.9 * f), 10.0 * f, 2.0e-4 * 10.0 * f);
    }
}

// 130.81279 and 2093.0046 Hz are the equal-tempered frequencies of notes 48 and 96 with A4 at 440
// Hz.
INSTANTIATE_TEST_SUITE_P (VibraphoneModel,
                          VibraphonePitch,
                          testing::Values (PitchCase { 44100.0f, 440.0f, 69, 440.0f, true },
                                           PitchCase { 48000.0f, 440.0f, 69, 440.0f, true },
                                           PitchCase { 44100.0f, 430.0f, 69, 430.0f, true },
                                           PitchCase { 48000.0f, 450.0f, 69, 450.0f, true },
                                           PitchCase { 44100.0f, 440.0f, 48, 130.81279f, true },
                                           PitchCase { 48000.0f, 440.0f, 48, 130.81279f, true },
                                           PitchCase { 44100.0f, 440.0f, 96, 2093.0046f, false }),
                          [] (const auto& info) {
                              const auto& c = info.param;
                              // Gives names such as note69_44100Hz_A440.
                              return "note" + std::to_string (c.note) + "_" + hz (c.rate) + "_A" + std::to_string ((int) c.concertPitch);
                          });

TEST (VibraphoneModel, ConcertPitchSetsA4Exactly)
{
    VibraphoneModel model;
    model.init (44100.0f, 440.0f);

    for (const float a4 : { 430.0f, 450.0f, 440.0f })
    {
        model.setConcertPitch (a4);
        // A4 must come back exactly as set; the octave above only needs to be within 1e-3 Hz.
        EXPECT_EQ (model.getNoteFrequency (69), a4);
        EXPECT_NEAR (model.getNoteFrequency (81), 2.0f * a4, 1.0e-3f);
    }

    // After A4 returns to 440 Hz, the ends of the range are the equal-tempered values again.
    EXPECT_FLOAT_EQ (model.getNoteFrequency (48), 130.81279f);
    EXPECT_FLOAT_EQ (model.getNoteFrequency (96), 2093.0046f);
}

TEST (VibraphoneModel, ConcertPitchActsFromTheNextStroke)
{
    VibraphoneModel model;
    model.init (44100.0f, 440.0f);
    model.noteOn (69, 127);
    // The new concert pitch does not retune the bar already ringing, which stays within 0.1 Hz of
    // 440. Only the next noteOn sounds at 450 Hz.
    model.setConcertPitch (450.0f);

    const Spectrum ringing (render (model, 16384).left, 44100.0);
    EXPECT_NEAR (ringing.peakFrequency (400.0, 480.0), 440.0, 0.1);

    model.noteOn (69, 127);
    const Spectrum struck (render (model, 16384).left, 44100.0);
    EXPECT_NEAR (struck.peakFrequency (400.0, 480.0), 450.0, 0.1);
}

struct ShiftCase
{
    float shift;
    float ratio;
};

class VibraphoneHarmonicShift : public testing::TestWithParam<ShiftCase>
{
};

TEST_P (VibraphoneHarmonicShift, MovesTheMode3Partial)
{
    const auto c = GetParam();
    VibraphoneModel model;
    model.init (44100.0f, 440.0f);
    model.setHarmonicShift (c.shift);
    // The ratio the model picks from the shift must match the table entry exactly before the
    // rendered partial is checked.
    EXPECT_FLOAT_EQ (model.getMode3Ratio(), c.ratio);

    model.noteOn (69, 127);
    const Spectrum spectrum (render (model, 8192).left, 44100.0);
    // The partial must lie within 1 Hz of ratio × 440, for example 9.65 × 440 = 4246 Hz for shift
    // 0.2.
    EXPECT_NEAR (spectrum.peakFrequency (8.6 * 440.0, 10.9 * 440.0), c.ratio * 440.0, 1.0);
}

// 3x rounds to the nearest entry, halves away from zero: 0.48 -> 0, 0.5 -> 1, 0.6 -> 1,
// 1.5 -> 2, 2.49 -> 2, 2.5 -> 3 (3 x 1/6 and 3 x 5/6 are exactly 0.5 and 2.5 in floats).
INSTANTIATE_TEST_SUITE_P (VibraphoneModel,
                          VibraphoneHarmonicShift,
                          testing::Values (ShiftCase { 0.1f, 9.0f },
                                           ShiftCase { 0.16f, 9.0f },
                                           ShiftCase { 0.17f, 9.65f },
                                           ShiftCase { 1.0f / 6.0f, 9.65f },
                                           ShiftCase { 0.2f, 9.65f },
                                           ShiftCase { 0.5f, 10.0f },
                                           ShiftCase { 0.83f, 10.0f },
                                           ShiftCase { 5.0f / 6.0f, 10.65f },
                                           ShiftCase { 0.84f, 10.65f },
                                           ShiftCase { 1.0f, 10.65f }),
                          [] (const auto& info) { return "shift" + scaled (info.param.shift, 10000.0f); });

enum class DecaySetting
{
    shortDecay, // mallet mode stroke
    longDecay, // keyboard mode stroke
    damper // keyboard mode stroke, then note-off with the pedal up
};

// x is the 0-to-1 value handed to the setter picked by setting, and expectedRadius is the pole
// radius it must yield.
struct DecayCase
{
    DecaySetting setting;
    float x;
    float rate;
    float expectedRadius;
};

class VibraphoneDecay : public testing::TestWithParam<DecayCase>
{
};

TEST_P (VibraphoneDecay, T60FollowsThePoleRadius)
{
    const auto c = GetParam();
    VibraphoneModel model;
    model.init (c.rate, 440.0f);
    float radius = 0.0f;

    switch (c.setting)
    {
        case DecaySetting::shortDecay:
            // Short decay is exercised in mallet mode; the other two settings stay in the model's
            // default mode.
            model.setDecayMode (true);
            model.setShortDecay (c.x);
            radius = model.getShortRadius();
            break;
        case DecaySetting::longDecay:
            model.setLongDecay (c.x);
            radius = model.getLongRadius();
            break;
        case DecaySetting::damper:
            model.setDamperHardness (c.x);
            radius = model.getDamperRadius();
            break;
    }

    // The radius must match within 1e-7, well below the 1e-4 steps between the expected values.
    EXPECT_NEAR (radius, c.expectedRadius, 1.0e-7f);

    model.noteOn (69, 127);
    double frequency = 440.0;

    if (c.setting == DecaySetting::damper)
    {
        // The bar rings for 0.1 s, then the pedal-up note-off damps it. The fundamental then moves
        // to 440 × (radius + 0.0106); hardness 0.5 gives radius 0.9994 and 440 × 1.0100 = 444.4
        // Hz.
        render (model, (int) (0.1f * c.rate));
        model.noteOff (69, false);
        frequency = 440.0 * (double) (radius + 0.0106f);
    }

    // Start after the mallet and after mode 3 (which feeds the fundamental through the
    // coupling term) have died down.
    const size_t start = (size_t) (c.setting == DecaySetting::damper ? 0.05 * c.rate : 0.25 * c.rate);
    // Enough samples for the full 2 s that measureT60 may use after start.
    const auto out = render (model, (int) (start + 2.0 * c.rate));
    const double t60 = measureT60 (out.left, start, frequency, c.rate);

    // The measured T60 must be within 3 % of what the radius predicts.
    EXPECT_NEAR (t60 / predictedT60 (radius), 1.0, 0.03) << "T60 " << t60 << " samples, predicted " << predictedT60 (radius);
}

// Each radius moves linearly with x: short from 0.9993 to 0.9999, long from 0.99996 to 0.99999,
// damper from 0.9998 down to 0.999. The expected radii at 48000 Hz equal those at 44100 Hz, so T60
// is the same in samples and shorter in seconds.
INSTANTIATE_TEST_SUITE_P (VibraphoneModel,
                          VibraphoneDecay,
                          testing::Values (DecayCase { DecaySetting::shortDecay, 0.0f, 44100.0f, 0.9993f },
                                           DecayCase { DecaySetting::shortDecay, 0.5f, 44100.0f, 0.9996f },
                                           DecayCase { DecaySetting::shortDecay, 1.0f, 44100.0f, 0.9999f },
                                           DecayCase { DecaySetting::shortDecay, 0.5f, 48000.0f, 0.9996f },
                                           DecayCase { DecaySetting::longDecay, 0.0f, 44100.0f, 0.99996f },
                                           DecayCase { DecaySetting::longDecay, 0.5f, 44100.0f, 0.999975f },
                                           DecayCase { DecaySetting::longDecay, 1.0f, 44100.0f, 0.99999f },
                                           DecayCase { DecaySetting::longDecay, 0.5f, 48000.0f, 0.999975f },
                                           DecayCase { DecaySetting::damper, 0.0f, 44100.0f, 0.9998f },
                                           DecayCase { DecaySetting::damper, 0.5f, 44100.0f, 0.9994f },
                                           DecayCase { DecaySetting::damper, 1.0f, 44100.0f, 0.999f },
                                           DecayCase { DecaySetting::damper, 0.5f, 48000.0f, 0.9994f }),
                          [] (const auto& info) {
                              const auto& c = info.param;
                              // Gives names such as damper50_44100Hz.
                              const auto* name = c.setting == DecaySetting::shortDecay ? "short" : c.setting == DecaySetting::longDecay ? "long" : "damper";
                              return name + scaled (c.x) + "_" + hz (c.rate);
                          });

// Parameterised by damper hardness.
class VibraphoneDamping : public testing::TestWithParam<float>
{
};

// Keyboard mode, pedal up: the note-off damps at once, raising the fundamental by the
// factor damperRadius + 0.0106; modes 2 and 3 take the same fixed radius whatever the
// damper hardness.
TEST_P (VibraphoneDamping, NoteOffRaisesTheFundamentalAndDampsTheUpperModes)
{
    const float hardness = GetParam();
    constexpr float rate = 44100.0f;
    constexpr int note = 69;
    const int bar = barOf (note);

    // Each call builds a fresh model and strikes A4 at full velocity. It renders 4410 samples (0.1
    // s), then, if release is set, sends a pedal-up note-off before returning the model.
    auto strikeAndRelease = [&] (float damper, bool release) {
        auto model = std::make_unique<VibraphoneModel>();
        model->init (rate, 440.0f);
        model->setDamperHardness (damper);
        model->noteOn (note, 127);
        render (*model, 4410);

        if (release)
            model->noteOff (note, false);

        return model;
    };

    auto damped = strikeAndRelease (hardness, true);
    const float damperRadius = damped->getDamperRadius();
    // Exact comparisons: mode 1 takes the damper radius, while modes 2 and 3 take 0.9994
    // regardless of hardness.
    EXPECT_EQ (damped->getMode (1).radius[bar], damperRadius);
    EXPECT_EQ (damped->getMode (2).radius[bar], 0.9994f);
    EXPECT_EQ (damped->getMode (3).radius[bar], 0.9994f);

    const auto out = render (*damped, 8192);
    const Spectrum spectrum (out.left, rate);
    // For hardness 1.0, with radius 0.999, this is 440 × 1.0096 ≈ 444.2 Hz.
    const double expected = 440.0 * (double) (damperRadius + 0.0106f);
    EXPECT_NEAR (spectrum.peakFrequency (400.0, 480.0), expected, 0.05);

    // The mode-2 partial after the note-off is the same for the softest and the hardest
    // damper, and well below that of a bar left ringing.
    const auto reference = render (*strikeAndRelease (hardness == 0.0f ? 1.0f : 0.0f, true), 8192);
    const auto ringing = render (*strikeAndRelease (hardness, false), 8192);
    // 1760 Hz is the 4 × 440 mode-2 partial, measured in the second half of the 8192 rendered
    // samples.
    const double mode2 = Spectrum (out.left.data() + 4096, 4096, rate).magnitude (1760.0);
    EXPECT_NEAR (Spectrum (reference.left.data() + 4096, 4096, rate).magnitude (1760.0) / mode2, 1.0, 0.01);
    EXPECT_LT (mode2, 0.5 * Spectrum (ringing.left.data() + 4096, 4096, rate).magnitude (1760.0));
}

INSTANTIATE_TEST_SUITE_P (VibraphoneModel,
                          VibraphoneDamping,
                          testing::Values (0.0f, 0.5f, 1.0f),
                          [] (const auto& info) { return "hardness" + scaled (info.param); });

// What note-offs and the pedal do, by decay mode.
namespace
{
// Which radius a bar's mode 1 is expected to hold.
enum class Ring
{
    shortDecay,
    longDecay,
    damped
};

struct BarExpectation
{
    int note;
    Ring ring;
    // What isReleased must report for the note after the actions.
    bool released;
};

// actions run on a model already initialised and put in the decay mode given by malletMode.
// pedalDownAfter is what isPedalDown must report afterwards.
struct PedalCase
{
    const char* name;
    bool malletMode;
    std::function<void (VibraphoneModel&)> actions;
    std::vector<BarExpectation> bars;
    bool pedalDownAfter;
    bool everyBarRingsLong; // besides the listed bars
};

// Coefficient of mode 1 for the undamped and the damped pitch, taken from fresh models.
float strikeCoef (int note)
{
    VibraphoneModel m;
    m.init (44100.0f, 440.0f);
    m.noteOn (note, 100);
    return m.getMode (1).coef[barOf (note)];
}

// The mode-1 coefficient of a damped bar, read from a fresh model after a forced note-off.
float dampedCoef (int note)
{
    VibraphoneModel m;
    m.init (44100.0f, 440.0f);
    m.noteOn (note, 100);
    m.noteOff (note, true);
    return m.getMode (1).coef[barOf (note)];
}

void expectBar (const VibraphoneModel& model, int note, Ring ring)
{
    SCOPED_TRACE (testing::Message() << "note " << note);
    const int bar = barOf (note);
    const float radius = ring == Ring::damped      ? model.getDamperRadius()
                         : ring == Ring::longDecay ? model.getLongRadius()
                                                   : model.getShortRadius();
    // Comparisons are exact, so the expected values must be produced by the same float operations
    // that give the values the model stores.
    EXPECT_EQ (model.getMode (1).radius[bar], radius);
    EXPECT_EQ (model.getMode (1).coef[bar], ring == Ring::damped ? dampedCoef (note) : strikeCoef (note));
    // A damped bar still counts as sounding; damping changes its radius and coefficient, not
    // whether it plays.
    EXPECT_TRUE (model.isSounding (note));

    // The upper modes decay a little faster on higher bars; a damped bar's take one fixed radius.
    const float lift = (float) bar * 0.00001f;
    EXPECT_EQ (model.getMode (2).radius[bar], ring == Ring::damped ? 0.9994f : radius - lift);
    EXPECT_EQ (model.getMode (3).radius[bar], ring == Ring::damped ? 0.9994f : (radius - 0.00015f) - 3.0f * lift);
}

const std::vector<PedalCase>& pedalCases()
{
    // None of the cases strikes note 72. Where it is listed, it shows what pressing the pedal did
    // to every bar: the bar is woken, and then either damped or left ringing.
    static const std::vector<PedalCase> cases {
        { "keyboard, note-off with the pedal up damps", false,
          [] (VibraphoneModel& m) { m.noteOn (60, 100); m.noteOff (60, false); },
          { { 60, Ring::damped, true } }, false, false },
        { "keyboard, note-off with the pedal down rings on", false,
          [] (VibraphoneModel& m) { m.setSustainPedal (true); m.noteOn (60, 100); m.noteOff (60, false); },
          { { 60, Ring::longDecay, true } }, true, false },
        { "mallet, note-off with the pedal up rings on", true,
          [] (VibraphoneModel& m) { m.noteOn (60, 100); m.noteOff (60, false); },
          { { 60, Ring::shortDecay, true } }, false, false },
        { "mallet, note-off with the pedal down sustains", true,
          [] (VibraphoneModel& m) { m.setSustainPedal (true); m.noteOn (60, 100); m.noteOn (62, 100); m.noteOff (60, false); },
          { { 60, Ring::longDecay, true }, { 62, Ring::shortDecay, false } }, true, false },
        { "mallet, note-off under the pedal restores the undamped pitch", true,
          [] (VibraphoneModel& m) { m.setSustainPedal (true); m.noteOn (60, 100); m.dampNote (60); m.noteOff (60, false); },
          { { 60, Ring::longDecay, true } }, true, false },
        { "keyboard, forced note-off damps under the pedal", false,
          [] (VibraphoneModel& m) { m.setSustainPedal (true); m.noteOn (60, 100); m.noteOff (60, true); },
          { { 60, Ring::damped, true } }, true, false },
        { "mallet, forced note-off damps", true,
          [] (VibraphoneModel& m) { m.noteOn (60, 100); m.noteOff (60, true); },
          { { 60, Ring::damped, true } }, false, false },
        { "keyboard, pedal down wakes every bar, damped ones too", false,
          [] (VibraphoneModel& m) { m.noteOn (60, 100); m.noteOff (60, false); m.setSustainPedal (true); },
          { { 60, Ring::longDecay, true } }, true, true },
        { "mallet, pedal down wakes every bar", true,
          [] (VibraphoneModel& m) { m.noteOn (60, 100); m.setSustainPedal (true); },
          { { 60, Ring::longDecay, false } }, true, true },
        { "keyboard, pedal up damps only the released bars", false,
          [] (VibraphoneModel& m) {
              // Bar 60 is released under the pedal while 62 is still held. Lifting the pedal damps
              // 60 and the woken 72, but in keyboard mode leaves the held 62 ringing long.
              m.setSustainPedal (true);
              m.noteOn (60, 100);
              m.noteOn (62, 100);
              m.noteOff (60, false);
              m.setSustainPedal (false);
          },
          { { 60, Ring::damped, true }, { 62, Ring::longDecay, false }, { 72, Ring::damped, true } }, false, false },
        { "mallet, pedal up damps every bar", true,
          [] (VibraphoneModel& m) {
              // The same steps in mallet mode: lifting the pedal damps every bar, the held 62
              // included.
              m.setSustainPedal (true);
              m.noteOn (60, 100);
              m.noteOn (62, 100);
              m.noteOff (60, false);
              m.setSustainPedal (false);
          },
          { { 60, Ring::damped, true }, { 62, Ring::damped, false }, { 72, Ring::damped, true } }, false, false },
        { "keyboard, all notes off damps and lifts the pedal", false,
          [] (VibraphoneModel& m) { m.setSustainPedal (true); m.noteOn (60, 100); m.allNotesOff(); },
          { { 60, Ring::damped, true }, { 72, Ring::damped, true } }, false, false },
        { "mallet, all notes off leaves the bars ringing", true,
          [] (VibraphoneModel& m) { m.setSustainPedal (true); m.noteOn (60, 100); m.allNotesOff(); },
          { { 60, Ring::shortDecay, true }, { 72, Ring::longDecay, true } }, false, false },
    };
    // Built once on first call and kept for the program's life, so the std::function members are
    // constructed only once.
    return cases;
}
} // namespace

TEST (VibraphoneModel, NoteOffAndPedalFollowTheDecayMode)
{
    // Every case runs on its own fresh model, so no state carries from one case to the next.
    for (const auto& c : pedalCases())
    {
        SCOPED_TRACE (c.name);
        VibraphoneModel model;
        model.init (44100.0f, 440.0f);
        model.setDecayMode (c.malletMode);
        c.actions (model);

        EXPECT_EQ (model.isPedalDown(), c.pedalDownAfter);

        for (const auto& bar : c.bars)
        {
            expectBar (model, bar.note, bar.ring);
            EXPECT_EQ (model.isReleased (bar.note), bar.released) << "note " << bar.note;
        }

        // Checks every bar from firstNote to lastNote, since pressing the pedal should have woken
        // all of them.
        if (c.everyBarRingsLong)
            for (int note = vibraphone::firstNote; note <= vibraphone::lastNote; ++note)
                expectBar (model, note, Ring::longDecay);
    }
}

TEST (VibraphoneModel, BarsWokenByThePedalFallSilentOnTheirOwn)
{
    VibraphoneModel model;
    model.init (44100.0f, 440.0f);
    // Pressing the pedal with nothing struck wakes every bar.
    model.setSustainPedal (true);

    // The envelopes start at 0.001 and fall by 40 dB in 100 ms: the bars stop after 150 ms.
    const auto before = render (model, (int) (0.14 * 44100));
    for (int note = vibraphone::firstNote; note <= vibraphone::lastNote; ++note)
        EXPECT_TRUE (model.isSounding (note)) << note;

    const auto after = render (model, (int) (0.02 * 44100));
    for (int note = vibraphone::firstNote; note <= vibraphone::lastNote; ++note)
        EXPECT_FALSE (model.isSounding (note)) << note;

    // Nothing struck them, so they make no sound.
    for (const auto* out : { &before, &after })
        EXPECT_LT (signal_analysis::rms (out->left.data(), out->left.size()), 1.0e-6);
}

TEST (VibraphoneModel, MalletPeakGrowsWithTheBar)
{
    VibraphoneModel model;
    model.init (44100.0f, 440.0f);
    model.noteOn (48, 127);
    model.noteOn (96, 127);
    // Bar 0 (note 48) and bar 48 (note 96), the ends of the range, peak at 0.09 and 0.162.
    EXPECT_NEAR (model.getMallets().peak[0], 0.09f, 1.0e-6f);
    EXPECT_NEAR (model.getMallets().peak[48], 0.162f, 1.0e-6f);
}

TEST (VibraphoneModel, MalletPulseTurnsAtItsPeakWithinOneSample)
{
    VibraphoneModel model;
    model.init (44100.0f, 440.0f);
    constexpr int note = 60;
    const int bar = barOf (note);
    // A reference to the model's exciters, so each read after renderBlock sees the updated per-bar
    // state.
    const auto& mallets = model.getMallets();

    model.noteOn (note, 127);
    const float rise = mallets.riseStep[bar], fall = mallets.fallStep[bar], peak = mallets.peak[bar];
    ASSERT_GT (rise, 0.0f);
    // The level starts one rise step below zero, so the first rendered sample lands on exactly 0.
    EXPECT_EQ (mallets.level[bar], -rise);

    float l = 0.0f, r = 0.0f;
    int turnedAt = -1;

    // The loop is capped at 10,000 samples, so a pulse that never reaches idle ends the test
    // instead of hanging it.
    for (int s = 0; s < 10000 && mallets.state[bar] != MalletExciter::idle; ++s)
    {
        const float before = mallets.level[bar];
        const int stateBefore = mallets.state[bar];
        model.renderBlock (&l, &r, 1);

        if (s == 0)
        {
            EXPECT_EQ (mallets.level[bar], 0.0f) << "the first rise step starts from 0";
        }

        if (mallets.state[bar] == MalletExciter::rising)
        {
            EXPECT_LT (mallets.level[bar], peak);
        }

        // On the turning sample the rise overshoots the peak and one fall step is taken from it in
        // that same sample, so the pulse turns within one sample.
        if (stateBefore == MalletExciter::rising && mallets.state[bar] == MalletExciter::falling)
        {
            turnedAt = s;
            EXPECT_GE (before + rise, peak);
            EXPECT_FLOAT_EQ (mallets.level[bar], (before + rise) - fall) << "rise and fall in the same sample";
        }
    }

    // A turn at sample 0 would mean the pulse never rose, hence the strict greater-than.
    EXPECT_GT (turnedAt, 0);
    EXPECT_EQ (mallets.state[bar], MalletExciter::idle);
}

TEST (VibraphoneModel, StrikingARingingBarKeepsItsStatesAndRestartsTheMallet)
{
    VibraphoneModel model;
    model.init (44100.0f, 440.0f);
    constexpr int note = 72;
    const int bar = barOf (note);

    model.noteOn (note, 90);
    render (model, 3000);
    // After 3000 samples the first mallet pulse must have ended, so the second strike starts a new
    // pulse rather than one already under way.
    ASSERT_EQ (model.getMallets().state[bar], MalletExciter::idle);

    float s1[3], s2[3], env[3];
    for (int m = 0; m < 3; ++m)
    {
        s1[m] = model.getMode (m + 1).s1[bar];
        s2[m] = model.getMode (m + 1).s2[bar];
        env[m] = model.getMode (m + 1).env[bar];
    }

    model.noteOn (note, 60);

    for (int m = 0; m < 3; ++m)
    {
        SCOPED_TRACE (m + 1);
        EXPECT_EQ (model.getMode (m + 1).s1[bar], s1[m]);
        EXPECT_EQ (model.getMode (m + 1).s2[bar], s2[m]);
        // A restrike keeps the mode states and adds 0.001 to each mode's envelope.
        EXPECT_FLOAT_EQ (model.getMode (m + 1).env[bar], env[m] + 0.001f);
    }

    EXPECT_EQ (model.getMallets().state[bar], MalletExciter::rising);
    // The restarted mallet begins one rise step below zero, just as on a first strike.
    EXPECT_EQ (model.getMallets().level[bar], -model.getMallets().riseStep[bar]);
}

namespace
{
// True when all three modes hold zero in both state variables for the note's bar.
bool holdsNothing (const VibraphoneModel& model, int note)
{
    for (int m = 1; m <= 3; ++m)
        if (model.getMode (m).s1[barOf (note)] != 0.0f || model.getMode (m).s2[barOf (note)] != 0.0f)
            return false;

    return true;
}

// Exact comparison of both state variables in all three modes of the note's bar.
bool holdsTheSame (const VibraphoneModel& a, const VibraphoneModel& b, int note)
{
    for (int m = 1; m <= 3; ++m)
        if (a.getMode (m).s1[barOf (note)] != b.getMode (m).s1[barOf (note)] || a.getMode (m).s2[barOf (note)] != b.getMode (m).s2[barOf (note)])
            return false;

    return true;
}
} // namespace

// Bars damped hard stop sounding while their upper modes still hold something. Clearing that
// changes no output sample: bar 60, silent already, is cleared at once; bars 72 and 84, still
// sounding, go on, 72 is cleared when it stops and 84, struck again before, keeps what it has.
TEST (VibraphoneModel, ClearingWhatBarsHoldBelowHearingChangesNoSample)
{
    // Two models fed the same calls; only cleared gets clearResidue. Every 64-sample block is
    // compared, and sameOutput stays true only if every one matches.
    VibraphoneModel cleared, kept;
    std::vector<float> a (64), b (64), c (64), d (64);
    bool sameOutput = true;

    const auto both = [&] (auto&& action) { action (cleared); action (kept); };
    const auto renderUntil = [&] (auto&& done) {
        // Capped at 100,000 blocks (6.4 M samples), so a condition that never comes true cannot
        // hang the test.
        for (int chunks = 0; ! done() && chunks < 100000; ++chunks)
        {
            cleared.renderBlock (a.data(), b.data(), 64);
            kept.renderBlock (c.data(), d.data(), 64);
            sameOutput = sameOutput && a == c && b == d;
        }
    };

    both ([] (VibraphoneModel& m) {
        m.init (44100.0f, 440.0f);
        m.setDamperHardness (1.0f);
        m.noteOn (60, 100);
        m.noteOff (60, false);
    });
    renderUntil ([&] { return ! kept.isSounding (60); });

    both ([] (VibraphoneModel& m) {
        for (int note : { 72, 84 })
        {
            m.noteOn (note, 100);
            m.noteOff (note, false);
        }
    });
    // Render until bar 72's mode-1 envelope drops below 0.01, while 72 and 84 are still sounding.
    renderUntil ([&] { return kept.getMode (1).env[barOf (72)] < 0.01f; });
    ASSERT_TRUE (kept.isSounding (72) && kept.isSounding (84));
    ASSERT_FALSE (holdsNothing (kept, 60)) << "what the pedal could wake";

    cleared.clearResidue();
    // Bar 60 was already silent, so clearing empties it at once, while the still-sounding bars 72
    // and 84 are left untouched.
    EXPECT_TRUE (holdsNothing (cleared, 60));
    EXPECT_TRUE (holdsTheSame (cleared, kept, 72) && holdsTheSame (cleared, kept, 84));

    both ([] (VibraphoneModel& m) {
        // Restriking 84 after the clear means it is still held when it next stops, which is why it
        // keeps its states below.
        m.noteOn (84, 100);
        m.noteOff (84, false);
    });
    renderUntil ([&] { return ! kept.isSounding (72) && ! kept.isSounding (84); });

    EXPECT_FALSE (cleared.isSounding (72) || cleared.isSounding (84));
    EXPECT_TRUE (holdsNothing (cleared, 72));
    // kept still holds bar 72's residue while cleared holds none, yet sameOutput shows that no
    // sample differed.
    EXPECT_FALSE (holdsNothing (kept, 72));
    EXPECT_TRUE (holdsTheSame (cleared, kept, 84));
    EXPECT_FALSE (holdsNothing (kept, 84));
    EXPECT_TRUE (sameOutput);
}

TEST (VibraphoneModel, NotesOutsideTheBarsChangeNothing)
{
    VibraphoneModel touched, untouched;

    for (auto* m : { &touched, &untouched })
    {
        m->init (44100.0f, 440.0f);
        m->noteOn (60, 100);
        render (*m, 100);
    }

    // 47 and 97 lie just outside the notes 48 and 96 that the next test treats as the lowest and
    // highest bars; 0 and 127 are the MIDI extremes.
    for (const int note : { 47, 97, 0, 127 })
    {
        touched.noteOn (note, 127);
        touched.noteOff (note, false);
        touched.noteOff (note, true);
        EXPECT_FALSE (touched.isSounding (note));
        // A note outside the bars reports not sounding and released, whatever was sent for it.
        EXPECT_TRUE (touched.isReleased (note));
    }

    const auto a = render (touched, 2000);
    const auto b = render (untouched, 2000);
    // Both models must give identical output, bit for bit, on both sides.
    EXPECT_EQ (a.left, b.left);
    EXPECT_EQ (a.right, b.right);
}

TEST (VibraphoneModel, LowestAndHighestNotesUseTheFirstAndLastBar)
{
    for (const int note : { 48, 96 })
    {
        SCOPED_TRACE (note);
        VibraphoneModel model;
        model.init (44100.0f, 440.0f);
        model.noteOn (note, 100);
        render (model, 500);

        // getNoteLevels fills one float per bar, numBars in all. Only the struck bar may be above
        // 0.001; every other bar must be exactly 0.
        float levels[vibraphone::numBars];
        model.getNoteLevels (levels);

        for (int bar = 0; bar < vibraphone::numBars; ++bar)
        {
            if (bar == barOf (note))
            {
                EXPECT_GT (levels[bar], 0.001f);
            }
            else
            {
                EXPECT_EQ (levels[bar], 0.0f) << bar;
            }
        }
    }
}

struct DelayCase
{
    float rate;
    int note;
    float stereoSpread;
    int leftLength, rightLength;
    // The index of the first sample where the left and right sides differ.
    int firstDifference;
};

class VibraphoneDelays : public testing::TestWithParam<DelayCase>
{
};

// The mallet's first sample is 0, so a bar's signal starts at sample 1; a delay line of
// length L gives back the sample written L - 1 samples ago. With full stereo spread, bar 0
// feeds only the left side and bar 48 only the right.
TEST_P (VibraphoneDelays, SidesFirstDifferWhenTheDelayedBarSignalArrives)
{
    const auto c = GetParam();
    VibraphoneModel model;

    // A model re-initialised at another rate behaves like a new one.
    model.init (c.rate == 44100.0f ? 48000.0f : 44100.0f, 440.0f);
    model.noteOn (60, 127);
    render (model, 1000);
    model.init (c.rate, 440.0f);

    EXPECT_EQ (model.getLeftDelay().length, c.leftLength);
    EXPECT_EQ (model.getRightDelay().length, c.rightLength);

    // Spread is set before the strike so it applies to the new note.
    model.setMicStereoSpread (c.stereoSpread);
    model.noteOn (c.note, 127);
    const auto out = render (model, 1000);

    // first stays -1 if the two sides never differ in 1000 samples, which fails the check.
    int first = -1;
    for (int s = 0; s < 1000 && first < 0; ++s)
        if (out.left[(size_t) s] != out.right[(size_t) s])
            first = s;

    EXPECT_EQ (first, c.firstDifference);
}

INSTANTIATE_TEST_SUITE_P (VibraphoneModel,
                          VibraphoneDelays,
                          testing::Values (DelayCase { 44100.0f, 48, 1.0f, 220, 132, 1 + 219 },
                                           DelayCase { 44100.0f, 96, 1.0f, 220, 132, 1 + 131 },
                                           DelayCase { 44100.0f, 60, 0.5f, 220, 132, 1 + 131 },
                                           DelayCase { 48000.0f, 48, 1.0f, 240, 144, 1 + 239 },
                                           DelayCase { 48000.0f, 96, 1.0f, 240, 144, 1 + 143 },
                                           DelayCase { 48000.0f, 60, 0.5f, 240, 144, 1 + 143 }),
                          [] (const auto& info) {
                              const auto& c = info.param;
                              return "note" + std::to_string (c.note) + "_spread" + scaled (c.stereoSpread) + "_" + hz (c.rate);
                          });

TEST (VibraphoneModel, OutputFilterCoefficients)
{
    struct Case
    {
        float rate;
        float leftF, modeSumF, clickF;
    };

    // Each f at 48000 Hz is its 44100 Hz value times 44100 / 48000 = 0.91875; for example 0.12 ×
    // 0.91875 = 0.11025 and 0.59 × 0.91875 ≈ 0.54206.
    for (const auto& c : { Case { 44100.0f, 0.12f, 0.59f, 0.21f }, Case { 48000.0f, 0.11025f, 0.54206f, 0.19294f } })
    {
        SCOPED_TRACE (c.rate);
        VibraphoneModel model;
        model.init (c.rate, 440.0f);
        EXPECT_NEAR (model.getLeftFilter().f, c.leftF, 5.0e-6f);
        EXPECT_NEAR (model.getModeSumFilter().f, c.modeSumF, 5.0e-6f);
        EXPECT_NEAR (model.getClickFilter().f, c.clickF, 5.0e-6f);
    }

    VibraphoneModel model;
    model.init (44100.0f, 440.0f);
    // The left filter has no feedback; the other two have fixed nonzero feedback at 44100 Hz.
    EXPECT_EQ (model.getLeftFilter().fb, 0.0f);
    EXPECT_FLOAT_EQ (model.getModeSumFilter().fb, 3.1982925f);
    EXPECT_FLOAT_EQ (model.getClickFilter().fb, 2.0392404f);
}

TEST (VibraphoneModel, HandleForwardsToItsModel)
{
    VibraphoneModelHandle* raw = nullptr;
    // createVibraphoneModel writes the new handle through its out parameter, which is why raw
    // starts as nullptr and is checked.
    createVibraphoneModel (&raw, 48000.0f, 442.0f);
    ASSERT_NE (raw, nullptr);
    // Ownership passes to the unique_ptr, whose VibraphoneModelHandleDeleter frees the handle when
    // the test ends, even on a failed assertion.
    std::unique_ptr<VibraphoneModelHandle, VibraphoneModelHandleDeleter> handle (raw);
    ASSERT_NE (handle->model, nullptr);
    EXPECT_EQ (handle->model->getSampleRate(), 48000.0f);
    EXPECT_EQ (handle->model->getNoteFrequency (69), 442.0f);

    VibraphoneModel direct;
    direct.init (48000.0f, 442.0f);

    // Each call on the handle is matched by the same call on direct in the same order, so the two
    // models must stay identical.
    setShortDecay (handle.get(), 0.2f);
    direct.setShortDecay (0.2f);
    setDecayMode (handle.get(), true);
    direct.setDecayMode (true);
    noteOn (handle.get(), 64, 110);
    direct.noteOn (64, 110);

    for (int s = 0; s < 2000; ++s)
    {
        float hl = 0.0f, hr = 0.0f, dl = 0.0f, dr = 0.0f;
        renderSample (handle.get(), hl, hr);
        direct.renderSample (dl, dr);
        // Samples must match exactly for all 2000 samples; ASSERT stops at the first mismatch and
        // reports its index.
        ASSERT_EQ (hl, dl) << s;
        ASSERT_EQ (hr, dr) << s;
    }

    float fromHandle[vibraphone::numBars], fromModel[vibraphone::numBars];
    getNoteLevels (handle.get(), fromHandle);
    direct.getNoteLevels (fromModel);
    // Per-bar levels must be identical, and bar 64's must be above zero so the comparison is not
    // of two all-zero arrays.
    EXPECT_TRUE (std::equal (fromHandle, fromHandle + vibraphone::numBars, fromModel));
    EXPECT_GT (fromHandle[barOf (64)], 0.0f);
}
