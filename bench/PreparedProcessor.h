#pragma once

#include "PluginProjectAudioProcessor.h"

#include <memory>

// A processor ready to play at a rate and block size, as a host would leave it.
inline std::unique_ptr<PluginProjectAudioProcessor> preparedProcessor (double rate, int blockSize)
{
    auto processor = std::make_unique<PluginProjectAudioProcessor>();
    processor->setRateAndBufferSizeDetails (rate, blockSize);
    processor->prepareToPlay (rate, blockSize);
    return processor;
}
