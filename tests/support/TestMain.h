#pragma once

#include "SharedFileLock.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

// Removes the inter-process lock file that instances leave for a data file (JUCE puts it
// in /var/tmp, or in /tmp when there is none), once no instance uses it any more.
inline void removeLockFile (const juce::File& dataFile)
{
    for (const char* folder : { "/var/tmp", "/tmp" })
        juce::File (folder).getChildFile (SharedFileLock::lockNameFor (dataFile)).deleteFile();
}

// A fresh home folder for one run of a test program (HOME and XDG_CONFIG_HOME point into
// it), so that data folders and settings files are never the user's. Removed at the end,
// with the lock files of the data folder's shared files.
class TemporaryHome
{
public:
    TemporaryHome()
    {
        folder.createDirectory();
        setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
        setenv ("XDG_CONFIG_HOME", folder.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
    }

    ~TemporaryHome()
    {
        const auto dataFolder = folder.getChildFile (".config/Orbenfield/Glockwave");
        removeLockFile (dataFolder.getChildFile ("Glockwave.programs"));
        removeLockFile (dataFolder.getChildFile ("Glockwave.globals"));
        removeLockFile (dataFolder.getChildFile ("Glockwave.settings"));
        folder.deleteRecursively();
    }

private:
    const juce::File folder = juce::File::createTempFile ("glockwave-home");
};

// Listing the tests needs no display.
inline bool isListingTests (int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp (argv[i], "--gtest_list_tests") == 0)
            return true;

    return false;
}

// Runs the program's tests with JUCE's message manager in place (action messages, timers
// and parameters need one).
inline int runTestsWithJuce (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}

// The same for a program that shows windows. A fade still running at the end leaves a
// picture of the faded component behind, JUCE's drag images one that is a window of its
// own; ended here, before JUCE closes the display connection that its window needs.
inline int runWindowTestsWithJuce (int argc, char** argv)
{
    // Keeps JUCE up past the tests' own initialiser.
    juce::ScopedJuceInitialiser_GUI juce;
    const auto result = runTestsWithJuce (argc, argv);
    juce::Desktop::getInstance().getAnimator().cancelAllAnimations (false);
    return result;
}
