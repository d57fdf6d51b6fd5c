#pragma once

#include "Platform.h"
#include "StandaloneFilterWindow.h"
#include "StandaloneSettingsFile.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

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

protected:
    // The settings file, opened first when it is not open yet.
    StandaloneSettingsFile& getSettings();

    juce::PropertiesFile::Options settingsOptions;
    std::unique_ptr<StandaloneSettingsFile> settings;
    std::unique_ptr<StandaloneFilterWindow> mainWindow;
    std::optional<platform::WindowEventsHandledOnArrival> windowEventsOnArrival;
};
} // namespace OrbStandalone
