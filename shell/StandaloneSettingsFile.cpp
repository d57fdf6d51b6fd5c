/*
 * Keeps the standalone settings in memory as a property set and stores them in one file. The
 * constructor reads the file once under a shared file lock. Each change marks the set dirty and
 * either starts the save timer or saves at once, and the timer, saveIfNeeded and the destructor
 * all lead to write. write holds the set's lock, stops the timer, and clears the dirty flag only
 * after the file was written under the file lock.
 */
#include "StandaloneSettingsFile.h"

#include "SharedFileLock.h"

namespace OrbStandalone
{
StandaloneSettingsFile::StandaloneSettingsFile (const juce::PropertiesFile::Options& o, SettingsRooms r)
    : juce::PropertySet (o.ignoreCaseOfKeyNames),
      options (o),
      file (o.getDefaultFile()),
      rooms (std::move (r))
{
    // Read even when another program keeps the lock too long: the guard reads it either way.
    const SharedFileLock fileLock (file);
    getAllProperties().addArray (readPropertiesFile (file, options.ignoreCaseOfKeyNames, rooms));
}

StandaloneSettingsFile::~StandaloneSettingsFile()
{
    stopTimer();
    // Cleared before the last save, so a failure while closing calls no one.
    onSaveFailed = nullptr;
    saveIfNeeded();
}

bool StandaloneSettingsFile::save()
{
    return reportedWhenFailed (write(), onSaveFailed);
}

bool StandaloneSettingsFile::write()
{
    const juce::ScopedLock sl (getLock());
    stopTimer();

    // Refused without touching the lock or the dirty flag, so the values wait for a later save.
    if (options.doNotSave || file == juce::File() || file.isDirectory() || ! file.getParentDirectory().createDirectory())
        return false;

    const SharedFileLock fileLock (file);

    if (! fileLock.isLocked() || ! writePropertiesFile (file, getAllProperties(), rooms))
        return false;

    needsWriting = false;
    return true;
}

bool StandaloneSettingsFile::saveIfNeeded()
{
    const juce::ScopedLock sl (getLock());
    return ! needsWriting || save();
}

bool StandaloneSettingsFile::needsToBeSaved() const
{
    const juce::ScopedLock sl (getLock());
    return needsWriting;
}

void StandaloneSettingsFile::propertyChanged()
{
    needsWriting = true;

    // A positive delay restarts the timer, zero saves now, and a negative delay leaves the save to
    // save() or closing.
    if (options.millisecondsBeforeSaving > 0)
        startTimer (options.millisecondsBeforeSaving);
    else if (options.millisecondsBeforeSaving == 0)
        saveIfNeeded();
}

void StandaloneSettingsFile::timerCallback()
{
    saveIfNeeded();
}
} // namespace OrbStandalone
