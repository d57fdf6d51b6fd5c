#pragma once

#include <jack/jack.h>

#include <atomic>
#include <string>

// A JACK client of this test process with two inputs that keeps the peak of what reaches
// them: what a listener at the program's outputs would hear, in numbers.
class JackLevelMeter
{
public:
    JackLevelMeter();
    ~JackLevelMeter();

    JackLevelMeter (const JackLevelMeter&) = delete;
    JackLevelMeter& operator= (const JackLevelMeter&) = delete;

    bool isOpen() const { return client != nullptr; }

    // Connects two output ports of another client to the meter's inputs.
    bool listenTo (const std::string& leftPort, const std::string& rightPort);

    // The largest magnitude since the last call.
    float takePeak() { return peak.exchange (0.0f); }

    // The peak over the next milliseconds.
    float peakOver (int milliseconds);

private:
    static int process (jack_nframes_t numFrames, void* meter);

    jack_client_t* client = nullptr;
    jack_port_t* inputs[2] {};
    std::atomic<float> peak { 0.0f };
};
