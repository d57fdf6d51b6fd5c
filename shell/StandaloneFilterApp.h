#pragma once

#include "StandaloneFilterWindow.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace OrbStandalone
{
// The desktop program: its settings file and its one main window.
class StandaloneFilterApp : public juce::JUCEApplication
{
public:
    StandaloneFilterApp();
    ~StandaloneFilterApp() override = default;

    const juce::String getApplicationName() override { return JucePlugin_Name; }
    const juce::String getApplicationVersion() override { return JucePlugin_VersionString; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void initialise (const juce::String& commandLine) override;
    void shutdown() override;
    void anotherInstanceStarted (const juce::String&) override {}
    void systemRequestedQuit() override;
    void suspended() override {}
    void resumed() override {}

    virtual StandaloneFilterWindow* createWindow();

    // Where the settings file lives: a folder named after the product directly in the
    // application-data folder when the user made one, else the instrument's data folder.
    static juce::File chooseSettingsFolder (const juce::String& applicationDataFolder);

    // JUCE's properties file hands the settings file to JUCE's XML parser, which can hang or
    // read past its buffer on a damaged file. The file is checked first; one that cannot be
    // read is moved aside, so that the program starts with fresh settings.
    static void setAsideUnreadableSettings (const juce::File& settingsFile);

protected:
    juce::ApplicationProperties appProperties;
    std::unique_ptr<StandaloneFilterWindow> mainWindow;
};
} // namespace OrbStandalone
