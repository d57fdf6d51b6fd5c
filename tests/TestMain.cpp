#include "BankTestSupport.h"
#include "TestMain.h"

int main (int argc, char** argv)
{
    if (argc > 1 && std::strcmp (argv[1], programsWriterOption) == 0)
        return runProgramsWriter (argc, argv);

    const TemporaryHome home;
    const int result = runTestsWithJuce (argc, argv);

    const auto dataFolder = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("Orbenfield/Glockwave");
    removeLockFile (dataFolder.getChildFile ("Glockwave.programs"));
    removeLockFile (dataFolder.getChildFile ("Glockwave.globals"));
    return result;
}
