#pragma once

#include "ParameterTable.h"
#include "ValueSetTurns.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

// One program as listed in memory.
struct ProgramRecord
{
    int id = 0;
    juce::String name;
    juce::String description;
    int reserved = 0;
    bool favourite = false;
    int programChange = 0;
    std::vector<ParameterEntry> values;
};

// What selecting a program sets, read ahead so that a MIDI program change can act on the
// audio thread without the file: per parameter the value, negative where the program
// leaves the parameter alone. found is false when the file holds no such program; id is
// the program's ID as the list gave it.
struct ProgramValues
{
    bool found = false;
    int id = 0;
    std::array<float, numParameters> values {};
};

// The program bank. The programs file in the data folder is the single source of truth:
// every change edits the file and reloads the list from it, and selecting a program reads
// its values from the file again. Operations on one bank must not overlap (its owner keeps
// them apart); every read-change-write of the file holds the file's SharedFileLock, so banks
// in this and other processes never lose each other's changes.
class ProgramManager
{
public:
    // Larger programs files are not read (nor written): about 2900 programs.
    static constexpr size_t maximumProgramsFileBytes = 4 * 1024 * 1024;

    // Larger state documents are not restored; a real one is about 1.4 KB.
    static constexpr size_t maximumStateBytes = 64 * 1024;

    ProgramManager (const juce::String& folder, const juce::String& name, const juce::Array<juce::AudioProcessorParameter*>& parameters);

    // Rebuilds the list from the programs file; false when the file held no bank. It then
    // goes on from the last good copy: the backup when that holds a bank, else the factory
    // bank (the file is kept aside as unreadable first, and the backup stays as it is).
    bool loadPrograms();

    // The index of the program saved (to be selected next), or -1 when the file could not
    // be written or no ID is left. Characters that XML cannot hold are dropped from the
    // name. When the programs file holds no bank, the save goes on from the last good copy.
    int saveProgram (const juce::String& name);

    // Afterwards the current index still names the program whose values play.
    bool deleteProgram (int index);

    // Characters that XML cannot hold are dropped from the value.
    void setProgramAttribute (int index, const juce::String& attribute, const juce::String& value);
    void restoreFactoryBank();
    bool selectProgram (int index);
    void resetParametersToDefaults();

    juce::String getProgramName (int index) const;
    juce::String getCurrentProgramName() const;
    int getCurrentProgramIndex() const { return currentIndex; }
    const std::vector<ProgramRecord>& getPrograms() const { return programs; }
    // The number of listed programs; safe to read from any thread.
    int getNumPrograms() const { return numPrograms.load (std::memory_order_relaxed); }
    ProgramRecord getProgram (int index) const;
    // -1 when the highest ID is already the largest int.
    int getNextUnusedId() const;
    ProgramRecord createNewProgram() const;

    // Every listed program's values, as selectProgram would apply them, read from the file
    // when the list was last loaded.
    std::vector<ProgramValues> readProgramValues() const;
    // Makes a listed program current without applying its values, which were applied already.
    bool setCurrentProgramIndex (int index);
    // Where the program with this ID is listed: at `likelyIndex` when it is there, else the
    // first with that ID; -1 when none is.
    int findProgram (int id, int likelyIndex) const;

    // Every set of values the bank applies (a selection, a state, the defaults) takes a turn
    // here, as the audio thread's MIDI program changes do.
    ValueSetTurns& getValueSetTurns() { return valueSetTurns; }
    // Called after every reload of the list, on the thread that changed the bank.
    std::function<void()> onProgramsLoaded;

    juce::String getStateXml() const;
    juce::String setStateXml (const juce::String& text);

    // The state document as an element, and applying one that was already parsed.
    std::unique_ptr<juce::XmlElement> createStateElement() const;
    juce::String setState (const juce::XmlElement& document);

    const juce::File& getFile() const { return file; }
    juce::File getBackupFile() const { return juce::File (file.getFullPathName() + ".bak"); }

private:
    // The file's document when it is a regular file that holds a bank (its bytes go into
    // bytes when given), else null.
    std::unique_ptr<juce::XmlElement> readBank (const juce::File& source, juce::MemoryBlock* bytes = nullptr) const;
    std::unique_ptr<juce::XmlElement> parseFile() const;
    std::unique_ptr<juce::XmlElement> takeBankForRewrite() const;
    std::unique_ptr<juce::XmlElement> lastGoodBank() const;
    void recoverLastGoodCopy();
    void listPrograms (const juce::XmlElement& bank);
    juce::XmlElement* addProgram (juce::XmlElement& bank, const juce::String& name) const;
    bool writeBank (const juce::XmlElement& document) const;
    bool isRightRoot (const juce::XmlElement* root) const;
    juce::XmlElement* findProgramElement (juce::XmlElement& root, int index) const;
    int indexOfProgram (int id, int rank) const;
    void applyValues (const juce::XmlElement& program);
    void announceLoad() const;

    juce::String folder;
    juce::String bankName;
    juce::File file;
    juce::Array<juce::AudioProcessorParameter*> parameters;
    std::vector<ProgramRecord> programs;
    std::vector<ProgramValues> programValues;
    int currentIndex = -1;
    std::atomic<int> numPrograms { 0 };
    ValueSetTurns valueSetTurns;
};
