#pragma once

#include <cstdint>

struct ModeResonator;
struct MalletExciter;
struct OutputFilter;
struct DelayLine;

// VibraphoneModel::renderBlock, vectorised: the bars run a chunk of samples at a time,
// vectorised across bars, and their sums across bars are vectorised across time. The
// results are bit for bit those of renderSample: every bar does the same operations in the
// same order, and each sum adds the bars in the same order (note 96 down to note 48).
namespace vibraphone
{
constexpr int chunkSamples = 16;
constexpr int barColumns = 64;

// The parts of the model that rendering reads and updates.
struct ModelState
{
    ModeResonator* modes[3];
    MalletExciter* mallets;
    const float* pan;
    const float* panLeft;
    OutputFilter* leftFilter;
    OutputFilter* rightFilter;
    OutputFilter* modeSumFilter;
    OutputFilter* clickFilter;
    DelayLine* leftDelay;
    DelayLine* rightDelay;
};

// The single values read once per sample by renderSample, read once per block here.
struct BlockValues
{
    float metallicWeight;
    float harmonic2Weight;
    float clickGain;
};

// The working memory of one model: the per-bar outputs of a chunk (b, u and the mallet
// output x) by sample, their sums across bars, and where bars fell silent.
struct BarScratch
{
    alignas (64) float rows[3][chunkSamples][barColumns] {};
    alignas (64) float P[chunkSamples] {};
    alignas (64) float Q[chunkSamples] {};
    alignas (64) float U[chunkSamples] {};
    alignas (64) float X[chunkSamples] {};
    alignas (64) std::int32_t endSample[barColumns] {};
};

// Renders n samples of the bars whose bits are set in `sounding` (bit i is bar i) and
// clears the bits of the bars that fall silent.
using BlockKernel = void (*) (const ModelState& model, const BlockValues& values, std::uint64_t& sounding,
                              float* left, float* right, int n, BarScratch& scratch);

enum class BarKernelIsa
{
    portable, // four-lane vectors of the compiler's baseline instruction set
    avx2,
    avx512
};

bool isSupported (BarKernelIsa isa);
BarKernelIsa fastestBarKernel();

// The kernel renderBlock uses: the fastest one this processor runs, unless a test or a
// benchmark chose another one (which must be supported).
BarKernelIsa currentBarKernel();
void useBarKernel (BarKernelIsa isa);
BlockKernel getBlockKernel();
} // namespace vibraphone
