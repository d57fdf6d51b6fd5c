#include "TestMain.h"
#include "XvfbSession.h"

// The program runs under a virtual display, in a home folder of its own. JUCE is not set
// up here: each test runs the program, in this process or as a child.
int main (int argc, char** argv)
{
    return withTestDisplay (argc, argv, [&] {
        const TemporaryHome home;
        testing::InitGoogleTest (&argc, argv);
        return RUN_ALL_TESTS();
    });
}
