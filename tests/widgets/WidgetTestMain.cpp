#include "TestMain.h"
#include "XvfbSession.h"

#include <iostream>

// The tests that show windows run on a virtual display.
int main (int argc, char** argv)
{
    const auto display = startTestDisplay (argc, argv);

    if (display != nullptr && ! display->hasDisplay())
    {
        std::cerr << "No display for the window tests: " << display->getError() << std::endl;
        return 1;
    }

    const TemporaryHome home;
    return runTestsWithJuce (argc, argv);
}
