#include "GlobalSettingsFile.h"

#include "SharedFileLock.h"
#include "UntrustedXml.h"

namespace
{
// A real ".globals" file holds two short keys, a ".settings" file a few kilobytes.
constexpr size_t maximumSettingsFileBytes = 64 * 1024;

const char* const rootTag = "PROPERTIES";
const char* const valueTag = "VALUE";
const char* const nameAttribute = "name";
const char* const valueAttribute = "val";
} // namespace

std::unique_ptr<juce::XmlElement> readPropertiesFileOrSetAside (const juce::File& file)
{
    if (! file.existsAsFile())
        return {};

    auto doc = parseUntrustedXmlFile (file, maximumSettingsFileBytes);

    if (doc == nullptr || ! doc->getTagName().equalsIgnoreCase (rootTag))
    {
        keepUnreadableFileAside (file);
        return {};
    }

    return doc;
}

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

juce::String GlobalSettingsFile::getValue (const juce::String& key) const
{
    const juce::ScopedLock sl (lock);
    return values[key];
}

void GlobalSettingsFile::setValue (const juce::String& key, const juce::String& value)
{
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

// Called under the file's lock. Values are read the way JUCE reads them: "val", or the
// text of the element a "VALUE" holds.
juce::StringPairArray GlobalSettingsFile::readFile() const
{
    juce::StringPairArray result (options.ignoreCaseOfKeyNames);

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

// As JUCE writes it: a value that is itself XML is stored as an element.
bool GlobalSettingsFile::writeFile (const juce::StringPairArray& toWrite) const
{
    juce::XmlElement doc (rootTag);

    for (int i = 0; i < toWrite.size(); ++i)
    {
        auto* e = doc.createNewChildElement (valueTag);
        e->setAttribute (nameAttribute, toWrite.getAllKeys()[i]);

        if (auto element = parseUntrustedXml (toWrite.getAllValues()[i], maximumSettingsFileBytes))
            e->addChildElement (element.release());
        else
            e->setAttribute (valueAttribute, toWrite.getAllValues()[i]);
    }

    juce::MemoryOutputStream text;
    doc.writeTo (text);
    return replaceFileContents (file, text.getData(), text.getDataSize());
}
