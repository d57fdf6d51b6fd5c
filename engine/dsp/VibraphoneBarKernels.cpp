#include "VibraphoneBarKernels.h"

#include "VibraphoneModel.h"

#include <atomic>
#include <cstdint>

#if defined(__GNUC__) && ! defined(__clang__) && defined(__x86_64__)
    // Only GCC on x86-64 builds the AVX2 and AVX-512 copies; any other compiler or target gets the
    // portable kernel alone, and the selection code below reduces to it.
    #define GLOCKWAVE_X86_KERNELS 1
    #include <immintrin.h>
#else
    #define GLOCKWAVE_X86_KERNELS 0
#endif

// Each instruction set gets its own copy of the kernel, compiled for it alone. The build
// keeps -ffp-contract=off, which holds inside these regions too: no fused multiply-adds.

namespace vibraphone::portable
{
#include "VibraphoneBarKernel.inl"

// Portable entry point: the shared template instantiated with Narrow under the compiler's baseline
// flags.
void render (const ModelState& m, const BlockValues& v, std::uint64_t& sounding, float* left, float* right, int n,
             BarScratch& s)
{
    renderBlock<Narrow> (m, v, sounding, left, right, n, s);
}
} // namespace vibraphone::portable

#if GLOCKWAVE_X86_KERNELS

    #pragma GCC push_options
    #pragma GCC target("avx2,popcnt")

namespace vibraphone::avx2
{
    #include "VibraphoneBarKernel.inl"

// Adapter the shared template is instantiated with, eight float lanes per register. It is defined
// after the include; renderBlock is a template, so it needs Wide only where it is instantiated
// below.
struct Wide
{
    using V = __m256;
    // GCC vector of eight int32 lanes: its operators (&, *, !=) work lane by lane, and casts to
    // and from __m256 reinterpret the same 256 bits.
    typedef std::int32_t VI __attribute__ ((vector_size (32)));

    static constexpr int width = 8;
    // One bit per lane, the layout bits returns and fromBits takes.
    static constexpr std::uint32_t allLanes = 0xff;
    static constexpr int gatherLimit = 2;
    static constexpr int narrowLimit = 0;

    // Aligned load and store: p must sit on a 32-byte boundary.
    static V load (const float* p) { return _mm256_load_ps (p); }
    static void store (float* p, V v) { _mm256_store_ps (p, v); }
    static VI loadi (const std::int32_t* p) { return (VI) _mm256_load_si256 ((const __m256i*) p); }
    static void storei (std::int32_t* p, VI v) { _mm256_store_si256 ((__m256i*) p, (__m256i) v); }
    static V splat (float x) { return _mm256_set1_ps (x); }
    static VI splati (std::int32_t x) { return (VI) _mm256_set1_epi32 (x); }
    static VI iota() { return VI { 0, 1, 2, 3, 4, 5, 6, 7 }; }
    static V min (V a, V b) { return _mm256_min_ps (a, b); }
    // Clears the sign bit through the integer view, e.g. -0.5f becomes 0.5f.
    static V abs (V a) { return (V) ((VI) a & 0x7fffffff); }
    // movemask takes each lane's sign bit, so a compare result (lanes all ones or all zero)
    // becomes one bit per lane.
    static std::uint32_t bits (VI m) { return (std::uint32_t) _mm256_movemask_ps ((__m256) m); }
    // Lane k tests bit k of b; != 0 yields -1 (all ones) or 0 per lane, e.g. b = 5 sets lanes 0
    // and 2.
    static VI fromBits (std::uint32_t b) { return (VI { 1, 2, 4, 8, 16, 32, 64, 128 } & (std::int32_t) b) != 0; }

    // Reads eight rows of eight floats, srcStride floats apart, and leaves in columns[c] element c
    // of every row, row k in lane k; each row start must be 32-byte aligned for load.
    static void transpose (const float* src, int srcStride, V (&columns)[8])
    {
        __m256 t[8], u[8];

        for (int k = 0; k < 8; k += 2)
        {
            const __m256 r0 = load (src + k * srcStride), r1 = load (src + (k + 1) * srcStride);
            // Interleaves rows k and k + 1 inside each 128-bit lane: lane L of t[k] holds r0[4L],
            // r1[4L], r0[4L+1], r1[4L+1].
            t[k] = _mm256_unpacklo_ps (r0, r1);
            t[k + 1] = _mm256_unpackhi_ps (r0, r1);
        }

        // u[4 g + c]: column 4 L + c of rows 4 g .. 4 g + 3, in 128-bit lane L.
        for (int g = 0; g < 8; g += 4)
        {
            const __m256d a = _mm256_castps_pd (t[g]), b = _mm256_castps_pd (t[g + 1]);
            const __m256d c = _mm256_castps_pd (t[g + 2]), d = _mm256_castps_pd (t[g + 3]);
            // Treating float pairs as doubles moves two floats at once: the low pairs of t[g] and
            // t[g+2] give column 4L of rows g to g + 3.
            u[g] = _mm256_castpd_ps (_mm256_unpacklo_pd (a, c));
            u[g + 1] = _mm256_castpd_ps (_mm256_unpackhi_pd (a, c));
            u[g + 2] = _mm256_castpd_ps (_mm256_unpacklo_pd (b, d));
            u[g + 3] = _mm256_castpd_ps (_mm256_unpackhi_pd (b, d));
        }

        for (int c = 0; c < 4; ++c)
        {
            // 0x20 joins the low 128-bit lanes of u[c] (rows 0 to 3) and u[4+c] (rows 4 to 7) into
            // column c; 0x31 joins the high lanes into column c + 4.
            columns[c] = _mm256_permute2f128_ps (u[c], u[4 + c], 0x20);
            columns[c + 4] = _mm256_permute2f128_ps (u[c], u[4 + c], 0x31);
        }
    }

    static V column (const float* src, int srcStride)
    {
        // Gathers src[k * srcStride] into lane k; scale 4 turns float indices into byte offsets,
        // e.g. stride 64 reads floats 0, 64, ..., 448.
        return _mm256_i32gather_ps (src, (__m256i) (iota() * srcStride), 4);
    }
};

void render (const ModelState& m, const BlockValues& v, std::uint64_t& sounding, float* left, float* right, int n,
             BarScratch& s)
{
    renderBlock<Wide> (m, v, sounding, left, right, n, s);
}
} // namespace vibraphone::avx2

    #pragma GCC pop_options

    #pragma GCC push_options
    #pragma GCC target("avx512f,avx512vl,avx512dq,avx2,popcnt")
    // GCC 12's AVX-512 intrinsics start from a self-initialised "undefined" vector.
    #pragma GCC diagnostic push
    #pragma GCC diagnostic ignored "-Wuninitialized"
    #pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

namespace vibraphone::avx512
{
    #include "VibraphoneBarKernel.inl"

struct Wide
{
    using V = __m512;
    typedef std::int32_t VI __attribute__ ((vector_size (64)));

    static constexpr int width = 16;
    static constexpr std::uint32_t allLanes = 0xffff;
    static constexpr int gatherLimit = 3;
    static constexpr int narrowLimit = 1;

    static V load (const float* p) { return _mm512_load_ps (p); }
    static void store (float* p, V v) { _mm512_store_ps (p, v); }
    static VI loadi (const std::int32_t* p) { return (VI) _mm512_load_si512 (p); }
    static void storei (std::int32_t* p, VI v) { _mm512_store_si512 (p, (__m512i) v); }
    static V splat (float x) { return _mm512_set1_ps (x); }
    static VI splati (std::int32_t x) { return (VI) _mm512_set1_epi32 (x); }
    static VI iota() { return VI { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15 }; }
    static V min (V a, V b) { return _mm512_min_ps (a, b); }
    static V abs (V a) { return (V) ((VI) a & 0x7fffffff); }
    // Collects each lane's sign bit into a 16-bit mask, as movemask does for AVX2.
    static std::uint32_t bits (VI m) { return (std::uint32_t) _mm512_movepi32_mask ((__m512i) m); }
    // Sets a lane to all ones where its mask bit is set, to zero elsewhere.
    static VI fromBits (std::uint32_t b) { return (VI) _mm512_movm_epi32 ((__mmask16) b); }

    // Same result as the AVX2 transpose for sixteen rows of sixteen; after the two unpack passes
    // each column is spread over four 128-bit lanes of four registers, so two rounds of lane
    // shuffles follow.
    static void transpose (const float* src, int srcStride, V (&columns)[16])
    {
        __m512 t[16], u[16];

        for (int k = 0; k < 16; k += 2)
        {
            const __m512 r0 = load (src + k * srcStride), r1 = load (src + (k + 1) * srcStride);
            t[k] = _mm512_unpacklo_ps (r0, r1);
            t[k + 1] = _mm512_unpackhi_ps (r0, r1);
        }

        // u[4 g + c]: column 4 L + c of rows 4 g .. 4 g + 3, in 128-bit lane L.
        for (int g = 0; g < 16; g += 4)
        {
            const __m512d a = _mm512_castps_pd (t[g]), b = _mm512_castps_pd (t[g + 1]);
            const __m512d c = _mm512_castps_pd (t[g + 2]), d = _mm512_castps_pd (t[g + 3]);
            u[g] = _mm512_castpd_ps (_mm512_unpacklo_pd (a, c));
            u[g + 1] = _mm512_castpd_ps (_mm512_unpackhi_pd (a, c));
            u[g + 2] = _mm512_castpd_ps (_mm512_unpacklo_pd (b, d));
            u[g + 3] = _mm512_castpd_ps (_mm512_unpackhi_pd (b, d));
        }

        for (int c = 0; c < 4; ++c)
        {
            // 0x88 keeps 128-bit lanes 0 and 2 of each source and 0xdd lanes 1 and 3: even0 holds
            // columns c and 8 + c of rows 0 to 7, odd0 columns 4 + c and 12 + c.
            const __m512 even0 = _mm512_shuffle_f32x4 (u[c], u[4 + c], 0x88);
            const __m512 odd0 = _mm512_shuffle_f32x4 (u[c], u[4 + c], 0xdd);
            const __m512 even1 = _mm512_shuffle_f32x4 (u[8 + c], u[12 + c], 0x88);
            const __m512 odd1 = _mm512_shuffle_f32x4 (u[8 + c], u[12 + c], 0xdd);
            // A second 0x88 or 0xdd round orders the lanes by row: columns[c] gets column c of
            // rows 0 to 3, 4 to 7, 8 to 11 and 12 to 15.
            columns[c] = _mm512_shuffle_f32x4 (even0, even1, 0x88);
            columns[c + 4] = _mm512_shuffle_f32x4 (odd0, odd1, 0x88);
            columns[c + 8] = _mm512_shuffle_f32x4 (even0, even1, 0xdd);
            columns[c + 12] = _mm512_shuffle_f32x4 (odd0, odd1, 0xdd);
        }
    }

    static V column (const float* src, int srcStride)
    {
        // The AVX-512 gather takes the index vector first and the base second, the reverse of the
        // AVX2 form.
        return _mm512_i32gather_ps ((__m512i) (iota() * srcStride), src, 4);
    }
};

void render (const ModelState& m, const BlockValues& v, std::uint64_t& sounding, float* left, float* right, int n,
             BarScratch& s)
{
    renderBlock<Wide> (m, v, sounding, left, right, n, s);
}
} // namespace vibraphone::avx512

    #pragma GCC diagnostic pop
    #pragma GCC pop_options

#endif

namespace vibraphone
{
namespace
{
// Without the x86 kernels every value maps to the portable function, and the (void) cast keeps isa
// from being reported unused.
BlockKernel kernelFor (BarKernelIsa isa)
{
#if GLOCKWAVE_X86_KERNELS
    if (isa == BarKernelIsa::avx512)
        return avx512::render;
    if (isa == BarKernelIsa::avx2)
        return avx2::render;
#endif
    (void) isa;
    return portable::render;
}

// Constant-initialised and filled in on first use, so that choosing never waits or locks.
std::atomic<int> selectedIsa { -1 };
// Null until getBlockKernel or useBarKernel stores a function; selectedIsa stays -1 until
// useBarKernel runs.
std::atomic<BlockKernel> selectedKernel { nullptr };
} // namespace

bool isSupported (BarKernelIsa isa)
{
#if GLOCKWAVE_X86_KERNELS
    // __builtin_cpu_init must come before __builtin_cpu_supports when called from a static
    // initialiser such as kernelAtStart below.
    __builtin_cpu_init();

    switch (isa)
    {
        case BarKernelIsa::avx512:
            return __builtin_cpu_supports ("avx512f") && __builtin_cpu_supports ("avx512vl")
                   && __builtin_cpu_supports ("avx512dq") && __builtin_cpu_supports ("avx2")
                   && __builtin_cpu_supports ("popcnt");
        case BarKernelIsa::avx2:
            return __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("popcnt");
        case BarKernelIsa::portable:
            return true;
    }

    // Reached only for a value outside the three enumerators.
    return false;
#else
    return isa == BarKernelIsa::portable;
#endif
}

BarKernelIsa fastestBarKernel()
{
    // Widest first; the portable kernel runs everywhere and ends the search.
    for (auto isa : { BarKernelIsa::avx512, BarKernelIsa::avx2 })
        if (isSupported (isa))
            return isa;

    return BarKernelIsa::portable;
}

BarKernelIsa currentBarKernel()
{
    const int isa = selectedIsa.load (std::memory_order_relaxed);
    // -1 means no explicit choice: the fastest ISA is reported without being stored.
    return isa < 0 ? fastestBarKernel() : (BarKernelIsa) isa;
}

void useBarKernel (BarKernelIsa isa)
{
    // An unsupported request is ignored and the earlier choice stays.
    if (! isSupported (isa))
        return;

    selectedIsa.store ((int) isa, std::memory_order_relaxed);
    selectedKernel.store (kernelFor (isa), std::memory_order_relaxed);
}

BlockKernel getBlockKernel()
{
    // Fast path once a kernel is stored; otherwise the first call picks and stores one.
    if (auto kernel = selectedKernel.load (std::memory_order_relaxed))
        return kernel;

    const auto kernel = kernelFor (currentBarKernel());
    selectedKernel.store (kernel, std::memory_order_relaxed);
    return kernel;
}

namespace
{
// Chosen when the program starts, so that the audio thread never asks the processor itself.
[[maybe_unused]] const BlockKernel kernelAtStart = getBlockKernel();
} // namespace
} // namespace vibraphone
