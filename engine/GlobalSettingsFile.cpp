#include "GlobalSettingsFile.h"

#include "SharedFileLock.h"
#include "UntrustedXml.h"

#include <algorithm>

namespace
{
// A real ".globals" file holds two short keys, a ".settings" file a few kilobytes.
constexpr size_t maximumSettingsFileBytes = 64 * 1024;

const char* const rootTag = "PROPERTIES";
const char* const valueTag = "VALUE";
const char* const nameAttribute = "name";
const char* const valueAttribute = "val";

int depthOf (const juce::XmlElement& element)
{
    int deepest = 0;

    for (auto* child : element.getChildIterator())
        deepest = std::max (deepest, depthOf (*child));

    return deepest + 1;
}

std::unique_ptr<juce::XmlElement> readPropertiesFileOrSetAside (const juce::File& file)
{
    if (! file.exists())
        return {};

    auto doc = parseUntrustedXmlFile (file, maximumSettingsFileBytes);

    if (doc == nullptr || ! doc->getTagName().equalsIgnoreCase (rootTag))
    {
        keepUnreadableFileAside (file);
        return {};
    }

    return doc;
}
} // namespace

GlobalSettingsFile::GlobalSettingsFile (const juce::PropertiesFile::Options& o)
    : options (o),
      file (o.getDefaultFile()),
      values (o.ignoreCaseOfKeyNames)
{
    reload();
}

GlobalSettingsFile::~GlobalSettingsFile()
{
    stopTimer();

    if (! changedKeys.isEmpty())
        save();
}

juce::String GlobalSettingsFile::getValue (const juce::String& keyAsGiven) const
{
    const auto key = withoutCharactersXmlCannotHold (keyAsGiven);
    const juce::ScopedLock sl (lock);
    return values[key];
}

// Held as the file will hold them, so that what is read back is what was set.
void GlobalSettingsFile::setValue (const juce::String& keyAsGiven, const juce::String& valueAsGiven)
{
    const auto key = withoutCharactersXmlCannotHold (keyAsGiven);
    const auto value = withoutCharactersXmlCannotHold (valueAsGiven);

    if (key.isEmpty())
        return;

    {
        const juce::ScopedLock sl (lock);
        values.set (key, value);
        changedKeys.addIfNotAlreadyThere (key, options.ignoreCaseOfKeyNames);
    }

    if (options.millisecondsBeforeSaving > 0)
        startTimer (options.millisecondsBeforeSaving);
    else if (options.millisecondsBeforeSaving == 0)
        save();
}

void GlobalSettingsFile::reload()
{
    const SharedFileLock fileLock (file);

    if (! fileLock.isLocked())
        return;

    const auto onDisk = readFile();
    const juce::ScopedLock sl (lock);
    values.addArray (onDisk);
}

bool GlobalSettingsFile::save()
{
    stopTimer();

    if (options.doNotSave || file == juce::File() || file.isDirectory() || ! file.getParentDirectory().createDirectory())
        return false;

    const SharedFileLock fileLock (file);

    if (! fileLock.isLocked())
        return false;

    auto onDisk = readFile();
    const juce::ScopedLock sl (lock);

    for (const auto& key : changedKeys)
        onDisk.set (key, values[key]);

    if (! writeFile (onDisk))
        return false;

    changedKeys.clear();
    return true;
}

void GlobalSettingsFile::timerCallback()
{
    save();
}

juce::StringPairArray readPropertiesFile (const juce::File& file, bool ignoreCaseOfKeyNames)
{
    juce::StringPairArray result (ignoreCaseOfKeyNames);

    const auto doc = readPropertiesFileOrSetAside (file);

    if (doc == nullptr)
        return result;

    for (auto* e : doc->getChildIterator())
    {
        if (! e->getTagName().equalsIgnoreCase (valueTag))
            continue;

        const auto name = e->getStringAttribute (nameAttribute);

        if (name.isNotEmpty())
            result.set (name, e->getFirstChildElement() != nullptr
                                  ? e->getFirstChildElement()->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader())
                                  : e->getStringAttribute (valueAttribute));
    }

    return result;
}

// As JUCE writes it: a value that is itself XML is stored as an element, unless that would
// nest it deeper than a reader takes. The text is read back before it is written, so that
// nothing is written that would be refused when read.
bool writePropertiesFile (const juce::File& file, const juce::StringPairArray& toWrite)
{
    juce::XmlElement doc (rootTag);

    for (int i = 0; i < toWrite.size(); ++i)
    {
        const auto key = withoutCharactersXmlCannotHold (toWrite.getAllKeys()[i]);
        const auto value = withoutCharactersXmlCannotHold (toWrite.getAllValues()[i]);

        if (key.isEmpty())
            continue;

        auto* e = doc.createNewChildElement (valueTag);
        e->setAttribute (nameAttribute, key);
        auto element = parseUntrustedXml (value, maximumSettingsFileBytes);

        if (element != nullptr && depthOf (*element) <= untrustedXmlMaximumDepth - 2)
            e->addChildElement (element.release());
        else
            e->setAttribute (valueAttribute, value);
    }

    return replaceWithXml (file, doc, maximumSettingsFileBytes);
}

// Called under the file's lock. Values are read the way JUCE reads them: "val", or the
// text of the element a "VALUE" holds.
juce::StringPairArray GlobalSettingsFile::readFile() const
{
    return readPropertiesFile (file, options.ignoreCaseOfKeyNames);
}

bool GlobalSettingsFile::writeFile (const juce::StringPairArray& toWrite) const
{
    return writePropertiesFile (file, toWrite);
}
