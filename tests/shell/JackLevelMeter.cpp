/*
 * Measures, in a JACK client of the test process, the loudest sample reaching its two inputs and
 * how many frames have passed. JACK's process thread raises an atomic peak and adds to a frame
 * count. The test's thread resets the peak and waits on the frame count, so time is counted in
 * audio delivered. Every method returns false or 0 if the client could not be opened and set up.
 */
#include "JackLevelMeter.h"

#include <chrono>
#include <cmath>
#include <thread>

JackLevelMeter::JackLevelMeter (const std::string& clientName)
{
    client = jack_client_open (clientName.c_str(), JackNoStartServer, nullptr);

    if (client == nullptr)
        return;

    inputs[0] = jack_port_register (client, "in_1", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    inputs[1] = jack_port_register (client, "in_2", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);

    // Any failure in setup closes the client and clears it, and every later call sees a closed
    // meter.
    if (inputs[0] == nullptr || inputs[1] == nullptr || jack_set_process_callback (client, process, this) != 0
        || jack_activate (client) != 0)
    {
        jack_client_close (client);
        client = nullptr;
    }
}

JackLevelMeter::~JackLevelMeter()
{
    if (client != nullptr)
    {
        // Deactivating before closing stops process calls into the meter.
        jack_deactivate (client);
        jack_client_close (client);
    }
}

bool JackLevelMeter::listenTo (const std::string& leftPort, const std::string& rightPort)
{
    // The left port connects first, and it stays connected if the right one then fails.
    return client != nullptr && jack_connect (client, leftPort.c_str(), jack_port_name (inputs[0])) == 0
        && jack_connect (client, rightPort.c_str(), jack_port_name (inputs[1])) == 0;
}

namespace
{
constexpr auto patience = std::chrono::seconds (60);
}

bool JackLevelMeter::letPass (int milliseconds)
{
    if (client == nullptr)
        return false;

    // 100 ms at 44100 Hz gives 4410 frames, counted from the frames heard so far.
    const auto frames = (std::uint64_t) milliseconds * jack_get_sample_rate (client) / 1000;
    const auto until = framesHeard.load() + frames;
    const auto deadline = std::chrono::steady_clock::now() + patience;

    while (framesHeard.load() < until)
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;

        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }

    return true;
}

float JackLevelMeter::peakOver (int milliseconds)
{
    takePeak();
    // The first take drops whatever peak came before. If the audio does not arrive, the result is
    // 0.
    return letPass (milliseconds) ? takePeak() : 0.0f;
}

float JackLevelMeter::waitForPeakAbove (float level)
{
    const auto deadline = std::chrono::steady_clock::now() + patience;
    float largest = 0.0f;

    while (largest <= level && std::chrono::steady_clock::now() < deadline)
    {
        // Each take resets the peak, so the largest value has to be kept here.
        largest = std::fmax (largest, takePeak());
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }

    return largest > level ? largest : 0.0f;
}

int JackLevelMeter::process (jack_nframes_t numFrames, void* arg)
{
    auto& meter = *static_cast<JackLevelMeter*> (arg);
    float blockPeak = 0.0f;

    for (auto* port : meter.inputs)
    {
        const auto* samples = static_cast<const float*> (jack_port_get_buffer (port, numFrames));

        for (jack_nframes_t i = 0; i < numFrames; ++i)
            blockPeak = std::fmax (blockPeak, std::fabs (samples[i]));
    }

    // Only this thread raises the peak; the test's thread only resets it.
    auto current = meter.peak.load();

    // A failed exchange reloads current, and the loop ends once the stored peak is at least
    // blockPeak.
    while (blockPeak > current && ! meter.peak.compare_exchange_weak (current, blockPeak))
    {
    }

    // Counted after the peak is stored, so once letPass sees these frames, their peak can already
    // be taken.
    meter.framesHeard.fetch_add (numFrames);
    return 0;
}
