#pragma once

#include <juce_core/juce_core.h>

#include <string>

// Bytes to compare a file with, and a file's bytes (none for a missing file).
inline juce::MemoryBlock bytesOf (const std::string& s)
{
    return { s.data(), s.size() };
}

inline juce::MemoryBlock contentsOf (const juce::File& file)
{
    juce::MemoryBlock data;
    file.loadFileAsData (data);
    return data;
}
