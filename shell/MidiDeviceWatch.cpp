#include "MidiDeviceWatch.h"

namespace OrbStandalone
{
void MidiDeviceWatch::check()
{
    checkInputs();
    checkOutputs();
}

void MidiDeviceWatch::checkInputs()
{
    const auto inputs = devices.getAvailableInputs();

    if (inputs == lastMidiInputs)
        return;

    if (inputs.size() < lastMidiInputs.size())
    {
        // The remembered set outlives a removal: a device unplugged earlier must still come
        // back enabled after a second one went away. Only what was seen last is updated, so
        // an input the user switched off while it was plugged in is forgotten.
        for (const auto& device : lastMidiInputs)
        {
            if (devices.isInputEnabled (device.identifier))
                rememberedEnabledMidiInputs.addIfNotAlreadyThere (device.identifier);
            else
                rememberedEnabledMidiInputs.removeString (device.identifier);
        }

        for (const auto& device : lastMidiInputs)
            if (! inputs.contains (device))
                devices.setInputEnabled (device.identifier, false);
    }
    else
    {
        for (const auto& identifier : rememberedEnabledMidiInputs)
            devices.setInputEnabled (identifier, true);
    }

    lastMidiInputs = inputs;
}

void MidiDeviceWatch::checkOutputs()
{
    const auto outputs = devices.getAvailableOutputs();

    if (outputs == lastMidiOutputs)
        return;

    const auto defaultOutput = devices.getDefaultOutput();

    if (defaultOutput.isNotEmpty())
        rememberedDefaultMidiOutput = defaultOutput;

    for (const auto& device : outputs)
        if (device.identifier == rememberedDefaultMidiOutput)
            devices.setDefaultOutput (device.identifier);

    lastMidiOutputs = outputs;
}
} // namespace OrbStandalone
