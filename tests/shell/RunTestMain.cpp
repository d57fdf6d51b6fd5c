#include "XErrors.h"
#include "XvfbSession.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

// The program runs under a virtual display, in a home folder of its own. JUCE is not set
// up here: each test runs the program, in this process or as a child.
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

        // A window that goes away while the screen is read must not end the test.
        ignoreXProtocolErrors();
    }

    const auto home = juce::File::createTempFile ("glockwave-home");
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);

    testing::InitGoogleTest (&argc, argv);
    const int result = RUN_ALL_TESTS();

    home.deleteRecursively();
    return result;
}
