#pragma once

#include "GlobalSettingsFile.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include <functional>

namespace OrbStandalone
{
// The standalone program's settings file, kept as JUCE's properties file keeps it (XML
// properties form, every value written millisecondsBeforeSaving after a change and when it
// closes), except that the file is read only through the XML guard, once, and JUCE's own
// parser never sees it: a file that cannot be read is moved aside, and the settings start
// empty. The rooms are those of the keys the program writes (see SettingsRoom).
class StandaloneSettingsFile : public juce::PropertySet,
                               private juce::Timer
{
public:
    StandaloneSettingsFile (const juce::PropertiesFile::Options& options, SettingsRooms rooms);

    // Writes pending changes.
    ~StandaloneSettingsFile() override;

    // Writes every value; false when the file could not be written (it is then left as it
    // was, and the values wait for the next save).
    bool save();
    bool saveIfNeeded();

    // Called when a save fails (not when it closes).
    std::function<void()> onSaveFailed;
    bool needsToBeSaved() const;

    const juce::File& getFile() const noexcept { return file; }

protected:
    void propertyChanged() override;

private:
    void timerCallback() override;
    bool write();

    const juce::PropertiesFile::Options options;
    const juce::File file;
    const SettingsRooms rooms;
    bool needsWriting = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StandaloneSettingsFile)
};
} // namespace OrbStandalone
