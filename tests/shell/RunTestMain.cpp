#include "TestMain.h"
#include "XvfbSession.h"

#include <iostream>

// The program runs under a virtual display, in a home folder of its own. JUCE is not set
// up here: each test runs the program, in this process or as a child.
int main (int argc, char** argv)
{
    const auto display = startTestDisplay (argc, argv);

    if (display != nullptr && ! display->hasDisplay())
    {
        std::cerr << "No display: " << display->getError() << std::endl;
        return 1;
    }

    const TemporaryHome home;
    testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
