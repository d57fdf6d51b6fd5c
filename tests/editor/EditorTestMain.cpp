#include "QuietWebKit.h"
#include "TestMain.h"
#include "XvfbSession.h"

// Many of these tests show real windows: they run on a virtual display.
int main (int argc, char** argv)
{
    return withTestDisplay (argc, argv, [&] {
        const TemporaryHome home;
        keepWebKitQuiet();
        return runWindowTestsWithJuce (argc, argv);
    });
}
