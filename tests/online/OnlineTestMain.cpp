#include "TestMain.h"
#include "XvfbSession.h"

// The web view shows a real window: the tests run on a virtual display.
int main (int argc, char** argv)
{
    return withTestDisplay (argc, argv, [&] {
        const TemporaryHome home;
        return runTestsWithJuce (argc, argv);
    });
}
