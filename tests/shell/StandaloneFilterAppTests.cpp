#include "FakeAudioDevice.h"
#include "FileBytes.h"
#include "GivenSettingsFiles.h"
#include "HangWatchdog.h"
#include "MessageLoop.h"
#include "Platform.h"
#include "PluginProjectAudioProcessor.h"
#include "PluginProjectAudioProcessorEditor.h"
#include "ProgramManager.h"
#include "RepeatedText.h"
#include "SpecialFiles.h"
#include "StandaloneFilterApp.h"
#include "UntrustedXml.h"

#include <gtest/gtest.h>

#include <string>

using OrbStandalone::StandaloneFilterApp;

TEST (StandaloneFilterApp, SettingsFolderIsTheProductsOwnFolderOnlyWhenThatIsAFolder)
{
    const auto appData = juce::File::createTempFile ("glockwave-appdata");
    const auto own = appData.getChildFile ("Glockwave");
    const auto dataFolder = appData.getChildFile ("Orbenfield").getChildFile ("Glockwave");

    struct Case
    {
        const char* what;
        std::function<void()> prepare;
        juce::File expected;
    };

    const std::vector<Case> cases {
        { "neither", [] {}, dataFolder },
        { "a file of the product's name", [&] { ASSERT_TRUE (own.replaceWithText ("not a folder")); }, dataFolder },
        { "a folder of the product's name", [&] { ASSERT_TRUE (own.createDirectory()); }, own },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        appData.deleteRecursively();
        ASSERT_TRUE (appData.createDirectory());
        c.prepare();

        EXPECT_EQ (StandaloneFilterApp::chooseSettingsFolder (appData.getFullPathName()), c.expected);
    }

    appData.deleteRecursively();
}

namespace
{
// The application object with its settings file in reach, opened as the program opens it
// when it makes its window.
class ApplicationSettings : public StandaloneFilterApp
{
public:
    ~ApplicationSettings() override
    {
        juce::PluginHostType::jucePlugInClientCurrentWrapperType = wrapperTypeBefore;
        platform::setScreenSaverEnabled (true);
    }

    juce::PropertySet& open() { return getSettings(); }
    OrbStandalone::StandaloneSettingsFile& file() { return getSettings(); }

private:
    const juce::AudioProcessor::WrapperType wrapperTypeBefore = juce::PluginHostType::jucePlugInClientCurrentWrapperType;
};

std::string nested (int depth)
{
    return "<PROPERTIES>" + repeated ("<a>", depth) + repeated ("</a>", depth) + "</PROPERTIES>";
}

// A settings file as the program writes it.
const std::string writtenByTheProgram = R"(<?xml version="1.0" encoding="UTF-8"?>

<PROPERTIES>
  <VALUE name="audioSetup">
    <DEVICESETUP deviceType="JACK" audioOutputDeviceName="system" audioInputDeviceName=""
                 audioDeviceRate="44100.0" audioDeviceBufSize="512">
      <MIDIINPUT name="Keys" identifier="24-0"/>
    </DEVICESETUP>
  </VALUE>
  <VALUE name="shouldMuteInput" val="1"/>
  <VALUE name="filterState" val="12.JP1PJb7B6.A.."/>
  <VALUE name="WindowBounds" val="10 20 1024 512"/>
</PROPERTIES>
)";
} // namespace

// JUCE's properties file would hand these to JUCE's XML parser, which hangs, reads past its
// buffer or overflows its stack on them: each is moved aside before, and the program starts
// with fresh settings that it can save.
TEST (StandaloneFilterApp, UnreadableSettingsAreKeptAsideAndTheProgramStartsAfresh)
{
    const auto folder = StandaloneFilterApp::chooseSettingsFolder (platform::userApplicationDataFolder());
    const auto file = folder.getChildFile ("Glockwave.settings");
    const auto aside = folder.getChildFile ("Glockwave.settings.unreadable");

    const struct
    {
        const char* what;
        std::string bytes;
    } cases[] = {
        { "processing instruction followed by text", "<PROPERTIES><?" "?>x" },
        { "a processing instruction inside the root", "<PROPERTIES><?pi data?>text</PROPERTIES>" },
        { "cut inside a non-ASCII value", "<PROPERTIES><VALUE name=\"WindowBounds\" val=\"\xC3" },
        { "30,000 nested elements", nested (30000) },
        { "a value of 400,000 &amp;", "<PROPERTIES><VALUE name=\"x\" val=\"" + repeated ("&amp;", 400000) + "\"/></PROPERTIES>" },
        { "JUCE's binary form", std::string ("PROP\x01\0\0\0WindowBounds\0" "1 2 3 4\0", 28) },
        { "another root", "<Settings><VALUE name=\"WindowBounds\" val=\"1 2 3 4\"/></Settings>" },
        { "larger than a given file and too large to be written again", "<PROPERTIES><VALUE name='x' val='" + repeated ("\"", 200000) + "'/></PROPERTIES>" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        folder.deleteRecursively();
        ASSERT_TRUE (folder.createDirectory());
        ASSERT_TRUE (file.replaceWithData (c.bytes.data(), c.bytes.size()));

        {
            const HangWatchdog watchdog (c.what);
            ApplicationSettings app;
            auto& settings = app.open();
            EXPECT_TRUE (settings.getAllProperties().getAllKeys().isEmpty());
            settings.setValue ("WindowBounds", "10 20 1024 512");
        }

        EXPECT_EQ (contentsOf (aside), bytesOf (c.bytes));
        const auto written = juce::parseXML (file);
        ASSERT_NE (written, nullptr);
        EXPECT_EQ (written->getChildByAttribute ("name", "WindowBounds")->getStringAttribute ("val"), "10 20 1024 512");
    }

    folder.deleteRecursively();
}

TEST (StandaloneFilterApp, ReadableSettingsStayWhereTheyAre)
{
    const auto folder = StandaloneFilterApp::chooseSettingsFolder (platform::userApplicationDataFolder());
    const auto file = folder.getChildFile ("Glockwave.settings");

    const struct
    {
        const char* what;
        std::string bytes;
        juce::String windowBounds;
    } cases[] = {
        { "as the program writes it", writtenByTheProgram, "10 20 1024 512" },
        { "a comment after the root", "<PROPERTIES><VALUE name=\"WindowBounds\" val=\"5 6 7 8\"/></PROPERTIES>\n<!-- kept -->\n", "5 6 7 8" },
        { "a blank before the closing bracket", "<PROPERTIES><VALUE name=\"WindowBounds\" val=\"5 6 7 8\"/></PROPERTIES >", "5 6 7 8" },
        { "an empty file", "", "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        folder.deleteRecursively();
        ASSERT_TRUE (folder.createDirectory());
        // JUCE deletes the file for no bytes.
        ASSERT_TRUE (c.bytes.empty() ? file.create().wasOk() : file.replaceWithData (c.bytes.data(), c.bytes.size()));

        {
            const HangWatchdog watchdog (c.what);
            ApplicationSettings app;
            EXPECT_EQ (app.open().getValue ("WindowBounds"), c.windowBounds);
        }

        EXPECT_EQ (contentsOf (file), bytesOf (c.bytes)) << "nothing changed, nothing written";
        EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 1);
    }

    const auto audioSetup = [&] {
        ApplicationSettings app;
        return juce::parseXML (app.open().getValue ("audioSetup"));
    };

    ASSERT_TRUE (file.replaceWithText (writtenByTheProgram));
    const auto setup = audioSetup();
    ASSERT_NE (setup, nullptr);
    EXPECT_EQ (setup->getStringAttribute ("deviceType"), "JACK");
    EXPECT_EQ (setup->getChildByName ("MIDIINPUT")->getStringAttribute ("identifier"), "24-0");

    folder.deleteRecursively();
}

// Whatever a given settings file holds, the program's own values, at their largest, are saved
// into it and read at the next start, and what the program does not own is kept.
TEST (StandaloneFilterApp, GivenSettingsFilesTakeTheProgramsValues)
{
    const auto folder = StandaloneFilterApp::chooseSettingsFolder (platform::userApplicationDataFolder());
    const auto file = folder.getChildFile ("Glockwave.settings");

    // The largest state that a start restores, and a device setup.
    const auto state = juce::MemoryBlock (8 + ProgramManager::maximumStateBytes).toBase64Encoding();
    const juce::String setup = "<DEVICESETUP deviceType=\"JACK\" audioOutputDeviceName=\"system\" audioDeviceRate=\"44100.0\"/>";

    for (const auto& c : givenSettingsFilesAtTheCap ("WindowBounds", "5 6 7 8"))
    {
        SCOPED_TRACE (c.what);
        folder.deleteRecursively();
        ASSERT_TRUE (folder.createDirectory());
        ASSERT_TRUE (file.replaceWithData (c.bytes.data(), c.bytes.size()));
        juce::StringPairArray expected;

        {
            const HangWatchdog watchdog (c.what);
            ApplicationSettings app;
            auto& settings = app.open();
            EXPECT_EQ (settings.getValue ("WindowBounds"), "5 6 7 8");
            settings.setValue ("WindowBounds", "fs -2147483648 -2147483648 -2147483648 -2147483648");
            settings.setValue ("filterState", state);
            settings.setValue ("shouldMuteInput", false);
            settings.setValue ("audioSetup", setup);
            expected = settings.getAllProperties();
        }

        ApplicationSettings app;
        EXPECT_TRUE (app.open().getAllProperties() == expected);
        EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 1) << "nothing kept aside";

        // The device setup stays an element, as JUCE stores it.
        const auto written = juce::parseXML (file);
        ASSERT_NE (written, nullptr);
        EXPECT_NE (written->getChildByAttribute ("name", "audioSetup")->getChildByName ("DEVICESETUP"), nullptr);
    }

    folder.deleteRecursively();
}

namespace
{
// The program as it starts, its window on a fake device: the settings file, the window and
// the program's own wiring between them. It shuts down as the program does.
class RunningProgram : public ApplicationSettings
{
public:
    RunningProgram() { initialise ({}); }
    ~RunningProgram() override { shutdown(); }

    OrbStandalone::StandaloneFilterWindow* createWindow() override
    {
        return new OrbStandalone::StandaloneFilterWindow (getApplicationName(), juce::Colours::black, &getSettings(), {},
                                                          { OrbStandalone::PluginInOuts { 0, 2 } },
                                                          makeDeviceTypes ({ { "Fake", { { "Stereo Out", 0, 2 } } } }));
    }

    OrbStandalone::StandalonePluginHolder& holder() { return *mainWindow->getPluginHolder(); }
};
} // namespace

// A save of the settings that fails while the window is open is shown in the window, through
// the program's own wiring, once the question open at that moment is answered; the question
// keeps its answer. The values wait for the next save, and the save at the quit, which fails
// too, has no window left to tell.
TEST (StandaloneFilterApp, AFailedSettingsSaveWhileTheWindowIsOpenIsShownAfterTheOpenQuestion)
{
    const auto folder = StandaloneFilterApp::chooseSettingsFolder (platform::userApplicationDataFolder());
    folder.deleteRecursively();

    {
        RunningProgram program;
        auto* editor = dynamic_cast<PluginProjectAudioProcessorEditor*> (program.holder().processor->getActiveEditor());
        ASSERT_NE (editor, nullptr);
        auto& dialog = editor->getDialog();
        auto& settings = program.file();
        const auto& bank = dynamic_cast<PluginProjectAudioProcessor&> (*program.holder().processor).getProgramManager();
        const auto programs = bank.getNumPrograms();

        // Nothing can take the file's place.
        ASSERT_TRUE (settings.getFile().createDirectory());

        editor->handleUiCommand ({}, "cmb_FileMenu", 2.0);
        ASSERT_EQ (dialog.getTitle(), "DELETE PROGRAM?");

        // What a quit request stores while the window is open; the file is saved 3 s later.
        program.holder().savePluginState();
        ASSERT_TRUE (MessageLoop::runTimersDueWithin (3100));
        EXPECT_TRUE (settings.needsToBeSaved());
        EXPECT_EQ (dialog.getTitle(), "DELETE PROGRAM?");
        EXPECT_TRUE (dialog.isCurrentlyModal());

        dialog.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey), nullptr);
        EXPECT_EQ (bank.getNumPrograms(), programs);
        ASSERT_TRUE (dialog.isVisible());
        EXPECT_TRUE (dialog.isCurrentlyModal());
        EXPECT_EQ (dialog.getTitle(), "ERROR!");
        EXPECT_EQ (dialog.getMessage(), "There was an error trying to save the settings file.");
    }

    folder.deleteRecursively();
}

// The settings file is read once, through the guard, when the program opens it: a file
// replaced after the program started, by anything, never reaches JUCE's parser, and a FIFO
// or a link to a device is never opened for reading.
TEST (StandaloneFilterApp, ASettingsFileReplacedAfterTheStartIsReadOnlyThroughTheGuard)
{
    const auto folder = StandaloneFilterApp::chooseSettingsFolder (platform::userApplicationDataFolder());
    const auto file = folder.getChildFile ("Glockwave.settings");
    const auto aside = folder.getChildFile ("Glockwave.settings.unreadable");

    enum class Replacement { deepNesting, fifo, linkToDevice };

    const struct
    {
        const char* what;
        Replacement replacement;
    } cases[] = {
        { "200,000 nested elements", Replacement::deepNesting },
        { "a FIFO", Replacement::fifo },
        { "a link to /dev/zero", Replacement::linkToDevice },
    };

    const auto deep = nested (200000);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        folder.deleteRecursively();
        ASSERT_TRUE (folder.createDirectory());
        ASSERT_TRUE (file.replaceWithText (writtenByTheProgram));

        {
            const HangWatchdog watchdog (c.what);
            ApplicationSettings app;

            file.deleteFile();

            switch (c.replacement)
            {
                case Replacement::deepNesting:  ASSERT_TRUE (file.replaceWithData (deep.data(), deep.size())); break;
                case Replacement::fifo:         ASSERT_TRUE (makeFifo (file)); break;
                case Replacement::linkToDevice: ASSERT_TRUE (makeLink (file, juce::File ("/dev/zero"))); break;
            }

            auto& settings = app.open();
            EXPECT_TRUE (settings.getAllProperties().getAllKeys().isEmpty());
            settings.setValue ("WindowBounds", "1 2 3 4");
        }

        switch (c.replacement)
        {
            case Replacement::deepNesting:  EXPECT_EQ (contentsOf (aside), bytesOf (deep)); break;
            case Replacement::fifo:         EXPECT_TRUE (isFifo (aside)); break;
            case Replacement::linkToDevice: EXPECT_EQ (aside.getLinkedTarget(), juce::File ("/dev/zero")); break;
        }

        ASSERT_TRUE (isRegularFileEntry (file));
        const auto written = parseUntrustedXmlFile (file, 1 << 16);
        ASSERT_NE (written, nullptr);
        EXPECT_EQ (written->getChildByAttribute ("name", "WindowBounds")->getStringAttribute ("val"), "1 2 3 4");
    }

    folder.deleteRecursively();
}
