#pragma once

#include "StandalonePluginHolder.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace OrbStandalone
{
// The program's main window: it owns the holder, and shows the instrument's editor with a
// banner above it while the audio input is muted.
class StandaloneFilterWindow : public juce::DocumentWindow
{
public:
    class MainContentComponent;

    // When deviceTypes is not empty, the holder offers those device types instead of the
    // system's.
    StandaloneFilterWindow (const juce::String& title,
                            juce::Colour backgroundColour,
                            juce::PropertySet* settingsToUse,
                            const juce::String& preferredDefaultDeviceName,
                            const juce::Array<PluginInOuts>& channels,
                            std::vector<std::unique_ptr<juce::AudioIODeviceType>> deviceTypes = {});
    ~StandaloneFilterWindow() override;

    void resized() override;
    void closeButtonPressed() override;

    virtual StandalonePluginHolder* getPluginHolder() { return pluginHolder.get(); }

    // The settings keys the window and its holder write, each with room for its longest value.
    static SettingsRooms getSettingsRooms();

private:
    void restoreWindowBounds (const juce::String& state);

    std::unique_ptr<StandalonePluginHolder> pluginHolder;
    bool editorIsResizable = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StandaloneFilterWindow)
};

class StandaloneFilterWindow::MainContentComponent : public juce::Component,
                                                     private juce::Value::Listener,
                                                     private juce::Button::Listener,
                                                     private juce::ComponentListener
{
public:
    // The banner over the editor that says the audio input is muted.
    class NotificationArea : public juce::Component
    {
    public:
        static constexpr int height = 30;

        explicit NotificationArea (juce::Button::Listener* settingsButtonListener);

        void paint (juce::Graphics& g) override;
        void resized() override;

    private:
        juce::Label notification;
        juce::TextButton settingsButton;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NotificationArea)
    };

    explicit MainContentComponent (StandaloneFilterWindow& filterWindow);
    ~MainContentComponent() override;

    void resized() override;

    juce::Rectangle<int> getSizeToContainEditor() const;
    void inputMutedChanged (bool newInputMutedValue);

private:
    void valueChanged (juce::Value& value) override;
    void buttonClicked (juce::Button* button) override;
    void componentMovedOrResized (juce::Component& component, bool wasMoved, bool wasResized) override;

    StandaloneFilterWindow& owner;
    NotificationArea notification;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    bool shouldShowNotification = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainContentComponent)
};
} // namespace OrbStandalone
