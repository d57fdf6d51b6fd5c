#include "TestMain.h"
#include "XvfbSession.h"

// The plug-in's data folder lies in the run's temporary home; its editor opens on a virtual
// display.
int main (int argc, char** argv)
{
    return withTestDisplay (argc, argv, [&] {
        const TemporaryHome home;
        return runWindowTestsWithJuce (argc, argv);
    });
}
