#pragma once

#include "ParameterTable.h"
#include "SharedFileLock.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The 17 parameters of the table as free-standing objects, for a bank without a processor.
struct FreeParameters
{
    FreeParameters()
    {
        for (const auto& row : parameterTable)
        {
            auto* p = new juce::AudioParameterFloat (juce::ParameterID { row.id, 0 }, row.name, 0.0f, 1.0f, row.value);
            owned.add (p);
            list.add (p);
        }
    }

    juce::OwnedArray<juce::AudioProcessorParameter> owned;
    juce::Array<juce::AudioProcessorParameter*> list;
};

// Removes the inter-process lock file that JUCE leaves for a data file (in /var/tmp, or
// /tmp when there is none), once no instance uses it any more.
inline void removeLockFile (const juce::File& file)
{
    for (const char* folder : { "/var/tmp", "/tmp" })
        juce::File (folder).getChildFile (SharedFileLock::lockNameFor (file)).deleteFile();
}

// The test program run as a second process that saves programs into a bank while the
// first does too: <program> --save-programs <folder> <name prefix> <count>.
constexpr const char* programsWriterOption = "--save-programs";
int runProgramsWriter (int argc, char** argv);
