#include "XvfbSession.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>

// Every run gets its own home folder and, when there is no display, a virtual one for the
// tests that show windows. Listing the tests needs neither.
int main (int argc, char** argv)
{
    const auto listingOnly = [&]
    {
        for (int i = 1; i < argc; ++i)
            if (std::strcmp (argv[i], "--gtest_list_tests") == 0)
                return true;

        return false;
    }();

    std::unique_ptr<XvfbSession> display;

    if (! listingOnly)
    {
        display = std::make_unique<XvfbSession>();

        if (! display->hasDisplay())
            std::cerr << "No display for the window tests: " << display->getError() << std::endl;

        tolerateX11Errors();
    }

    const auto home = juce::File::createTempFile ("glockwave-widgets-home");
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
