#include "ChildProgram.h"
#include "ProgramRunSupport.h"
#include "WindowPicture.h"

#include <juce_graphics/juce_graphics.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <thread>

namespace
{
bool waitFor (const std::function<bool()>& condition, int seconds = 30)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (seconds);

    while (! condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;

        std::this_thread::sleep_for (std::chrono::milliseconds (50));
    }

    return true;
}

bool writePng (const WindowCapture& capture, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (toImage (capture), out);
}
} // namespace

// The built program on a JACK server with the dummy driver: it plays into JACK, shows its
// window, and quits in order on an interrupt, the way it quits when asked to from outside.
TEST (StandaloneProgram, RunsOnJackShowsItsWindowAndSavesItsSettingsOnInterrupt)
{
    JackDummyServer jack;
    ASSERT_TRUE (jack.isRunning()) << "jackd did not start";
    programRun::chooseJackDevice();

    const juce::File log (GLOCKWAVE_TEST_OUTPUT_FOLDER "/glockwave-standalone-run.log");
    ChildProgram program ({ GLOCKWAVE_STANDALONE_PROGRAM }, log.getFullPathName().toStdString());

    const auto connected = [] {
        const auto ports = JackDummyServer::portsAndConnections();
        return ports.find ("Glockwave:out_1\n   system:playback_1") != std::string::npos
            && ports.find ("Glockwave:out_2\n   system:playback_2") != std::string::npos;
    };

    ASSERT_TRUE (waitFor ([&] { return connected() || ! program.isRunning(); }) && connected())
        << JackDummyServer::portsAndConnections() << log.loadFileAsString();

    // The window is shown after the devices started; it is painted when it shows more
    // than its background.
    std::optional<WindowCapture> capture;
    EXPECT_TRUE (waitFor ([&] {
        capture = captureWindow ("Glockwave");
        return capture.has_value() && capture->countColours() > 16;
    }));

    if (capture.has_value())
    {
        const juce::File screenshot (GLOCKWAVE_TEST_OUTPUT_FOLDER "/glockwave-standalone-window.png");
        EXPECT_TRUE (writePng (*capture, screenshot));
        std::printf ("Screenshot of the program's window: %s\n", screenshot.getFullPathName().toRawUTF8());
    }

    program.signal (SIGINT);
    const auto exitCode = program.waitForExit (30000);
    ASSERT_TRUE (exitCode.has_value()) << "the program did not quit";
    EXPECT_EQ (*exitCode, 0) << log.loadFileAsString();

    EXPECT_EQ (JackDummyServer::portsAndConnections().find ("Glockwave:"), std::string::npos) << "the program's JACK client is gone";
    programRun::expectSavedSettings (programRun::readSettings());
}

// A settings file on which JUCE's XML parser hangs is moved aside before the program reads
// its settings: the program starts with fresh ones, shows its window and saves new ones.
TEST (StandaloneProgram, StartsAfreshBesideASettingsFileItCannotRead)
{
    programRun::dataFolder().deleteRecursively();
    ASSERT_TRUE (programRun::dataFolder().createDirectory());
    const std::string hostile = "<PROPERTIES><?" "?>x";
    ASSERT_TRUE (programRun::settingsFile().replaceWithData (hostile.data(), hostile.size()));

    const juce::File log (GLOCKWAVE_TEST_OUTPUT_FOLDER "/glockwave-standalone-fresh-settings.log");
    ChildProgram program ({ GLOCKWAVE_STANDALONE_PROGRAM }, log.getFullPathName().toStdString());

    EXPECT_TRUE (waitFor ([&] {
        const auto capture = captureWindow ("Glockwave");
        return (capture.has_value() && capture->countColours() > 16) || ! program.isRunning();
    })) << "no window";
    ASSERT_TRUE (program.isRunning()) << log.loadFileAsString();

    program.signal (SIGINT);
    const auto exitCode = program.waitForExit (30000);
    ASSERT_TRUE (exitCode.has_value()) << "the program did not quit";
    EXPECT_EQ (*exitCode, 0) << log.loadFileAsString();

    juce::MemoryBlock aside;
    programRun::dataFolder().getChildFile ("Glockwave.settings.unreadable").loadFileAsData (aside);
    EXPECT_EQ (aside, juce::MemoryBlock (hostile.data(), hostile.size()));

    const auto settings = programRun::readSettings();
    EXPECT_TRUE (settings.containsKey ("WindowBounds") && settings.containsKey ("filterState")) << settings.getDescription();
}
