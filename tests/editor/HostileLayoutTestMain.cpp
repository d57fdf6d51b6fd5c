#include "TestMain.h"

// Layouts are built and painted off screen: no display is needed.
int main (int argc, char** argv)
{
    const TemporaryHome home;
    return runTestsWithJuce (argc, argv);
}
