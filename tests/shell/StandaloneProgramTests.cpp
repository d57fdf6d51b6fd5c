#include "ChildProgram.h"
#include "JackDummyServer.h"
#include "JackLevelMeter.h"
#include "ProgramRunSupport.h"
#include "ReviewPictures.h"
#include "WindowInput.h"
#include "WindowPicture.h"

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>

namespace
{
bool waitFor (const std::function<bool()>& condition, int seconds = 60, int pollMilliseconds = 50)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (seconds);

    while (! condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;

        std::this_thread::sleep_for (std::chrono::milliseconds (pollMilliseconds));
    }

    return true;
}

bool writePng (const WindowCapture& capture, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (toImage (capture), out);
}

bool playsIntoJack (const JackDummyServer& jack)
{
    const auto ports = jack.portsAndConnections();
    return ports.find ("Glockwave:out_1\n   system:playback_1") != std::string::npos
        && ports.find ("Glockwave:out_2\n   system:playback_2") != std::string::npos;
}

// Until the program plays into JACK or ends.
bool waitUntilPlayingIntoJack (const JackDummyServer& jack, ChildProgram& program)
{
    waitFor ([&] { return playsIntoJack (jack) || ! program.isRunning(); });
    return playsIntoJack (jack);
}

// The window is shown after the devices started; it is painted when it shows more than its
// background.
std::optional<WindowCapture> paintedWindow()
{
    std::optional<WindowCapture> capture;
    waitFor ([&] {
        capture = captureWindow ("Glockwave");
        return capture.has_value() && capture->countColours() > 16;
    });
    return capture;
}

// Milliseconds from the start until the program's window is viewable, looked for every 5 ms;
// nothing when the program ended first.
std::optional<double> millisecondsToViewableWindow (ChildProgram& program, std::chrono::steady_clock::time_point start)
{
    std::optional<double> took;
    waitFor ([&] {
        if (findWindowOnScreen ("Glockwave").has_value())
            took = std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();

        return took.has_value() || ! program.isRunning();
    }, 60, 5);
    return took;
}

void quitByInterrupt (ChildProgram& program, const juce::File& log)
{
    program.signal (SIGINT);
    const auto exitCode = program.waitForExit (60000);
    ASSERT_TRUE (exitCode.has_value()) << "the program did not quit";
    EXPECT_EQ (*exitCode, 0) << log.loadFileAsString();
}
} // namespace

// The built program on a JACK server with the dummy driver: it plays into JACK, shows its
// window, and quits in order on an interrupt, the way it quits when asked to from outside.
TEST (StandaloneProgram, RunsOnJackShowsItsWindowAndSavesItsSettingsOnInterrupt)
{
    JackDummyServer jack (programRun::logFile ("jackd-standalone-run.log").getFullPathName().toStdString());
    ASSERT_TRUE (jack.isRunning()) << "jackd did not start";
    programRun::chooseJackDevice();

    const auto log = programRun::logFile ("glockwave-standalone-run.log");
    JackClientOpeningTurn turn;
    ChildProgram program ({ GLOCKWAVE_STANDALONE_PROGRAM }, log.getFullPathName().toStdString());

    ASSERT_TRUE (waitUntilPlayingIntoJack (jack, program)) << jack.portsAndConnections() << log.loadFileAsString();

    // The window is built after the device opened; its settings page scans JACK too.
    const auto capture = paintedWindow();
    turn.release();
    EXPECT_TRUE (capture.has_value());

    if (capture.has_value())
    {
        const juce::File screenshot (GLOCKWAVE_TEST_OUTPUT_FOLDER "/glockwave-standalone-window.png");
        EXPECT_TRUE (writePng (*capture, screenshot));
        std::printf ("Screenshot of the program's window: %s\n", screenshot.getFullPathName().toRawUTF8());
    }

    quitByInterrupt (program, log);

    EXPECT_TRUE (waitFor ([&] { return jack.portsAndConnections().find ("Glockwave:") == std::string::npos; }))
        << "the program's JACK client is gone";
    programRun::expectSavedSettings (programRun::readSettings());
}

// A chosen device that does not open at the start: JACK's with no server, a sound card that
// is not there. Each start and quit leaves the settings naming it still; meanwhile the
// program plays through what it can, and says so once it stopped looking for the device. A
// server that answers late is looked for a while after the start, and the window does not
// wait for that: it is viewable before the program gives up. The times to a viewable window
// are printed beside those of a start with nothing chosen.
TEST (StandaloneProgram, KeepsAChosenDeviceThatDoesNotOpenAndShowsItsWindowMeanwhile)
{
    // A server name that no server of the machine has.
    JackDummyServer::useServer ("glockwave-test-absent-" + std::to_string (::getpid()));

    const struct
    {
        const char* what;
        juce::String type, output;
        juce::String verdict; // how the program's word on the device begins
        bool looksAgain;      // whatever the machine's sound cards
    } cases[] = {
        { "nothing chosen", {}, {}, {}, false },
        { "JACK chosen with no server", "JACK", "system", "The saved audio device \"system\" (JACK) did not open; ", true },
        { "a sound card chosen that is not there", "ALSA", "Glockwave Test Card",
          "The saved audio device \"Glockwave Test Card\" (ALSA) did not open; ", false },
    };

    const auto log = programRun::logFile ("glockwave-standalone-device-not-there.log");
    const auto said = [&] (const juce::String& verdict) { return log.loadFileAsString().contains (verdict); };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        std::vector<double> times;

        for (int run = 0; run < 3; ++run)
        {
            if (c.type.isEmpty())
                programRun::dataFolder().deleteRecursively();
            else
                programRun::chooseDevice (c.type, c.output);

            const auto start = std::chrono::steady_clock::now();
            ChildProgram program ({ GLOCKWAVE_STANDALONE_PROGRAM }, log.getFullPathName().toStdString());

            const auto took = millisecondsToViewableWindow (program, start);
            ASSERT_TRUE (took.has_value()) << log.loadFileAsString();
            times.push_back (*took);

            if (c.looksAgain)
            {
                EXPECT_FALSE (said (c.verdict)) << "the window waited until the program stopped looking for the device";
            }

            if (c.verdict.isNotEmpty())
            {
                EXPECT_TRUE (waitFor ([&] { return said (c.verdict) || ! program.isRunning(); }) && said (c.verdict)) << log.loadFileAsString();
            }

            quitByInterrupt (program, log);

            const auto settings = programRun::readSettings();

            if (c.type.isEmpty())
            {
                EXPECT_EQ (settings["audioSetup"], "") << "a device opened by default is no choice";
            }
            else
            {
                programRun::expectChosenDevice (settings, c.type, c.output);
            }
        }

        std::sort (times.begin(), times.end());
        std::printf ("%s: the window was viewable %.0f, %.0f and %.0f ms after the start (median %.0f ms)\n",
                     c.what, times[0], times[1], times[2], times[1]);
    }
}

// JACK chosen, and its server started a second after the program: the program looks for it
// again after the start and plays into it without a word of another device.
TEST (StandaloneProgram, PlaysIntoAJackServerThatStartsASecondAfterIt)
{
    JackDummyServer::useServer (JackDummyServer::nameForThisProcess());
    programRun::chooseJackDevice();

    const auto log = programRun::logFile ("glockwave-standalone-late-jack.log");
    JackClientOpeningTurn turn;
    const auto start = std::chrono::steady_clock::now();
    ChildProgram program ({ GLOCKWAVE_STANDALONE_PROGRAM }, log.getFullPathName().toStdString());
    const auto since = [&] { return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count(); };

    std::this_thread::sleep_for (std::chrono::seconds (1));
    JackDummyServer jack (programRun::logFile ("jackd-standalone-late-jack.log").getFullPathName().toStdString());
    ASSERT_TRUE (jack.isRunning()) << "jackd did not start";
    const auto serverUp = since();

    const auto gaveUp = [&] { return log.loadFileAsString().contains ("did not open"); };
    waitFor ([&] { return playsIntoJack (jack) || gaveUp() || ! program.isRunning(); });
    const auto playing = since();
    turn.release();
    EXPECT_TRUE (playsIntoJack (jack)) << jack.portsAndConnections() << log.loadFileAsString();
    EXPECT_FALSE (gaveUp()) << log.loadFileAsString();
    std::printf ("The server ran %.0f ms after the program's start, and the program played into it %.0f ms after the start\n", serverUp, playing);

    quitByInterrupt (program, log);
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

    const auto log = programRun::logFile ("glockwave-standalone-fresh-settings.log");
    ChildProgram program ({ GLOCKWAVE_STANDALONE_PROGRAM }, log.getFullPathName().toStdString());

    EXPECT_TRUE (waitFor ([&] {
        const auto capture = captureWindow ("Glockwave");
        return (capture.has_value() && capture->countColours() > 16) || ! program.isRunning();
    })) << "no window";
    ASSERT_TRUE (program.isRunning()) << log.loadFileAsString();

    program.signal (SIGINT);
    const auto exitCode = program.waitForExit (60000);
    ASSERT_TRUE (exitCode.has_value()) << "the program did not quit";
    EXPECT_EQ (*exitCode, 0) << log.loadFileAsString();

    juce::MemoryBlock aside;
    programRun::dataFolder().getChildFile ("Glockwave.settings.unreadable").loadFileAsData (aside);
    EXPECT_EQ (aside, juce::MemoryBlock (hostile.data(), hostile.size()));

    const auto settings = programRun::readSettings();
    EXPECT_TRUE (settings.containsKey ("WindowBounds") && settings.containsKey ("filterState")) << settings.getDescription();
}

// The instrument's own window in the running program: a click on a bar of the screen
// vibraphone sounds at the program's JACK outputs, and a release damps it, unless the pedal
// button was clicked first.
TEST (StandaloneProgram, ABarClickedInItsWindowSoundsAndThePedalButtonSustainsIt)
{
    JackDummyServer jack (programRun::logFile ("jackd-standalone-play.log").getFullPathName().toStdString());
    ASSERT_TRUE (jack.isRunning()) << "jackd did not start";
    programRun::chooseJackDevice();

    const auto log = programRun::logFile ("glockwave-standalone-play.log");
    JackClientOpeningTurn turn;
    ChildProgram program ({ GLOCKWAVE_STANDALONE_PROGRAM }, log.getFullPathName().toStdString());
    ASSERT_TRUE (waitUntilPlayingIntoJack (jack, program)) << jack.portsAndConnections() << log.loadFileAsString();

    const auto window = paintedWindow();
    turn.release();
    ASSERT_TRUE (window.has_value());

    // The editor fills the window below the title bar, inside a border as wide at the bottom
    // as at the sides; its interface's pages lie one pixel in.
    const int border = (window->width - 1024) / 2;
    const juce::Point<int> page (border + 1, window->height - 512 - border + 1);
    const auto bar60 = page + juce::Point<int> (211, 130 + 191 + 130); // low on the bar of middle C
    const auto pedal = page + juce::Point<int> (945 + 27, 450 + 30);

    // The clicks would otherwise wait, now and then, for an event that never comes.
    const WindowEventNudger nudger ("Glockwave");

    JackLevelMeter meter (jack.getName() + "-meter");
    ASSERT_TRUE (meter.isOpen());
    ASSERT_TRUE (meter.listenTo ("Glockwave:out_1", "Glockwave:out_2"));

    // A bar played, and its level after it is let go against its level just before. Time
    // here is the audio's; a busy machine may also be slow to hand the program its window's
    // events, so the stroke is awaited and the release given a second and a half.
    const auto ringAfterRelease = [&] (const char* picture) {
        EXPECT_TRUE (pressInWindow ("Glockwave", bar60.x, bar60.y));
        EXPECT_GT (meter.waitForPeakAbove (0.05f), 0.05f) << "a click on a bar plays it";

        if (const auto playing = captureWindow ("Glockwave"))
        {
            EXPECT_TRUE (writeReviewPicture (picture, toImage (*playing)));
        }

        const auto held = meter.peakOver (100);
        EXPECT_TRUE (releaseInWindow ("Glockwave", bar60.x, bar60.y));
        EXPECT_TRUE (meter.letPass (1500));
        const auto after = meter.peakOver (200);
        return held > 0.0f ? after / held : 1.0f;
    };

    // The pedal button as the window shows it: brighter once the program has taken a click.
    const auto pedalBrightness = [&] {
        const auto capture = captureWindow ("Glockwave");

        if (! capture.has_value())
            return 0.0f;

        const auto image = toImage (*capture);
        float sum = 0.0f;

        for (int dy = -4; dy <= 4; ++dy)
            for (int dx = -4; dx <= 4; ++dx)
                sum += image.getPixelAt (pedal.x + dx, pedal.y + dy).getBrightness();

        return sum / 81.0f;
    };

    EXPECT_LT (meter.peakOver (300), 1.0e-4f) << "silent before the click";
    const auto damped = ringAfterRelease ("editor-window/standalone-program-playing");
    EXPECT_LT (damped, 0.05f);

    const auto pedalUp = pedalBrightness();
    ASSERT_TRUE (clickInWindow ("Glockwave", pedal.x, pedal.y));
    EXPECT_TRUE (waitFor ([&] { return pedalBrightness() > pedalUp + 0.1f; })) << "the pedal button never showed the pedal down";
    const auto sustained = ringAfterRelease ("editor-window/standalone-program-pedal-down");
    EXPECT_GT (sustained, 0.1f);
    EXPECT_GT (sustained, 10.0f * damped);

    quitByInterrupt (program, log);
}

// The program with a server whose name never resolves (a resolver that does not answer): with
// its news check and catalogue request waiting for their lookups, it still quits on an
// interrupt, and at once; the limit here only catches a hang (the lookups wait a minute).
TEST (StandaloneProgram, QuitsAtOnceWhileItsNameLookupsNeverAnswer)
{
    const auto log = programRun::logFile ("glockwave-standalone-stalled-lookup.log");
    ChildProgram program ({ GLOCKWAVE_STALLED_SERVER_PROGRAM }, log.getFullPathName().toStdString());

    const auto stalledLookups = [&] {
        const auto lines = juce::StringArray::fromLines (log.loadFileAsString());
        return std::count (lines.begin(), lines.end(), juce::String ("stalled lookup: maker.invalid"));
    };

    ASSERT_TRUE (waitFor ([&] { return stalledLookups() >= 2 || ! program.isRunning(); })) << log.loadFileAsString();
    ASSERT_TRUE (program.isRunning()) << log.loadFileAsString();
    EXPECT_TRUE (paintedWindow().has_value());

    const auto start = std::chrono::steady_clock::now();
    program.signal (SIGINT);
    const auto exitCode = program.waitForExit (30000);
    const auto took = std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();

    ASSERT_TRUE (exitCode.has_value()) << "the program did not quit while its lookups wait";
    EXPECT_EQ (*exitCode, 0) << log.loadFileAsString();
    std::printf ("The program quit %.0f ms after the interrupt, its lookups still waiting\n", took);
}
