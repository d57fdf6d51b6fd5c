#pragma once

#include <jack/jack.h>

#include <atomic>
#include <cstdint>
#include <string>

// A JACK client of this test process with two inputs that keeps the peak of what reaches
// them: what a listener at the program's outputs would hear, in numbers. Its name is one no
// other test's client has (see JackClientOpeningTurn).
class JackLevelMeter
{
public:
    explicit JackLevelMeter (const std::string& clientName);
    ~JackLevelMeter();

    JackLevelMeter (const JackLevelMeter&) = delete;
    JackLevelMeter& operator= (const JackLevelMeter&) = delete;

    bool isOpen() const { return client != nullptr; }

    // Connects two output ports of another client to the meter's inputs.
    bool listenTo (const std::string& leftPort, const std::string& rightPort);

    // The largest magnitude since the last call.
    float takePeak() { return peak.exchange (0.0f); }

    // Time here is the audio's: a busy machine may deliver it late, and the meter waits for
    // it (a minute at most, which only guards against a stopped server).

    // The peak over the next milliseconds of audio.
    float peakOver (int milliseconds);

    // Lets that much audio pass; false if it did not come.
    bool letPass (int milliseconds);

    // Waits for a magnitude above the level; the largest seen on the way, 0 if none came.
    float waitForPeakAbove (float level);

private:
    static int process (jack_nframes_t numFrames, void* meter);

    jack_client_t* client = nullptr;
    jack_port_t* inputs[2] {};
    std::atomic<float> peak { 0.0f };
    std::atomic<std::uint64_t> framesHeard { 0 };
};
