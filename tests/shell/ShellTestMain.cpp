#include "TestMain.h"
#include "XvfbSession.h"

#include <iostream>

// The main window and its dialogs run on a virtual display.
int main (int argc, char** argv)
{
    const auto display = startTestDisplay (argc, argv);

    if (display != nullptr && ! display->hasDisplay())
    {
        std::cerr << "No display: " << display->getError() << std::endl;
        return 1;
    }

    const TemporaryHome home;
    return runTestsWithJuce (argc, argv);
}
