#include "PluginProjectAudioProcessor.h"
#include "PreparedProcessor.h"
#include "RateCounters.h"
#include "dsp/DeclickFader.h"
#include "dsp/VibraphoneBarKernels.h"
#include "dsp/VibraphoneModel.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int velocity = 100;

// The notes struck for a bar count: a single bar, ten spread over the range, or all 49.
std::vector<int> notesFor (int bars)
{
    std::vector<int> notes;

    if (bars == 1)
        notes.push_back (72);
    else if (bars == 10)
        for (int k = 0; k < 10; ++k)
            notes.push_back (vibraphone::firstNote + 5 * k);
    else if (bars == vibraphone::numBars)
        for (int note = vibraphone::firstNote; note <= vibraphone::lastNote; ++note)
            notes.push_back (note);

    return notes;
}

int countSounding (const VibraphoneModel& model)
{
    int n = 0;

    for (int note = vibraphone::firstNote; note <= vibraphone::lastNote; ++note)
        n += model.isSounding (note) ? 1 : 0;

    return n;
}

// A stretch ends early when the model no longer has the bars it should have; the run then
// reports an error instead of figures.
bool keptSounding (benchmark::State& state, const VibraphoneModel& model, int bars)
{
    if (countSounding (model) == bars)
        return true;

    state.SkipWithError ("the model did not keep the promised number of bars sounding");
    return false;
}

// All 49 bars ring with the pedal down; fewer are held keys without the pedal.
juce::MidiBuffer strikeMidi (int bars)
{
    juce::MidiBuffer midi;

    if (bars == vibraphone::numBars)
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 64, 127), 0);

    for (int note : notesFor (bars))
        midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) velocity), 0);

    return midi;
}

// The bars ring for several seconds; striking them again once per second of audio, outside
// the timed region, keeps them sounding for as long as the benchmark runs. Before each new
// strike the model must still have exactly the bars the benchmark's name promises.
// Bypassed, the host calls processBlockBypassed in the timed blocks: the bars are struck in
// a block played through and ring on unheard.
template <bool bypassed>
void BM_Chain (benchmark::State& state)
{
    const auto rate = (double) state.range (0);
    const auto blockSize = (int) state.range (1);
    const auto bars = (int) state.range (2);

    auto processorOwner = preparedProcessor (rate, blockSize);
    auto& processor = *processorOwner;
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    const auto strikes = strikeMidi (bars);
    const auto& model = *processor.getModel();

    auto strike = [&] {
        midi = strikes;
        processor.processBlock (buffer, midi);
    };

    strike();
    const int blocksPerStrike = std::max (1, (int) rate / blockSize);
    int blocksSinceStrike = 0;
    std::int64_t samples = 0;

    for (auto _ : state)
    {
        if constexpr (bypassed)
            processor.processBlockBypassed (buffer, midi);
        else
            processor.processBlock (buffer, midi);

        benchmark::DoNotOptimize (buffer.getWritePointer (0));
        benchmark::ClobberMemory();
        samples += blockSize;

        if (++blocksSinceStrike == blocksPerStrike)
        {
            state.PauseTiming();

            if (! keptSounding (state, model, bars))
                break;

            strike();
            blocksSinceStrike = 0;
            state.ResumeTiming();
        }
    }

    if (state.error_occurred() || ! keptSounding (state, model, bars))
        return;

    setRateCounters (state, samples, rate);
    state.SetLabel (std::to_string (bars) + " bars");
}

BENCHMARK (BM_Chain<false>)
    ->Name ("BM_FullChain")
    ->ArgNames ({ "rate", "block", "bars" })
    ->ArgsProduct ({ { 44100 }, { 512 }, { 0, 1, 10, 49 } })
    ->ArgsProduct ({ { 96000 }, { 32 }, { 0, 1, 10, 49 } });
BENCHMARK (BM_Chain<true>)
    ->Name ("BM_BypassedChain")
    ->ArgNames ({ "rate", "block", "bars" })
    ->ArgsProduct ({ { 44100 }, { 512 }, { 0, 1, 10, 49 } })
    ->ArgsProduct ({ { 96000 }, { 32 }, { 0, 1, 10, 49 } });

// A note-on and a note-off in every block, at offsets that wander through the block, as a
// busy part in a host would give them: the cost of events inside a block.
void BM_FullChainWithNotesInEveryBlock (benchmark::State& state)
{
    const auto rate = (double) state.range (0);
    const auto blockSize = (int) state.range (1);

    auto processorOwner = preparedProcessor (rate, blockSize);
    auto& processor = *processorOwner;
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (256);
    std::int64_t samples = 0;
    int b = 0;

    for (auto _ : state)
    {
        midi.clear();
        midi.addEvent (juce::MidiMessage::noteOn (1, vibraphone::firstNote + b % vibraphone::numBars, (juce::uint8) velocity),
                       (b * 37 + 11) % blockSize);
        midi.addEvent (juce::MidiMessage::noteOff (1, vibraphone::firstNote + (b + 24) % vibraphone::numBars),
                       (b * 53 + 5) % blockSize);
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getWritePointer (0));
        benchmark::ClobberMemory();
        samples += blockSize;
        ++b;
    }

    setRateCounters (state, samples, rate);
}

BENCHMARK (BM_FullChainWithNotesInEveryBlock)
    ->ArgNames ({ "rate", "block" })
    ->Args ({ 44100, 512 })
    ->Args ({ 44100, 64 })
    ->Args ({ 96000, 32 });

// All sound off (120) every `every` output samples while nothing sounds, as a knob or a
// program sending 120 in a stream gives it, against the same silence without it (every 0):
// 16 in each block of 512, or one in every block of a single sample.
void BM_AllSoundOffInSilence (benchmark::State& state)
{
    const auto rate = (double) state.range (0);
    const auto blockSize = (int) state.range (1);
    const auto every = (int) state.range (2);

    auto processorOwner = preparedProcessor (rate, blockSize);
    auto& processor = *processorOwner;
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer stream, midi;

    for (int s = 0; every > 0 && s < blockSize; s += every)
        stream.addEvent (juce::MidiMessage::allSoundOff (1), s);

    midi.ensureSize (2048);
    std::int64_t samples = 0;

    for (auto _ : state)
    {
        midi.clear();
        midi.addEvents (stream, 0, -1, 0);
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getWritePointer (0));
        benchmark::ClobberMemory();
        samples += blockSize;
    }

    setRateCounters (state, samples, rate);
}

BENCHMARK (BM_AllSoundOffInSilence)
    ->ArgNames ({ "rate", "block", "every" })
    ->Args ({ 44100, 512, 0 })
    ->Args ({ 44100, 512, 32 })
    ->Args ({ 44100, 1, 0 })
    ->Args ({ 44100, 1, 1 });

// The de-click fader alone, as the output loop runs it, per output sample: steady with no
// jobs, or with a switch job every 17 blocks (about 0.2 s), so that it keeps waiting, fading
// out, running the job and fading back in.
void BM_DeclickFader (benchmark::State& state)
{
    constexpr float rate = 44100.0f;
    constexpr int blockSize = 512, blocksPerSwitch = 17;
    const bool switching = state.range (0) != 0;

    DeclickFader fader;
    fader.prepare (rate);
    float switchValue = 0.0f;
    const auto setSwitch = [] (void* target, float value) { *static_cast<float*> (target) = value; };
    float gains[blockSize];
    std::int64_t samples = 0;
    int b = 0;

    for (auto _ : state)
    {
        if (switching && ++b % blocksPerSwitch == 0)
            fader.addJob ({ setSwitch, &switchValue, (float) ((b / blocksPerSwitch) % 2) });

        auto running = fader.begin();

        for (int s = 0; s < blockSize; ++s)
            gains[s] = fader.process (running);

        fader.end (running);
        benchmark::DoNotOptimize (gains);
        benchmark::ClobberMemory();
        samples += blockSize;
    }

    benchmark::DoNotOptimize (switchValue);
    setRateCounters (state, samples, rate);
}

BENCHMARK (BM_DeclickFader)->ArgName ("switching")->Arg (0)->Arg (1);

// The model alone at 44.1 kHz, in the processor's largest chunk; renderSample is the
// reference that renderBlock must match bit for bit.
template <bool perSample>
void BM_Model (benchmark::State& state)
{
    constexpr int chunk = 64;
    constexpr float rate = 44100.0f;
    const auto bars = (int) state.range (0);
    const auto isa = state.range (1) < 0 ? vibraphone::fastestBarKernel() : (vibraphone::BarKernelIsa) state.range (1);
    juce::ScopedNoDenormals noDenormals;

    if (! vibraphone::isSupported (isa))
    {
        state.SkipWithError ("this processor cannot run the kernel");
        return;
    }

    const auto previousIsa = vibraphone::currentBarKernel();
    vibraphone::useBarKernel (isa);

    VibraphoneModel model;
    model.init (rate, 440.0f);

    auto strike = [&] {
        model.setSustainPedal (bars == vibraphone::numBars);
        for (int note : notesFor (bars))
            model.noteOn (note, velocity);
    };

    strike();
    float left[chunk], right[chunk];
    const int chunksPerStrike = (int) rate / chunk;
    int chunksSinceStrike = 0;
    std::int64_t samples = 0;

    for (auto _ : state)
    {
        if constexpr (perSample)
        {
            for (int s = 0; s < chunk; ++s)
                model.renderSample (left[s], right[s]);
        }
        else
        {
            model.renderBlock (left, right, chunk);
        }

        benchmark::DoNotOptimize (left);
        benchmark::DoNotOptimize (right);
        benchmark::ClobberMemory();
        samples += chunk;

        if (++chunksSinceStrike == chunksPerStrike)
        {
            state.PauseTiming();

            if (! keptSounding (state, model, bars))
                break;

            strike();
            chunksSinceStrike = 0;
            state.ResumeTiming();
        }
    }

    vibraphone::useBarKernel (previousIsa);

    if (state.error_occurred() || ! keptSounding (state, model, bars))
        return;

    setRateCounters (state, samples, rate);
    state.SetLabel (std::to_string (bars) + " bars");
}

// kernel: -1 the fastest this processor runs, 0 portable, 1 AVX2, 2 AVX-512.
BENCHMARK (BM_Model<false>)
    ->Name ("BM_ModelRenderBlock")
    ->ArgNames ({ "bars", "kernel" })
    ->ArgsProduct ({ { 1, 10, 49 }, { -1 } })
    ->ArgsProduct ({ { 49 }, { 0, 1, 2 } });
BENCHMARK (BM_Model<true>)->Name ("BM_ModelRenderSample")->ArgNames ({ "bars", "kernel" })->Args ({ 49, -1 });
} // namespace
