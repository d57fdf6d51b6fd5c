#pragma once

#include "DelayLine.h"
#include "VibraphoneBarKernels.h"

#include <atomic>
#include <cmath>
#include <cstdint>

// The bar data is kept per field across all bars (one array per field), so that a group
// of bars can be updated with one vector instruction per step.
namespace vibraphone
{
constexpr int firstNote = 48;
constexpr int lastNote = 96;
constexpr int numBars = lastNote - firstNote + 1;
constexpr int paddedBars = 64;
} // namespace vibraphone

// One damped two-state resonator per bar for one mode.
struct ModeResonator
{
    alignas (64) float env[vibraphone::paddedBars] {};
    alignas (64) float s1[vibraphone::paddedBars] {};
    alignas (64) float s2[vibraphone::paddedBars] {};
    alignas (64) float coef[vibraphone::paddedBars] {};
    alignas (64) float radius[vibraphone::paddedBars] {};
    alignas (64) float limit[vibraphone::paddedBars] {};
    float envCoef = 0.0f;
    float w0 = 0.0f;
};

// One mallet pulse per bar: rises, falls, then rests; its output is level squared.
struct MalletExciter
{
    enum State : std::int32_t { idle = 0, rising = 1, falling = 2 };

    alignas (64) std::int32_t state[vibraphone::paddedBars] {};
    alignas (64) float level[vibraphone::paddedBars] {};
    alignas (64) float riseStep[vibraphone::paddedBars] {};
    alignas (64) float fallStep[vibraphone::paddedBars] {};
    alignas (64) float peak[vibraphone::paddedBars] {};
    float sampleRate = 0.0f;
};

// Two-pole resonant low-pass; its output is the input minus the low-passed signal.
struct OutputFilter
{
    float f = 0.0f, fb = 0.0f, s1 = 0.0f, s2 = 0.0f;

    void init (float cutoff, float resonance, float rateFactor);
    void clear() { s1 = s2 = 0.0f; }
    bool isBelow (float floor) const { return std::abs (s1) < floor && std::abs (s2) < floor; }

    float process (float u)
    {
        s1 = s1 + f * ((u + 0.00000001f - s1) + fb * (s1 - s2));
        s2 = s2 + f * (s1 - s2);
        return u - s2;
    }
};

class VibraphoneModel
{
public:
    VibraphoneModel();

    void init (float sampleRate, float concertPitch);
    void setConcertPitch (float a4);

    void noteOn (int note, int velocity);
    void noteOff (int note, bool force);
    void setSustainPedal (bool down);
    void allNotesOff();
    // Every key still down is let go as its own note-off would; the pedal stays as it is.
    void releaseHeldKeys();
    // Stops every bar dead, with what the output path still holds of the sound; the caller
    // makes sure the cut is not heard.
    void silence();
    // Takes over what `other` sounds (its bars, its output filters and delays, and the weights
    // they sound with) and silences it; `other` keeps its keys, pedal and settings. Both must
    // have been initialised at the same rate.
    void takeSoundFrom (VibraphoneModel& other);
    // Whether every sounding bar rests and its resonators, like the output filters and
    // delays, hold nothing at or above `floor`.
    bool isSilent (float floor) const;
    // All sound off with nothing to hear: what the bars hold below hearing is cleared, so that
    // neither the pedal nor a stroke wakes it again. A bar that does not sound is not rendered
    // and is cleared now; one that still sounds is cleared in the sample it stops, unless it is
    // struck before. No output sample changes meanwhile.
    void clearResidue();
    void dampNote (int note);
    void sustainNote (int bar);
    // A note-on below the velocity threshold: the key counts as released and the bar is damped.
    void mutedStroke (int note);

    void renderSample (float& left, float& right);
    // The same as n calls of renderSample, faster.
    void renderBlock (float* left, float* right, int n);

    void getNoteLevels (float* levels) const;
    void release();

    // Single values: atomic, so any thread may set them.
    void setMalletHardness (float x);
    void setHarmonic2 (float x);
    void setHarmonicShift (float x);
    void setMetallicHit (float x);
    void setShortDecay (float x);
    void setLongDecay (float x);
    void setDamperHardness (float x);
    void setDecayMode (bool malletModeOn);

    // These change one value of every bar: call them only where renderSample can't run.
    void setHarmonic4 (float x);
    void setHarmonic9 (float x);
    void setMicStereoSpread (float x);

    float getSampleRate() const { return sampleRate; }
    float getNoteFrequency (int note) const { return noteFrequency[note & 127]; }
    bool isPedalDown() const { return pedalDown; }
    bool isSounding (int note) const { return sounding[note & 127]; }
    bool isAnyBarSounding() const;
    bool isReleased (int note) const { return released[note & 127]; }
    bool isMalletMode() const { return malletMode.load (std::memory_order_relaxed); }
    float getPan (int bar) const { return pan[bar]; }
    float getMalletContact() const { return malletContact.load (std::memory_order_relaxed); }
    float getMalletDecay() const { return malletDecay.load (std::memory_order_relaxed); }
    float getClickGain() const { return clickGain.load (std::memory_order_relaxed); }
    float getDamperRadius() const { return damperRadius.load (std::memory_order_relaxed); }
    float getShortRadius() const { return shortRadius.load (std::memory_order_relaxed); }
    float getLongRadius() const { return longRadius.load (std::memory_order_relaxed); }
    float getMetallicWeight() const { return metallicWeight.load (std::memory_order_relaxed); }
    float getHarmonic2Weight() const { return harmonic2Weight.load (std::memory_order_relaxed); }
    float getMode3Ratio() const { return mode3Ratio.load (std::memory_order_relaxed); }
    const ModeResonator& getMode (int m) const { return m == 1 ? mode1 : (m == 2 ? mode2 : mode3); }
    const MalletExciter& getMallets() const { return mallets; }
    const OutputFilter& getLeftFilter() const { return leftFilter; }
    const OutputFilter& getModeSumFilter() const { return modeSumFilter; }
    const OutputFilter& getClickFilter() const { return clickFilter; }
    const DelayLine& getLeftDelay() const { return leftDelay; }
    const DelayLine& getRightDelay() const { return rightDelay; }

private:
    void setStrokeRadii (int bar, float r);
    void addEnvelopes (int bar);
    void clearBar (int bar);
    void clearStoppedBars (std::uint64_t stopped);
    void renderCommon (float P, float Q, float U, float X, float& left, float& right);

    float sampleRate = 44100.0f;
    float noteFrequency[128] {};
    bool pedalDown = false;
    bool sounding[128] {};
    bool released[128] {};
    // Bars (bit i is bar i) to clear in the sample they stop sounding.
    std::uint64_t clearWhenStopped = 0;
    std::atomic<bool> malletMode { false };
    float pan[vibraphone::paddedBars] {};
    float panLeft[vibraphone::paddedBars] {}; // 1 - pan, kept beside it
    std::atomic<float> malletContact { 0.0f };
    std::atomic<float> malletDecay { 0.0f };
    std::atomic<float> clickGain { 0.0f };
    std::atomic<float> damperRadius { 0.0f };
    std::atomic<float> shortRadius { 0.0f };
    std::atomic<float> longRadius { 0.0f };
    std::atomic<float> metallicWeight { 0.0f };
    std::atomic<float> harmonic2Weight { 0.0f };
    std::atomic<float> mode3Ratio { 0.0f };
    ModeResonator mode1, mode2, mode3;
    MalletExciter mallets;
    OutputFilter leftFilter, rightFilter, modeSumFilter, clickFilter;
    DelayLine leftDelay, rightDelay;

    // renderBlock's working memory, kept here so that rendering never allocates.
    vibraphone::BarScratch barScratch;
};
