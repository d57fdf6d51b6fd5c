#pragma once

#include <juce_core/juce_core.h>

#include <sys/stat.h>

// Entries of a data folder that are not regular files, as a user or another program may
// leave them. Never read such an entry in a test: a FIFO blocks the reader.
inline bool makeFifo (const juce::File& entry)
{
    return ::mkfifo (entry.getFullPathName().toRawUTF8(), 0600) == 0;
}

inline bool makeLink (const juce::File& entry, const juce::File& target)
{
    return target.createSymbolicLink (entry, true);
}

inline bool isFifo (const juce::File& entry)
{
    struct stat info {};
    return ::lstat (entry.getFullPathName().toRawUTF8(), &info) == 0 && S_ISFIFO (info.st_mode);
}

inline bool isRegularFileEntry (const juce::File& entry)
{
    struct stat info {};
    return ::lstat (entry.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
}

// What the folder's regular files hold together, links not followed.
inline juce::int64 bytesInRegularFiles (const juce::File& folder)
{
    juce::int64 total = 0;

    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFiles | juce::File::findDirectories))
        if (isRegularFileEntry (entry.getFile()))
            total += entry.getFile().getSize();

    return total;
}
