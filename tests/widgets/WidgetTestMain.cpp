#include "TestMain.h"
#include "XvfbSession.h"

// The tests that show windows run on a virtual display.
int main (int argc, char** argv)
{
    return withTestDisplay (argc, argv, [&] {
        const TemporaryHome home;
        return runWindowTestsWithJuce (argc, argv);
    });
}
