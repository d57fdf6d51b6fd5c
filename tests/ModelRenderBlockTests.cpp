/*
 * Checks that VibraphoneModel::renderBlock matches repeated renderSample calls bit for bit, once
 * for each bar kernel the processor supports. ModelPair holds two models set up alike and forwards
 * every event to both through apply. render(n) then runs one chunk through each path, compares
 * each output float, and compares the sounding flags, note levels, mode, mallet, filter and delay
 * state through expectSameState. The parameterised fixture switches the kernel in SetUp and
 * restores the earlier one in TearDown. Four tests drive the pair with random events, all bars
 * sounding, damped bars beside struck neighbours, and out-of-range parameter values.
 */
#include "dsp/VibraphoneBarKernels.h"
#include "dsp/VibraphoneModel.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

// renderBlock must give the very floats that as many calls of renderSample give, with every
// kernel this processor can run: two models take the same events between chunks of random
// length, one renders sample by sample, the other by blocks, and every output float, every
// sounding flag and every bar's state must be equal to the bit.
namespace
{
using vibraphone::BarKernelIsa;

// memcmp compares raw bytes, so a NaN matches an identical NaN and -0.0 differs from +0.0, where
// operator== would do the opposite in both cases.
bool sameBits (const void* a, const void* b, size_t bytes) { return std::memcmp (a, b, bytes) == 0; }

// Scans all 128 MIDI notes, not only the bar range, so a note outside the bars that reports
// sounding is counted as well.
int countSounding (const VibraphoneModel& model)
{
    int n = 0;
    for (int note = 0; note < 128; ++note)
        n += model.isSounding (note) ? 1 : 0;
    return n;
}

// An ASSERT here only returns from this helper, so every caller of render checks HasFatalFailure
// afterwards to stop the test.
void expectSameState (const VibraphoneModel& reference, const VibraphoneModel& block)
{
    for (int note = 0; note < 128; ++note)
        ASSERT_EQ (reference.isSounding (note), block.isSounding (note)) << "note " << note;

    // sizeof levelsA covers the whole array of numBars floats, so every bar's level is compared in
    // one call.
    float levelsA[vibraphone::numBars], levelsB[vibraphone::numBars];
    reference.getNoteLevels (levelsA);
    block.getNoteLevels (levelsB);
    ASSERT_TRUE (sameBits (levelsA, levelsB, sizeof levelsA));

    // Indices 1 through 3 of getMode are compared, each with its s1, s2 and env arrays taken whole
    // by sizeof.
    for (int m = 1; m <= 3; ++m)
    {
        const auto& a = reference.getMode (m);
        const auto& b = block.getMode (m);
        ASSERT_TRUE (sameBits (a.s1, b.s1, sizeof a.s1)) << "mode " << m;
        ASSERT_TRUE (sameBits (a.s2, b.s2, sizeof a.s2)) << "mode " << m;
        ASSERT_TRUE (sameBits (a.env, b.env, sizeof a.env)) << "mode " << m;
    }

    const auto& a = reference.getMallets();
    const auto& b = block.getMallets();
    ASSERT_TRUE (sameBits (a.state, b.state, sizeof a.state));
    ASSERT_TRUE (sameBits (a.level, b.level, sizeof a.level));

    // Putting the three filters in parallel arrays lets one loop compare s1 and s2 of each pair.
    const OutputFilter* filtersA[] = { &reference.getLeftFilter(), &reference.getModeSumFilter(), &reference.getClickFilter() };
    const OutputFilter* filtersB[] = { &block.getLeftFilter(), &block.getModeSumFilter(), &block.getClickFilter() };

    for (int k = 0; k < 3; ++k)
    {
        ASSERT_TRUE (sameBits (&filtersA[k]->s1, &filtersB[k]->s1, sizeof (float)));
        ASSERT_TRUE (sameBits (&filtersA[k]->s2, &filtersB[k]->s2, sizeof (float)));
    }

    // Only the write positions of the two delays are compared, not their stored samples.
    ASSERT_EQ (reference.getLeftDelay().writeIndex, block.getLeftDelay().writeIndex);
    ASSERT_EQ (reference.getRightDelay().writeIndex, block.getRightDelay().writeIndex);
}

// Two models fed alike; render() runs one chunk through both ways and compares.
class ModelPair
{
public:
    // Both models start from the same rate and 440 Hz, so any later difference comes from the two
    // render paths.
    ModelPair (float rate)
    {
        reference.init (rate, 440.0f);
        block.init (rate, 440.0f);
    }

    // The callable runs twice, so anything random must be drawn before apply and captured;
    // randomEvent and strikeAll draw velocities outside their lambdas for this reason.
    template <typename Fn>
    void apply (Fn&& event)
    {
        event (reference);
        event (block);
    }

    // reference's left and right for sample s go to expected[2s] and expected[2s+1]. An n of 0 is
    // allowed: renderBlock gets zero samples, and the state is still compared.
    void render (int n)
    {
        expected.assign ((size_t) n * 2, 0.0f);
        actualLeft.assign ((size_t) n, 0.0f);
        actualRight.assign ((size_t) n, 0.0f);

        for (int s = 0; s < n; ++s)
            reference.renderSample (expected[(size_t) s * 2], expected[(size_t) s * 2 + 1]);

        block.renderBlock (actualLeft.data(), actualRight.data(), n);

        for (int s = 0; s < n; ++s)
        {
            // The first mismatching sample ends render, so rendered is not advanced and the state
            // is not compared for that chunk.
            ASSERT_TRUE (sameBits (&expected[(size_t) s * 2], &actualLeft[(size_t) s], sizeof (float)))
                << "left, sample " << s << " of " << n << " after " << rendered << ": " << expected[(size_t) s * 2]
                << " != " << actualLeft[(size_t) s];
            ASSERT_TRUE (sameBits (&expected[(size_t) s * 2 + 1], &actualRight[(size_t) s], sizeof (float)))
                << "right, sample " << s << " of " << n << " after " << rendered;
        }

        // rendered is the pair's running sample clock; the tests use it for strike timing and to
        // cap their loops.
        rendered += n;
        expectSameState (reference, block);
    }

    VibraphoneModel reference, block;
    long rendered = 0;

private:
    // Reused across chunks; assign resizes and zeroes them each call.
    std::vector<float> expected, actualLeft, actualRight;
};

// One random event of any kind the model takes, applied to both models.
void randomEvent (ModelPair& models, std::mt19937& rng)
{
    // kind weights the events: 0 to 5 (6 of 21) are note-ons, 6 to 8 note-offs, and 20 falls to
    // the decay case. Velocity 0 is included.
    std::uniform_int_distribution<int> kind (0, 20), note (44, 100), velocity (0, 127);
    std::uniform_real_distribution<float> value (0.0f, 1.0f);
    // n, x and flag are drawn for every event, whichever kind is chosen, so each kind also
    // consumes these three draws.
    const int n = note (rng);
    const float x = value (rng);
    const bool flag = (rng() & 1) != 0;

    switch (kind (rng))
    {
        case 0: case 1: case 2: case 3: case 4: case 5:
        {
            const int v = velocity (rng);
            models.apply ([&] (VibraphoneModel& m) { m.noteOn (n, v); });
            break;
        }
        case 6: case 7: case 8: models.apply ([&] (VibraphoneModel& m) { m.noteOff (n, flag); }); break;
        case 9: models.apply ([&] (VibraphoneModel& m) { m.setSustainPedal (flag); }); break;
        case 10: models.apply ([&] (VibraphoneModel& m) { m.setDecayMode (flag); }); break;
        // One kind covers two calls: allNotesOff when flag is set, otherwise a muted stroke on n.
        case 11: models.apply ([&] (VibraphoneModel& m) { if (flag) m.allNotesOff(); else m.mutedStroke (n); }); break;
        case 12: models.apply ([&] (VibraphoneModel& m) { m.setMicStereoSpread (x); }); break;
        case 13: models.apply ([&] (VibraphoneModel& m) { m.setHarmonic4 (x); }); break;
        case 14: models.apply ([&] (VibraphoneModel& m) { m.setHarmonic9 (x); }); break;
        case 15: models.apply ([&] (VibraphoneModel& m) { m.setHarmonicShift (x); }); break;
        case 16: models.apply ([&] (VibraphoneModel& m) { m.setMetallicHit (x); }); break;
        case 17: models.apply ([&] (VibraphoneModel& m) { m.setHarmonic2 (x); }); break;
        case 18: models.apply ([&] (VibraphoneModel& m) { m.setMalletHardness (x); }); break;
        case 19: models.apply ([&] (VibraphoneModel& m) { m.clearResidue(); }); break;
        // Kind 20 sets three decay values at once, with the long decay mirrored: x = 0.3 gives
        // short 0.3, long 0.7, damper 0.3.
        default:
            models.apply ([&] (VibraphoneModel& m) {
                m.setShortDecay (x);
                m.setLongDecay (1.0f - x);
                m.setDamperHardness (x);
            });
            break;
    }
}

class ModelRenderBlock : public testing::TestWithParam<BarKernelIsa>
{
protected:
    void SetUp() override
    {
        // Kernels this processor cannot run are skipped before the kernel is changed.
        if (! vibraphone::isSupported (GetParam()))
            GTEST_SKIP() << "this processor cannot run the kernel";

        // The kernel in use is saved so that TearDown can put it back and later tests run with the
        // kernel they found.
        previous = vibraphone::currentBarKernel();
        vibraphone::useBarKernel (GetParam());
    }

    void TearDown() override { vibraphone::useBarKernel (previous); }

    BarKernelIsa previous = BarKernelIsa::portable;
};

// One run of the random test: its trace label, sample rate, generator seed, and whether denormals
// are flushed.
struct RandomCase
{
    const char* name;
    float rate;
    unsigned seed;
    bool flushDenormals;
};

// Events between chunks of 0 to 200 samples; long enough for damped bars to fall silent
// inside chunks, and for struck bars to ring out while others are struck.
TEST_P (ModelRenderBlock, RandomEventsGiveTheSameFloats)
{
    const RandomCase cases[] = {
        { "44.1 kHz", 44100.0f, 1u, false },
        { "48 kHz", 48000.0f, 2u, false },
        { "44.1 kHz, denormals flushed", 44100.0f, 3u, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The ScopedNoDenormals lives only when flushing is asked for. Both models then render
        // under the same floating-point mode, and the mode is restored when flush is destroyed at
        // the end of the iteration.
        std::unique_ptr<juce::ScopedNoDenormals> flush;
        if (c.flushDenormals)
            flush = std::make_unique<juce::ScopedNoDenormals>();

        ModelPair models (c.rate);
        std::mt19937 rng (c.seed);
        std::uniform_int_distribution<int> length (0, 200), events (0, 3);
        // fewestSounding starts at numBars so that std::min can only lower it.
        int mostSounding = 0, fewestSounding = vibraphone::numBars, fellInsideChunks = 0;

        // rest counts the chunks left without events. A draw with rng() % 40 == 0 starts a rest of
        // 50 to 299 chunks.
        int rest = 0;

        for (int chunk = 0; chunk < 4000; ++chunk)
        {
            // Now and then a rest without events, so that damped bars ring out.
            if (rest > 0)
                --rest;
            else if (rng() % 40 == 0)
                rest = 50 + (int) (rng() % 250);
            else
                for (int e = events (rng); e > 0; --e)
                    randomEvent (models, rng);

            // The counts before and after a chunk show whether a bar fell silent during that
            // renderBlock call.
            const int before = countSounding (models.block);
            const int n = length (rng);
            models.render (n);
            ASSERT_FALSE (HasFatalFailure());

            const int after = countSounding (models.block);
            mostSounding = std::max (mostSounding, before);
            fewestSounding = std::min (fewestSounding, after);
            // Only chunks of more than one sample count: with n = 1 the fall happens at a chunk
            // boundary, and with n = 0 nothing is rendered.
            fellInsideChunks += after < before && n > 1 ? 1 : 0;
        }

        // The sequence must have gone through many and few sounding bars, and bars must
        // have fallen silent inside chunks.
        EXPECT_EQ (mostSounding, vibraphone::numBars);
        EXPECT_LT (fewestSounding, 10);
        EXPECT_GT (fellInsideChunks, 10);
    }
}

// All 49 bars struck under the pedal, struck again now and then, then left to ring out
// with the pedal up until every bar has fallen silent, in chunks of random length.
TEST_P (ModelRenderBlock, AllBarsSoundingGiveTheSameFloats)
{
    for (const bool flushDenormals : { false, true })
    {
        SCOPED_TRACE (flushDenormals ? "denormals flushed" : "denormals kept");
        std::unique_ptr<juce::ScopedNoDenormals> flush;
        if (flushDenormals)
            flush = std::make_unique<juce::ScopedNoDenormals>();

        ModelPair models (44100.0f);
        std::mt19937 rng (7u);
        std::uniform_int_distribution<int> length (0, 200), velocity (1, 127);

        // Each note's velocity is drawn once outside the model lambda, so both models get the same
        // value.
        auto strikeAll = [&] {
            for (int note = vibraphone::firstNote; note <= vibraphone::lastNote; ++note)
            {
                const int v = velocity (rng);
                models.apply ([&] (VibraphoneModel& m) { m.noteOn (note, v); });
            }
        };

        models.apply ([] (VibraphoneModel& m) { m.setSustainPedal (true); });
        strikeAll();
        // With the pedal down, every bar must sound after the first strike.
        ASSERT_EQ (countSounding (models.block), vibraphone::numBars);

        for (int chunk = 0; chunk < 400; ++chunk)
        {
            // Bars are struck again at chunks 99, 199, 299 and 399.
            if (chunk % 100 == 99)
                strikeAll();

            models.render (length (rng));
            ASSERT_FALSE (HasFatalFailure());
            // Under the pedal no bar may fall silent during the 400 chunks.
            ASSERT_EQ (countSounding (models.block), vibraphone::numBars);
        }

        // Released keys: the pedal going up damps every bar, and they fall silent one by one.
        for (int note = vibraphone::firstNote; note <= vibraphone::lastNote; ++note)
            models.apply ([&] (VibraphoneModel& m) { m.noteOff (note, false); });
        models.apply ([] (VibraphoneModel& m) { m.setSustainPedal (false); });

        int lastCount = vibraphone::numBars;
        bool fellInsideAChunk = false;

        // The cap of 2,000,000 samples (about 45 s at 44.1 kHz) ends the loop if bars never fall
        // silent; the check after the loop then fails.
        while (countSounding (models.block) > 0 && models.rendered < 2000000)
        {
            const int n = length (rng);
            models.render (n);
            ASSERT_FALSE (HasFatalFailure());

            const int count = countSounding (models.block);
            // Set once any chunk longer than one sample lowered the count.
            fellInsideAChunk = fellInsideAChunk || (count < lastCount && n > 1);
            lastCount = count;
        }

        EXPECT_EQ (countSounding (models.block), 0);
        EXPECT_TRUE (fellInsideAChunk);
    }
}

// Damped bars ring out while a neighbour is struck again and again, so that bars fall
// silent in chunks where another bar's mallet moves: within one four-bar quarter, across
// quarters of a group, and across groups.
TEST_P (ModelRenderBlock, BarsFallSilentBesideMovingMallets)
{
    // damped notes are struck and released at once; struck notes are struck again throughout.
    struct Case
    {
        const char* name;
        std::vector<int> damped, struck;
    };

    const Case cases[] = {
        { "same quarter", { 48, 50 }, { 49 } },
        { "other quarter", { 48, 61 }, { 53 } },
        { "other group", { 70, 95 }, { 96, 52 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ModelPair models (44100.0f);
        std::mt19937 rng (11u);
        // Chunks of 1 to 40 samples make many boundaries, so strikes and falls land in many places
        // within chunks.
        std::uniform_int_distribution<int> length (1, 40), velocity (1, 127);

        for (int note : c.damped)
        {
            // noteOn then noteOff with no samples between them leaves each damped bar decaying
            // from full velocity.
            models.apply ([&] (VibraphoneModel& m) { m.noteOn (note, 127); });
            models.apply ([&] (VibraphoneModel& m) { m.noteOff (note, false); });
        }

        auto anyDampedSounding = [&] {
            for (int note : c.damped)
                if (models.block.isSounding (note))
                    return true;
            return false;
        };

        long nextStrike = 0;

        // The cap of 400,000 samples bounds the loop if a damped bar keeps sounding.
        while (anyDampedSounding() && models.rendered < 400000)
        {
            // Strikes happen only at chunk boundaries: the first boundary at least 150 samples
            // after the last strike, for example at rendered = 160 when the last strike was at 0.
            if (models.rendered >= nextStrike)
            {
                for (int note : c.struck)
                {
                    const int v = velocity (rng);
                    models.apply ([&] (VibraphoneModel& m) { m.noteOn (note, v); });
                }

                nextStrike = models.rendered + 150;
            }

            models.render (length (rng));
            ASSERT_FALSE (HasFatalFailure());
        }

        EXPECT_FALSE (anyDampedSounding());

        // The struck bars must still be sounding, so their mallets moved during the whole decay.
        for (int note : c.struck)
            EXPECT_TRUE (models.block.isSounding (note));
    }
}

// Values the processor never sends but the model takes: the kernels must follow
// renderSample's every operation there too (a NaN limit leaves min to the state, pans
// outside 0..1 give negative products, large weights large cubes).
TEST_P (ModelRenderBlock, UnusualValuesGiveTheSameFloats)
{
    struct Case
    {
        const char* name;
        // Captureless lambdas convert to this function pointer, which apply then calls on both
        // models.
        void (*set) (VibraphoneModel&);
    };

    const Case cases[] = {
        { "NaN harmonic limits", [] (VibraphoneModel& m) { m.setHarmonic9 (std::nanf ("")); m.setHarmonic4 (std::nanf ("")); } },
        { "negative harmonic 9 limit", [] (VibraphoneModel& m) { m.setHarmonic9 (-2.0f); } },
        { "pans outside 0..1", [] (VibraphoneModel& m) { m.setMicStereoSpread (-3.0f); } },
        { "large weights", [] (VibraphoneModel& m) { m.setMetallicHit (6.0f); m.setHarmonic2 (5.0f); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ModelPair models (44100.0f);
        std::mt19937 rng (5u);
        std::uniform_int_distribution<int> length (0, 200), note (48, 96), velocity (1, 127);
        models.apply (c.set);

        for (int chunk = 0; chunk < 300; ++chunk)
        {
            // A random note is struck every tenth chunk, so the unusual settings act on fresh
            // strikes throughout.
            if (chunk % 10 == 0)
            {
                const int n = note (rng), v = velocity (rng);
                models.apply ([&] (VibraphoneModel& m) { m.noteOn (n, v); });
            }

            models.render (length (rng));
            ASSERT_FALSE (HasFatalFailure());
        }
    }
}

// All three kernels are listed; SetUp skips those the processor cannot run. The name generator
// returns alphanumeric suffixes, and portable breaks out of the switch to the final return.
INSTANTIATE_TEST_SUITE_P (Kernels, ModelRenderBlock,
                          testing::Values (BarKernelIsa::portable, BarKernelIsa::avx2, BarKernelIsa::avx512),
                          [] (const testing::TestParamInfo<BarKernelIsa>& info) {
                              switch (info.param)
                              {
                                  case BarKernelIsa::avx2: return std::string ("Avx2");
                                  case BarKernelIsa::avx512: return std::string ("Avx512");
                                  case BarKernelIsa::portable: break;
                              }
                              return std::string ("Portable");
                          });
} // namespace
