#include "IdleCost.h"
#include "TestMain.h"
#include "XvfbSession.h"

#include <cstdlib>
#include <cstring>

// The editor is opened and closed on a virtual display. With "--idle-cost closed|open|plain
// [seconds]" the program measures what an idle instance costs instead of running its tests.
int main (int argc, char** argv)
{
    return withTestDisplay (argc, argv, [&] {
        const TemporaryHome home;

        if (argc > 1 && std::strcmp (argv[1], "--idle-cost") == 0)
        {
            const juce::ScopedJuceInitialiser_GUI juce;
            const auto asked = juce::String (argc > 2 ? argv[2] : "closed");
            const auto idleCase = asked == "open" ? IdleCase::editorOpen
                                : asked == "plain" ? IdleCase::plainWindow
                                                   : IdleCase::editorClosed;
            return measureIdleCost (idleCase, argc > 3 ? std::atoi (argv[3]) : 20);
        }

        return runTestsWithJuce (argc, argv);
    });
}
