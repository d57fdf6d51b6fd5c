#include "PluginProjectAudioProcessor.h"
#include "SignalAnalysis.h"
#include "dsp/AmbienceReverb.h"
#include "dsp/DeclickFader.h"
#include "dsp/LockFreeQueue.h"
#include "dsp/OutputGainMeter.h"
#include "dsp/PendingChanges.h"
#include "dsp/SnapshotExchange.h"
#include "dsp/SoftClip.h"
#include "dsp/Tremolo.h"
#include "dsp/VibraphoneModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{
constexpr double pi = 3.141592653589793;

std::vector<float> sine (double frequency, double rate, int n, float amplitude)
{
    std::vector<float> x ((size_t) n);
    for (int i = 0; i < n; ++i)
        x[(size_t) i] = amplitude * (float) std::sin (2.0 * pi * frequency * i / rate);
    return x;
}

std::vector<float> noise (int n, unsigned seed, float amplitude)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> dist (-amplitude, amplitude);
    std::vector<float> x ((size_t) n);
    for (auto& v : x)
        v = dist (rng);
    return x;
}

std::string hz (float rate) { return std::to_string ((int) rate) + "Hz"; }
} // namespace

TEST (SoftClip, Values)
{
    constexpr float inf = std::numeric_limits<float>::infinity();
    const std::pair<float, float> cases[] = {
        { 0.0f, 0.0f }, { 1.0f, 0.6875f }, { -1.0f, -0.6875f }, { 2.0f, 1.0f }, { -2.0f, -1.0f },
        { 3.0f, 1.0f }, { 1.0e30f, 1.0f }, { -1.0e30f, -1.0f }, { inf, 1.0f }, { -inf, -1.0f },
    };

    for (const auto& [x, y] : cases)
        EXPECT_FLOAT_EQ (softClip (x), y) << "x = " << x;

    const float h = 1.0e-3f;
    EXPECT_NEAR ((softClip (h) - softClip (-h)) / (2.0f * h), 0.75f, 1.0e-4f);
}

TEST (SoftClip, MonotonicAndBounded)
{
    float previous = softClip (-100.0f);

    for (float x = -100.0f; x <= 100.0f; x += 0.01f)
    {
        const float y = softClip (x);
        ASSERT_GE (y, previous) << x;
        ASSERT_LE (std::abs (y), 1.0f) << x;
        previous = y;
    }
}

TEST (Tremolo, LowPassCoefficient)
{
    Tremolo t;
    t.prepare (44100.0f);
    EXPECT_NEAR (t.lowPassLeft.a, 0.86720848f, 1.0e-7f);
    EXPECT_NEAR (t.lowPassRight.b, 1.0f - 0.86720848f, 1.0e-7f);
    EXPECT_FALSE (t.on);
}

// A constant input passes the low-pass whole, so the output is the depth itself: a
// triangle between 0 and 1 at the tremolo rate.
TEST (Tremolo, DepthIsATriangleAtTheTremoloRate)
{
    constexpr float rate = 44100.0f;

    for (const float hz : { 0.0f, 5.0f, 8.0f })
    {
        SCOPED_TRACE (hz);
        Tremolo t;
        t.prepare (rate);
        if (hz > 0.0f)
            t.setRate (hz);

        const double expectedHz = hz > 0.0f ? hz : 1.825;
        const int n = (int) (2.5 * rate / expectedHz);
        std::vector<float> depth ((size_t) n);

        for (int s = 0; s < n; ++s)
        {
            float l = 1.0f, r = 1.0f;
            t.process (l, r);
            depth[(size_t) s] = l;
            ASSERT_EQ (l, r);
        }

        const auto settled = depth.begin() + 200; // the low-pass has reached the input
        EXPECT_NEAR (*std::min_element (settled, depth.end()), 0.0f, 2.0e-3f);
        EXPECT_NEAR (*std::max_element (settled, depth.end()), 1.0f, 2.0e-3f);

        std::vector<int> upward;
        for (int s = 201; s < n; ++s)
            if (depth[(size_t) s - 1] < 0.5f && depth[(size_t) s] >= 0.5f)
                upward.push_back (s);

        // The phase is a float sum of small increments, so the period is exact only to
        // about 0.1 %.
        ASSERT_GE (upward.size(), 2u);
        EXPECT_NEAR ((double) (upward.back() - upward.front()) / (double) (upward.size() - 1), rate / expectedHz, 1.0e-3 * rate / expectedHz);
    }
}

// Only the part of the signal below about 1 kHz is modulated.
TEST (Tremolo, ModulatesLowFrequenciesOnly)
{
    constexpr float rate = 44100.0f;
    const double frequencies[] = { 100.0, 10000.0 };
    double swing[2] {};

    for (int k = 0; k < 2; ++k)
    {
        Tremolo t;
        t.prepare (rate);
        t.setRate (5.0f);
        auto x = sine (frequencies[k], rate, 2 * 8820, 0.5f);

        for (auto& v : x)
        {
            float r = v;
            t.process (v, r);
        }

        // 441 samples hold whole periods of both sines.
        const auto levels = signal_analysis::windowRms (x, 441);
        swing[k] = *std::max_element (levels.begin() + 1, levels.end()) / *std::min_element (levels.begin() + 1, levels.end());
    }

    // Ratio of the loudest to the quietest 10 ms of two tremolo periods.
    EXPECT_GT (swing[0], 5.0) << "100 Hz";
    EXPECT_LT (swing[1], 1.15) << "10 kHz";
}

// While the switch is off the processor runs no step of the tremolo: its phase and
// low-pass states stay where they were.
TEST (Tremolo, NothingAdvancesWhileOff)
{
    PluginProjectAudioProcessor processor;
    processor.prepareToPlay (44100.0, 512);
    const int switchIndex = parameterIndexOf ("btn_TremoloSwitch");
    ASSERT_GE (switchIndex, 0);
    auto* tremoloSwitch = processor.getParameters()[switchIndex];
    const auto& tremolo = processor.getTremolo();

    juce::AudioBuffer<float> buffer (2, 512);
    auto runBlocks = [&] (int count, bool strike) {
        for (int b = 0; b < count; ++b)
        {
            juce::MidiBuffer midi;
            if (strike && b == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 110), 0);
            processor.processBlock (buffer, midi);
        }
    };
    auto runUntilSwitched = [&] (bool on) {
        for (int b = 0; b < 100 && tremolo.on != on; ++b)
            runBlocks (1, false);
        ASSERT_EQ (tremolo.on, on);
    };

    runBlocks (20, true);
    EXPECT_FALSE (tremolo.on);
    EXPECT_EQ (tremolo.lfo.phase, 0.0f);
    EXPECT_EQ (tremolo.lowPassLeft.y, 0.0f);
    EXPECT_EQ (tremolo.lowPassRight.y, 0.0f);

    tremoloSwitch->setValueNotifyingHost (1.0f);
    runUntilSwitched (true);
    runBlocks (10, true);
    EXPECT_NE (tremolo.lfo.phase, 0.0f);
    EXPECT_NE (tremolo.lowPassLeft.y, 0.0f);

    tremoloSwitch->setValueNotifyingHost (0.0f);
    runUntilSwitched (false);
    const float phase = tremolo.lfo.phase, yl = tremolo.lowPassLeft.y, yr = tremolo.lowPassRight.y;
    runBlocks (20, true);
    EXPECT_EQ (tremolo.lfo.phase, phase);
    EXPECT_EQ (tremolo.lowPassLeft.y, yl);
    EXPECT_EQ (tremolo.lowPassRight.y, yr);
}

// The gain stage sees (sum, difference) = (1, 0), so both outputs equal the smoothed gain.
TEST (OutputGainMeter, GainRisesFromSilenceWithFactor099)
{
    OutputGainMeter meter;
    meter.prepare (44100.0f);
    const double settled = (0.000001 * 0.99 + 0.01) / 0.01; // fixed point of the smoother

    double previousGap = settled;
    for (int s = 0; s < 600; ++s)
    {
        const auto [l, r] = meter.process (1.0f, 0.0f);
        ASSERT_EQ (l, r);
        const double gap = settled - l;
        ASSERT_NEAR (gap / previousGap, 0.99, 1.0e-4) << s;
        previousGap = gap;
    }

    EXPECT_NEAR (meter.currentGain, settled * (1.0 - std::pow (0.99, 600)), 1.0e-5);
}

TEST (OutputGainMeter, ZeroTargetSettlesJustAboveZero)
{
    OutputGainMeter meter;
    meter.prepare (48000.0f);
    meter.process (1.0f, 0.0f);
    meter.targetGain.store (0.0f);

    for (int s = 0; s < 5000; ++s)
        meter.process (1.0f, 0.0f);

    EXPECT_NEAR (meter.currentGain, 0.000099f, 1.0e-7f);
}

class OutputGainMeterRelease : public testing::TestWithParam<float>
{
};

TEST_P (OutputGainMeterRelease, PeakFallsBy40DbInFiveSeconds)
{
    const float rate = GetParam();
    OutputGainMeter meter;
    meter.prepare (rate);

    for (int s = 0; s < 5000; ++s)
        meter.process (0.0f, 0.0f);

    EXPECT_EQ (meter.publishedPeak.load(), 0.0f);
    meter.process (1.0f / meter.currentGain, 0.0f);
    const float start = meter.publishedPeak.load();
    EXPECT_NEAR (start, 1.0f, 1.0e-4f);

    const int n = (int) (5.0f * rate);
    for (int s = 0; s < n; ++s)
        meter.process (0.0f, 0.0f);

    EXPECT_NEAR (meter.publishedPeak.load() / start, 0.01f, 0.0002f);
}

INSTANTIATE_TEST_SUITE_P (OutputGainMeter,
                          OutputGainMeterRelease,
                          testing::Values (44100.0f, 48000.0f),
                          [] (const auto& info) { return hz (info.param); });

// Over a steady level the peak falls towards that level, not below it: after 2.5 s the
// excess over it has fallen by 20 dB.
TEST (OutputGainMeter, PeakFallsTowardsASteadyLevel)
{
    constexpr float rate = 44100.0f;
    OutputGainMeter meter;
    meter.prepare (rate);
    meter.currentGain = 1.0f;
    meter.targetGain.store (1.0f - 0.000099f); // holds the gain at 1

    meter.process (1.0f, 0.0f);
    for (int s = 0; s < (int) (2.5f * rate); ++s)
        meter.process (0.5f, 0.0f);

    EXPECT_NEAR (meter.publishedPeak.load(), 0.5f + 0.5f * 0.1f, 1.0e-3f);
}

namespace
{
// Records, per job, the output sample at which it ran and its value.
struct JobLog
{
    int now = 0;
    std::vector<std::pair<int, float>> runs;

    static void record (void* target, float value)
    {
        auto* log = static_cast<JobLog*> (target);
        log->runs.emplace_back (log->now, value);
    }

    DeclickFader::Job job (float value) { return { &JobLog::record, this, value }; }
};

// Runs the fader for n samples and returns the gains it applied.
std::vector<float> runFader (DeclickFader& fader, JobLog& log, int n)
{
    std::vector<float> gains;
    for (int s = 0; s < n; ++s, ++log.now)
        gains.push_back (fader.process());
    return gains;
}
} // namespace

struct FaderCase
{
    float rate;
    int reload;
};

class DeclickFaderTimeline : public testing::TestWithParam<FaderCase>
{
};

TEST_P (DeclickFaderTimeline, FadesOutRunsTheJobInSilenceAndFadesBackIn)
{
    const auto c = GetParam();
    DeclickFader fader;
    fader.prepare (c.rate);
    EXPECT_EQ (fader.getCountdownReload(), c.reload);

    JobLog log;
    fader.addJob (log.job (1.0f));
    const auto gains = runFader (fader, log, 4 * c.reload);

    const int fadeStart = (int) (std::find_if (gains.begin(), gains.end(), [] (float g) { return g < 1.0f; }) - gains.begin());
    EXPECT_EQ (fadeStart, c.reload - 1);

    ASSERT_EQ (log.runs.size(), 1u);
    const int jobAt = log.runs[0].first;
    EXPECT_GE (jobAt - fadeStart, c.reload);
    EXPECT_LE (jobAt - fadeStart, c.reload + 2);
    EXPECT_EQ (gains[(size_t) jobAt], 0.0f);

    const int backAt = (int) (std::find_if (gains.begin() + jobAt, gains.end(), [] (float g) { return g >= 1.0f; }) - gains.begin());
    EXPECT_GE (backAt - jobAt, c.reload - 1);
    EXPECT_LE (backAt - jobAt, c.reload + 1);

    const float step = 1.0f / (0.05f * c.rate);
    for (const float g : gains)
    {
        ASSERT_GE (g, -step);
        ASSERT_LE (g, 1.0f + step);
    }
}

INSTANTIATE_TEST_SUITE_P (DeclickFader,
                          DeclickFaderTimeline,
                          testing::Values (FaderCase { 44100.0f, 2205 }, FaderCase { 48000.0f, 2400 }),
                          [] (const auto& info) { return hz (info.param.rate); });

TEST (DeclickFader, JobsAddedDuringTheWaitRestartItAndRunTogether)
{
    DeclickFader fader;
    fader.prepare (44100.0f);
    JobLog log;

    fader.addJob (log.job (1.0f));
    const auto waiting = runFader (fader, log, 1000);
    EXPECT_TRUE (std::all_of (waiting.begin(), waiting.end(), [] (float g) { return g == 1.0f; }));

    fader.addJob (log.job (2.0f));
    fader.addJob (log.job (3.0f));
    const auto gains = runFader (fader, log, 3 * 2205);

    const int fadeStart = 1000 + (int) (std::find_if (gains.begin(), gains.end(), [] (float g) { return g < 1.0f; }) - gains.begin());
    EXPECT_EQ (fadeStart, 1000 + 2204);

    ASSERT_EQ (log.runs.size(), 3u);
    for (size_t k = 0; k < 3; ++k)
    {
        EXPECT_EQ (log.runs[k].first, log.runs[0].first);
        EXPECT_EQ (log.runs[k].second, (float) (k + 1));
    }
}

TEST (DeclickFader, NothingHappensWithoutJobs)
{
    DeclickFader fader;
    fader.prepare (44100.0f);
    JobLog log;
    const auto gains = runFader (fader, log, 5000);
    EXPECT_TRUE (std::all_of (gains.begin(), gains.end(), [] (float g) { return g == 1.0f; }));
}

// Another thread adds jobs while this one runs the fader: every job runs once, in order.
TEST (DeclickFader, JobsFromAnotherThreadRun)
{
    DeclickFader fader;
    fader.prepare (44100.0f);
    JobLog log;
    constexpr int numJobs = 200;
    std::atomic<bool> producerDone { false };

    std::thread producer ([&] {
        for (int k = 0; k < numJobs; ++k)
        {
            fader.addJob (log.job ((float) k));
            std::this_thread::yield();
        }
        producerDone = true;
    });

    // Once the producer is done, one wait, fade-out and fade-in is all it may take.
    int samplesAfterDone = 0;
    while ((int) log.runs.size() < numJobs && samplesAfterDone < 3 * 2205 + 10)
    {
        const bool done = producerDone.load();
        fader.process();
        ++log.now;
        if (done)
            ++samplesAfterDone;
    }

    producer.join();
    ASSERT_EQ (log.runs.size(), (size_t) numJobs);
    for (int k = 0; k < numJobs; ++k)
        EXPECT_EQ (log.runs[(size_t) k].second, (float) k);
}

namespace
{
// The values the log received must rise (the order asked for) and end on the newest job.
void expectRisingToNewest (const JobLog& log, float newest)
{
    ASSERT_FALSE (log.runs.empty());
    for (size_t k = 1; k < log.runs.size(); ++k)
        ASSERT_LT (log.runs[k - 1].second, log.runs[k].second) << "run " << k;
    EXPECT_EQ (log.runs.back().second, newest);
}
} // namespace

// More jobs than the queue holds, all before the fade starts: whatever the count, the newest
// job runs last, after the fade-out, and the queued ones run in order. The job kept aside
// leaves its place once it ran, so the next round's newest is kept there again.
TEST (DeclickFader, TheNewestJobRunsLastHoweverManyCome)
{
    const int capacity = (int) DeclickFader::queueCapacity;

    for (const int numJobs : { capacity, capacity + 1, 3000, 20000 })
    {
        SCOPED_TRACE (testing::Message() << numJobs << " jobs");
        DeclickFader fader;
        fader.prepare (44100.0f);
        JobLog log;

        for (int round = 0; round < 2; ++round)
        {
            SCOPED_TRACE (testing::Message() << "round " << round);
            const int first = round * numJobs;
            const auto before = log.runs.size();

            for (int k = first; k < first + numJobs; ++k)
                fader.addJob (log.job ((float) k));

            const int start = log.now;
            const auto gains = runFader (fader, log, 4 * 2205);
            EXPECT_GE (gains.back(), 1.0f) << "faded back in";

            for (auto run = log.runs.begin() + (std::ptrdiff_t) before; run != log.runs.end(); ++run)
                ASSERT_EQ (gains[(size_t) (run->first - start)], 0.0f) << "the jobs run in silence";

            expectRisingToNewest (log, (float) (first + numJobs - 1));
            EXPECT_EQ (log.runs.size() - before, (size_t) std::min (numJobs, capacity + 1)) << "the queue and the newest";
        }

        // Nothing is left to run later.
        const auto runs = log.runs.size();
        runFader (fader, log, 3 * 2205);
        EXPECT_EQ (log.runs.size(), runs);
    }
}

// One thread adds batches of far more jobs than the queue holds; each batch starts as the
// fade-out of the one before begins, so it meets the jobs being run. Every run comes in the
// order asked for, and the last job asked for runs last.
TEST (DeclickFader, UnderFloodFromAnotherThreadTheLastJobWins)
{
    constexpr int numBatches = 40, perBatch = 5000;
    DeclickFader fader;
    fader.prepare (44100.0f);
    JobLog log;
    std::atomic<int> fadesStarted { 0 };
    std::atomic<float> lastRun { -1.0f };
    std::atomic<bool> producerDone { false };

    std::thread producer ([&] {
        for (int batch = 0; batch < numBatches; ++batch)
        {
            const int fades = fadesStarted.load();
            const int last = (batch + 1) * perBatch - 1;

            for (int k = batch * perBatch; k <= last; ++k)
                fader.addJob (log.job ((float) k));

            // A batch added during a fade-out may run in it, with no fade of its own.
            while (fadesStarted.load() == fades && lastRun.load() != (float) last)
                std::this_thread::yield();
        }

        producerDone = true;
    });

    int samplesAfterDone = 0;
    bool fading = false;

    while (samplesAfterDone < 4 * 2205)
    {
        const bool done = producerDone.load();
        fader.process();
        ++log.now;

        if (! log.runs.empty())
            lastRun = log.runs.back().second;

        if (const bool nowFading = fader.getState() == DeclickFader::fadingOut; nowFading != fading)
        {
            fading = nowFading;
            if (fading)
                ++fadesStarted;
        }

        if (done)
            ++samplesAfterDone;
    }

    producer.join();
    expectRisingToNewest (log, (float) (numBatches * perBatch - 1));
    EXPECT_GE (fader.getGain(), 1.0f);
}

// A round number handed from one thread to another. The waiter spins first, so that on an idle
// machine it sees the round at once, then sleeps: on a busy one a thread that only spins holds
// its core until its slice ends, and each hand-over waited a slice for the other thread.
class Round
{
public:
    void set (int round)
    {
        {
            const std::lock_guard<std::mutex> hold (lock);
            value.store (round, std::memory_order_release);
        }

        changed.notify_one();
    }

    void waitFor (int round)
    {
        for (int spin = 0; spin < 20000; ++spin)
            if (value.load (std::memory_order_acquire) >= round)
                return;

        std::unique_lock<std::mutex> hold (lock);
        changed.wait (hold, [&] { return value.load (std::memory_order_acquire) >= round; });
    }

private:
    std::atomic<int> value { 0 };
    std::mutex lock;
    std::condition_variable changed;
};

// prepare on one thread while another adds a job, over many rounds: the job goes with the
// ones prepare clears, or it runs after the countdown it started; it never waits in the
// fader for a later job to start one.
TEST (DeclickFader, AJobAddedWhilePrepareRunsNeverWaitsWithoutACountdown)
{
    // A short countdown and fade (100 samples each), so that many rounds run quickly.
    constexpr float rate = 2000.0f;
    constexpr int rounds = 30000, window = 3 * 100 + 10;
    DeclickFader fader;
    fader.prepare (rate);
    JobLog log, marker;
    Round go, added;

    std::thread producer ([&] {
        for (int round = 1; round <= rounds; ++round)
        {
            go.waitFor (round);
            fader.addJob (log.job ((float) round));
            added.set (round);
        }
    });

    int ranInTheirFade = 0, ranLater = 0;

    for (int round = 1; round <= rounds; ++round)
    {
        go.set (round);

        // The other thread sees the start some time later: a delay that changes from round
        // to round moves prepare across the span of its addJob.
        for (volatile int k = 0; k < round % 101 * 4; ++k)
        {
        }

        fader.prepare (rate);

        added.waitFor (round);

        const auto before = log.runs.size();
        runFader (fader, log, window);

        if (log.runs.size() > before)
        {
            ++ranInTheirFade;
            continue;
        }

        // A job left waiting with no countdown would run in the fade this one starts.
        fader.addJob (marker.job ((float) round));
        runFader (fader, log, window);

        if (log.runs.size() > before)
            ++ranLater;
    }

    producer.join();
    EXPECT_EQ (ranLater, 0) << "of " << rounds << " rounds";
    EXPECT_GT (ranInTheirFade, 0);
    EXPECT_EQ (marker.runs.size(), (size_t) (rounds - ranInTheirFade));
}

namespace
{
// A target each of whose jobs, while there are jobs left to add, has another thread add
// four more as it runs, and waits until they are in: a producer that floods the fader
// during its fades.
struct FloodingTarget
{
    static constexpr int perRun = 4;

    DeclickFader* fader = nullptr;
    std::vector<float> runs;
    int nextValue = 0, toAdd = 0;
    std::atomic<int> asked { 0 }, answered { 0 };
    std::atomic<bool> done { false };

    static void record (void* target, float value)
    {
        auto* t = static_cast<FloodingTarget*> (target);
        t->runs.push_back (value);

        if (t->asked.load() * perRun < t->toAdd)
        {
            const int n = ++t->asked;

            while (t->answered.load() < n)
                std::this_thread::yield();
        }
    }

    DeclickFader::Job job() { return { &FloodingTarget::record, this, (float) nextValue++ }; }

    // On the producer's thread.
    void flood()
    {
        for (int added = 0, n = 1; added < toAdd; ++n)
        {
            while (asked.load() < n)
                std::this_thread::yield();

            for (int k = 0; k < perRun && added < toAdd; ++k, ++added)
                fader->addJob (job());

            answered.store (n);
        }

        done = true;
    }
};
} // namespace

// One process call runs at most the jobs there were when its fade reached silence (the
// queued ones and the one kept aside); the jobs added while they run wait for
// the next fade, and the newest job still runs last.
TEST (DeclickFader, AFadeRunsOnlyTheJobsThereWereWhenItBegan)
{
    const int capacity = (int) DeclickFader::queueCapacity;

    for (const int before : { 10, capacity, capacity + 5 })
    {
        SCOPED_TRACE (testing::Message() << before << " jobs before the fade");
        DeclickFader fader;
        fader.prepare (44100.0f);
        FloodingTarget target;
        target.fader = &fader;
        target.toAdd = 2 * capacity;

        for (int k = 0; k < before; ++k)
            fader.addJob (target.job());

        std::thread producer ([&] { target.flood(); });
        const size_t there = (size_t) std::min (before, capacity) + (before > capacity ? 1u : 0u);
        size_t most = 0, fades = 0;

        for (int samplesAfterDone = 0; samplesAfterDone < 4 * 2205;)
        {
            const bool done = target.done.load();
            const auto runs = target.runs.size();
            fader.process();
            const auto ran = target.runs.size() - runs;

            if (ran > 0)
            {
                if (fades++ == 0)
                {
                    EXPECT_LE (ran, there) << "the first fade";
                }

                most = std::max (most, ran);
            }

            if (done)
                ++samplesAfterDone;
        }

        producer.join();
        EXPECT_LE (most, (size_t) capacity + 1) << "the queue and one job kept aside";
        EXPECT_GT (fades, 1u);
        ASSERT_FALSE (target.runs.empty());
        for (size_t k = 1; k < target.runs.size(); ++k)
            ASSERT_LT (target.runs[k - 1], target.runs[k]) << "run " << k;
        EXPECT_EQ (target.runs.back(), (float) (target.nextValue - 1));
    }
}

namespace
{
// Table order: input allpasses 1-4, tank A allpasses and delay, tank B allpasses and delay.
constexpr std::array<AmbienceReverb::DelayIndex, AmbienceReverb::numDelays> tableOrder {
    AmbienceReverb::inputAllpass1, AmbienceReverb::inputAllpass2, AmbienceReverb::inputAllpass3, AmbienceReverb::inputAllpass4,
    AmbienceReverb::tankAAllpass1, AmbienceReverb::tankAAllpass2, AmbienceReverb::tankADelay,
    AmbienceReverb::tankBAllpass1, AmbienceReverb::tankBAllpass2, AmbienceReverb::tankBDelay,
};

// The reverb as the processor sets it up.
void prepareAsProcessor (AmbienceReverb& reverb, float rate)
{
    reverb.prepare (rate);
    reverb.dampingCoefA = reverb.dampingCoefB = 0.985f;
    reverb.dampingInputA = reverb.dampingInputB = 1.0f - 0.985f;
    reverb.feedback = 0.0085f;
    reverb.wet.store (1.0f);
    reverb.setSize (0.6f);
}

// Processes a mono signal fed to both channels; returns the left and right outputs.
std::pair<std::vector<float>, std::vector<float>> processReverb (AmbienceReverb& reverb, const std::vector<float>& x)
{
    std::vector<float> left (x.size()), right (x.size());
    for (size_t i = 0; i < x.size(); ++i)
    {
        float l = x[i], r = x[i];
        reverb.processStereo (l, r);
        left[i] = l;
        right[i] = r;
    }
    return { left, right };
}
} // namespace

struct ReverbLengthCase
{
    float rate;
    float size;
    std::array<int, AmbienceReverb::numDelays> lengths; // in table order
};

class AmbienceReverbLengths : public testing::TestWithParam<ReverbLengthCase>
{
};

TEST_P (AmbienceReverbLengths, MatchTheTable)
{
    const auto c = GetParam();
    AmbienceReverb reverb;
    reverb.prepare (c.rate);
    reverb.setSize (c.size);

    for (size_t k = 0; k < tableOrder.size(); ++k)
        EXPECT_EQ (reverb.getLength (tableOrder[k]), c.lengths[k]) << "table column " << k;
}

INSTANTIATE_TEST_SUITE_P (
    AmbienceReverb,
    AmbienceReverbLengths,
    testing::Values (ReverbLengthCase { 44100.0f, 0.6f, { 99, 197, 585, 933, 1594, 1836, 2521, 1740, 1498, 2378 } },
                     ReverbLengthCase { 44100.0f, 0.55032f, { 91, 181, 536, 856, 1462, 1684, 2313, 1596, 1374, 2181 } },
                     ReverbLengthCase { 48000.0f, 0.6f, { 108, 215, 637, 1016, 1735, 1998, 2744, 1894, 1631, 2588 } },
                     ReverbLengthCase { 48000.0f, 0.55032f, { 99, 197, 584, 931, 1592, 1833, 2517, 1738, 1496, 2374 } }),
    [] (const auto& info) { return hz (info.param.rate) + "_size" + std::to_string ((int) std::lround (info.param.size * 100000.0f)); });

TEST (AmbienceReverb, SizeZeroGivesOneSampleDelays)
{
    AmbienceReverb reverb;
    reverb.prepare (44100.0f);
    reverb.setSize (0.0f);

    for (int k = 0; k < AmbienceReverb::numDelays; ++k)
        EXPECT_EQ (reverb.getLength (k), 1) << k;

    // It still runs, and stays finite.
    const auto [left, right] = processReverb (reverb, noise (1000, 3, 1.0f));
    EXPECT_TRUE (std::all_of (left.begin(), left.end(), [] (float v) { return std::isfinite (v); }));
}

TEST (AmbienceReverb, InputHighPassCoefficient)
{
    for (const auto& [rate, coef] : { std::pair { 44100.0f, 0.0854595f }, std::pair { 48000.0f, 0.0785196f } })
    {
        AmbienceReverb reverb;
        reverb.prepare (rate);
        EXPECT_NEAR (reverb.inputHighPass.coef, coef, 1.0e-7f) << rate;
    }

    // A constant input leaves no lasting ambience.
    AmbienceReverb reverb;
    prepareAsProcessor (reverb, 44100.0f);
    const std::vector<float> dc (88200, 0.5f);
    const auto [left, right] = processReverb (reverb, dc);
    for (size_t i = 88200 - 4410; i < 88200; ++i)
    {
        ASSERT_NEAR (left[i], 0.5f, 1.0e-4f) << i;
        ASSERT_NEAR (right[i], 0.5f, 1.0e-4f) << i;
    }
}

struct TankCase
{
    float rate;
    int tankADelay, tankBDelay;
};

class AmbienceReverbTank : public testing::TestWithParam<TankCase>
{
};

// The tank delays' outputs reach the sound only through the feedback: with feedback the
// left side departs from the feedback-0 render when tank B's delay returns the impulse
// (written `length` samples before), the right when tank A's does (`length` - 1 before).
TEST_P (AmbienceReverbTank, DelaysActOnlyThroughTheFeedback)
{
    const auto c = GetParam();
    std::vector<float> impulse (8000, 0.0f);
    impulse[0] = 1.0f;

    AmbienceReverb dry;
    prepareAsProcessor (dry, c.rate);
    ASSERT_EQ (dry.getLength (AmbienceReverb::tankADelay), c.tankADelay);
    ASSERT_EQ (dry.getLength (AmbienceReverb::tankBDelay), c.tankBDelay);
    dry.feedback = 0.0f;
    const auto withoutFeedback = processReverb (dry, impulse);

    for (const float feedback : { 0.0085f, 0.425f })
    {
        SCOPED_TRACE (feedback);
        AmbienceReverb reverb;
        prepareAsProcessor (reverb, c.rate);
        reverb.feedback = feedback;
        const auto withFeedback = processReverb (reverb, impulse);

        auto firstDifference = [] (const std::vector<float>& a, const std::vector<float>& b) {
            return (int) (std::mismatch (a.begin(), a.end(), b.begin()).first - a.begin());
        };

        EXPECT_EQ (firstDifference (withFeedback.first, withoutFeedback.first), c.tankBDelay);
        EXPECT_EQ (firstDifference (withFeedback.second, withoutFeedback.second), c.tankADelay - 1);
    }
}

INSTANTIATE_TEST_SUITE_P (AmbienceReverb,
                          AmbienceReverbTank,
                          testing::Values (TankCase { 44100.0f, 2521, 2378 }, TankCase { 48000.0f, 2744, 2588 }),
                          [] (const auto& info) { return hz (info.param.rate); });

TEST (AmbienceReverb, SizeChangeEmptiesTheAmbience)
{
    AmbienceReverb resized, kept;
    prepareAsProcessor (resized, 44100.0f);
    prepareAsProcessor (kept, 44100.0f);

    const auto burst = noise (4000, 7, 0.5f);
    processReverb (resized, burst);
    processReverb (kept, burst);

    // Let the input high-pass and the damping low-passes come to rest, then resize.
    const std::vector<float> silence (3000, 0.0f);
    processReverb (resized, silence);
    processReverb (kept, silence);
    resized.setSize (0.56f);

    // What is left comes from the damping low-passes, which a resize keeps: about -70 dB.
    const auto tailResized = processReverb (resized, silence).first;
    const auto tailKept = processReverb (kept, silence).first;
    const double levelKept = signal_analysis::rms (tailKept.data() + 500, 2500);
    const double levelResized = signal_analysis::rms (tailResized.data() + 500, 2500);
    EXPECT_GT (levelKept, 1.0e-3);
    EXPECT_LT (levelResized, 1.0e-3 * levelKept);
}

TEST (AmbienceReverb, WetLevelScalesTheAmbienceAboveUnity)
{
    AmbienceReverb unity, loud;
    prepareAsProcessor (unity, 44100.0f);
    prepareAsProcessor (loud, 44100.0f);
    loud.wet.store (1.69f);

    const auto x = noise (20000, 11, 1.0f);
    const auto a = processReverb (unity, x);
    const auto b = processReverb (loud, x);
    float loudest = 0.0f;

    for (size_t i = 0; i < x.size(); ++i)
    {
        ASSERT_NEAR (b.first[i] - x[i], 1.69f * (a.first[i] - x[i]), 1.0e-5f) << i;
        ASSERT_NEAR (b.second[i] - x[i], 1.69f * (a.second[i] - x[i]), 1.0e-5f) << i;
        loudest = std::max ({ loudest, std::abs (b.first[i]), std::abs (b.second[i]) });
        ASSERT_LE (std::abs (softClip (b.first[i])), 1.0f);
    }

    EXPECT_GT (loudest, 1.0f) << "the ambience pushes a full-scale input past full scale";
}

// A sample processed while a resize is under way is silent on both channels and leaves
// the reverb as it was.
TEST (AmbienceReverb, BusyGivesSilence)
{
    AmbienceReverb a, b;
    prepareAsProcessor (a, 44100.0f);
    prepareAsProcessor (b, 44100.0f);
    const auto x = noise (6000, 5, 0.5f);

    for (size_t i = 0; i < x.size(); ++i)
    {
        if (i % 1000 == 500)
        {
            a.busy = true;
            float l = 0.7f, r = -0.4f;
            a.processStereo (l, r);
            EXPECT_EQ (l, 0.0f);
            EXPECT_EQ (r, 0.0f);
            a.busy = false;
        }

        float la = x[i], ra = x[i], lb = x[i], rb = x[i];
        a.processStereo (la, ra);
        b.processStereo (lb, rb);
        ASSERT_EQ (la, lb) << i;
        ASSERT_EQ (ra, rb) << i;
    }

    EXPECT_FALSE (a.busy.load()) << "setSize leaves it clear";
}

// A stage that takes over another's sound goes on with it to the bit, as the other would
// have, while the other is left silent: the model with its bars and output path (a chord
// struck and half sounding, one bar's mallet still moving), the tremolo with its filters and phase, the room with its delays.
// The taker starts from the defaults, as a fade's copies do, and the other plays with other
// settings, which the sound goes on with.
TEST (TakingTheSound, GoesOnToTheBitAndLeavesTheOtherSilent)
{
    constexpr float rate = 44100.0f;
    constexpr int n = 3000;
    const auto silentFloor = 1.0e-6f;

    {
        auto played = std::make_unique<VibraphoneModel>(), taken = std::make_unique<VibraphoneModel>(),
             taker = std::make_unique<VibraphoneModel>();

        for (auto* m : { played.get(), taken.get(), taker.get() })
            m->init (rate, 440.0f);

        for (auto* m : { played.get(), taken.get() })
        {
            m->setMicStereoSpread (0.9f);
            m->setMetallicHit (0.9f);
            m->setHarmonic2 (0.1f);
            m->setMalletHardness (0.9f);
            m->setSustainPedal (true);
            for (int note : { 48, 60, 67, 76, 96 })
                m->noteOn (note, 100);

            std::vector<float> l (n), r (n);
            m->renderBlock (l.data(), r.data(), n);
            m->noteOn (84, 100);
            m->renderBlock (l.data(), r.data(), 4);
        }

        ASSERT_NE (taken->getMallets().state[84 - vibraphone::firstNote], MalletExciter::idle);
        taker->takeSoundFrom (*taken);
        EXPECT_FALSE (taker->isSilent (silentFloor));
        EXPECT_TRUE (taken->isSilent (silentFloor));
        EXPECT_TRUE (taken->isPedalDown()) << "the keys and the pedal stay";

        std::vector<float> l (n), r (n), expectedL (n), expectedR (n), restL (n), restR (n);
        taker->renderBlock (l.data(), r.data(), n);
        played->renderBlock (expectedL.data(), expectedR.data(), n);
        taken->renderBlock (restL.data(), restR.data(), n);
        EXPECT_EQ (l, expectedL);
        EXPECT_EQ (r, expectedR);

        for (int s = 0; s < n; ++s)
            ASSERT_LT (std::abs (restL[(size_t) s]) + std::abs (restR[(size_t) s]), silentFloor) << "sample " << s;
    }

    {
        Tremolo played, taken, taker;

        for (auto* t : { &played, &taken, &taker })
            t->prepare (rate);

        const auto x = noise (2 * n, 3, 0.5f);
        for (auto* t : { &played, &taken })
        {
            t->setRate (5.0f);
            t->on = true;
            for (int s = 0; s < n; ++s)
            {
                float a = x[(size_t) s], b = -a;
                t->process (a, b);
            }
        }

        taker.takeSoundFrom (taken);
        EXPECT_TRUE (taker.on);
        EXPECT_TRUE (taken.isSilent (silentFloor));
        EXPECT_FALSE (taker.isSilent (silentFloor));

        for (int s = n; s < 2 * n; ++s)
        {
            float a = x[(size_t) s], b = -a, c = a, d = b;
            taker.process (a, b);
            played.process (c, d);
            ASSERT_EQ (a, c) << "sample " << s;
            ASSERT_EQ (b, d) << "sample " << s;
        }
    }

    {
        AmbienceReverb played, taken, taker;

        for (auto* room : { &played, &taken, &taker })
        {
            room->reserve (48000.0f, 1.0f);
            room->prepare (rate);
        }

        for (auto* room : { &played, &taken })
        {
            room->setSize (0.55f);
            room->wet.store (1.2f);
            room->feedback = 0.0085f;
            room->dampingCoefA = room->dampingCoefB = 0.985f;
            room->dampingInputA = room->dampingInputB = 1.0f - 0.985f;
        }

        const auto x = noise (n, 5, 0.5f);
        for (auto* room : { &played, &taken })
            for (int s = 0; s < n; ++s)
            {
                float a = x[(size_t) s], b = 0.5f * a;
                room->processStereo (a, b);
            }

        taker.takeSoundFrom (taken);
        EXPECT_TRUE (taken.isSilent (silentFloor));
        EXPECT_FALSE (taker.isSilent (silentFloor));

        for (int s = 0; s < 2 * n; ++s)
        {
            float a = 0.0f, b = 0.0f, c = 0.0f, d = 0.0f, e = 0.0f, f = 0.0f;
            taker.processStereo (a, b);
            played.processStereo (c, d);
            taken.processStereo (e, f);
            ASSERT_EQ (a, c) << "sample " << s;
            ASSERT_EQ (b, d) << "sample " << s;
            ASSERT_EQ (e, 0.0f) << "sample " << s;
            ASSERT_EQ (f, 0.0f) << "sample " << s;
        }

        EXPECT_EQ (taken.getLength (AmbienceReverb::tankADelay), played.getLength (AmbienceReverb::tankADelay)) << "its size stays";
    }
}

TEST (LockFreeQueue, FirstInFirstOutAcrossWraps)
{
    LockFreeQueue<int, 4> queue;
    EXPECT_TRUE (queue.empty());
    EXPECT_FALSE (queue.pop().has_value());

    int next = 0, expected = 0;
    for (int round = 0; round < 10; ++round)
    {
        for (int k = 0; k < 3; ++k)
            ASSERT_TRUE (queue.push (next++));
        for (int k = 0; k < 3; ++k)
        {
            const auto item = queue.pop();
            ASSERT_TRUE (item.has_value());
            EXPECT_EQ (*item, expected++);
        }
    }

    EXPECT_TRUE (queue.empty());
}

TEST (LockFreeQueue, FullQueueRefuses)
{
    LockFreeQueue<int, 4> queue;
    for (int k = 0; k < 4; ++k)
        EXPECT_TRUE (queue.push (k));

    EXPECT_FALSE (queue.push (99));
    EXPECT_EQ (queue.pop().value_or (-1), 0);
    EXPECT_TRUE (queue.push (4));
    EXPECT_FALSE (queue.push (100));

    for (int k = 1; k <= 4; ++k)
        EXPECT_EQ (queue.pop().value_or (-1), k);
    EXPECT_FALSE (queue.pop().has_value());

    queue.push (7);
    queue.clear();
    EXPECT_TRUE (queue.empty());
}

// Several producers, one consumer, a queue much smaller than the traffic: every item
// arrives once, and each producer's items arrive in the order it pushed them.
TEST (LockFreeQueue, SeveralProducersLoseNothing)
{
    constexpr int numProducers = 4, perProducer = 20000;
    LockFreeQueue<std::pair<int, int>, 64> queue;
    std::vector<std::thread> producers;

    for (int p = 0; p < numProducers; ++p)
        producers.emplace_back ([&queue, p] {
            for (int k = 0; k < perProducer; ++k)
                while (! queue.push ({ p, k }))
                    std::this_thread::yield();
        });

    std::array<int, numProducers> nextExpected {};
    int received = 0;
    bool inOrder = true;

    while (received < numProducers * perProducer)
    {
        if (const auto item = queue.pop())
        {
            inOrder = inOrder && item->second == nextExpected[(size_t) item->first];
            nextExpected[(size_t) item->first] = item->second + 1;
            ++received;
        }
        else
        {
            std::this_thread::yield();
        }
    }

    for (auto& t : producers)
        t.join();

    EXPECT_TRUE (inOrder);
    EXPECT_TRUE (queue.empty());
    for (const int n : nextExpected)
        EXPECT_EQ (n, perProducer);
}

namespace
{
std::vector<std::pair<PendingChanges::Item, float>> applyAll (PendingChanges& changes)
{
    std::vector<std::pair<PendingChanges::Item, float>> applied;
    changes.applyAll ([&] (PendingChanges::Item item, float value) { applied.emplace_back (item, value); });
    return applied;
}
} // namespace

TEST (PendingChanges, LatestValueWinsAndItemsApplyInOrder)
{
    PendingChanges changes;
    EXPECT_TRUE (applyAll (changes).empty());

    changes.post (PendingChanges::ambienceSize, 0.55f);
    changes.post (PendingChanges::harmonic9, 0.2f);
    changes.post (PendingChanges::sustainPedal, 1.0f);
    changes.post (PendingChanges::harmonic9, 0.8f);
    changes.post (PendingChanges::concertPitch, 442.0f);

    using Applied = std::vector<std::pair<PendingChanges::Item, float>>;
    EXPECT_EQ (applyAll (changes), (Applied { { PendingChanges::sustainPedal, 1.0f },
                                              { PendingChanges::concertPitch, 442.0f },
                                              { PendingChanges::harmonic9, 0.8f },
                                              { PendingChanges::ambienceSize, 0.55f } }));

    EXPECT_TRUE (applyAll (changes).empty()) << "each posted value applies once";

    changes.post (PendingChanges::micStereoSpread, 0.3f);
    changes.clear();
    EXPECT_TRUE (applyAll (changes).empty());
}

// A value posted from another thread is never lost: the last one posted is applied,
// during or after the posting.
TEST (PendingChanges, PostsFromAnotherThreadArrive)
{
    PendingChanges changes;
    constexpr int numPosts = 5000;

    std::thread poster ([&] {
        for (int k = 1; k <= numPosts; ++k)
            changes.post (PendingChanges::harmonic4, (float) k);
    });

    float last = 0.0f;
    auto drain = [&] {
        changes.applyAll ([&] (PendingChanges::Item item, float value) {
            EXPECT_EQ (item, PendingChanges::harmonic4);
            EXPECT_GE (value, last) << "values arrive in posting order";
            last = value;
        });
    };

    while (last < (float) numPosts)
    {
        drain();
        std::this_thread::yield();
    }

    poster.join();
    drain();
    EXPECT_EQ (last, (float) numPosts);
}

namespace
{
// A snapshot that counts the live copies, so that a leak or a double free shows.
struct CountedSnapshot
{
    explicit CountedSnapshot (int v) : values (64, v) { ++live; }
    ~CountedSnapshot() { --live; }
    std::vector<int> values;
    static inline std::atomic<int> live { 0 };
};
} // namespace

TEST (SnapshotExchange, ReaderTakesTheNewestAndTheWriterFreesTheRest)
{
    {
        SnapshotExchange<CountedSnapshot> exchange;
        EXPECT_EQ (exchange.acquire(), nullptr);

        exchange.publish (std::make_unique<CountedSnapshot> (1));
        ASSERT_NE (exchange.acquire(), nullptr);
        EXPECT_EQ (exchange.acquire()->values[0], 1);

        // Two publishes before the reader looks: it skips to the newer, the older is freed.
        exchange.publish (std::make_unique<CountedSnapshot> (2));
        exchange.publish (std::make_unique<CountedSnapshot> (3));
        EXPECT_EQ (CountedSnapshot::live.load(), 2);
        EXPECT_EQ (exchange.acquire()->values[0], 3);

        // The reader gave 1 back; the reader's next switch waits until it is collected.
        EXPECT_EQ (CountedSnapshot::live.load(), 2);
        exchange.collectGarbage();
        EXPECT_EQ (CountedSnapshot::live.load(), 1);
        EXPECT_EQ (exchange.acquire()->values[0], 3);
    }

    EXPECT_EQ (CountedSnapshot::live.load(), 0);
}

// The writer publishes while the reader reads: every snapshot the reader holds is whole,
// they only get newer, and the reader ends on the last one.
TEST (SnapshotExchange, ReaderSeesWholeSnapshotsInOrder)
{
    constexpr int numSnapshots = 20000;
    std::atomic<bool> readerDone { false };

    {
        SnapshotExchange<CountedSnapshot> exchange;
        exchange.publish (std::make_unique<CountedSnapshot> (0));

        std::thread writer ([&] {
            for (int k = 1; k <= numSnapshots; ++k)
                exchange.publish (std::make_unique<CountedSnapshot> (k));

            while (! readerDone.load())
            {
                exchange.collectGarbage();
                std::this_thread::yield();
            }
        });

        int last = -1;
        bool whole = true, inOrder = true;

        while (last < numSnapshots)
        {
            const auto* snapshot = exchange.acquire();
            const int v = snapshot->values.front();
            whole = whole && std::all_of (snapshot->values.begin(), snapshot->values.end(), [v] (int x) { return x == v; });
            inOrder = inOrder && v >= last;
            last = v;
        }

        readerDone.store (true);
        writer.join();

        EXPECT_TRUE (whole);
        EXPECT_TRUE (inOrder);
        EXPECT_LE (CountedSnapshot::live.load(), 3);
    }

    EXPECT_EQ (CountedSnapshot::live.load(), 0);
}

namespace
{
// A snapshot whose freeing runs a callback: the moment inside a publish, after it freed
// what the reader gave back and before it hands over the new snapshot.
struct SnapshotWithHook
{
    SnapshotWithHook (int v, std::function<void()> f) : value (v), onFree (std::move (f)) {}
    SnapshotWithHook (const SnapshotWithHook&) = delete;

    int value;
    std::function<void()> onFree;

    ~SnapshotWithHook()
    {
        if (onFree)
            onFree();
    }
};
} // namespace

// The reader takes a snapshot (published meanwhile by another writer) while a publish is
// under way: the snapshot that publish hands over is still the one the reader takes next,
// with no collectGarbage or other call of a writer in between.
TEST (SnapshotExchange, TheReaderTakesWhatAPublishHandsOverWhateverItTookMeanwhile)
{
    SnapshotExchange<SnapshotWithHook> exchange;
    const auto snapshot = [] (int value, std::function<void()> onFree = {}) {
        return std::make_unique<SnapshotWithHook> (value, std::move (onFree));
    };

    exchange.publish (snapshot (0, [&] {
        exchange.publish (snapshot (2));
        EXPECT_EQ (exchange.acquire()->value, 2);
    }));
    ASSERT_EQ (exchange.acquire()->value, 0);

    exchange.publish (snapshot (1));
    ASSERT_EQ (exchange.acquire()->value, 1);

    // The reader gave 0 back: this publish frees it, and so runs its hook, before it hands 3 over.
    exchange.publish (snapshot (3));
    EXPECT_EQ (exchange.acquire()->value, 3);
}
