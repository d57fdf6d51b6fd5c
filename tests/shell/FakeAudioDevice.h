/*
 * Fakes JUCE audio devices and device types in memory, so tests can drive a device manager without
 * hardware. A FakeDeviceInfo describes one device. FakeDeviceType lists those devices by name, can
 * hide them for a set number of scans, and builds a fresh FakeAudioDevice from a copy of the info
 * on each request. A FakeAudioDevice remembers the channels, rate and buffer size chosen at open
 * and holds one callback between start and stop. render() then drives that callback block by block
 * on the test's thread. makeDeviceTypes builds one type per FakeDeviceTypeInfo.
 */
#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <memory>
#include <vector>

// Audio devices that need no hardware: they open, start and stop like a driver's, and the
// test runs their blocks on its own thread with render().
struct FakeDeviceInfo
{
    juce::String name;
    int inputs = 0;
    int outputs = 2;
    // When false, every open of a device made from this info fails and leaves it closed.
    bool opens = true;
    // The only rate the device offers, also used when open is asked for a rate of zero or less.
    double sampleRate = 48000.0;
    int bufferSize = 256;
    int failedOpens = 0; // devices made of it that fail to open before one opens
};

class FakeAudioDevice : public juce::AudioIODevice
{
public:
    FakeAudioDevice (const juce::String& typeName, const FakeDeviceInfo& deviceInfo)
        : juce::AudioIODevice (deviceInfo.name, typeName), info (deviceInfo)
    {
    }

    ~FakeAudioDevice() override { close(); }

    juce::StringArray getOutputChannelNames() override { return channelNames ("Out", info.outputs); }
    juce::StringArray getInputChannelNames() override { return channelNames ("In", info.inputs); }
    juce::Array<double> getAvailableSampleRates() override { return { info.sampleRate }; }
    juce::Array<int> getAvailableBufferSizes() override { return { info.bufferSize }; }
    int getDefaultBufferSize() override { return info.bufferSize; }

    // Channels beyond the device's own are dropped: with info.inputs 2 and bits 0 to 3 asked for,
    // setRange (2, 3 + 1 - 2 = 2, false) clears bits 2 and 3. An empty mask has highest bit -1, so
    // the count is jmax (0, -2) = 0 and nothing changes.
    juce::String open (const juce::BigInteger& inputChannels, const juce::BigInteger& outputChannels, double sampleRate, int bufferSize) override
    {
        // Closing first stops any running callback, so a reopen never leaves an old callback
        // attached.
        close();

        if (! info.opens)
            return lastError = "The device is unplugged";

        lastError.clear();
        activeInputs = inputChannels;
        activeInputs.setRange (info.inputs, juce::jmax (0, activeInputs.getHighestBit() + 1 - info.inputs), false);
        activeOutputs = outputChannels;
        activeOutputs.setRange (info.outputs, juce::jmax (0, activeOutputs.getHighestBit() + 1 - info.outputs), false);
        currentRate = sampleRate > 0 ? sampleRate : info.sampleRate;
        currentBufferSize = bufferSize > 0 ? bufferSize : info.bufferSize;
        opened = true;
        return {};
    }

    void close() override
    {
        stop();
        opened = false;
    }

    bool isOpen() override { return opened; }

    // Ignored unless open, given a callback and not already playing. The callback hears
    // audioDeviceAboutToStart before it is stored, so isPlaying turns true only afterwards.
    void start (juce::AudioIODeviceCallback* newCallback) override
    {
        if (! opened || newCallback == nullptr || callback != nullptr)
            return;

        newCallback->audioDeviceAboutToStart (this);
        callback = newCallback;
    }

    void stop() override
    {
        // The callback is cleared before it is told, so a second stop or a close after stop does
        // not notify it again.
        if (auto* stopped = std::exchange (callback, nullptr))
            stopped->audioDeviceStopped();
    }

    bool isPlaying() override { return callback != nullptr; }
    juce::String getLastError() override { return lastError; }
    int getCurrentBufferSizeSamples() override { return currentBufferSize; }
    double getCurrentSampleRate() override { return currentRate; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return activeOutputs; }
    juce::BigInteger getActiveInputChannels() const override { return activeInputs; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

    // Runs blocks the way the driver's thread would, feeding every active input channel
    // with the given constant, and returns the active outputs of all blocks in a row.
    juce::AudioBuffer<float> render (int numBlocks, float inputValue = 0.0f)
    {
        const int numIns = activeInputs.countNumberOfSetBits();
        const int numOuts = activeOutputs.countNumberOfSetBits();
        // Buffers get at least one channel, but the callback is told the real counts, so with no
        // active channels the extra channel goes unused.
        juce::AudioBuffer<float> input (juce::jmax (1, numIns), currentBufferSize);
        juce::AudioBuffer<float> block (juce::jmax (1, numOuts), currentBufferSize);
        // Active channels are packed in order: outputs 0 and 2 give result channels 0 and 1. With
        // 3 blocks of 256 samples the result holds 768 samples, and block b starts at b * 256.
        juce::AudioBuffer<float> result (juce::jmax (1, numOuts), currentBufferSize * numBlocks);
        // Cleared so that blocks skipped because the callback stopped stay silent.
        result.clear();

        // Rechecked each block, because a stop during a block ends the run.
        for (int b = 0; b < numBlocks && callback != nullptr; ++b)
        {
            for (int ch = 0; ch < numIns; ++ch)
                juce::FloatVectorOperations::fill (input.getWritePointer (ch), inputValue, currentBufferSize);

            block.clear();
            callback->audioDeviceIOCallbackWithContext (input.getArrayOfReadPointers(), numIns, block.getArrayOfWritePointers(), numOuts, currentBufferSize, {});

            for (int ch = 0; ch < numOuts; ++ch)
                result.copyFrom (ch, b * currentBufferSize, block, ch, 0, currentBufferSize);
        }

        return result;
    }

private:
    static juce::StringArray channelNames (const juce::String& prefix, int count)
    {
        juce::StringArray names;

        // Names count from 1, as in "Out 1" and "Out 2".
        for (int i = 1; i <= count; ++i)
            names.add (prefix + " " + juce::String (i));

        return names;
    }

    FakeDeviceInfo info;
    juce::String lastError;
    juce::BigInteger activeInputs, activeOutputs;
    double currentRate = 0.0;
    int currentBufferSize = 0;
    bool opened = false;
    juce::AudioIODeviceCallback* callback = nullptr;
};

// silentScans plays a device server that answers late: that many scans list no devices.
class FakeDeviceType : public juce::AudioIODeviceType
{
public:
    FakeDeviceType (const juce::String& typeName, std::vector<FakeDeviceInfo> deviceInfos, int defaultIndex = 0, int silentScansFirst = 0)
        : juce::AudioIODeviceType (typeName), infos (std::move (deviceInfos)), defaultDevice (defaultIndex), silentScans (silentScansFirst)
    {
    }

    // A scan only counts; the device list itself never changes.
    void scanForDevices() override { ++scans; }
    int getScanCount() const { return scans; }

    juce::StringArray getDeviceNames (bool wantInputNames) const override
    {
        juce::StringArray names;

        // A type with silentScans 2 lists nothing before any scan or after the first and second,
        // and lists its devices from the third scan on.
        if (silentScans > 0 && scans <= silentScans)
            return names;

        for (const auto& info : infos)
            if ((wantInputNames ? info.inputs : info.outputs) > 0)
                names.add (info.name);

        return names;
    }

    int getDefaultDeviceIndex (bool forInput) const override
    {
        // The stored index is clamped to the current list: default 3 with two names gives 1, and
        // an empty list gives 0.
        return juce::jmin (defaultDevice, juce::jmax (0, getDeviceNames (forInput).size() - 1));
    }

    int getIndexOfDevice (juce::AudioIODevice* device, bool asInput) const override
    {
        // Devices are matched by name in the current list, so during silent scans even an open
        // device gives -1.
        return device == nullptr ? -1 : getDeviceNames (asInput).indexOf (device->getName());
    }

    bool hasSeparateInputsAndOutputs() const override { return true; }

    juce::AudioIODevice* createDevice (const juce::String& outputDeviceName, const juce::String& inputDeviceName) override
    {
        // The output name wins, and the input name is used only when no output name is given.
        const auto& wanted = outputDeviceName.isNotEmpty() ? outputDeviceName : inputDeviceName;

        for (auto& info : infos)
        {
            if (info.name != wanted)
                continue;

            // Each device gets its own copy of the info, so its open result is fixed when it is
            // made. With failedOpens 2, the first two devices fail and the third opens. The
            // counter keeps falling below zero and the device still opens.
            auto made = info;
            made.opens = info.opens && info.failedOpens <= 0;
            --info.failedOpens;
            return new FakeAudioDevice (getTypeName(), made);
        }

        // An unknown name yields no device.
        return nullptr;
    }

private:
    std::vector<FakeDeviceInfo> infos;
    int defaultDevice = 0;
    int silentScans = 0;
    int scans = 0;
};

// A list of device types to hand to a holder or a window.
struct FakeDeviceTypeInfo
{
    juce::String name;
    std::vector<FakeDeviceInfo> devices;
    int defaultIndex = 0;
    int silentScans = 0;
};

inline std::vector<std::unique_ptr<juce::AudioIODeviceType>> makeDeviceTypes (const std::vector<FakeDeviceTypeInfo>& types)
{
    std::vector<std::unique_ptr<juce::AudioIODeviceType>> result;

    for (const auto& type : types)
        result.push_back (std::make_unique<FakeDeviceType> (type.name, type.devices, type.defaultIndex, type.silentScans));

    return result;
}
