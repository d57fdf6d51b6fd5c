#include "ProgramManager.h"

#include "EmbeddedResources.h"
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

// The next ID after every "ID" among the document's elements, so that a program saved by
// this instance never takes an ID that another instance wrote meanwhile.
int nextIdInDocument (const juce::XmlElement& root)
{
    juce::int64 highest = -1;

    for (auto* child : root.getChildIterator())
        if (child->hasAttribute ("ID"))
            highest = std::max (highest, (juce::int64) child->getIntAttribute ("ID"));

    return nextIdAfter (highest);
}
} // namespace

ProgramManager::ProgramManager (const juce::String& folderText, const juce::String& name, const juce::Array<juce::AudioProcessorParameter*>& processorParameters)
    : folder (folderText),
      bankName (name.removeCharacters ("-")),
      file (folderText + bankName + ".programs"),
      parameters (processorParameters)
{
    // Two instances starting at once must not both take the file for missing.
    const SharedFileLock lock (file);

    if (! loadPrograms())
        restoreFactoryBank();
}

std::unique_ptr<juce::XmlElement> ProgramManager::parseFile() const
{
    return parseUntrustedXmlFile (file, maximumProgramsFileBytes);
}

// The bank as the file holds it before a rewrite. A file that is there but holds no bank
// is kept aside first, so that the rewrite never destroys what the user had.
std::unique_ptr<juce::XmlElement> ProgramManager::readBankForRewrite() const
{
    auto doc = parseFile();

    if (isRightRoot (doc.get()))
        return doc;

    keepUnreadableFileAside (file);
    return nullptr;
}

// Never a file too large to be read again.
bool ProgramManager::writeBank (const juce::XmlElement& document) const
{
    juce::MemoryOutputStream text;
    document.writeTo (text);

    return text.getDataSize() <= maximumProgramsFileBytes && replaceFileContents (file, text.getData(), text.getDataSize());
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

    const juce::String idText (getProgram (index).id);

    for (auto* child : root.getChildIterator())
        if (attributeText (*child, "ID") == idText)
            return child;

    return nullptr;
}

// The first listed program with that ID text and name.
int ProgramManager::indexOfProgram (const juce::String& idText, const juce::String& name) const
{
    for (size_t i = 0; i < programs.size(); ++i)
        if (juce::String (programs[i].id) == idText && programs[i].name == name)
            return (int) i;

    return -1;
}

void ProgramManager::copyToBackup() const
{
    file.copyFileTo (getBackupFile());
}

bool ProgramManager::loadPrograms()
{
    const SharedFileLock lock (file);

    programs.clear();
    numPrograms.store (0, std::memory_order_relaxed);

    const auto doc = parseFile();

    // The save keeps a file that could not be read aside before it writes.
    if (! isRightRoot (doc.get()))
    {
        saveProgram (defaultProgramName);
        announceLoad();
        return false;
    }

    for (auto* element : doc->getChildIterator())
    {
        if (element->getTagName() != "Program")
            continue;

        ProgramRecord record;
        record.id = element->getIntAttribute ("ID", 0);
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

        programs.push_back (std::move (record));
    }

    if (programs.size() >= 2)
        std::stable_sort (programs.begin(), programs.end(), [] (const ProgramRecord& a, const ProgramRecord& b) { return a.id < b.id; });

    numPrograms.store ((int) programs.size(), std::memory_order_relaxed);
    announceLoad();
    return true;
}

void ProgramManager::announceLoad() const
{
    if (onProgramsLoaded)
        onProgramsLoaded();
}

int ProgramManager::saveProgram (const juce::String& name)
{
    const SharedFileLock lock (file);

    if (! lock.isLocked())
        return -1;

    auto doc = readBankForRewrite();

    if (file.existsAsFile())
        copyToBackup();

    if (doc == nullptr)
        doc = std::make_unique<juce::XmlElement> (bankName);

    juce::XmlElement* program = nullptr;

    for (auto* child : doc->getChildIterator())
    {
        if (child->hasAttribute ("Name") && attributeText (*child, "Name") == name)
        {
            program = child;
            break;
        }
    }

    const bool found = program != nullptr;

    if (! found)
    {
        const int id = nextIdInDocument (*doc);

        if (id < 0)
            return -1;

        program = doc->createNewChildElement ("Program");
        program->setAttribute ("ID", juce::String (id));
        program->setAttribute ("Name", name);
        program->setAttribute ("Description", juce::String());
        program->setAttribute ("Favorite", "0");
        program->setAttribute ("ProgramChange", "-1");
    }

    for (int i = 0; i < parameters.size(); ++i)
    {
        const auto& id = parameterTable[(size_t) i].id;
        const auto displayName = parameters[i]->getName (1024);
        juce::XmlElement* entry = nullptr;

        for (auto* child : program->getChildIterator())
        {
            if (child->hasAttribute ("Name") && attributeText (*child, "Name") == displayName)
            {
                entry = child;
                break;
            }
        }

        if (entry == nullptr)
        {
            entry = program->createNewChildElement ("Parameter");
            entry->setAttribute ("ID", id);
            entry->setAttribute ("Name", displayName);
        }

        entry->setAttribute ("Value", (double) parameters[i]->getValue());
    }

    if (! writeBank (*doc))
        return -1;

    // The caller selects the index returned, so it must be the program just saved.
    const auto savedId = program->getStringAttribute ("ID");
    loadPrograms();
    const int saved = indexOfProgram (savedId, name);
    return saved >= 0 ? saved : currentIndex;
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
        element->setAttribute (attribute, value);

        if (writeBank (*doc))
            loadPrograms();
    }
}

void ProgramManager::restoreFactoryBank()
{
    int size = 0;
    const char* data = getResourceByName ("FactoryBank_xml", size);

    if (data == nullptr || size == 0)
        return;

    const SharedFileLock lock (file);

    if (! lock.isLocked())
        return;

    readBankForRewrite();

    if (file.existsAsFile())
        copyToBackup();

    if (! replaceFileContents (file, data, (size_t) size))
        return;

    loadPrograms();
}

void ProgramManager::applyValues (const juce::XmlElement& program)
{
    const ValueSetTurns::Scoped turn (valueSetTurns);

    for (int i = 0; i < parameters.size(); ++i)
    {
        const auto& id = parameterTable[(size_t) i].id;

        for (auto* child : program.getChildIterator())
        {
            if (attributeText (*child, "ID") != id)
                continue;

            // A negative value marks a parameter that the program leaves alone.
            const auto value = (float) child->getDoubleAttribute ("Value", 0.0);

            if (value >= 0.0f)
                parameters[i]->setValueNotifyingHost (value);
        }
    }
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
    std::vector<ProgramValues> result (programs.size());

    for (size_t index = 0; index < programs.size(); ++index)
        result[index].id = programs[index].id;

    const auto doc = parseFile();

    if (! isRightRoot (doc.get()))
        return result;

    for (size_t index = 0; index < programs.size(); ++index)
    {
        const auto* element = findProgramElement (*doc, (int) index);

        if (element == nullptr)
            continue;

        auto& program = result[index];
        program.found = true;
        program.values.fill (-1.0f);

        // As applyValues: every matching child in turn, so the last value that is set wins.
        for (size_t i = 0; i < program.values.size() && (int) i < parameters.size(); ++i)
        {
            for (auto* child : element->getChildIterator())
            {
                if (attributeText (*child, "ID") != parameterTable[i].id)
                    continue;

                const auto value = (float) child->getDoubleAttribute ("Value", 0.0);

                if (value >= 0.0f)
                    program.values[i] = value;
            }
        }
    }

    return result;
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
