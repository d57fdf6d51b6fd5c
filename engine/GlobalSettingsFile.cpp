#include "GlobalSettingsFile.h"

#include "Platform.h"
#include "SharedFileLock.h"
#include "UntrustedXml.h"

#include <algorithm>
#include <unordered_map>

namespace
{
// A real ".globals" file holds two short keys, a ".settings" file a few kilobytes.
constexpr size_t givenSettingsFileBytes = 64 * 1024;

// The fewest bytes a key takes in a file: <VALUE name="k"/>.
constexpr size_t smallestValueElementBytes = 17;

// Written again, a key's line takes at most ten times the bytes its element took: an escaped
// character takes at most six bytes for one ('"' becomes "&quot;"), a value read from an
// element and written as text at most ten ('"' in its text becomes "&quot;", then
// "&amp;quot;"), and a value is written as an element only when that is no larger. The line
// itself adds at most 37 bytes to the name and the value, while the element took at least
// 16 besides them. So a file grows at most tenfold, plus its declaration and root.
constexpr size_t growthOfARewrite = 10;

// A value's text written escaped takes at most six bytes per byte.
constexpr size_t growthOfEscapedText = 6;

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

// Counts what is written without keeping it: a value written as an element can take
// hundreds of times its size (every wrapped attribute line is indented to its tag's end).
class ByteCount : public juce::OutputStream
{
public:
    void flush() override {}
    bool setPosition (juce::int64) override { return false; }
    juce::int64 getPosition() override { return count; }

    bool write (const void*, size_t numBytes) override
    {
        count += (juce::int64) numBytes;
        return true;
    }

    bool writeRepeatedByte (juce::uint8, size_t numTimes) override
    {
        count += (juce::int64) numTimes;
        return true;
    }

private:
    juce::int64 count = 0;
};

size_t writtenBytes (const juce::XmlElement& document)
{
    ByteCount count;
    document.writeTo (count);
    return (size_t) count.getPosition();
}

// What a file takes besides its keys' lines: the declaration, the root's tags and line ends.
size_t documentBytes()
{
    static const size_t bytes = [] {
        juce::XmlElement one (rootTag), two (rootTag);
        one.createNewChildElement (valueTag);
        two.createNewChildElement (valueTag);
        two.createNewChildElement (valueTag);
        return 2 * writtenBytes (one) - writtenBytes (two);
    }();

    return bytes;
}

// What a "VALUE" element takes in the file, with the line end before it.
size_t bytesInFile (const juce::XmlElement& value)
{
    juce::XmlElement root (rootTag);
    root.addChildElement (new juce::XmlElement (value));
    return writtenBytes (root) - documentBytes();
}

// A value as JUCE reads it: the text of the first thing the "VALUE" holds, else "val".
juce::String valueOf (const juce::XmlElement& line)
{
    if (const auto* first = line.getFirstChildElement())
        return toSingleLineText (*first);

    return line.getStringAttribute (valueAttribute);
}

// Whether the line, written into a file and read from it, gives the value. XML makes a CR in
// text a LF and drops text that is only blanks, which an element form could hold.
bool readsBackAs (const juce::XmlElement& line, const juce::String& value)
{
    juce::XmlElement root (rootTag);
    root.addChildElement (new juce::XmlElement (line));
    juce::MemoryOutputStream text;
    root.writeTo (text);

    const auto read = parseUntrustedXml (text.getData(), text.getDataSize(), text.getDataSize());
    const auto* readLine = read != nullptr ? read->getFirstChildElement() : nullptr;
    return readLine != nullptr && valueOf (*readLine) == value;
}

struct Line
{
    std::unique_ptr<juce::XmlElement> element;
    size_t bytes = 0;
};

// As JUCE writes it, a value that is itself XML is stored as an element, unless that would
// nest it deeper than a reader takes, take more room than the value as text, or read back as
// other text.
Line lineOf (const juce::String& key, const juce::String& value, size_t cap)
{
    Line line { std::make_unique<juce::XmlElement> (valueTag) };
    line.element->setAttribute (nameAttribute, key);
    line.element->setAttribute (valueAttribute, value);
    line.bytes = bytesInFile (*line.element);

    if (auto child = parseUntrustedXml (value, cap); child != nullptr && depthOf (*child) <= untrustedXmlMaximumDepth - 2)
    {
        auto asElement = std::make_unique<juce::XmlElement> (valueTag);
        asElement->setAttribute (nameAttribute, key);
        asElement->addChildElement (child.release());

        if (const auto bytes = bytesInFile (*asElement); bytes <= line.bytes && readsBackAs (*asElement, value))
            line = { std::move (asElement), bytes };
    }

    return line;
}

// The most a room's key takes: its line with an empty value, and six bytes per byte of value.
size_t roomBytes (const SettingsRoom& room)
{
    juce::XmlElement empty (valueTag);
    empty.setAttribute (nameAttribute, room.key);
    empty.setAttribute (valueAttribute, juce::String());
    return bytesInFile (empty) + growthOfEscapedText * room.valueBytes;
}

size_t capOf (const SettingsRooms& rooms)
{
    size_t cap = growthOfARewrite * givenSettingsFileBytes + documentBytes();

    for (const auto& room : rooms)
        cap += roomBytes (room);

    return cap;
}

// The document to write, with what decides whether it may be written: its bytes, and the
// measure that adds what the rooms' keys may still grow by.
struct Form
{
    juce::XmlElement document { rootTag };
    size_t bytes = 0;
    size_t measure = 0;
    size_t keysWithRooms = 0;
};

Form formOf (const juce::StringArray& keys, const juce::StringArray& values, const SettingsRooms& rooms)
{
    const auto cap = capOf (rooms);
    Form form;
    form.bytes = documentBytes();
    std::vector<size_t> taken (rooms.size(), 0);
    std::vector<std::unique_ptr<juce::XmlElement>> lines;

    for (int i = 0; i < keys.size(); ++i)
    {
        const auto key = withoutCharactersXmlCannotHold (keys[i]);

        if (key.isEmpty())
            continue;

        auto line = lineOf (key, withoutCharactersXmlCannotHold (values[i]), cap);
        form.bytes += line.bytes;
        bool isRoom = false;

        for (size_t r = 0; r < rooms.size(); ++r)
        {
            if (rooms[r].key == key)
            {
                taken[r] = std::max (taken[r], line.bytes);
                isRoom = true;
            }
        }

        form.keysWithRooms += isRoom ? 0 : 1;
        lines.push_back (std::move (line.element));
    }

    form.measure = form.bytes;
    form.keysWithRooms += rooms.size();

    for (size_t r = 0; r < rooms.size(); ++r)
        form.measure += roomBytes (rooms[r]) - std::min (roomBytes (rooms[r]), taken[r]);

    // Front to back, since JUCE appends a child by walking the whole list.
    for (auto line = lines.rbegin(); line != lines.rend(); ++line)
        form.document.prependChildElement (line->release());

    return form;
}

// Whether a file of this form may be written, and read when it is larger than a given file.
// A file read can be written again with its rooms' keys changed: the measure keeps their
// room and never grows by such a change, and the keys are at most those of a given file and
// the rooms'.
bool fits (const Form& form, const SettingsRooms& rooms)
{
    const auto mostKeys = givenSettingsFileBytes / smallestValueElementBytes + rooms.size();
    return form.bytes <= givenSettingsFileBytes || (form.measure <= capOf (rooms) && form.keysWithRooms <= mostKeys);
}

std::unique_ptr<juce::XmlElement> readPropertiesFileOrSetAside (const juce::File& file, const SettingsRooms& rooms, size_t& fileBytes)
{
    if (! file.exists())
        return {};

    const auto cap = capOf (rooms);
    const auto bytes = platform::readRegularFile (file, cap);
    fileBytes = bytes.has_value() ? bytes->getSize() : 0;
    auto doc = bytes.has_value() ? parseUntrustedXml (bytes->getData(), bytes->getSize(), cap) : nullptr;

    if (doc == nullptr || ! doc->getTagName().equalsIgnoreCase (rootTag))
    {
        keepUnreadableFileAside (file);
        return {};
    }

    return doc;
}
} // namespace

GlobalSettingsFile::GlobalSettingsFile (const juce::PropertiesFile::Options& o, SettingsRooms r)
    : options (o),
      file (o.getDefaultFile()),
      rooms (std::move (r)),
      values (o.ignoreCaseOfKeyNames)
{
    reload();
}

GlobalSettingsFile::~GlobalSettingsFile()
{
    stopTimer();
    onSaveFailed = nullptr;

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
    return reportedWhenFailed (writeChanges(), onSaveFailed);
}

bool GlobalSettingsFile::writeChanges()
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

juce::StringPairArray readPropertiesFile (const juce::File& file, bool ignoreCaseOfKeyNames, const SettingsRooms& rooms)
{
    juce::StringPairArray result (ignoreCaseOfKeyNames);
    size_t fileBytes = 0;
    const auto doc = readPropertiesFileOrSetAside (file, rooms, fileBytes);

    if (doc == nullptr)
        return result;

    // A key given twice keeps its first place and its last value, as StringPairArray::set does.
    juce::StringArray keys, values;
    std::unordered_map<juce::String, int> placeOf;

    for (auto* e : doc->getChildIterator())
    {
        if (! e->getTagName().equalsIgnoreCase (valueTag))
            continue;

        const auto name = e->getStringAttribute (nameAttribute);

        if (name.isEmpty())
            continue;

        const auto value = valueOf (*e);

        const auto [place, isNew] = placeOf.emplace (ignoreCaseOfKeyNames ? name.toLowerCase() : name, keys.size());

        if (isNew)
        {
            keys.add (name);
            values.add (value);
        }
        else
        {
            values.set (place->second, value);
        }
    }

    // A larger file than a given one is one that this program wrote, and must be one it can
    // write again.
    if (fileBytes > givenSettingsFileBytes && ! fits (formOf (keys, values, rooms), rooms))
    {
        keepUnreadableFileAside (file);
        return result;
    }

    for (int i = 0; i < keys.size(); ++i)
        result.set (keys[i], values[i]);

    return result;
}

// The text is read back before it is written, so that nothing is written that would be
// refused when read.
bool writePropertiesFile (const juce::File& file, const juce::StringPairArray& toWrite, const SettingsRooms& rooms)
{
    const auto form = formOf (toWrite.getAllKeys(), toWrite.getAllValues(), rooms);
    return fits (form, rooms) && replaceWithXml (file, form.document, capOf (rooms));
}

// Called under the file's lock. Values are read the way JUCE reads them: "val", or the
// text of the element a "VALUE" holds.
juce::StringPairArray GlobalSettingsFile::readFile() const
{
    return readPropertiesFile (file, options.ignoreCaseOfKeyNames, rooms);
}

bool GlobalSettingsFile::writeFile (const juce::StringPairArray& toWrite) const
{
    return writePropertiesFile (file, toWrite, rooms);
}
