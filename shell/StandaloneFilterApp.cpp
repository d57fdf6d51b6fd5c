#include "StandaloneFilterApp.h"

#include "Platform.h"

namespace OrbStandalone
{
StandaloneFilterApp::StandaloneFilterApp()
{
    juce::PluginHostType::jucePlugInClientCurrentWrapperType = juce::AudioProcessor::wrapperType_Standalone;

    settingsOptions.applicationName = getApplicationName();
    settingsOptions.filenameSuffix = ".settings";
    settingsOptions.osxLibrarySubFolder = "Application Support";
    settingsOptions.millisecondsBeforeSaving = 3000;
    settingsOptions.storageFormat = juce::PropertiesFile::storeAsXML;
    settingsOptions.folderName = chooseSettingsFolder (platform::userApplicationDataFolder()).getFullPathName();

    platform::setScreenSaverEnabled (false);
}

juce::File StandaloneFilterApp::chooseSettingsFolder (const juce::String& applicationDataFolder)
{
    const auto sep = juce::File::getSeparatorString();
    const juce::File own (applicationDataFolder + sep + JucePlugin_Name);

    // Only a folder will do: a file of that name would otherwise have to hold the settings.
    if (own.isDirectory())
        return own;

    return juce::File (applicationDataFolder + sep + JucePlugin_Manufacturer + sep + JucePlugin_Name);
}

StandaloneSettingsFile& StandaloneFilterApp::getSettings()
{
    if (settings == nullptr)
        settings = std::make_unique<StandaloneSettingsFile> (settingsOptions, StandaloneFilterWindow::getSettingsRooms());

    return *settings;
}

void StandaloneFilterApp::initialise (const juce::String&)
{
    windowEventsOnArrival.emplace();
    mainWindow.reset (createWindow());
    mainWindow->setVisible (true);

    // A save on the timer has no caller to tell: the instrument's editor shows it.
    getSettings().onSaveFailed = [this] {
        if (auto* holder = mainWindow != nullptr ? mainWindow->getPluginHolder() : nullptr)
            if (auto* processor = dynamic_cast<juce::ActionBroadcaster*> (holder->processor.get()))
                processor->sendActionMessage ("SettingsNotSaved");
    };
}

StandaloneFilterWindow* StandaloneFilterApp::createWindow()
{
    return new StandaloneFilterWindow (getApplicationName(),
                                       juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
                                       &getSettings(),
                                       {},
                                       { PluginInOuts { 0, 2 } });
}

void StandaloneFilterApp::shutdown()
{
    mainWindow = nullptr;

    // JUCE's windowing closes after this; a fade's picture that is a window of its own must
    // not outlive it (JUCE's drag images fade as such).
    juce::Desktop::getInstance().getAnimator().cancelAllAnimations (false);

    windowEventsOnArrival.reset();

    if (settings != nullptr)
        settings->saveIfNeeded();
}

void StandaloneFilterApp::systemRequestedQuit()
{
    if (mainWindow != nullptr)
        mainWindow->getPluginHolder()->savePluginState();

    // Dialogs are closed first; the request comes back once they are gone.
    if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
    {
        juce::Timer::callAfterDelay (100, [] {
            if (auto* app = juce::JUCEApplicationBase::getInstance())
                app->systemRequestedQuit();
        });
    }
    else
    {
        quit();
    }
}
} // namespace OrbStandalone

juce::JUCEApplicationBase* juce_CreateApplication();

juce::JUCEApplicationBase* juce_CreateApplication()
{
    return new OrbStandalone::StandaloneFilterApp();
}
