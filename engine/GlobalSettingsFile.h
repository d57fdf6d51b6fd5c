#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include <functional>
#include <memory>
#include <vector>

// How large a settings file may be. A file of up to 64 KB, as another version, another tool
// or a hand edit left it, is read as it is; written again it takes at most ten times that.
// Whatever is read can be written again with the program's own keys changed, each within
// the room kept for it: a larger file is read only when it can be, and the same measure
// refuses a write, so whatever is written reads back. The measure is the bytes the file
// takes when written, plus for each room the bytes its key's line would still need to take
// a value of the room's size.
//
// A room is kept for a key the program itself writes: a value of up to valueBytes bytes of
// UTF-8.
struct SettingsRoom
{
    juce::String key;
    size_t valueBytes = 0;
};

using SettingsRooms = std::vector<SettingsRoom>;

// Reads a settings file in JUCE's XML properties form as hostile input, the way JUCE reads
// its values ("val", or the text of the element a "VALUE" holds). Nothing for a missing file;
// nothing either for one that the XML guard refuses, that is not a regular file, whose root
// is not "PROPERTIES" or that is too large to be written again, which is first moved aside.
// Call it while holding the file's SharedFileLock.
juce::StringPairArray readPropertiesFile (const juce::File& file, bool ignoreCaseOfKeyNames, const SettingsRooms& rooms = {});

// Writes the values in JUCE's XML properties form, without the characters that XML cannot
// hold; false when it could not be written or would be refused when read (larger than such a
// file may be). Call it while holding the file's SharedFileLock.
bool writePropertiesFile (const juce::File& file, const juce::StringPairArray& values, const SettingsRooms& rooms = {});

// The result of a save, the failure told to onSaveFailed when it is set.
inline bool reportedWhenFailed (bool saved, const std::function<void()>& onSaveFailed)
{
    if (! saved && onSaveFailed != nullptr)
        onSaveFailed();

    return saved;
}

// The global settings file (".globals"), shared by every instance on the machine, in
// JUCE's XML properties form: "PROPERTIES" holding one "VALUE" (attributes "name", "val")
// per key.
//
// Unlike juce::PropertiesFile, a save writes only the keys this instance changed, into the
// file as it is at that moment (read again under the file's lock), so running instances do
// not undo each other's settings; and the file is read as hostile input. A file that
// cannot be read is moved aside, after which the defaults apply.
class GlobalSettingsFile : private juce::Timer
{
public:
    // The file, the save delay and the case rule of key names come from the options; the
    // rooms are those of the keys the program writes.
    explicit GlobalSettingsFile (const juce::PropertiesFile::Options& options, SettingsRooms rooms = {});

    // Writes pending changes.
    ~GlobalSettingsFile() override;

    juce::String getValue (const juce::String& key) const;

    // Stores the value; it is saved millisecondsBeforeSaving later (at once for 0).
    // Characters that XML cannot hold are dropped from the key and the value.
    void setValue (const juce::String& key, const juce::String& value);

    // Reads the file again; its values replace the ones held.
    void reload();

    // Writes this instance's changes into the file; false when it could not be written.
    bool save();

    // Called on the thread that saved when a save of changes failed (not when it closes).
    std::function<void()> onSaveFailed;

    const juce::File& getFile() const noexcept { return file; }

private:
    void timerCallback() override;
    bool writeChanges();
    juce::StringPairArray readFile() const;
    bool writeFile (const juce::StringPairArray& values) const;

    const juce::PropertiesFile::Options options;
    const juce::File file;
    const SettingsRooms rooms;

    juce::CriticalSection lock;
    juce::StringPairArray values;
    juce::StringArray changedKeys;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GlobalSettingsFile)
};
