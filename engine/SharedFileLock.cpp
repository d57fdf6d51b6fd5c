#include "SharedFileLock.h"

#include "Platform.h"
#include "UntrustedXml.h"

#include <map>
#include <memory>

namespace
{
// Long enough for any other instance to finish its write; a process that hangs while
// holding the lock makes the caller's operation fail instead of freezing it.
constexpr int interProcessTimeoutMs = 5000;
} // namespace

struct SharedFileLock::Shared
{
    explicit Shared (const juce::String& name) : processLock (name) {}

    juce::CriticalSection section;
    juce::InterProcessLock processLock;
};

// One entry per file for the life of the process; the map is never destroyed, so an
// instance that outlives static destruction can still take and release its lock.
SharedFileLock::Shared& SharedFileLock::sharedFor (const juce::File& file)
{
    static auto* mapLock = new juce::CriticalSection();
    static auto* locks = new std::map<juce::String, std::unique_ptr<Shared>>();

    const juce::ScopedLock sl (*mapLock);
    auto& entry = (*locks)[file.getFullPathName()];

    if (entry == nullptr)
        entry = std::make_unique<Shared> (lockNameFor (file));

    return *entry;
}

SharedFileLock::SharedFileLock (const juce::File& file) : shared (sharedFor (file))
{
    shared.section.enter();
    locked = shared.processLock.enter (interProcessTimeoutMs);
}

SharedFileLock::~SharedFileLock()
{
    if (locked)
        shared.processLock.exit();

    shared.section.exit();
}

void keepUnreadableFileAside (const juce::File& file)
{
    if (! file.exists() || (platform::isRegularFile (file) && file.getSize() == 0))
        return;

    const auto base = file.getFullPathName() + ".unreadable";
    juce::File aside (base);

    for (int n = 2; aside.exists(); ++n)
        aside = juce::File (base + juce::String (n));

    file.moveFileTo (aside);
}

bool replaceFileContents (const juce::File& path, const void* data, size_t size)
{
    const auto file = platform::writeTargetOf (path);
    juce::TemporaryFile temporary (file, juce::TemporaryFile::useHiddenFile);

    {
        juce::FileOutputStream out (temporary.getFile());

        if (! out.openedOk() || ! out.write (data, size))
            return false;
    }

    // A short write is no error to the stream's status, so the size is what tells.
    return temporary.getFile().getSize() == (juce::int64) size && temporary.overwriteTargetFileWithTemporary();
}

bool replaceWithXml (const juce::File& file, const juce::XmlElement& document, size_t maximumBytes)
{
    juce::MemoryOutputStream text;
    document.writeTo (text);

    return text.getDataSize() <= maximumBytes
        && parseUntrustedXml (text.getData(), text.getDataSize(), maximumBytes) != nullptr
        && replaceFileContents (file, text.getData(), text.getDataSize());
}
