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
