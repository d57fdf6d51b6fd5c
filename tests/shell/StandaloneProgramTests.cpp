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
#include <vector>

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

// The program playing into a JACK server of its own with its window painted, and a meter of
// the test's listening to its outputs: where the tests that click in its window start.
struct PlayingProgram
{
    explicit PlayingProgram (const std::string& name, const char* programFile = GLOCKWAVE_STANDALONE_PROGRAM)
        : file (programFile),
          jack (programRun::logFile (("jackd-" + name + ".log").c_str()).getFullPathName().toStdString()),
          log (programRun::logFile (("glockwave-" + name + ".log").c_str()))
    {
    }

    // Where a point of the interface, laid out for 1024 by 512, lies in the window.
    juce::Point<int> inWindow (int x, int y) const { return page + juce::Point<int> (x, y); }

    const char* file;
    JackDummyServer jack;
    juce::File log;
    std::optional<ChildProgram> program;
    std::optional<JackLevelMeter> meter;
    juce::Point<int> page;
};

void startPlaying (PlayingProgram& playing)
{
    ASSERT_TRUE (playing.jack.isRunning()) << "jackd did not start";
    programRun::chooseJackDevice();

    JackClientOpeningTurn turn;
    auto& program = playing.program.emplace (std::vector<std::string> { playing.file },
                                             playing.log.getFullPathName().toStdString());
    ASSERT_TRUE (waitUntilPlayingIntoJack (playing.jack, program)) << playing.jack.portsAndConnections() << playing.log.loadFileAsString();

    const auto window = paintedWindow();
    turn.release();
    ASSERT_TRUE (window.has_value());

    // The editor fills the window below the title bar, inside a border as wide at the bottom
    // as at the sides; its interface's pages lie one pixel in.
    const int border = (window->width - 1024) / 2;
    playing.page = { border + 1, window->height - 512 - border + 1 };

    auto& meter = playing.meter.emplace (playing.jack.getName() + "-meter");
    ASSERT_TRUE (meter.isOpen());
    ASSERT_TRUE (meter.listenTo ("Glockwave:out_1", "Glockwave:out_2"));
}

// Low on the bar of middle C.
constexpr int bar60X = 211, bar60Y = 130 + 191 + 130;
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
    PlayingProgram playing ("standalone-play");
    ASSERT_NO_FATAL_FAILURE (startPlaying (playing));
    auto& meter = *playing.meter;
    const auto bar60 = playing.inWindow (bar60X, bar60Y);
    const auto pedal = playing.inWindow (945 + 27, 450 + 30);

    // A bar played, and its level after it is let go against its level just before. Time
    // here is the audio's; a busy machine may also be slow to hand the program its window's
    // events, so the stroke is awaited and the release given a second and a half.
    const auto ringAfterRelease = [&] (const char* picture) {
        EXPECT_TRUE (pressInWindow ("Glockwave", bar60.x, bar60.y));
        EXPECT_GT (meter.waitForPeakAbove (0.05f), 0.05f) << "a click on a bar plays it";

        if (const auto playingNow = captureWindow ("Glockwave"))
        {
            EXPECT_TRUE (writeReviewPicture (picture, toImage (*playingNow)));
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

    quitByInterrupt (*playing.program, playing.log);
}

// A hundred presses on one bar with the pointer resting on it, as a player strikes one bar
// again and again, each held until the bar sounds and let go then, in the program with its
// event loop watched. The loop never goes to sleep while window events that the program has
// read off its connection to the display wait in Xlib's queue (a press would then sound only
// when the next event came, with the pointer still its own release), and every press
// sounds while it is held, within the two seconds that even a busy machine's slowest press
// takes. Prints how long the presses took to sound and what the watch saw.
TEST (StandaloneProgram, ABarClickedAHundredTimesWithThePointerStillSoundsAtEveryPress)
{
    PlayingProgram playing ("standalone-clicks", GLOCKWAVE_INPUT_PROBE_PROGRAM);
    ASSERT_NO_FATAL_FAILURE (startPlaying (playing));
    auto& meter = *playing.meter;
    const auto bar60 = playing.inWindow (bar60X, bar60Y);

    using Clock = std::chrono::steady_clock;
    std::vector<double> delays;
    int unheard = 0;

    for (int click = 0; click < 100; ++click)
    {
        // The last stroke has died away (its release damps it), so that the next one shows.
        for (int wait = 0; wait < 50 && meter.peakOver (100) > 0.005f; ++wait)
        {
        }

        meter.takePeak();
        ASSERT_TRUE (pressInWindow ("Glockwave", bar60.x, bar60.y));
        const auto pressed = Clock::now();
        const auto since = [&] { return std::chrono::duration<double, std::milli> (Clock::now() - pressed).count(); };
        auto heard = false;

        while (! (heard = meter.takePeak() > 0.05f) && since() < 2000.0)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));

        if (heard)
            delays.push_back (since());
        else
            ++unheard;

        ASSERT_TRUE (releaseInWindow ("Glockwave", bar60.x, bar60.y));
    }

    quitByInterrupt (*playing.program, playing.log);

    // The watch's lines: "input probe: the event loop slept 12.3 ms with X events of the
    // types 65 4 queued". Types below 64 are X's own events, a window's input among them (4 a
    // press, 5 a release); the others are extensions' (65, the completion of a paint through
    // shared memory, which JUCE's repaints take themselves).
    juce::StringArray inputSleeps;
    int otherSleeps = 0, buttonSleeps = 0;
    double longestButtonSleep = 0.0;

    for (const auto& line : juce::StringArray::fromLines (playing.log.loadFileAsString()))
        if (line.startsWith ("input probe: "))
        {
            auto types = juce::StringArray::fromTokens (line.fromFirstOccurrenceOf ("types", false, false).upToLastOccurrenceOf (" queued", false, false), false);
            types.removeEmptyStrings();

            if (! std::any_of (types.begin(), types.end(), [] (const juce::String& type) { return type.getIntValue() < 64; }))
            {
                ++otherSleeps;
                continue;
            }

            const auto slept = line.fromFirstOccurrenceOf ("slept ", false, false);
            inputSleeps.add (slept);

            if (types.contains ("4") || types.contains ("5"))
            {
                ++buttonSleeps;
                longestButtonSleep = std::max (longestButtonSleep, slept.getDoubleValue());
            }
        }

    EXPECT_EQ (unheard, 0) << "presses that did not sound while held for 2 s";
    EXPECT_TRUE (inputSleeps.isEmpty()) << "the event loop slept with window events waiting: " << inputSleeps.joinIntoString ("; ");

    std::sort (delays.begin(), delays.end());
    juce::String each;

    for (const auto delay : delays)
        each << " " << juce::roundToInt (delay);

    if (! delays.empty())
        std::printf ("Press to sound over %d presses: median %d ms, 90th percentile %d ms, longest %d ms; %d over 100 ms. Each (ms):%s\n",
                     (int) delays.size(), juce::roundToInt (delays[delays.size() / 2]), juce::roundToInt (delays[delays.size() * 9 / 10]),
                     juce::roundToInt (delays.back()), (int) std::count_if (delays.begin(), delays.end(), [] (double d) { return d > 100.0; }),
                     each.toRawUTF8());

    std::printf ("The event loop slept %d times with X's own events queued, %d of them with a press or a release (longest %.1f ms), "
                 "and %d times with only extensions' events.\n",
                 inputSleeps.size(), buttonSleeps, longestButtonSleep, otherSleeps);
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
