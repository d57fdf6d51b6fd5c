#include "TestMain.h"

int main (int argc, char** argv)
{
    const TemporaryHome home;
    return runTestsWithJuce (argc, argv);
}
