#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <cstdlib>

// Every run gets its own home folder, so the plug-in's data folder is a fresh temporary one.
int main (int argc, char** argv)
{
    const auto home = juce::File::createTempFile ("glockwave-host-home");
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        testing::InitGoogleTest (&argc, argv);
        result = RUN_ALL_TESTS();
    }

    home.deleteRecursively();
    return result;
}
