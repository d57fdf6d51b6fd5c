#include <juce_events/juce_events.h>

#include <benchmark/benchmark.h>

#include <cstdlib>

// The processor needs a message manager, and its data folder lives under HOME: give the run
// a temporary home so that benchmarking never touches the user's settings.
int main (int argc, char** argv)
{
    const auto home = juce::File::createTempFile ("glockwave-bench-home");
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        benchmark::Initialize (&argc, argv);

        if (benchmark::ReportUnrecognizedArguments (argc, argv))
            result = 1;
        else
            benchmark::RunSpecifiedBenchmarks();

        benchmark::Shutdown();
    }

    home.deleteRecursively();
    return result;
}
