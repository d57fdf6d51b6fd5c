// The bar kernel, written once for any lane type. VibraphoneBarKernels.cpp includes this file
// once per instruction set, each time inside its own namespace and target region, so that
// everything here is compiled for that instruction set alone.
//
// A lane type L gives: V (L::width floats), VI (as many int32), allLanes (the lane bits),
// gatherLimit (up to how many bars a block of columns is gathered bar by bar rather than
// transposed), narrowLimit (up to how many active 4-bar quarters a group is better run as
// four-lane groups), and load/store/splat/min/abs/bits/fromBits/transpose/column.

// Four lanes in the compiler's own vector notation: the portable lane type, and the one for
// the last group (bar 48 alone) in the wider instruction sets.
struct Narrow
{
    typedef float V __attribute__ ((vector_size (16)));
    typedef std::int32_t VI __attribute__ ((vector_size (16)));

    static constexpr int width = 4;
    static constexpr std::uint32_t allLanes = 0xf;
    static constexpr int gatherLimit = 1;
    static constexpr int narrowLimit = 0;

    static V load (const float* p)
    {
        V v;
        __builtin_memcpy (&v, p, sizeof v);
        return v;
    }

    static void store (float* p, V v) { __builtin_memcpy (p, &v, sizeof v); }

    static VI loadi (const std::int32_t* p)
    {
        VI v;
        __builtin_memcpy (&v, p, sizeof v);
        return v;
    }

    static void storei (std::int32_t* p, VI v) { __builtin_memcpy (p, &v, sizeof v); }
    static V splat (float x) { return V {} + x; }
    static VI splati (std::int32_t x) { return VI {} + x; }
    static VI iota() { return VI { 0, 1, 2, 3 }; }

    // a < b ? a : b, as std::min (b, a) does it
    static V min (V a, V b) { return a < b ? a : b; }
    static V abs (V a) { return (V) ((VI) a & 0x7fffffff); }

    static std::uint32_t bits (VI m)
    {
        return (m[0] != 0 ? 1u : 0u) | (m[1] != 0 ? 2u : 0u) | (m[2] != 0 ? 4u : 0u) | (m[3] != 0 ? 8u : 0u);
    }

    static VI fromBits (std::uint32_t b) { return (VI { 1, 2, 4, 8 } & (std::int32_t) b) != 0; }

#if defined(__clang__)
    #define GLOCKWAVE_SHUFFLE(a, b, i, j, k, l) __builtin_shufflevector (a, b, i, j, k, l)
#else
    #define GLOCKWAVE_SHUFFLE(a, b, i, j, k, l) __builtin_shuffle (a, b, VI { i, j, k, l })
#endif

    // Reads the 4 x 4 block at src (rows srcStride floats apart) as its four columns.
    static void transpose (const float* src, int srcStride, V (&columns)[4])
    {
        const V r0 = load (src), r1 = load (src + srcStride);
        const V r2 = load (src + 2 * srcStride), r3 = load (src + 3 * srcStride);
        const V t0 = GLOCKWAVE_SHUFFLE (r0, r1, 0, 4, 1, 5);
        const V t1 = GLOCKWAVE_SHUFFLE (r0, r1, 2, 6, 3, 7);
        const V t2 = GLOCKWAVE_SHUFFLE (r2, r3, 0, 4, 1, 5);
        const V t3 = GLOCKWAVE_SHUFFLE (r2, r3, 2, 6, 3, 7);
        columns[0] = GLOCKWAVE_SHUFFLE (t0, t2, 0, 1, 4, 5);
        columns[1] = GLOCKWAVE_SHUFFLE (t0, t2, 2, 3, 6, 7);
        columns[2] = GLOCKWAVE_SHUFFLE (t1, t3, 0, 1, 4, 5);
        columns[3] = GLOCKWAVE_SHUFFLE (t1, t3, 2, 3, 6, 7);
    }

#undef GLOCKWAVE_SHUFFLE

    // Reads width values of one column (srcStride floats apart).
    static V column (const float* src, int srcStride)
    {
        return V { src[0], src[srcStride], src[2 * srcStride], src[3 * srcStride] };
    }
};

// One resonator of a group of bars, held in registers for a chunk.
template <class L>
struct ModeLanes
{
    using V = typename L::V;

    V s1, s2, coef, radius, limit;

    void load (const ModeResonator& r, int first)
    {
        s1 = L::load (r.s1 + first);
        s2 = L::load (r.s2 + first);
        coef = L::load (r.coef + first);
        radius = L::load (r.radius + first);
        limit = L::load (r.limit + first);
    }

    // One step for mallet input x: returns the new s2 (the output) and sets the new s1.
    [[gnu::always_inline]] V step (V x, V& newS1) const
    {
        // min (limit, s2) is std::min (s2, limit); x may be 0, and adding it still turns a
        // -0 state into +0, as in renderSample.
        const V y = L::min (limit, s2) + x;
        const V t = radius * s1;
        const V w = (t + y) * coef;
        newS1 = w - y;
        return w + t;
    }
};

// renderCommon for a chunk whose sums are known, the four output filters side by side in
// one vector (left, right, mode sum, click). It runs a sample at a time inside the next
// chunk's bar loop, so that its chain of filter states overlaps the bars' work.
struct OutputStage
{
    using V = Narrow::V;

    OutputStage (const ModelState& m, float clickGainValue, const BarScratch& s)
        : leftDelay (*m.leftDelay), rightDelay (*m.rightDelay), clickGain (clickGainValue), sums (s)
    {
        s1 = V { m.leftFilter->s1, m.rightFilter->s1, m.modeSumFilter->s1, m.clickFilter->s1 };
        s2 = V { m.leftFilter->s2, m.rightFilter->s2, m.modeSumFilter->s2, m.clickFilter->s2 };
        f = V { m.leftFilter->f, m.rightFilter->f, m.modeSumFilter->f, m.clickFilter->f };
        fb = V { m.leftFilter->fb, m.rightFilter->fb, m.modeSumFilter->fb, m.clickFilter->fb };
    }

    void store (const ModelState& m) const
    {
        OutputFilter* filters[] = { m.leftFilter, m.rightFilter, m.modeSumFilter, m.clickFilter };

        for (int k = 0; k < 4; ++k)
        {
            filters[k]->s1 = s1[k];
            filters[k]->s2 = s2[k];
        }
    }

    [[gnu::always_inline]] void step (int t)
    {
        const float x = sums.X[t] * clickGain;
        const float leftIn = leftDelay.process (sums.Q[t]);
        const float rightIn = rightDelay.process (sums.P[t]);
        const V in { leftIn, rightIn, sums.U[t], x };

        s1 = s1 + f * ((in + 0.00000001f - s1) + fb * (s1 - s2));
        s2 = s2 + f * (s1 - s2);

        const V out = in - s2;
        const float common = 3.0f * out[2] + out[3];
        left[t] = out[0] + common;
        right[t] = out[1] + common;
    }

    void finish()
    {
        for (int t = 0; t < count; ++t)
            step (t);

        count = 0;
    }

    V s1, s2, f, fb;
    DelayLine& leftDelay;
    DelayLine& rightDelay;
    const float clickGain;
    const BarScratch& sums;

    // The chunk waiting for its output stage.
    float* left = nullptr;
    float* right = nullptr;
    int count = 0;
};

template <class L>
void storeKeeping (float* p, typename L::V v, typename L::VI keep, bool allKept)
{
    L::store (p, allKept ? v : (keep ? v : L::load (p)));
}

// One chunk of the group of L::width bars starting at bar `first`, of which the lanes in
// `active` are sounding, held in registers and stepped a sample at a time. Each step writes
// b, u (and x) into the scratch rows.
//
// Unmasked, every lane is computed, and finish() stores nothing if an active bar fell silent
// in the chunk: the chunk of the group must then run again masked, which stops each bar on
// the sample where renderSample stops it and notes that sample in endSample. finish()
// returns the active lanes that fell silent.
template <class L, bool withMallet, bool masked>
class GroupPass
{
public:
    using V = typename L::V;
    using VI = typename L::VI;

    GroupPass (const ModelState& a, int firstBar, int n, std::uint32_t activeLanes, const BlockValues& values,
               BarScratch& scratch)
        : r1 (*a.modes[0]), r2 (*a.modes[1]), r3 (*a.modes[2]), mallets (*a.mallets), s (scratch),
          first (firstBar), active (activeLanes)
    {
        m1.load (r1, first);
        m2.load (r2, first);
        m3.load (r3, first);
        env = L::load (r1.env + first);

        if constexpr (withMallet)
        {
            state = L::loadi (mallets.state + first);
            level = L::load (mallets.level + first);
            riseStep = L::load (mallets.riseStep + first);
            fallStep = L::load (mallets.fallStep + first);
            peak = L::load (mallets.peak + first);
        }

        envCoef = L::splat (r1.envCoef);
        metallic = L::splat (values.metallicWeight);
        harmonic2 = L::splat (values.harmonic2Weight);
        live = L::fromBits (active);
        end = L::splati (n);
    }

    [[gnu::always_inline]] void step (int t)
    {
        const V zero = L::splat (0.0f);
        const V quietLevel = L::splat (0.000001f);
        V x = zero;
        VI newState = state;
        V newLevel = level;

        if constexpr (withMallet)
        {
            const VI rising = L::splati (MalletExciter::rising);
            const VI falling = L::splati (MalletExciter::falling);
            const VI isRising = state == rising;
            const V up = level + riseStep;
            const VI belowPeak = up < peak;
            x = (isRising & belowPeak) ? up * up : zero;
            newState = (isRising & ~belowPeak) ? falling : state;
            newLevel = isRising ? up : level;

            const VI isFalling = newState == falling;
            const V down = newLevel - fallStep;
            const VI positive = down > zero;
            x = isFalling ? (positive ? down * down : zero) : x;
            newState = (isFalling & ~positive) ? L::splati (MalletExciter::idle) : newState;
            newLevel = isFalling ? down : newLevel;
        }

        V n1, n2, n3;
        const V o1 = m1.step (x, n1);
        const V o2 = m2.step (x, n2);
        const V o3 = m3.step (x, n3);

        const V a1 = L::abs (o1);
        const V newEnv = (env - a1) * envCoef + a1;

        const V c = metallic * o3 + harmonic2 * o1;
        const V o2cubed250 = L::splat (250.0f) * (o2 * o2 * o2);
        const V u = o3 - o2cubed250 - (c * c * c + o2cubed250 * o1);
        const V b = (o1 - o2) + u;

        L::store (s.rows[0][t] + first, b);
        L::store (s.rows[1][t] + first, u);

        if constexpr (withMallet)
            L::store (s.rows[2][t] + first, x);

        if constexpr (masked)
        {
            m1.s1 = live ? n1 : m1.s1;
            m1.s2 = live ? o1 : m1.s2;
            m2.s1 = live ? n2 : m2.s1;
            m2.s2 = live ? o2 : m2.s2;
            m3.s1 = live ? n3 : m3.s1;
            m3.s2 = live ? o3 : m3.s2;
            env = live ? newEnv : env;
            state = live ? newState : state;
            level = live ? newLevel : level;

            const VI falls = live & (newEnv < quietLevel);
            end = falls ? L::splati (t + 1) : end;
            live = live & ~falls;
        }
        else
        {
            m1.s1 = n1;
            m1.s2 = o1;
            m2.s1 = n2;
            m2.s2 = o2;
            m3.s1 = n3;
            m3.s2 = o3;
            env = newEnv;
            state = newState;
            level = newLevel;
            quiet = quiet | (newEnv < quietLevel);
        }
    }

    std::uint32_t finish()
    {
        std::uint32_t fell = 0;

        if constexpr (masked)
        {
            fell = active & ~L::bits (live);
            L::storei (s.endSample + first, end);
        }
        else
        {
            fell = active & L::bits (quiet);

            if (fell != 0)
                return fell;
        }

        // Lanes that were not sounding keep their state (the masked loop has kept it already).
        const bool allKept = masked || active == L::allLanes;
        const VI keep = L::fromBits (active);
        storeKeeping<L> (r1.s1 + first, m1.s1, keep, allKept);
        storeKeeping<L> (r1.s2 + first, m1.s2, keep, allKept);
        storeKeeping<L> (r2.s1 + first, m2.s1, keep, allKept);
        storeKeeping<L> (r2.s2 + first, m2.s2, keep, allKept);
        storeKeeping<L> (r3.s1 + first, m3.s1, keep, allKept);
        storeKeeping<L> (r3.s2 + first, m3.s2, keep, allKept);
        storeKeeping<L> (r1.env + first, env, keep, allKept);

        if constexpr (withMallet)
        {
            storeKeeping<L> (mallets.level + first, level, keep, allKept);
            const VI oldState = L::loadi (mallets.state + first);
            L::storei (mallets.state + first, allKept ? state : (keep ? state : oldState));
        }

        return fell;
    }

private:
    ModeResonator& r1;
    ModeResonator& r2;
    ModeResonator& r3;
    MalletExciter& mallets;
    BarScratch& s;
    const int first;
    const std::uint32_t active;

    ModeLanes<L> m1, m2, m3;
    V env, envCoef, metallic, harmonic2;
    VI state = L::splati (0);
    V level {}, riseStep {}, fallStep {}, peak {};
    VI live, end;
    VI quiet = L::splati (0);
};

// The passes' steps inlined into one loop, so that their chains of states overlap.
template <class... Passes>
[[gnu::always_inline]] inline void runTogether (int n, Passes&... passes)
{
    for (int t = 0; t < n; ++t)
        (passes.step (t), ...);
}

// Runs one chunk of a group, with `extra` riding along in its loop, and again masked if a
// bar fell silent. Returns the lanes that fell silent.
template <class L, bool withMallet, class... Extra>
std::uint32_t runGroup (const ModelState& a, int first, int n, std::uint32_t active, const BlockValues& v,
                        BarScratch& s, Extra&... extra)
{
    GroupPass<L, withMallet, false> pass (a, first, n, active, v, s);
    runTogether (n, extra..., pass);
    const std::uint32_t fell = pass.finish();

    if (fell == 0)
        return 0;

    GroupPass<L, withMallet, true> again (a, first, n, active, v, s);
    runTogether (n, again);
    return again.finish();
}

template <class L>
std::uint32_t movingMallets (const ModelState& a, int first, std::uint32_t active)
{
    return active & ~L::bits (L::loadi (a.mallets->state + first) == L::splati (MalletExciter::idle));
}

// Runs one group, with or without the mallet step as its bars need; returns the bars (as
// bits of the whole model) that fell silent, and adds those whose mallet moves to malletBars.
template <class L, class... Extra>
std::uint64_t runBars (const ModelState& a, int first, int n, std::uint32_t active, const BlockValues& v,
                       BarScratch& s, std::uint64_t& malletBars, Extra&... extra)
{
    const std::uint32_t moving = movingMallets<L> (a, first, active);
    malletBars |= (std::uint64_t) moving << first;

    const std::uint32_t fell = moving != 0 ? runGroup<L, true> (a, first, n, active, v, s, extra...)
                                           : runGroup<L, false> (a, first, n, active, v, s, extra...);
    return (std::uint64_t) fell << first;
}

// The same, taking along the waiting output stage when it has as many samples.
template <class L, class... Extra>
std::uint64_t runBarsWithOutput (const ModelState& a, int first, int n, std::uint32_t active, const BlockValues& v,
                                 BarScratch& s, std::uint64_t& malletBars, OutputStage& output, Extra&... extra)
{
    if (output.count != n)
        return runBars<L> (a, first, n, active, v, s, malletBars, extra...);

    const auto fell = runBars<L> (a, first, n, active, v, s, malletBars, output, extra...);
    output.count = 0;
    return fell;
}

template <class L>
typename L::VI liveSamples (int h, std::int32_t end)
{
    return (L::iota() + L::splati (h)) < L::splati (end);
}

// Adds one bar's values over time to a sum, or only its samples before it fell silent.
template <class L>
void addBar (typename L::V& sum, typename L::V value, bool partial, int h, std::int32_t end)
{
    sum = partial ? (liveSamples<L> (h, end) ? sum + value : sum) : sum + value;
}

// The sums across bars, from the highest bar down, for L::width samples of the chunk at a
// time: each block of bars is transposed into registers (or, with few bars, gathered bar by
// bar) and added in bar order.
template <class L>
void sumBars (const ModelState& a, std::uint64_t bars, std::uint64_t malletBars, std::uint64_t partial, int n,
              BarScratch& s)
{
    using V = typename L::V;
    constexpr int w = L::width;
    constexpr int topBlock = (numBars - 1) / w * w;

    for (int h = 0; h < n; h += w)
    {
        V P = L::splat (0.0f), Q = P, U = P, X = P;

        for (int first = topBlock; first >= 0; first -= w)
        {
            const auto block = (std::uint32_t) (bars >> first) & L::allLanes;

            if (block == 0)
                continue;

            if (__builtin_popcount (block) > L::gatherLimit)
            {
                V columns[w];
                L::transpose (&s.rows[0][h][first], barColumns, columns);

#pragma GCC unroll 16
                for (int k = w - 1; k >= 0; --k)
                {
                    if (((block >> k) & 1) == 0)
                        continue;

                    const int i = first + k;
                    const bool cut = ((partial >> i) & 1) != 0;
                    addBar<L> (P, columns[k] * L::splat (a.pan[i]), cut, h, s.endSample[i]);
                    addBar<L> (Q, columns[k] * L::splat (a.panLeft[i]), cut, h, s.endSample[i]);
                }

                L::transpose (&s.rows[1][h][first], barColumns, columns);

#pragma GCC unroll 16
                for (int k = w - 1; k >= 0; --k)
                {
                    if (((block >> k) & 1) == 0)
                        continue;

                    const int i = first + k;
                    addBar<L> (U, columns[k], ((partial >> i) & 1) != 0, h, s.endSample[i]);
                }

                continue;
            }

            for (int k = w - 1; k >= 0; --k)
            {
                if (((block >> k) & 1) == 0)
                    continue;

                const int i = first + k;
                const bool cut = ((partial >> i) & 1) != 0;
                const V b = L::column (&s.rows[0][h][i], barColumns);
                addBar<L> (U, L::column (&s.rows[1][h][i], barColumns), cut, h, s.endSample[i]);
                addBar<L> (P, b * L::splat (a.pan[i]), cut, h, s.endSample[i]);
                addBar<L> (Q, b * L::splat (a.panLeft[i]), cut, h, s.endSample[i]);
            }
        }

        // Bars whose mallet rests add x = 0, which leaves X (never -0) as it is.
        for (int i = numBars - 1; malletBars != 0 && i >= 0; --i)
            if (((malletBars >> i) & 1) != 0)
                addBar<L> (X, L::column (&s.rows[2][h][i], barColumns), ((partial >> i) & 1) != 0, h, s.endSample[i]);

        L::store (s.P + h, P);
        L::store (s.Q + h, Q);
        L::store (s.U + h, U);
        L::store (s.X + h, X);
    }
}

// The bars of one chunk of n samples, and their sums into s.P, s.Q, s.U and s.X. The output
// stage of the chunk before runs along in the first bar loop.
template <class Wide>
void renderChunk (const ModelState& a, const BlockValues& v, std::uint64_t& sounding, int n, BarScratch& s,
                  OutputStage& output)
{
    const std::uint64_t bars = sounding;

    if (bars == 0)
    {
        output.finish();

        for (int t = 0; t < n; ++t)
            s.P[t] = s.Q[t] = s.U[t] = s.X[t] = 0.0f;

        return;
    }

    constexpr int lastBar = numBars - 1;
    std::uint64_t fell = 0, malletBars = 0;

    for (int first = 0; first < lastBar; first += Wide::width)
    {
        const auto active = (std::uint32_t) (bars >> first) & Wide::allLanes;

        if (active == 0)
            continue;

        int quarters = 0;
        for (int q = 0; q < Wide::width; q += 4)
            quarters += ((active >> q) & 0xf) != 0 ? 1 : 0;

        if (quarters <= Wide::narrowLimit)
        {
            for (int q = 0; q < Wide::width; q += 4)
                if (const auto part = (active >> q) & 0xf; part != 0)
                    fell |= runBarsWithOutput<Narrow> (a, first + q, n, part, v, s, malletBars, output);
        }
        else
        {
            fell |= runBarsWithOutput<Wide> (a, first, n, active, v, s, malletBars, output);
        }
    }

    // The last bar, alone in four lanes.
    if (((bars >> lastBar) & 1) != 0)
        fell |= runBarsWithOutput<Narrow> (a, lastBar, n, 1, v, s, malletBars, output);

    output.finish();
    sumBars<Wide> (a, bars, malletBars, fell, n, s);
    sounding = bars & ~fell;
}

template <class Wide>
void renderBlock (const ModelState& m, const BlockValues& v, std::uint64_t& sounding, float* left, float* right,
                  int n, BarScratch& s)
{
    OutputStage output (m, v.clickGain, s);

    for (int start = 0; start < n; start += chunkSamples)
    {
        const int count = n - start < chunkSamples ? n - start : chunkSamples;
        renderChunk<Wide> (m, v, sounding, count, s, output);
        output.left = left + start;
        output.right = right + start;
        output.count = count;
    }

    output.finish();
    output.store (m);
}
