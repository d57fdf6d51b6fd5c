#include "HostedPlugin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <tuple>

namespace
{
juce::MidiMessage noteOn (int note, int velocity = 100) { return juce::MidiMessage::noteOn (1, note, (juce::uint8) velocity); }
juce::MidiMessage noteOff (int note) { return juce::MidiMessage::noteOff (1, note); }
juce::MidiMessage controller (int number, int value) { return juce::MidiMessage::controllerEvent (1, number, value); }

const float inaudible = std::pow (10.0f, -90.0f / 20.0f);

float peakOfBoth (const StereoSignal& x, int from, int to) { return std::max (peak (x.left, from, to), peak (x.right, from, to)); }

// The sample from which both channels stay below -90 dBFS to the end.
int inaudibleFrom (const StereoSignal& x)
{
    for (int s = x.size(); s > 0; --s)
        if (std::abs (x.left[(size_t) s - 1]) >= inaudible || std::abs (x.right[(size_t) s - 1]) >= inaudible)
            return s;

    return 0;
}

struct Event
{
    double seconds;
    juce::MidiMessage message;
};

// Times fall on block starts, so that a stretch of blocks bypassed or not begins exactly there.
struct Timeline
{
    double rate;
    int blockSize;

    int at (double seconds) const { return (int) std::ceil (seconds * rate / blockSize) * blockSize; }

    std::vector<TimedMessage> messages (const std::vector<Event>& events) const
    {
        std::vector<TimedMessage> timed;

        for (const auto& e : events)
            timed.push_back ({ at (e.seconds), e.message });

        return timed;
    }
};

std::vector<Event> chordOf (std::initializer_list<int> notes)
{
    std::vector<Event> events;

    for (int note : notes)
        events.push_back ({ 0.0, noteOn (note) });

    return events;
}

std::vector<Event> operator+ (std::vector<Event> a, const std::vector<Event>& b)
{
    a.insert (a.end(), b.begin(), b.end());
    return a;
}

// What the player does while the host bypasses the plug-in from 0.3 s to 1.5 s, and whether
// anything may sound after the bypass.
struct BypassCase
{
    const char* name;
    std::vector<Event> events;
    bool soundsAfter;
};

const std::vector<BypassCase> bypassCases {
    { "NoteReleased", { { 0.0, noteOn (69) }, { 0.3, noteOff (69) } }, false },
    { "NoteHeld", { { 0.0, noteOn (69) } }, true },
    { "NoteStruck", { { 0.5, noteOn (69) } }, false },
    { "PedalLifted", { { 0.0, controller (64, 127) }, { 0.0, noteOn (69) }, { 0.1, noteOff (69) }, { 0.5, controller (64, 0) } }, false },
    { "VolumeTurnedDown", { { 0.0, noteOn (69) }, { 0.5, controller (7, 0) } }, false },
    { "AllNotesOff", chordOf ({ 48, 60, 64, 67, 69, 72, 96 }) + std::vector<Event> { { 0.5, controller (123, 0) } }, false },
    { "AllSoundOff", chordOf ({ 48, 60, 64, 67, 69, 72, 96 }) + std::vector<Event> { { 0.5, controller (120, 0) } }, false },
};

void PrintTo (const BypassCase& c, std::ostream* os) { *os << c.name; }

using BypassParameters = std::tuple<BypassCase, HostBypass::Means, RenderCase>;

std::string bypassCaseName (const testing::TestParamInfo<BypassParameters>& info)
{
    const auto& [c, means, at] = info.param;
    return std::string (c.name) + (means == HostBypass::Means::parameter ? "ByParameter" : "ByBypassedBlocks") + at.name();
}

class BypassThroughHost : public testing::TestWithParam<BypassParameters>
{
};
} // namespace

// Through the wrapper, with the host bypassing by its processBlockBypassed or by setting the
// plug-in's bypass parameter. The output is silent while bypassed; afterwards nothing rings
// that was let go or struck meanwhile, and a key held through it sounds on as if played
// through (its bar decayed in the meantime, the room fills again).
TEST_P (BypassThroughHost, WhatIsLetGoMeanwhileStaysSilentAfterIt)
{
    const auto& [c, means, at] = GetParam();
    const Timeline time { at.sampleRate, at.blockSize };
    const int from = time.at (0.3), to = time.at (1.5), end = time.at (2.5);
    const auto messages = time.messages (c.events);

    HostedGlockwave host (at.sampleRate, at.blockSize);
    ASSERT_NE (host.plugin().getBypassParameter(), nullptr) << "the plug-in offers the host a bypass parameter";

    const auto out = host.render (end, messages, {}, { from, to, means });
    EXPECT_EQ (peakOfBoth (out, from, to), 0.0f) << "silent while bypassed";
    std::printf ("after the bypass: peak %.1f dBFS\n", 20.0 * std::log10 (std::max (peakOfBoth (out, to, end), 1.0e-12f)));

    if (! c.soundsAfter)
    {
        EXPECT_LT (peakOfBoth (out, to, end), inaudible);
        return;
    }

    HostedGlockwave reference (at.sampleRate, at.blockSize);
    const auto played = reference.render (end, messages);
    const int settled = to + (int) (0.2 * at.sampleRate);

    const auto levelDb = [&] (const StereoSignal& x) { return 20.0 * std::log10 (rms (x.left, settled, end) + rms (x.right, settled, end)); };
    EXPECT_GT (peakOfBoth (out, to, end), 0.01f);
    EXPECT_NEAR (levelDb (out), levelDb (played), 0.5);
    std::printf ("held through the bypass: %.2f dB, played through: %.2f dB\n", levelDb (out), levelDb (played));
}

INSTANTIATE_TEST_SUITE_P (PlayerAndHost, BypassThroughHost,
                          testing::Combine (testing::ValuesIn (bypassCases),
                                            testing::Values (HostBypass::Means::processBlockBypassed, HostBypass::Means::parameter),
                                            testing::Values (RenderCase { 44100.0, 512 }, RenderCase { 96000.0, 32 })),
                          bypassCaseName);

namespace
{
constexpr int allSoundOff = 120, allNotesOff = 123;

struct PanicCase
{
    int controller;
    bool pedalDown;
    RenderCase at;

    std::string name() const
    {
        return std::string (controller == allSoundOff ? "AllSoundOff" : "AllNotesOff") + (pedalDown ? "PedalDown" : "PedalUp") + at.name();
    }
};

void PrintTo (const PanicCase& c, std::ostream* os) { *os << c.name(); }

class PanicThroughHost : public testing::TestWithParam<PanicCase>
{
};

// A chord held, one of its keys (72) let go before the controller at 0.5 s; with the pedal
// down, the pedal goes up at 1 s.
std::vector<Event> chordAroundController (bool pedalDown, const std::vector<Event>& atController)
{
    std::vector<Event> events;

    if (pedalDown)
        events.push_back ({ 0.0, controller (64, 127) });

    events = events + chordOf ({ 48, 60, 64, 67, 69, 72, 96 });
    events.push_back ({ 0.25, noteOff (72) });
    events = events + atController;

    if (pedalDown)
        events.push_back ({ 1.0, controller (64, 0) });

    return events;
}
} // namespace

// Controller 123 is the note-offs of the keys still down, to the last bit, with the pedal
// keeping them as MIDI asks. Controller 120 fades what sounds out, bars and room, within a
// tenth of a second: until the output stays below -90 dBFS it is the sound without the
// controller times a gain that moves by no more than the de-click fader's step.
TEST_P (PanicThroughHost, StopsTheChord)
{
    const auto& c = GetParam();
    const double rate = c.at.sampleRate;
    const Timeline time { rate, c.at.blockSize };
    const int controllerAt = time.at (0.5), end = time.at (2.5);

    HostedGlockwave host (rate, c.at.blockSize);
    const auto out = host.render (end, time.messages (chordAroundController (c.pedalDown, { { 0.5, controller (c.controller, 0) } })));
    const int quietFrom = inaudibleFrom (out);
    std::printf ("%s: below -90 dBFS from %.3f s after the controller\n", c.name().c_str(), (quietFrom - controllerAt) / rate);

    HostedGlockwave reference (rate, c.at.blockSize);

    if (c.controller == allNotesOff)
    {
        std::vector<Event> noteOffs;

        for (int note : { 48, 60, 64, 67, 69, 96 })
            noteOffs.push_back ({ 0.5, noteOff (note) });

        const auto released = reference.render (end, time.messages (chordAroundController (c.pedalDown, noteOffs)));
        EXPECT_EQ (inaudibleFrom (released), quietFrom);
        EXPECT_LT (quietFrom, end);

        for (int s = 0; s < end; ++s)
        {
            ASSERT_EQ (out.left[(size_t) s], released.left[(size_t) s]) << "sample " << s;
            ASSERT_EQ (out.right[(size_t) s], released.right[(size_t) s]) << "sample " << s;
        }

        return;
    }

    EXPECT_LE (quietFrom - controllerAt, (int) (0.1 * rate));

    const auto ringing = reference.render (end, time.messages (chordAroundController (c.pedalDown, {})));
    const double baseRate = (rate == 48000.0 || rate == 96000.0) ? 48000.0 : 44100.0;
    const double faderStep = 1.0 / (0.05 * baseRate);
    double gain = 1.0;
    int gainAt = controllerAt - 1;

    for (int s = controllerAt; s < quietFrom; ++s)
    {
        for (const auto& [heard, without] : { std::pair { &out.left, &ringing.left }, std::pair { &out.right, &ringing.right } })
        {
            const float level = (*without)[(size_t) s];

            // Where the instrument's idle floor (about 1e-7) cannot blur the gain read.
            if (std::abs (level) < 1.0e-2f)
                continue;

            const double g = (double) (*heard)[(size_t) s] / level;
            ASSERT_GE (g, -faderStep - 1.0e-6) << "sample " << s;
            ASSERT_LE (g, 1.0 + faderStep + 1.0e-6) << "sample " << s;
            ASSERT_LE (std::abs (g - gain), (s - gainAt) * faderStep * 1.001 + 1.0e-5) << "sample " << s;
            gain = g;
            gainAt = s;
        }
    }
}

INSTANTIATE_TEST_SUITE_P (ControllersPedalAndRates, PanicThroughHost,
                          testing::Values (PanicCase { allNotesOff, false, { 44100.0, 64 } }, PanicCase { allNotesOff, true, { 44100.0, 64 } },
                                           PanicCase { allNotesOff, false, { 96000.0, 512 } }, PanicCase { allNotesOff, true, { 96000.0, 512 } },
                                           PanicCase { allSoundOff, false, { 44100.0, 64 } }, PanicCase { allSoundOff, true, { 44100.0, 64 } },
                                           PanicCase { allSoundOff, false, { 96000.0, 512 } }, PanicCase { allSoundOff, true, { 96000.0, 512 } }),
                          [] (const auto& info) { return info.param.name(); });

namespace
{
constexpr int tremoloSwitch = 3;

// What a player and a host do around all sound off (120). With a struck note, that note
// must sound as it does alone; without one, what sounded must be gone within 0.1 s of the
// first 120.
struct AllSoundOffCase
{
    const char* name;
    std::vector<Event> before;     // what sounds, with the 120s
    std::vector<Event> struck;     // the note struck with or after the 120, or none
    bool pedalDown = false;
    std::vector<double> tremoloSwitches {}; // host automation of the switch, on and off in turn
};

std::vector<Event> pedalDownAtStart() { return { { 0.0, controller (64, 127) } }; }

std::vector<Event> everyThirtyMilliseconds()
{
    std::vector<Event> events;

    for (double t = 0.5; t < 1.5; t += 0.03)
        events.push_back ({ t, controller (allSoundOff, 0) });

    return events;
}

const std::vector<AllSoundOffCase> allSoundOffCases {
    { "NothingSoundingThenItAndANoteTogether", { { 0.5, controller (allSoundOff, 0) } }, { { 0.5, noteOn (69) } } },
    { "NothingSoundingThenANote", { { 0.5, controller (allSoundOff, 0) } }, { { 0.6, noteOn (69) } } },
    { "AtALoopsWrapWithTheFirstNote",
      chordOf ({ 48, 60, 64, 67, 72, 96 }) + std::vector<Event> { { 0.5, controller (allNotesOff, 0) }, { 0.5, controller (allSoundOff, 0) } },
      { { 0.5, noteOn (69) } } },
    { "ChordThenANote", chordOf ({ 48, 60, 64, 67, 69, 72, 96 }) + std::vector<Event> { { 0.5, controller (allSoundOff, 0) } }, { { 0.52, noteOn (76) } } },
    { "PedalChordThenANote", pedalDownAtStart() + chordOf ({ 48, 60, 64, 67, 72, 96 }) + std::vector<Event> { { 1.0, controller (allSoundOff, 0) } },
      { { 1.02, noteOn (69) } }, true },
    { "PedalChordWithOneEveryThirtyMilliseconds", pedalDownAtStart() + chordOf ({ 48, 60, 64, 67, 69, 72, 96 }) + everyThirtyMilliseconds(), {}, true },
    { "PedalChordWithTheTremoloSwitchedAroundIt",
      pedalDownAtStart() + chordOf ({ 48, 60, 64, 67, 69, 72, 96 }) + std::vector<Event> { { 0.5, controller (allSoundOff, 0) } },
      {}, true, { 0.38, 0.42, 0.46, 0.5, 0.54, 0.58, 0.62, 0.66 } },
};

void PrintTo (const AllSoundOffCase& c, std::ostream* os) { *os << c.name; }

using AllSoundOffParameters = std::tuple<AllSoundOffCase, RenderCase>;

class AllSoundOffThroughHost : public testing::TestWithParam<AllSoundOffParameters>
{
};

// Level in dB of both channels over a window.
double windowDb (const StereoSignal& x, int from, int to)
{
    return 20.0 * std::log10 (std::max (rms (x.left, from, to) + rms (x.right, from, to), 1.0e-12f));
}

StereoSignal minus (StereoSignal a, const StereoSignal& b)
{
    for (size_t s = 0; s < a.left.size(); ++s)
    {
        a.left[s] -= b.left[s];
        a.right[s] -= b.right[s];
    }

    return a;
}
} // namespace

// All sound off acts where it arrives, on what sounds then: a note struck with it or after it
// sounds as it does alone in every 5 ms, dry and in the room (bit for bit when nothing
// sounded), and however many 120s or tremolo switches come, what sounded is below -90 dBFS
// within 0.1 s of the first. Through the wrapper a 120 arrives at the start of the block that
// holds its sample (ControllersThroughHost), so it acts before a note of that block.
TEST_P (AllSoundOffThroughHost, SilencesWhatSoundedAndSparesWhatIsStruck)
{
    const auto& [c, at] = GetParam();
    const double rate = at.sampleRate;
    // Events go into the blocks at their own samples, not at block starts.
    const Timeline time { rate, 1 };
    const int end = time.at (2.0);

    std::vector<TimedAutomation> automation;
    float switchValue = 1.0f;

    for (double t : c.tremoloSwitches)
    {
        automation.push_back ({ time.at (t), tremoloSwitch, switchValue });
        switchValue = 1.0f - switchValue;
    }

    HostedGlockwave host (rate, at.blockSize);
    const auto out = host.render (end, time.messages (c.before + c.struck), automation);

    const auto firstAllSoundOff = std::find_if (c.before.begin(), c.before.end(), [] (const Event& e) { return e.message.isAllSoundOff(); });
    ASSERT_NE (firstAllSoundOff, c.before.end());

    if (c.struck.empty())
    {
        const int from = time.at (firstAllSoundOff->seconds);
        const int quietFrom = inaudibleFrom (out);
        std::printf ("below -90 dBFS %.3f s after the first 120\n", (quietFrom - from) / rate);
        EXPECT_GT (peakOfBoth (out, from - time.at (0.1), from), 0.01f) << "the chord sounded";
        EXPECT_LE (quietFrom, from + time.at (0.1));
        return;
    }

    const int onset = time.at (c.struck.front().seconds);
    HostedGlockwave alone (rate, at.blockSize);
    const auto noteAlone = alone.render (end, time.messages ((c.pedalDown ? pedalDownAtStart() : std::vector<Event> {}) + c.struck));

    const bool nothingSounded = std::none_of (c.before.begin(), c.before.end(), [] (const Event& e) { return e.message.isNoteOn(); });

    if (nothingSounded)
    {
        for (int s = 0; s < end; ++s)
        {
            ASSERT_EQ (out.left[(size_t) s], noteAlone.left[(size_t) s]) << "sample " << s;
            ASSERT_EQ (out.right[(size_t) s], noteAlone.right[(size_t) s]) << "sample " << s;
        }

        return;
    }

    // The struck note is what the render holds beyond the same render without it.
    HostedGlockwave without (rate, at.blockSize);
    const auto note = minus (out, without.render (end, time.messages (c.before)));
    const int window = time.at (0.005);
    double worst = 0.0;

    for (int from = onset; from + window <= onset + time.at (0.5); from += window)
    {
        const double difference = windowDb (note, from, from + window) - windowDb (noteAlone, from, from + window);
        worst = std::max (worst, std::abs (difference));
        EXPECT_NEAR (difference, 0.0, 1.5) << "the window at " << (from - onset) / rate << " s after the note";
    }

    std::printf ("the struck note differs from itself alone by %.2f dB at most\n", worst);
}

INSTANTIATE_TEST_SUITE_P (PlayerAndHost, AllSoundOffThroughHost,
                          testing::Combine (testing::ValuesIn (allSoundOffCases),
                                            testing::Values (RenderCase { 44100.0, 512 }, RenderCase { 96000.0, 64 })),
                          [] (const auto& info) { return std::string (std::get<0> (info.param).name) + std::get<1> (info.param).name(); });

// A MIDI controller reaches a VST3 plug-in as a change of one of the wrapper's controller
// parameters. JUCE's VST3 hosting gives every parameter change the start of its block (and
// passes only the last value in a block), so a controller acts at the start of the block that
// holds it: a 120 on a block's first sample and one on its last render alike. Notes keep
// their own samples.
TEST (ControllersThroughHost, ActAtTheStartOfTheirBlock)
{
    constexpr double rate = 44100.0;
    constexpr int blockSize = 512, first = 40 * blockSize, last = first + blockSize - 1, end = first + 16 * blockSize;
    const auto renderWith = [&] (const juce::MidiMessage& message, int at) {
        std::vector<TimedMessage> messages { { at, message } };

        for (int note : { 60, 64, 67 })
            messages.push_back ({ 0, noteOn (note) });

        return HostedGlockwave (rate, blockSize).render (end, messages);
    };

    const auto atFirst = renderWith (controller (allSoundOff, 0), first);
    EXPECT_GT (peakOfBoth (atFirst, first - blockSize, first), 0.01f) << "the chord sounded";
    EXPECT_LT (peakOfBoth (atFirst, first + (int) (0.1 * rate), end), inaudible) << "the 120 acted";
    EXPECT_EQ (atFirst.left, renderWith (controller (allSoundOff, 0), last).left);
    EXPECT_NE (renderWith (noteOn (76), first).left, renderWith (noteOn (76), last).left);
}

namespace
{
constexpr int decayMode = 2, damperHardness = 7;

// Every bar struck at once and let go at 0.1 s, a 120 at 3 s, when no bar sounds any
// longer, and the pedal at 3.5 s. A bar stops sounding when its first mode falls below the
// threshold, while its upper modes may still hold more; the pedal wakes every bar.
struct ResidueCase
{
    const char* name;
    std::vector<TimedAutomation> settings; // at the first sample
};

const std::vector<ResidueCase> residueCases {
    { "DampedAsHardAsItGoes", { { 0, damperHardness, 1.0f } } },
    { "RingingOutInMalletMode", { { 0, decayMode, 1.0f } } },
};

void PrintTo (const ResidueCase& c, std::ostream* os) { *os << c.name; }

using ResidueParameters = std::tuple<ResidueCase, RenderCase>;

class AllSoundOffResidueThroughHost : public testing::TestWithParam<ResidueParameters>
{
};

std::vector<Event> everyBarStruckAndLetGo()
{
    std::vector<Event> events;

    for (int note = 48; note <= 96; ++note)
    {
        events.push_back ({ 0.0, noteOn (note) });
        events.push_back ({ 0.1, noteOff (note) });
    }

    return events;
}
} // namespace

// What bars that no longer sound still hold is not rendered: a 120 that clears it changes no
// sample before the pedal, and the pedal then wakes nothing, where without the 120 it brings
// that back. Both controllers act at the start of their blocks (ControllersThroughHost).
TEST_P (AllSoundOffResidueThroughHost, LeavesNothingForThePedalToWake)
{
    const auto& [c, at] = GetParam();
    const double rate = at.sampleRate;
    const Timeline time { rate, 1 };
    const int allSoundOffAt = time.at (3.0), pedalAt = time.at (3.5), end = time.at (4.5);
    const int pedalBlock = pedalAt / at.blockSize * at.blockSize;
    const std::vector<Event> pedal { { 3.5, controller (64, 127) } };

    HostedGlockwave host (rate, at.blockSize);
    const auto out = host.render (end, time.messages (everyBarStruckAndLetGo() + std::vector<Event> { { 3.0, controller (allSoundOff, 0) } } + pedal), c.settings);
    HostedGlockwave reference (rate, at.blockSize);
    const auto without = reference.render (end, time.messages (everyBarStruckAndLetGo() + pedal), c.settings);

    const auto dbfs = [] (float x) { return 20.0 * std::log10 (std::max (x, 1.0e-12f)); };
    std::printf ("before the 120: %.1f dBFS; after the pedal: %.1f dBFS with the 120, %.1f dBFS without\n",
                 dbfs (peakOfBoth (out, allSoundOffAt - time.at (0.1), allSoundOffAt)), dbfs (peakOfBoth (out, pedalBlock, end)),
                 dbfs (peakOfBoth (without, pedalBlock, end)));

    EXPECT_GT (peakOfBoth (out, 0, time.at (0.1)), 0.1f) << "every bar sounded";
    EXPECT_LT (peakOfBoth (out, allSoundOffAt - time.at (0.1), allSoundOffAt), 1.0e-6f) << "nothing sounds at the 120";

    for (int s = 0; s < pedalBlock; ++s)
    {
        ASSERT_EQ (out.left[(size_t) s], without.left[(size_t) s]) << "sample " << s;
        ASSERT_EQ (out.right[(size_t) s], without.right[(size_t) s]) << "sample " << s;
    }

    EXPECT_GT (peakOfBoth (without, pedalBlock, end), 1.0e-6f) << "without the 120 the pedal wakes what the bars held";
    EXPECT_LT (peakOfBoth (out, pedalBlock, end), 1.0e-6f);
}

INSTANTIATE_TEST_SUITE_P (SettingsAndRates, AllSoundOffResidueThroughHost,
                          testing::Combine (testing::ValuesIn (residueCases),
                                            testing::Values (RenderCase { 44100.0, 512 }, RenderCase { 96000.0, 64 })),
                          [] (const auto& info) { return std::string (std::get<0> (info.param).name) + std::get<1> (info.param).name(); });
