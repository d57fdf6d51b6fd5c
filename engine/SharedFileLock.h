#pragma once

#include <juce_core/juce_core.h>

// Holds one file of the data folder for a read-change-write: against every other thread
// of this process (all instances share one lock per file) and against other processes
// (JUCE's InterProcessLock). Re-entrant on the thread that holds it.
//
// The in-process lock comes first because the inter-process one cannot tell threads of
// one process apart.
class SharedFileLock
{
public:
    explicit SharedFileLock (const juce::File& file);
    ~SharedFileLock();

    // False when another process kept the file longer than the lock waits; the caller then
    // must not write.
    bool isLocked() const noexcept { return locked; }

    // The name of the inter-process lock for a file (one per path).
    static juce::String lockNameFor (const juce::File& file)
    {
        return file.getFileName() + "-" + juce::String::toHexString (file.getFullPathName().hashCode64()) + ".lock";
    }

private:
    struct Shared;
    static Shared& sharedFor (const juce::File& file);

    Shared& shared;
    bool locked = false;

    JUCE_DECLARE_NON_COPYABLE (SharedFileLock)
};

// Moves a file that exists but could not be read to the first free name "<file>.unreadable",
// "<file>.unreadable2", ..., so that what replaces it never destroys what the user had.
// Anything at the path that is not a regular file (a FIFO, a link to a device) counts as
// unreadable and is moved, without being read; empty regular files are left where they are.
// Call it while holding the file's SharedFileLock.
void keepUnreadableFileAside (const juce::File& file);

// Replaces the file's contents, or leaves the file as it was: a temporary file takes its
// place only when every byte was written (JUCE's own writers ignore a short write, which
// would leave a cut-off file on a full disk). A symbolic link to a regular file stays a
// link: the file it names is replaced.
bool replaceFileContents (const juce::File& file, const void* data, size_t size);

// Replaces the file's contents with the document, as replaceFileContents does, only when its
// text is at most maximumBytes and the XML guard reads it back: nothing is written that
// would be refused when read.
bool replaceWithXml (const juce::File& file, const juce::XmlElement& document, size_t maximumBytes);
