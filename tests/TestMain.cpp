/*
 * Runs the programs writer when its option comes first; otherwise runs the tests inside a
 * temporary home.
 */
#include "BankTestSupport.h"
#include "TestMain.h"

int main (int argc, char** argv)
{
    if (argc > 1 && std::strcmp (argv[1], programsWriterOption) == 0)
        return runProgramsWriter (argc, argv);

    const TemporaryHome home;
    return runTestsWithJuce (argc, argv);
}
