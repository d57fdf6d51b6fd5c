#pragma once

#include <juce_core/juce_core.h>

#include <array>

// One parameter description, or one stored value of a program.
struct ParameterEntry
{
    juce::String id;
    juce::String name;
    float value = 0.0f;
    float min = 0.0f;
    float max = 1.0f;
    int midiCC = -1;
    int aux1 = 0;
    int aux2 = 0;
    int aux3 = 127;
    juce::String valueString;
};

constexpr int numParameters = 17;

// Row i describes the processor's parameter i.
extern const std::array<ParameterEntry, numParameters> parameterTable;

// Index of the row with exactly this ID, or -1.
int parameterIndexOf (const juce::String& id);
float normaliseParameterValue (const juce::String& id, float value);
float denormaliseParameterValue (const juce::String& id, float normalised);
