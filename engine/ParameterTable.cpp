/*
 * Holds the processor's fixed parameter table and looks rows up by ID. Normalising and
 * denormalising map a value through its row's min and max. row() sets these to 0 and 1 for every
 * entry, so for any known ID both functions return the value unchanged.
 */
#include "ParameterTable.h"

namespace
{
// Every row ranges from 0 to 1, with aux fields 0, 0 and 127 and an empty value string. A midiCC
// of -1 equals no controller number.
ParameterEntry row (const char* id, const char* name, float defaultValue, int midiCC = -1)
{
    return { id, name, defaultValue, 0.0f, 1.0f, midiCC, 0, 0, 127, {} };
}
} // namespace

const std::array<ParameterEntry, numParameters> parameterTable {
    row ("sld_Volume", "Volume", 1.0f, 7),
    row ("sld_MalletHardness", "Mallet Hardness", 0.5f),
    row ("btn_DecayMode", "Decay Mode", 0.0f),
    row ("btn_TremoloSwitch", "Tremolo Switch", 0.0f, 12),
    row ("sld_TremoloSpeed", "Tremolo Speed", 0.5f, 1),
    row ("sld_ShortDecay", "Short Decay Time", 0.5f),
    row ("sld_LongDecay", "Long Decay Time", 0.5f),
    row ("sld_DamperHardness", "Damper Hardness", 0.5f),
    row ("sld_Harmonic2", "Harmonic #2", 0.5f),
    row ("sld_Harmonic4", "Harmonic #4", 0.5f),
    row ("sld_Harmonic9", "Harmonic #9", 0.5f),
    row ("sld_HarmonicShift", "Harmonic Shift", 0.5f),
    row ("sld_MetallicHit", "Metallic Hit", 0.5f),
    row ("sld_MicStereoSpread", "Mic Stereo Spread", 0.5f),
    row ("sld_AmbienceLevel", "Ambience Level", 0.5f),
    row ("sld_AmbienceSize", "Ambience Size", 0.5f),
    row ("sld_MuteBelowVelocity", "Mute Below Velocity", 0.0f),
};

int parameterIndexOf (const juce::String& id)
{
    // A linear scan with case-sensitive comparison; if two rows share an ID, the first one wins.
    for (size_t i = 0; i < parameterTable.size(); ++i)
        if (parameterTable[i].id == id)
            return (int) i;

    return -1;
}

// An unknown ID passes the value through unchanged.
float normaliseParameterValue (const juce::String& id, float value)
{
    const int i = parameterIndexOf (id);
    if (i < 0)
        return value;

    const auto& p = parameterTable[(size_t) i];
    // There is no clamping: with min 0 and max 1, a value of 1.5 gives 1.5.
    return (value - p.min) / (p.max - p.min);
}

float denormaliseParameterValue (const juce::String& id, float normalised)
{
    const int i = parameterIndexOf (id);
    if (i < 0)
        return normalised;

    const auto& p = parameterTable[(size_t) i];
    return p.min + (p.max - p.min) * normalised;
}
