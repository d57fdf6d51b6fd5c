/*
 * Simulates a vibraphone of 49 bars (notes 48 to 96): each bar drives three modal resonators from
 * a mallet pulse, and their mixed outputs pass through shared output filters and two short delays
 * to a stereo pair. Bar data sits in per-field arrays indexed by bar, while sounding, released and
 * noteFrequency are indexed by note, hence the frequent note - firstNote. Note, pedal and mode
 * events rewrite a bar's radii, coefficients and envelope; renderSample, or renderBlock through
 * the selected vector kernel, advances each sounding bar and stops those whose envelope dies away.
 * init must run before rendering.
 */
#include "VibraphoneModel.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

using namespace vibraphone;

namespace
{
// Mode 3 frequency multiples chosen by setHarmonicShift; init takes index 2.
constexpr float mode3Ratios[] = { 9.0f, 9.65f, 10.0f, 10.65f };
constexpr auto relaxed = std::memory_order_relaxed;

// Delay capacity for the highest base rate, so that a later init never allocates.
constexpr float maxBaseRate = 48000.0f;
} // namespace

void OutputFilter::init (float cutoff, float resonance, float rateFactor)
{
    // f stays inside (0, 1), so 1 - f is never zero; e.g. cutoff 0.12 at 88200 Hz (rateFactor 0.5)
    // gives f 0.06, and resonance 0.93 with f 0.59 gives fb = 0.93 / 0.41 + 0.93, about 3.2.
    f = std::min (0.9999f, std::max (0.0001f, cutoff * rateFactor));
    fb = resonance / (1.0f - f) + resonance;
    clear();
}

VibraphoneModel::VibraphoneModel()
{
    // 240 and 144 samples: the 5 ms and 3 ms init asks for, at 48 kHz.
    leftDelay.reserve ((int) (maxBaseRate * 0.005f));
    rightDelay.reserve ((int) (maxBaseRate * 0.003f));
}

void VibraphoneModel::init (float rate, float concertPitch)
{
    sampleRate = rate;
    setConcertPitch (concertPitch);
    pedalDown = false;

    // Lets mode1.env fall to 1% in 100 ms: ln 0.01 spread over rate × 0.1 samples, 4410 at 44100
    // Hz.
    const float envCoef = std::exp (std::log (0.01f) / (rate * 100.0f * 0.001f));
    // Radians per sample per hertz: cos (w0 × f) is the resonator coefficient for frequency f.
    const float w0 = 6.2831855f / rate;
    const float limits[] = { 0.25f, 0.05f, 0.15f };
    ModeResonator* modes[] = { &mode1, &mode2, &mode3 };

    for (int m = 0; m < 3; ++m)
    {
        auto& r = *modes[m];
        // Zeroes every array, padding bars 49 to 63 included.
        r = ModeResonator {};
        std::fill (r.limit, r.limit + numBars, limits[m]);
        r.envCoef = envCoef;
        r.w0 = w0;
    }

    mallets = MalletExciter {};
    mallets.sampleRate = rate;
    std::fill (mallets.peak, mallets.peak + numBars, 1.0f);

    // These cover all 128 notes, not only the bars.
    std::fill (std::begin (sounding), std::end (sounding), false);
    std::fill (std::begin (released), std::end (released), true);
    clearWhenStopped = 0;

    // Cutoffs are given for 44100 Hz and scaled by 44100 / rate, about 0.919 at 48000 Hz.
    const float d = 44100.0f / rate;
    leftFilter.init (0.12f, 0.0f, d);
    rightFilter.init (0.12f, 0.0f, d);
    modeSumFilter.init (0.59f, 0.93f, d);
    clickFilter.init (0.21f, 0.9f, d);
    // Truncated: 220 and 132 samples at 44100 Hz.
    leftDelay.setSize ((int) (rate * 0.005f));
    rightDelay.setSize ((int) (rate * 0.003f));

    malletMode.store (false, relaxed);
    setMalletHardness (0.5f);
    // The three radii equal setDamperHardness, setShortDecay and setLongDecay at 0.5.
    damperRadius.store (0.9994f, relaxed);
    shortRadius.store (0.9996f, relaxed);
    longRadius.store (0.999975f, relaxed);

    for (int i = 0; i < numBars; ++i)
    {
        // 0.25 on the lowest bar to 0.75 on the highest, as setMicStereoSpread (0.5) gives.
        pan[i] = (float) i / 48.0f * 0.5f + 0.25f;
        panLeft[i] = 1.0f - pan[i];
    }

    harmonic2Weight.store (0.75f, relaxed);
    // These two replace the mode2 and mode3 limits the loop set, with 0.05 and 0.051.
    setHarmonic4 (0.5f);
    setHarmonic9 (0.5f);
    mode3Ratio.store (mode3Ratios[2], relaxed);
    metallicWeight.store (8.0f, relaxed);
}

void VibraphoneModel::setConcertPitch (float a4)
{
    // Semitone ratio: starting at a4 / 64 × r³ for note 0 and stepping by r gives noteFrequency[n]
    // = a4 × r^(n − 69), so note 69 gets a4; the running product stays in double across the 128
    // steps.
    const double r = 1.059463094359;
    double a = (double) a4 * 0.015625 * r * r * r;

    for (auto& f : noteFrequency)
    {
        f = (float) a;
        a *= r;
    }
}

// Upper modes decay faster on higher bars: with r = 0.999975, bar 48 gets 0.999495 for mode2 and
// 0.998385 for mode3.
void VibraphoneModel::setStrokeRadii (int i, float r)
{
    mode1.radius[i] = r;
    mode2.radius[i] = r - (float) i * 0.00001f;
    mode3.radius[i] = (r - 0.00015f) - 3.0f * ((float) i * 0.00001f);
}

void VibraphoneModel::addEnvelopes (int i)
{
    // The 0.001 lift keeps a struck or changed bar from being judged stopped at once: at init's 1%
    // per 100 ms, it takes about 150 ms to reach the 0.000001 stop threshold with no output.
    mode1.env[i] += 0.001f;
    mode2.env[i] += 0.001f;
    mode3.env[i] += 0.001f;
}

void VibraphoneModel::noteOn (int note, int velocity)
{
    if (note < firstNote || note > lastNote)
        return;

    const int i = note - firstNote;
    // 0.007874016 is 1 / 127, so velocity 127 gives v = 1; k runs from 1.1 down to 0.1, making
    // harder strokes shorter.
    const float v = std::pow ((float) velocity * 0.007874016f, 0.75f);
    const float k = 1.1f - v;
    const float r = malletMode.load (relaxed) ? shortRadius.load (relaxed) : longRadius.load (relaxed);

    setStrokeRadii (i, r);
    addEnvelopes (i);

    const float f = noteFrequency[note];
    mode1.coef[i] = std::cos (mode1.w0 * f);
    mode2.coef[i] = std::cos (f * 4.0f * mode2.w0);
    mode3.coef[i] = std::cos (mode3Ratio.load (relaxed) * f * mode3.w0);

    // Indexed by bar, so g lies four octaves below the note: 27.5 Hz for note 69 at a4 = 440.
    // Level then moves one unit in contact / g × k seconds rising, about 255.6 samples at hardness
    // 0.5, velocity 127 and 44100 Hz.
    const float g = noteFrequency[note - firstNote];
    const float sr = mallets.sampleRate;
    mallets.riseStep[i] = 1.0f / ((malletContact.load (relaxed) / g) * k * sr);
    mallets.fallStep[i] = 1.0f / ((malletDecay.load (relaxed) / g) * k * sr);
    // Bar 21 at velocity 127 gets 0.085 + 0.005 + 0.0315 = 0.1215.
    mallets.peak[i] = v * 0.085f + 0.005f + (float) i * 0.0015f;
    // One step below zero, so the first rendered step lands on 0 and the pulse starts from
    // silence.
    mallets.level[i] = -mallets.riseStep[i];
    mallets.state[i] = MalletExciter::rising;

    sounding[note] = true;
    released[note] = false;
    // A struck bar no longer waits for clearing, so a pending clearResidue can't wipe its new
    // sound.
    clearWhenStopped &= ~(std::uint64_t { 1 } << i);
}

void VibraphoneModel::dampNote (int note)
{
    // note must lie in 48 to 96; the callers here check or loop over that range.
    const int i = note - firstNote;
    const float dr = damperRadius.load (relaxed);

    // While damped, mode 1 rings at (dr + 0.0106) times the note frequency, 1.01 times for dr =
    // 0.9994; the pedal and noteOff in mallet mode restore the plain frequency.
    mode1.coef[i] = std::cos ((dr + 0.0106f) * noteFrequency[note] * mode1.w0);
    mode1.radius[i] = dr;
    mode2.radius[i] = 0.9994f;
    mode3.radius[i] = 0.9994f;
    addEnvelopes (i);
}

void VibraphoneModel::sustainNote (int i)
{
    // Takes a bar index; mode1's coefficient is left to the caller.
    setStrokeRadii (i, longRadius.load (relaxed));
    addEnvelopes (i);
}

void VibraphoneModel::mutedStroke (int note)
{
    if (note < firstNote || note > lastNote)
        return;

    released[note] = true;
    dampNote (note);
}

void VibraphoneModel::noteOff (int note, bool force)
{
    if (note < firstNote || note > lastNote)
        return;

    released[note] = true;

    if (force)
    {
        dampNote (note);
        return;
    }

    // Keyboard mode damps on release unless the pedal holds; mallet mode lets the bar ring, and
    // with the pedal down gives it long radii at its plain frequency.
    if (! malletMode.load (relaxed))
    {
        if (! pedalDown)
            dampNote (note);
    }
    else if (pedalDown)
    {
        const int i = note - firstNote;
        sustainNote (i);
        mode1.coef[i] = std::cos (noteFrequency[note] * mode1.w0);
    }
}

void VibraphoneModel::setSustainPedal (bool down)
{
    pedalDown = down;

    // Pressing marks every bar sounding, with long radii, an envelope lift and its undamped mode1
    // frequency.
    if (down)
    {
        const float r = longRadius.load (relaxed);

        for (int i = 0; i < numBars; ++i)
        {
            const int note = firstNote + i;
            sounding[note] = true;
            setStrokeRadii (i, r);
            addEnvelopes (i);
            mode1.coef[i] = std::cos (mode1.w0 * noteFrequency[note]);
        }
    }
    else
    {
        // Releasing damps every bar in mallet mode, only let-go keys in keyboard mode.
        const bool dampAll = malletMode.load (relaxed);

        for (int note = firstNote; note <= lastNote; ++note)
            if (dampAll || released[note])
                dampNote (note);
    }
}

void VibraphoneModel::allNotesOff()
{
    // The pedal drops without setSustainPedal's damping; in mallet mode bars only count as
    // released and ring on.
    pedalDown = false;
    const bool keyboardMode = ! malletMode.load (relaxed);

    for (int note = firstNote; note <= lastNote; ++note)
    {
        released[note] = true;

        if (keyboardMode)
            dampNote (note);
    }
}

void VibraphoneModel::releaseHeldKeys()
{
    for (int note = firstNote; note <= lastNote; ++note)
        if (! released[note])
            noteOff (note, false);
}

void VibraphoneModel::clearBar (int i)
{
    // Keeps radius, coefficient and limit, so the tuning stays; sounding is left to the caller.
    for (auto* mode : { &mode1, &mode2, &mode3 })
        mode->s1[i] = mode->s2[i] = mode->env[i] = 0.0f;

    mallets.state[i] = MalletExciter::idle;
    mallets.level[i] = 0.0f;
}

void VibraphoneModel::clearStoppedBars (std::uint64_t stopped)
{
    clearWhenStopped &= ~stopped;

    for (int i = 0; i < numBars; ++i)
        if (((stopped >> i) & 1) != 0)
            clearBar (i);
}

void VibraphoneModel::silence()
{
    // Keys, pedal and settings are kept.
    for (int i = 0; i < numBars; ++i)
    {
        clearBar (i);
        sounding[firstNote + i] = false;
    }

    clearWhenStopped = 0;
    leftDelay.clear();
    rightDelay.clear();

    for (auto* filter : { &leftFilter, &rightFilter, &modeSumFilter, &clickFilter })
        filter->clear();
}

void VibraphoneModel::takeSoundFrom (VibraphoneModel& other)
{
    mode1 = other.mode1;
    mode2 = other.mode2;
    mode3 = other.mode3;
    mallets = other.mallets;
    std::copy (std::begin (other.pan), std::end (other.pan), pan);
    std::copy (std::begin (other.panLeft), std::end (other.panLeft), panLeft);
    // sounding is copied for all 128 notes; released, the pedal and clearWhenStopped stay this
    // model's own.
    std::copy (std::begin (other.sounding), std::end (other.sounding), sounding);

    leftFilter = other.leftFilter;
    rightFilter = other.rightFilter;
    modeSumFilter = other.modeSumFilter;
    clickFilter = other.clickFilter;
    leftDelay.copyFrom (other.leftDelay);
    rightDelay.copyFrom (other.rightDelay);

    metallicWeight.store (other.metallicWeight.load (relaxed), relaxed);
    harmonic2Weight.store (other.harmonic2Weight.load (relaxed), relaxed);
    clickGain.store (other.clickGain.load (relaxed), relaxed);

    other.silence();
}

bool VibraphoneModel::isSilent (float floor) const
{
    const auto below = [floor] (const float* x) { return std::abs (*x) < floor; };

    for (int i = 0; i < numBars; ++i)
    {
        // Bars that don't sound are never rendered, so what they hold is never heard.
        if (! sounding[firstNote + i])
            continue;

        // A mallet still rising or falling will excite the bar, whatever its level.
        if (mallets.state[i] != MalletExciter::idle)
            return false;

        for (const auto* mode : { &mode1, &mode2, &mode3 })
            if (! below (mode->s1 + i) || ! below (mode->s2 + i))
                return false;
    }

    return leftFilter.isBelow (floor) && rightFilter.isBelow (floor) && modeSumFilter.isBelow (floor)
           && clickFilter.isBelow (floor) && leftDelay.isBelow (floor) && rightDelay.isBelow (floor);
}

void VibraphoneModel::clearResidue()
{
    clearWhenStopped = 0;

    for (int i = 0; i < numBars; ++i)
    {
        // A sounding bar may still be heard, so its clear waits for the sample it stops.
        if (sounding[firstNote + i])
            clearWhenStopped |= std::uint64_t { 1 } << i;
        else
            clearBar (i);
    }
}

void VibraphoneModel::renderCommon (float P, float Q, float U, float X, float& left, float& right)
{
    X = X * clickGain.load (relaxed);
    clickFilter.process (X);
    modeSumFilter.process (U);
    // Each filter leaves the part above its low-pass: three times that of the mode sum plus that
    // of the click, sent to both sides alike.
    const float common = 3.0f * (U - modeSumFilter.s2) + (X - clickFilter.s2);

    // Q, weighted by panLeft, feeds the 5 ms left delay; P feeds the 3 ms right one.
    float d = leftDelay.process (Q);
    leftFilter.process (d);
    left = d - leftFilter.s2 + common;

    d = rightDelay.process (P);
    rightFilter.process (d);
    right = d - rightFilter.s2 + common;
}

void VibraphoneModel::renderSample (float& left, float& right)
{
    const float mw = metallicWeight.load (relaxed);
    const float h2 = harmonic2Weight.load (relaxed);
    float P = 0.0f, Q = 0.0f, U = 0.0f, X = 0.0f;

    // Top note first: the kernels add bars in this order for bit-identical sums.
    for (int note = lastNote; note >= firstNote; --note)
    {
        if (! sounding[note])
            continue;

        const int i = note - firstNote;
        float x = 0.0f;
        auto& state = mallets.state[i];
        auto& level = mallets.level[i];

        if (state == MalletExciter::rising)
        {
            level += mallets.riseStep[i];

            // A pulse reaching its peak turns falling in this sample and takes its first fall step
            // at once.
            if (level < mallets.peak[i])
                x = level * level;
            else
                state = MalletExciter::falling;
        }

        if (state == MalletExciter::falling)
        {
            level -= mallets.fallStep[i];

            if (level > 0.0f)
            {
                x = level * level;
            }
            else
            {
                state = MalletExciter::idle;
                x = 0.0f;
            }
        }

        float o[3];
        ModeResonator* modes[] = { &mode1, &mode2, &mode3 };

        for (int m = 0; m < 3; ++m)
        {
            auto& r = *modes[m];
            // The limit caps the fed-back s2 from above only; a negative s2 passes.
            const float y = std::min (r.s2[i], r.limit[i]) + x;
            const float t = r.radius[i] * r.s1[i];
            const float w = (t + y) * r.coef[i];
            r.s2[i] = w + t;
            r.s1[i] = w - y;
            o[m] = r.s2[i];
        }

        const float a1 = std::abs (o[0]);
        // Follows |mode 1| with init's 100 ms coefficient; it drives the stop test and
        // getNoteLevels.
        mode1.env[i] = (mode1.env[i] - a1) * mode1.envCoef + a1;

        const float c = mw * o[2] + h2 * o[0];
        const float o2cubed250 = 250.0f * (o[1] * o[1] * o[1]);
        const float u = o[2] - o2cubed250 - (c * c * c + o2cubed250 * o[0]);
        const float b = (o[0] - o[1]) + u;

        U += u;
        X += x;
        P += b * pan[i];
        Q += b * panLeft[i];

        // If clearResidue marked this bar, it is cleared in this very sample.
        if (mode1.env[i] < 0.000001f)
        {
            sounding[note] = false;

            if (const auto bit = std::uint64_t { 1 } << i; (clearWhenStopped & bit) != 0)
                clearStoppedBars (bit);
        }
    }

    renderCommon (P, Q, U, X, left, right);
}

// The vector kernel of this processor does renderSample's work bit for bit; the weights and
// the click gain, which renderSample reads per sample, are read once per block.
void VibraphoneModel::renderBlock (float* left, float* right, int n)
{
    // Pointers into this model, so the kernel updates bars, filters and delays in place.
    const ModelState state { { &mode1, &mode2, &mode3 }, &mallets, pan, panLeft, &leftFilter, &rightFilter,
                             &modeSumFilter, &clickFilter, &leftDelay, &rightDelay };
    const BlockValues values { metallicWeight.load (relaxed), harmonic2Weight.load (relaxed), clickGain.load (relaxed) };

    std::uint64_t soundingBars = 0;
    // One bit per bar; the kernel clears the bits of bars that stop, and they are unpacked after.
    for (int i = 0; i < numBars; ++i)
        soundingBars |= (std::uint64_t) (sounding[firstNote + i] ? 1 : 0) << i;

    const auto before = soundingBars;
    getBlockKernel() (state, values, soundingBars, left, right, n, barScratch);

    for (int i = 0; i < numBars; ++i)
        sounding[firstNote + i] = ((soundingBars >> i) & 1) != 0;

    // A bar that stopped is no longer rendered: clearing it after the block is clearing it
    // in the sample it stopped.
    if (const auto stopped = before & ~soundingBars & clearWhenStopped; stopped != 0)
        clearStoppedBars (stopped);
}

bool VibraphoneModel::isAnyBarSounding() const
{
    return std::any_of (sounding + firstNote, sounding + lastNote + 1, [] (bool b) { return b; });
}

void VibraphoneModel::getNoteLevels (float* levels) const
{
    // numBars values; levels must hold that many.
    std::copy (mode1.env, mode1.env + numBars, levels);
}

void VibraphoneModel::release()
{
    leftDelay.release();
    rightDelay.release();
}

void VibraphoneModel::setMalletHardness (float x)
{
    // Hardness 0 gives contact 2.9, decay 1.1 and gain 30; hardness 1 clamps to a = 0.95, giving
    // 0.2875, about 0.13 and 49. Contact and decay reach later strokes only; the click gain
    // applies at once.
    const float a = std::min (1.0f, std::max (0.0f, 0.95f * x));
    malletContact.store (3.0f - (2.75f * a + 0.1f), relaxed);
    malletDecay.store (1.1f - std::pow (0.9f * a, 0.2f), relaxed);
    clickGain.store (20.0f * a + 30.0f, relaxed);
}

void VibraphoneModel::setHarmonic2 (float x) { harmonic2Weight.store (x * x + 0.5f, relaxed); }

void VibraphoneModel::setHarmonic4 (float x) { std::fill (mode2.limit, mode2.limit + numBars, 0.16f * (x * x) + 0.01f); }

void VibraphoneModel::setHarmonic9 (float x) { std::fill (mode3.limit, mode3.limit + numBars, 0.1f * x + 0.001f); }

void VibraphoneModel::setHarmonicShift (float x)
{
    // lround rounds halves away from zero: x = 0.5 gives 2, ratio 10.0; struck bars keep their
    // coefficient until the next noteOn.
    const long n = std::lround (3.0f * x);
    mode3Ratio.store (mode3Ratios[std::clamp (n, 0L, 3L)], relaxed);
}

void VibraphoneModel::setMetallicHit (float x) { metallicWeight.store (16.0f * (x * x) + 4.0f, relaxed); }

void VibraphoneModel::setMicStereoSpread (float x)
{
    for (int i = 0; i < numBars; ++i)
    {
        // x = 0 centres every bar at 0.5; x = 1 spreads them from 0 to 1.
        pan[i] = (0.5f - 0.5f * x) + x * (float) i / 48.0f;
        panLeft[i] = 1.0f - pan[i];
    }
}

// Radii are read by the next stroke, damp, pedal or release.
void VibraphoneModel::setShortDecay (float x) { shortRadius.store (0.9993f + 0.0006f * x, relaxed); }

void VibraphoneModel::setLongDecay (float x) { longRadius.store (0.99996f + 0.00003f * x, relaxed); }

// 0.9998 at x = 0 down to 0.999 at x = 1.
void VibraphoneModel::setDamperHardness (float x) { damperRadius.store (0.999f + 0.0008f * (1.0f - x), relaxed); }

void VibraphoneModel::setDecayMode (bool malletModeOn) { malletMode.store (malletModeOn, relaxed); }
