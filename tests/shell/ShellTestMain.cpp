#include "XErrors.h"
#include "XvfbSession.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

// Every test run gets its own home folder, so the data folder is a fresh temporary one,
// and a virtual display for the main window and its dialogs.
int main (int argc, char** argv)
{
    bool listingOnly = false;

    for (int i = 1; i < argc; ++i)
        listingOnly = listingOnly || std::strcmp (argv[i], "--gtest_list_tests") == 0;

    std::unique_ptr<XvfbSession> display;

    if (! listingOnly)
    {
        display = std::make_unique<XvfbSession>();

        if (! display->hasDisplay())
        {
            std::fprintf (stderr, "No display: %s\n", display->getError().c_str());
            return 1;
        }

        ignoreXProtocolErrors();
    }

    const auto home = juce::File::createTempFile ("glockwave-home");
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        testing::InitGoogleTest (&argc, argv);
        result = RUN_ALL_TESTS();
    }

    home.deleteRecursively();
    return result;
}
