#include "ProgramManager.h"

#include "EmbeddedResources.h"
#include "Platform.h"
#include "SharedFileLock.h"
#include "UntrustedXml.h"

#include <algorithm>
#include <limits>

namespace
{
const juce::String notLoadedName { "PROGRAMS NOT LOADED!" };
const juce::String defaultProgramName { "DEFAULT PROGRAM" };

// The state carries the name for display only; a name from a file can be megabytes long,
// and a state must stay small enough to be restored.
constexpr int maximumStateNameLength = 1024;

// Attribute text as the bank compares it: absent reads as empty.
juce::String attributeText (const juce::XmlElement& e, const char* name) { return e.getStringAttribute (name); }

// One more than the highest ID, which counts as at least -1; -1 when no ID is left.
int nextIdAfter (juce::int64 highest)
{
    return highest < std::numeric_limits<int>::max() ? (int) (highest + 1) : -1;
}

bool isProgram (const juce::XmlElement& e)
{
    return e.getTagName() == "Program";
}

// A program's ID, as the list shows it and as every look-up finds it: JUCE's reading of an
// integer, which is the C library's atoi (leading blanks skipped, an optional sign, the digits
// up to the first other character; 0 when absent or not a number). So "007", " 7", "+7" and
// "7x" read as 7, "-0" as 0, and a number beyond int as atoi narrows it ("4294967303" reads
// as 7 where long has 64 bits).
int programIdOf (const juce::XmlElement& program)
{
    return program.getIntAttribute ("ID", 0);
}

// The programs with this ID come in document order, in the list as in the file (the list is
// sorted stably): the rank tells them apart.
juce::XmlElement* programWithId (const juce::XmlElement& bank, int id, int rank)
{
    for (auto* child : bank.getChildIterator())
        if (isProgram (*child) && programIdOf (*child) == id && rank-- == 0)
            return child;

    return nullptr;
}

int rankAmongSameId (const juce::XmlElement& bank, const juce::XmlElement& program)
{
    int rank = 0;

    for (auto* child : bank.getChildIterator())
    {
        if (child == &program)
            return rank;

        if (isProgram (*child) && programIdOf (*child) == programIdOf (program))
            ++rank;
    }

    return -1;
}

// The next ID after every program's, so that a program saved by this instance never takes
// an ID that another instance wrote meanwhile.
int nextIdInDocument (const juce::XmlElement& root)
{
    juce::int64 highest = -1;

    for (auto* child : root.getChildIterator())
        if (isProgram (*child))
            highest = std::max (highest, (juce::int64) programIdOf (*child));

    return nextIdAfter (highest);
}

// A negative value marks a parameter that the program leaves alone.
float valueIn (const juce::XmlElement& entry)
{
    return (float) entry.getDoubleAttribute ("Value", 0.0);
}

bool holdsAValue (const juce::XmlElement& entry)
{
    return valueIn (entry) >= 0.0f;
}

// The one rule for which entry of a program holds a parameter's value, for saving as for
// every reading: the last child, whatever its element name, whose "ID" is the parameter's ID
// and whose value is not negative; none where the program leaves the parameter alone.
struct ParameterEntries
{
    std::array<juce::XmlElement*, numParameters> holding {};
    // The last child with the parameter's ID, holding a value or not.
    std::array<juce::XmlElement*, numParameters> lastWithId {};
};

ParameterEntries entriesOf (const juce::XmlElement& program, size_t count)
{
    ParameterEntries entries;
    const auto n = std::min (count, (size_t) numParameters);

    for (auto* child : program.getChildIterator())
    {
        const auto id = attributeText (*child, "ID");

        for (size_t i = 0; i < n; ++i)
        {
            if (id != parameterTable[i].id)
                continue;

            entries.lastWithId[i] = child;

            if (holdsAValue (*child))
                entries.holding[i] = child;

            break;
        }
    }

    return entries;
}

// What selecting the program sets: per parameter the value of the entry that holds it,
// negative where the program leaves the parameter alone.
ProgramValues valuesOf (const juce::XmlElement& program, size_t count)
{
    ProgramValues result;
    result.found = true;
    result.values.fill (-1.0f);
    const auto entries = entriesOf (program, count);

    for (size_t i = 0; i < result.values.size(); ++i)
        if (const auto* entry = entries.holding[i])
            result.values[i] = valueIn (*entry);

    return result;
}

juce::MemoryBlock factoryBankBytes()
{
    int size = 0;
    const char* data = getResourceByName ("FactoryBank_xml", size);
    return data != nullptr && size > 0 ? juce::MemoryBlock (data, (size_t) size) : juce::MemoryBlock();
}
} // namespace

ProgramManager::ProgramManager (const juce::String& folderText, const juce::String& name, const juce::Array<juce::AudioProcessorParameter*>& processorParameters)
    : folder (folderText),
      bankName (name.removeCharacters ("-")),
      file (folderText + bankName + ".programs"),
      parameters (processorParameters)
{
    // Two instances starting at once must not both take the file for missing. Without a
    // bank in the file the load goes on from the last good copy, or the factory bank.
    const SharedFileLock lock (file);
    loadPrograms();
}

std::unique_ptr<juce::XmlElement> ProgramManager::readBank (const juce::File& source, juce::MemoryBlock* bytes) const
{
    auto data = platform::readRegularFile (source, maximumProgramsFileBytes);

    if (! data.has_value())
        return nullptr;

    auto doc = parseUntrustedXml (data->getData(), data->getSize(), maximumProgramsFileBytes);

    if (! isRightRoot (doc.get()))
        return nullptr;

    if (bytes != nullptr)
        *bytes = std::move (*data);

    return doc;
}

std::unique_ptr<juce::XmlElement> ProgramManager::parseFile() const
{
    return readBank (file);
}

// The bank as the file holds it before a rewrite, whose bytes become the backup. A file that
// is there but holds no bank is kept aside instead, so that the rewrite never destroys what
// the user had, and the backup stays the last good copy.
std::unique_ptr<juce::XmlElement> ProgramManager::takeBankForRewrite() const
{
    juce::MemoryBlock bytes;

    if (auto doc = readBank (file, &bytes))
    {
        replaceFileContents (getBackupFile(), bytes.getData(), bytes.getSize());
        return doc;
    }

    keepUnreadableFileAside (file);
    return nullptr;
}

// What the bank goes on from when the programs file holds none: the backup when it holds a
// bank, else the factory bank; never nothing.
std::unique_ptr<juce::XmlElement> ProgramManager::lastGoodBank() const
{
    if (auto backup = readBank (getBackupFile()))
        return backup;

    const auto factory = factoryBankBytes();

    if (auto doc = parseUntrustedXml (factory.getData(), factory.getSize(), maximumProgramsFileBytes); isRightRoot (doc.get()))
        return doc;

    return std::make_unique<juce::XmlElement> (bankName);
}

// The programs file holds no bank: it is kept aside and the backup, when it holds a bank,
// takes its place (the backup stays as it is). Without one (the first start), the default
// program of the current values becomes the backup and the factory bank the programs file.
void ProgramManager::recoverLastGoodCopy()
{
    keepUnreadableFileAside (file);
    juce::MemoryBlock backup;

    if (readBank (getBackupFile(), &backup) != nullptr)
    {
        replaceFileContents (file, backup.getData(), backup.getSize());
        return;
    }

    juce::XmlElement defaultBank (bankName);

    if (addProgram (defaultBank, defaultProgramName) != nullptr)
        replaceWithXml (getBackupFile(), defaultBank, maximumProgramsFileBytes);

    const auto factory = factoryBankBytes();
    replaceFileContents (file, factory.getData(), factory.getSize());
}

// Never a file that the bank would refuse to read: too large, or holding what the XML guard
// refuses.
bool ProgramManager::writeBank (const juce::XmlElement& document) const
{
    return replaceWithXml (file, document, maximumProgramsFileBytes);
}

bool ProgramManager::isRightRoot (const juce::XmlElement* root) const
{
    return root != nullptr && root->getTagName().equalsIgnoreCase (bankName);
}

// An index outside the list names no program (never the empty record's ID 0).
juce::XmlElement* ProgramManager::findProgramElement (juce::XmlElement& root, int index) const
{
    if (index < 0 || index >= (int) programs.size())
        return nullptr;

    const auto id = programs[(size_t) index].id;
    int rank = 0;

    while (index - rank > 0 && programs[(size_t) (index - rank - 1)].id == id)
        ++rank;

    return programWithId (root, id, rank);
}

// Where the program with that ID and rank is listed; -1 when it is not.
int ProgramManager::indexOfProgram (int id, int rank) const
{
    const auto first = std::find_if (programs.begin(), programs.end(), [id] (const ProgramRecord& p) { return p.id == id; });

    if (first == programs.end() || rank < 0 || rank >= (int) (programs.end() - first) || first[rank].id != id)
        return -1;

    return (int) (first - programs.begin()) + rank;
}

bool ProgramManager::loadPrograms()
{
    const SharedFileLock lock (file);

    programs.clear();
    programValues.clear();
    numPrograms.store (0, std::memory_order_relaxed);

    auto doc = parseFile();
    const bool readable = doc != nullptr;

    if (! readable && lock.isLocked())
    {
        recoverLastGoodCopy();
        doc = parseFile();
    }

    if (doc != nullptr)
        listPrograms (*doc);

    numPrograms.store ((int) programs.size(), std::memory_order_relaxed);
    announceLoad();
    return readable;
}

void ProgramManager::listPrograms (const juce::XmlElement& bank)
{
    // Each record with its element, which the values are read from.
    std::vector<std::pair<ProgramRecord, const juce::XmlElement*>> listed;
    listed.reserve ((size_t) bank.getNumChildElements());

    for (auto* element : bank.getChildIterator())
    {
        if (! isProgram (*element))
            continue;

        ProgramRecord record;
        record.id = programIdOf (*element);
        record.name = element->getStringAttribute ("Name");
        record.description = element->getStringAttribute ("Description");
        record.favourite = element->getBoolAttribute ("Favorite", false);
        record.programChange = element->getIntAttribute ("ProgramChange", 0);

        for (auto* p : element->getChildIterator())
        {
            if (p->getTagName() != "Parameter")
                continue;

            ParameterEntry entry;
            entry.id = p->getStringAttribute ("ID");
            entry.name = p->getStringAttribute ("Name");
            entry.value = (float) p->getDoubleAttribute ("Value", 0.0);
            entry.valueString = p->getStringAttribute ("ValueString");
            record.values.push_back (std::move (entry));
        }

        listed.emplace_back (std::move (record), element);
    }

    const auto byId = [] (const auto& a, const auto& b) { return a.first.id < b.first.id; };

    if (! std::is_sorted (listed.begin(), listed.end(), byId))
        std::stable_sort (listed.begin(), listed.end(), byId);

    programs.reserve (listed.size());
    programValues.reserve (listed.size());

    for (auto& [record, element] : listed)
    {
        programValues.push_back (valuesOf (*element, (size_t) parameters.size()));
        programValues.back().id = record.id;
        programs.push_back (std::move (record));
    }
}

void ProgramManager::announceLoad() const
{
    if (onProgramsLoaded)
        onProgramsLoaded();
}

int ProgramManager::saveProgram (const juce::String& nameAsGiven)
{
    // A name that the file could not hold would make the whole bank unreadable.
    const auto name = withoutCharactersXmlCannotHold (nameAsGiven);
    const SharedFileLock lock (file);

    if (! lock.isLocked())
        return -1;

    auto doc = takeBankForRewrite();

    if (doc == nullptr)
        doc = lastGoodBank();

    const auto* program = addProgram (*doc, name);

    if (program == nullptr || ! writeBank (*doc))
        return -1;

    // The caller selects the index returned, so it must be the program just saved.
    const auto savedId = programIdOf (*program);
    const auto savedRank = rankAmongSameId (*doc, *program);
    loadPrograms();
    const int saved = indexOfProgram (savedId, savedRank);
    return saved >= 0 ? saved : currentIndex;
}

// The program of that name in the bank, or a new one at its end, holding the current values;
// null when no ID is left for a new one.
juce::XmlElement* ProgramManager::addProgram (juce::XmlElement& bank, const juce::String& name) const
{
    juce::XmlElement* program = nullptr;

    for (auto* child : bank.getChildIterator())
    {
        if (isProgram (*child) && child->hasAttribute ("Name") && attributeText (*child, "Name") == name)
        {
            program = child;
            break;
        }
    }

    if (program == nullptr)
    {
        const int id = nextIdInDocument (bank);

        if (id < 0)
            return nullptr;

        program = bank.createNewChildElement ("Program");
        program->setAttribute ("ID", juce::String (id));
        program->setAttribute ("Name", name);
        program->setAttribute ("Description", juce::String());
        program->setAttribute ("Favorite", "0");
        program->setAttribute ("ProgramChange", "-1");
    }

    // Each value goes where selecting reads it: into the entry that holds the value, else the
    // last with the parameter's ID, else a new one. The program's other entries stay as they are.
    const auto entries = entriesOf (*program, (size_t) parameters.size());

    for (int i = 0; i < parameters.size(); ++i)
    {
        auto* entry = entries.holding[(size_t) i] != nullptr ? entries.holding[(size_t) i] : entries.lastWithId[(size_t) i];

        if (entry == nullptr)
        {
            entry = program->createNewChildElement ("Parameter");
            entry->setAttribute ("ID", parameterTable[(size_t) i].id);
            entry->setAttribute ("Name", parameters[i]->getName (1024));
        }

        entry->setAttribute ("Value", (double) parameters[i]->getValue());
    }

    return program;
}

bool ProgramManager::deleteProgram (int index)
{
    {
        const SharedFileLock lock (file);

        if (! lock.isLocked())
            return false;

        auto doc = parseFile();

        if (! isRightRoot (doc.get()))
            return false;

        auto* element = findProgramElement (*doc, index);

        if (element == nullptr)
            return false;

        doc->removeChildElement (element, true);

        if (! writeBank (*doc))
            return false;

        loadPrograms();

        if (programs.empty())
        {
            resetParametersToDefaults();
            saveProgram (defaultProgramName);
        }
    }

    // The current index keeps naming the program whose values play: the one that took the
    // deleted current program's place (the last when it was the last), or the same program
    // one place further up.
    if (index == currentIndex && ! programs.empty())
        selectProgram (std::min (currentIndex, (int) programs.size() - 1));
    else if (index < currentIndex)
        --currentIndex;

    return true;
}

void ProgramManager::setProgramAttribute (int index, const juce::String& attribute, const juce::String& value)
{
    const SharedFileLock lock (file);

    if (! lock.isLocked())
        return;

    auto doc = parseFile();

    if (! isRightRoot (doc.get()))
        return;

    if (auto* element = findProgramElement (*doc, index))
    {
        element->setAttribute (attribute, withoutCharactersXmlCannotHold (value));

        if (writeBank (*doc))
            loadPrograms();
    }
}

void ProgramManager::restoreFactoryBank()
{
    const auto factory = factoryBankBytes();

    if (factory.isEmpty())
        return;

    const SharedFileLock lock (file);

    if (! lock.isLocked())
        return;

    takeBankForRewrite();

    if (! replaceFileContents (file, factory.getData(), factory.getSize()))
        return;

    loadPrograms();
}

// The values a MIDI program change would set, from the same reading of the program.
void ProgramManager::applyValues (const juce::XmlElement& program)
{
    const auto values = valuesOf (program, (size_t) parameters.size());
    const ValueSetTurns::Scoped turn (valueSetTurns);

    for (size_t i = 0; i < values.values.size() && (int) i < parameters.size(); ++i)
        if (values.values[i] >= 0.0f)
            parameters[(int) i]->setValueNotifyingHost (values.values[i]);
}

bool ProgramManager::selectProgram (int index)
{
    const auto doc = parseFile();

    if (! isRightRoot (doc.get()))
        return false;

    const auto* element = findProgramElement (*doc, index);

    if (element == nullptr)
        return false;

    applyValues (*element);
    currentIndex = index;
    return true;
}

std::vector<ProgramValues> ProgramManager::readProgramValues() const
{
    return programValues;
}

bool ProgramManager::setCurrentProgramIndex (int index)
{
    if (index < 0 || index >= (int) programs.size())
        return false;

    currentIndex = index;
    return true;
}

int ProgramManager::findProgram (int id, int likelyIndex) const
{
    if (likelyIndex >= 0 && likelyIndex < (int) programs.size() && programs[(size_t) likelyIndex].id == id)
        return likelyIndex;

    for (size_t i = 0; i < programs.size(); ++i)
        if (programs[i].id == id)
            return (int) i;

    return -1;
}

void ProgramManager::resetParametersToDefaults()
{
    const auto record = createNewProgram();
    const ValueSetTurns::Scoped turn (valueSetTurns);

    for (int i = 0; i < parameters.size(); ++i)
    {
        const auto& id = parameterTable[(size_t) i].id;

        for (const auto& entry : record.values)
            if (entry.id == id)
                parameters[i]->setValueNotifyingHost (normaliseParameterValue (id, entry.value));
    }
}

juce::String ProgramManager::getProgramName (int index) const
{
    if (programs.empty())
        return notLoadedName;

    if (index < 0)
        return {};

    return index < (int) programs.size() ? programs[(size_t) index].name : juce::String ("Empty Program");
}

juce::String ProgramManager::getCurrentProgramName() const
{
    if (programs.empty())
        return notLoadedName;

    return currentIndex >= 0 && currentIndex < (int) programs.size() ? programs[(size_t) currentIndex].name : juce::String();
}

ProgramRecord ProgramManager::getProgram (int index) const
{
    if (index >= 0 && index < (int) programs.size())
        return programs[(size_t) index];

    return {};
}

int ProgramManager::getNextUnusedId() const
{
    juce::int64 highest = -1;

    for (const auto& p : programs)
        highest = std::max (highest, (juce::int64) p.id);

    return nextIdAfter (highest);
}

ProgramRecord ProgramManager::createNewProgram() const
{
    ProgramRecord record;
    record.id = getNextUnusedId();
    record.name = "NEW PROGRAM";
    record.description = "New empty program";
    record.programChange = -1;
    record.values.assign (parameterTable.begin(), parameterTable.end());
    return record;
}

juce::String ProgramManager::getStateXml() const
{
    return createStateElement()->toString();
}

std::unique_ptr<juce::XmlElement> ProgramManager::createStateElement() const
{
    auto root = std::make_unique<juce::XmlElement> (bankName);
    auto* program = root->createNewChildElement ("Program");
    program->setAttribute ("ID", "0");
    program->setAttribute ("Name", getCurrentProgramName().substring (0, maximumStateNameLength));
    program->setAttribute ("Description", juce::String());
    program->setAttribute ("Favorite", "0");
    program->setAttribute ("ProgramChange", "-1");
    program->setAttribute ("ProgramIndex", juce::String (currentIndex));

    for (int i = 0; i < parameters.size(); ++i)
    {
        auto* entry = program->createNewChildElement ("Parameter");
        entry->setAttribute ("ID", parameterTable[(size_t) i].id);
        entry->setAttribute ("Name", parameters[i]->getName (1024));
        entry->setAttribute ("Value", (double) parameters[i]->getValue());
    }

    return root;
}

juce::String ProgramManager::setStateXml (const juce::String& text)
{
    const auto doc = parseUntrustedXml (text, maximumStateBytes);
    return doc != nullptr ? setState (*doc) : juce::String();
}

juce::String ProgramManager::setState (const juce::XmlElement& document)
{
    if (! isRightRoot (&document))
        return {};

    const juce::XmlElement* program = nullptr;

    for (auto* child : document.getChildIterator())
    {
        if (child->getTagName().equalsIgnoreCase ("Program"))
        {
            program = child;
            break;
        }
    }

    if (program == nullptr)
        return {};

    const int index = program->getIntAttribute ("ProgramIndex", 0);

    if ((unsigned int) index < (unsigned int) programs.size())
        currentIndex = index;

    applyValues (*program);
    return program->getStringAttribute ("Name");
}
