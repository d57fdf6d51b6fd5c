#include "StandaloneFilterApp.h"

#include "GlobalSettingsFile.h"
#include "Platform.h"
#include "SharedFileLock.h"

namespace OrbStandalone
{
StandaloneFilterApp::StandaloneFilterApp()
{
    juce::PluginHostType::jucePlugInClientCurrentWrapperType = juce::AudioProcessor::wrapperType_Standalone;

    juce::PropertiesFile::Options options;
    options.applicationName = getApplicationName();
    options.filenameSuffix = ".settings";
    options.osxLibrarySubFolder = "Application Support";
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.folderName = chooseSettingsFolder (platform::userApplicationDataFolder()).getFullPathName();
    setAsideUnreadableSettings (options.getDefaultFile());
    appProperties.setStorageParameters (options);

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

void StandaloneFilterApp::setAsideUnreadableSettings (const juce::File& settingsFile)
{
    // Checked even when another program keeps the lock too long: an unchecked file must
    // never reach JUCE's parser.
    const SharedFileLock lock (settingsFile);
    readPropertiesFileOrSetAside (settingsFile);
}

void StandaloneFilterApp::initialise (const juce::String&)
{
    mainWindow.reset (createWindow());
    mainWindow->setVisible (true);
}

StandaloneFilterWindow* StandaloneFilterApp::createWindow()
{
    return new StandaloneFilterWindow (getApplicationName(),
                                       juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
                                       appProperties.getUserSettings(),
                                       {},
                                       { PluginInOuts { 0, 2 } });
}

void StandaloneFilterApp::shutdown()
{
    mainWindow = nullptr;
    appProperties.saveIfNeeded();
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
