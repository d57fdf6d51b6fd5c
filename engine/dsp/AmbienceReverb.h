#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <vector>

// A short room ambience: mono sum, high-pass, four diffusing allpasses, then two
// cross-coupled tank branches whose damped signals form the left and right ambience.
class AmbienceReverb
{
public:
    struct ReverbDelay
    {
        std::vector<float> buffer;
        int length = 1;
        int writeIndex = 0;
    };

    enum DelayIndex
    {
        inputAllpass1, inputAllpass2, inputAllpass3, inputAllpass4,
        tankAAllpass1, tankAAllpass2, tankBAllpass1, tankBAllpass2,
        tankADelay, tankBDelay,
        numDelays
    };

    // Base lengths in samples at 32768 Hz and size 1.
    static constexpr std::array<int, numDelays> baseLengths { 123, 245, 725, 1156, 1975, 2274, 2156, 1856, 3123, 2945 };

    // Reserves the delay memory for sizes up to maxSize at rates up to maxRate, so that
    // prepare and setSize within those bounds never allocate.
    void reserve (float maxRate, float maxSize);

    void prepare (float rate);
    void setSize (float size);
    // Empties the room: no tail of what came before is heard.
    void clear();
    // Takes over the room's sound and settings from `other`, whose room is then empty. The
    // delay memory is exchanged, not copied: this room must be empty, and reserved as
    // `other` was, so that nothing allocates.
    void takeSoundFrom (AmbienceReverb& other);
    // Whether the room holds nothing at or above `floor`.
    bool isSilent (float floor) const;
    void processStereo (float& left, float& right);

    int getLength (int delay) const { return delays[(std::size_t) delay].length; }

    std::atomic<bool> busy { false };
    float scale = 0.0f;
    std::atomic<float> wet { 0.25f };
    float feedback = 0.425f;
    float dampingStateA = 0.0f, dampingCoefA = 0.5f, dampingInputA = 0.5f;
    float dampingStateB = 0.0f, dampingCoefB = 0.5f, dampingInputB = 0.5f;

    struct HighPass
    {
        float rate = 0.0f, coef = 0.0f, state = 0.0f;
    } inputHighPass;

private:
    float allpass (ReverbDelay& d, float x);

    std::array<ReverbDelay, numDelays> delays;
};

// Inline: it runs once per model sample inside the output loop.
inline float AmbienceReverb::allpass (ReverbDelay& d, float x)
{
    float& slot = d.buffer[(size_t) d.writeIndex];
    const float y = slot - 0.5f * x;
    slot = x + 0.5f * y;

    if (++d.writeIndex >= d.length)
        d.writeIndex = 0;

    return y;
}

inline void AmbienceReverb::processStereo (float& left, float& right)
{
    if (busy.load (std::memory_order_acquire))
    {
        left = 0.0f;
        right = 0.0f;
        return;
    }

    const float m = (left + right) * 0.5f;
    const float h = m - inputHighPass.state;
    inputHighPass.state = inputHighPass.state - (inputHighPass.state - m) * inputHighPass.coef;

    float x4 = h;
    for (int k = inputAllpass1; k <= inputAllpass4; ++k)
        x4 = allpass (delays[(size_t) k], x4);

    auto& delayA = delays[tankADelay];
    auto& delayB = delays[tankBDelay];

    float t = delayB.buffer[(size_t) delayB.writeIndex] * feedback + x4;
    float y = allpass (delays[tankAAllpass2], allpass (delays[tankAAllpass1], t));
    dampingStateA = dampingCoefA * dampingStateA + dampingInputA * y;
    delayA.buffer[(size_t) delayA.writeIndex] = dampingStateA;
    if (++delayA.writeIndex >= delayA.length)
        delayA.writeIndex = 0;
    const float r = delayA.buffer[(size_t) delayA.writeIndex];

    t = r * feedback + x4;
    y = allpass (delays[tankBAllpass2], allpass (delays[tankBAllpass1], t));
    dampingStateB = dampingCoefB * dampingStateB + dampingInputB * y;
    delayB.buffer[(size_t) delayB.writeIndex] = dampingStateB;
    if (++delayB.writeIndex >= delayB.length)
        delayB.writeIndex = 0;

    const float w = wet.load (std::memory_order_relaxed);
    left = left + w * dampingStateA;
    right = right + w * dampingStateB;
}
