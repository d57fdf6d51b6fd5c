#pragma once

#include "FakeAudioDevice.h"
#include "MessageLoop.h"
#include "ParameterTable.h"
#include "PluginProjectAudioProcessor.h"
#include "StandalonePluginHolder.h"

#include <gtest/gtest.h>

#include <functional>

// What the program writes to its log while it is in place.
struct LogCapture : juce::Logger
{
    LogCapture() { juce::Logger::setCurrentLogger (this); }
    ~LogCapture() override { juce::Logger::setCurrentLogger (nullptr); }
    void logMessage (const juce::String& message) override { lines.add (message); }

    juce::StringArray lines;
};

// A settings file in a fresh folder, as the program keeps it, and helpers shared by the
// holder, settings panel and window tests.
class ShellTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = juce::File::createTempFile ("glockwave-shell");
        folder.createDirectory();

        settingsOptions.applicationName = "Glockwave";
        settingsOptions.filenameSuffix = ".settings";
        settingsOptions.folderName = folder.getFullPathName();
        settingsOptions.millisecondsBeforeSaving = 3000;
        settingsOptions.storageFormat = juce::PropertiesFile::storeAsXML;
        settings = std::make_unique<juce::PropertiesFile> (settingsOptions);
    }

    void TearDown() override
    {
        settings = nullptr;
        folder.deleteRecursively();
    }

    // Lets queued messages (value listeners, change messages, async calls) and timers due by
    // then arrive, however late a busy machine delivers them.
    static void deliver() { MessageLoop::runTimersDueWithin (50); }

    static bool deliverUntil (const std::function<bool()>& condition) { return MessageLoop::runUntil (condition); }

    static PluginProjectAudioProcessor& instrument (OrbStandalone::StandalonePluginHolder& holder)
    {
        return dynamic_cast<PluginProjectAudioProcessor&> (*holder.processor);
    }

    static juce::AudioProcessorParameter& parameter (OrbStandalone::StandalonePluginHolder& holder, const juce::String& id)
    {
        return *holder.processor->getParameters()[parameterIndexOf (id)];
    }

    static FakeAudioDevice* fakeDevice (OrbStandalone::StandalonePluginHolder& holder)
    {
        return dynamic_cast<FakeAudioDevice*> (holder.deviceManager.getCurrentAudioDevice());
    }

    // The device the saved setup names, as "type: output".
    juce::String savedDevice() const
    {
        const auto setup = juce::parseXML (settings->getValue ("audioSetup"));
        return setup == nullptr ? juce::String() : setup->getStringAttribute ("deviceType") + ": " + setup->getStringAttribute ("audioOutputDeviceName");
    }

    // The program's layout: no inputs, two outputs.
    static juce::Array<OrbStandalone::PluginInOuts> programChannels() { return { OrbStandalone::PluginInOuts { 0, 2 } }; }

    // A layout with an input, so the processor could feed the speakers back.
    static juce::Array<OrbStandalone::PluginInOuts> duplexChannels() { return { OrbStandalone::PluginInOuts { 1, 2 } }; }

    static std::vector<FakeDeviceTypeInfo> oneStereoOutput()
    {
        return { { "Fake", { { "Stereo Out", 0, 2 }, { "Quad Out", 0, 4, true, 44100.0, 128 } } } };
    }

    static std::vector<FakeDeviceTypeInfo> oneDuplexDevice()
    {
        return { { "Fake", { { "Duplex", 2, 2 } } } };
    }

    std::unique_ptr<OrbStandalone::StandalonePluginHolder> makeHolder (const std::vector<FakeDeviceTypeInfo>& types,
                                                                        juce::Array<OrbStandalone::PluginInOuts> channels = programChannels(),
                                                                        bool withSettings = true)
    {
        return std::make_unique<OrbStandalone::StandalonePluginHolder> (withSettings ? settings.get() : nullptr, juce::String(), channels, makeDeviceTypes (types));
    }

    // Children of any depth, of one type, that satisfy a condition.
    template <typename ComponentType>
    static ComponentType* findChild (juce::Component& parent, const std::function<bool (ComponentType&)>& matches = {})
    {
        for (auto* child : parent.getChildren())
        {
            if (auto* typed = dynamic_cast<ComponentType*> (child); typed != nullptr && (! matches || matches (*typed)))
                return typed;

            if (auto* found = findChild<ComponentType> (*child, matches))
                return found;
        }

        return nullptr;
    }

    static juce::Label* findLabel (juce::Component& parent, const juce::String& text)
    {
        return findChild<juce::Label> (parent, [&] (juce::Label& label) { return label.getText() == text; });
    }

    juce::File folder;
    juce::PropertiesFile::Options settingsOptions;
    std::unique_ptr<juce::PropertiesFile> settings;
};
