#include "TestMain.h"

// The plug-in's data folder lies in the run's temporary home.
int main (int argc, char** argv)
{
    const TemporaryHome home;
    return runTestsWithJuce (argc, argv);
}
