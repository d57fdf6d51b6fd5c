#pragma once

#include "ParameterTable.h"
#include "ProgramManager.h"
#include "TestMain.h"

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

// Where the bank lists the first program of that name; -1 when none.
inline int indexOfName (const ProgramManager& bank, const juce::String& name)
{
    const auto& programs = bank.getPrograms();

    for (size_t i = 0; i < programs.size(); ++i)
        if (programs[i].name == name)
            return (int) i;

    return -1;
}

// The test program run as a second process that saves programs into a bank while the
// first does too: <program> --save-programs <folder> <name prefix> <count>.
constexpr const char* programsWriterOption = "--save-programs";
int runProgramsWriter (int argc, char** argv);
