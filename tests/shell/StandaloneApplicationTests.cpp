#include "JackDummyServer.h"
#include "PluginProjectAudioProcessor.h"
#include "ProgramRunSupport.h"
#include "StandaloneFilterApp.h"

juce::JUCEApplicationBase* juce_CreateApplication();

namespace
{
// What the driver saw of the running program.
struct Observations
{
    juce::String deviceType, deviceName;
    bool holderFound = false;
    float peakBeforeNote = -1.0f;
    float peakAfterNote = 0.0f;
    bool dialogOpenAtQuit = false;
    juce::String stuckIn;
};

Observations observed;

// Held from the start until the device plays: by then the window, whose settings page scans
// JACK too, is built.
JackClientOpeningTurn* startTurn = nullptr;

// Plays the running program from its message thread, as a user at the screen keyboard
// would, then opens the settings dialog and asks the program to quit the way the system
// does.
class ProgramDriver : public juce::Timer, public juce::DeletedAtShutdown
{
public:
    ProgramDriver() { startTimer (20); }

private:
    enum class Step { waitingForDevice, waitingForSound, waitingForDialog, done };

    void timerCallback() override
    {
        auto* holder = OrbStandalone::StandalonePluginHolder::getInstance();
        observed.holderFound = observed.holderFound || holder != nullptr;

        // Only a guard against a step that never ends: a busy machine takes its time.
        if (juce::Time::getMillisecondCounter() - started > 300000)
        {
            observed.stuckIn = stepName();
            quit();
            return;
        }

        if (holder == nullptr)
            return;

        auto& processor = dynamic_cast<PluginProjectAudioProcessor&> (*holder->processor);

        switch (step)
        {
            case Step::waitingForDevice:
                if (auto* device = holder->deviceManager.getCurrentAudioDevice(); device != nullptr && device->isPlaying())
                {
                    startTurn->release();
                    observed.deviceType = device->getTypeName();
                    observed.deviceName = device->getName();
                    observed.peakBeforeNote = processor.getPublishedPeak();
                    processor.handleNoteOn (nullptr, 1, 72, 0.9f);
                    step = Step::waitingForSound;
                }
                break;

            case Step::waitingForSound:
                observed.peakAfterNote = juce::jmax (observed.peakAfterNote, processor.getPublishedPeak());

                if (observed.peakAfterNote > 0.01f)
                {
                    processor.handleNoteOff (nullptr, 1, 72, 0.0f);
                    holder->showAudioSettingsDialog();
                    step = Step::waitingForDialog;
                }
                break;

            case Step::waitingForDialog:
                if (juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0)
                {
                    observed.dialogOpenAtQuit = true;
                    quit();
                }
                break;

            case Step::done:
                break;
        }
    }

    void quit()
    {
        step = Step::done;
        stopTimer();
        juce::JUCEApplicationBase::getInstance()->systemRequestedQuit();
    }

    juce::String stepName() const
    {
        switch (step)
        {
            case Step::waitingForDevice: return "waiting for the audio device";
            case Step::waitingForSound: return "waiting for sound";
            case Step::waitingForDialog: return "waiting for the settings dialog";
            case Step::done: break;
        }

        return "done";
    }

    Step step = Step::waitingForDevice;
    const juce::uint32 started = juce::Time::getMillisecondCounter();
};
} // namespace

// The application object through JUCE's own start and quit, on a JACK server with the dummy
// driver: a note played on the screen keyboard reaches the output, and a quit request with
// a dialog open closes the dialog and saves the settings.
TEST (StandaloneApplication, PlaysANoteThroughJackAndQuitsInOrderWithADialogOpen)
{
    JackDummyServer jack (programRun::logFile ("jackd-standalone-application.log").getFullPathName().toStdString());
    ASSERT_TRUE (jack.isRunning()) << "jackd did not start";
    programRun::chooseJackDevice();

    JackClientOpeningTurn turn;
    startTurn = &turn;

    juce::JUCEApplicationBase::createInstance = [] () -> juce::JUCEApplicationBase* {
        new ProgramDriver();
        return juce_CreateApplication();
    };

    const char* arguments[] = { "GlockwaveStandalone" };
    const int result = juce::JUCEApplicationBase::main (1, arguments);

    EXPECT_EQ (result, 0);
    EXPECT_EQ (observed.stuckIn, "");
    EXPECT_TRUE (observed.holderFound);
    EXPECT_EQ (observed.deviceType, "JACK");
    EXPECT_EQ (observed.deviceName, "system");
    EXPECT_LT (observed.peakBeforeNote, 1.0e-4f);
    EXPECT_GT (observed.peakAfterNote, 0.01f);
    EXPECT_TRUE (observed.dialogOpenAtQuit);

    programRun::expectSavedSettings (programRun::readSettings());
}
