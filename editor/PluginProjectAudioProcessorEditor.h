#pragma once

#include "COrbLogo.h"
#include "HelpPageHistory.h"
#include "MobileStyleTextEditor.h"
#include "OrbAnimatedAboutScreen.h"
#include "OrbDialogWindow.h"
#include "OrbDropShadower.h"
#include "PadKeyboard.h"
#include "ParameterTable.h"
#include "PathToggleButton.h"
#include "Platform.h"
#include "PluginUI.h"
#include "ProductCatalogue.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <memory>

class PluginProjectAudioProcessor;

// The instrument's window content in both deliverables: the interface built from the layout
// document "MainUI.xml", with the pieces the document does not describe (logo, value bubble,
// dialog, screen vibraphone, pedal button), scaled to the window. It follows the processor
// only through its action messages, and one 33 ms timer drives every animation. What a
// control event does is decided in UiCommandHandler.cpp.
class PluginProjectAudioProcessorEditor : public juce::AudioProcessorEditor,
                                          public juce::KeyListener,
                                          public juce::Timer,
                                          public juce::ActionListener,
                                          public juce::ActionBroadcaster
{
public:
    static constexpr int designWidth = 1024;
    static constexpr int designHeight = 512;
    static constexpr int timerIntervalMs = 33;

    explicit PluginProjectAudioProcessorEditor (PluginProjectAudioProcessor& processor);
    ~PluginProjectAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;
    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;
    using juce::Component::keyPressed;
    void timerCallback() override;
    void actionListenerCallback (const juce::String& message) override;

    // What a control reported: a command, or a change of the parameter with that ID.
    void handleUiCommand (const juce::String& layoutCode, const juce::String& componentID, double value);
    // A drag of a control starts or ends: the host's edit gesture of the parameter with that
    // ID. Changes outside a drag are gestures of their own.
    void handleUiGesture (const juce::String& layoutCode, const juce::String& componentID, bool starting);
    // Refills the program list from the bank, favourites in yellow.
    void refreshProgramList();
    // Shows the stored tuning and MIDI channel in their boxes.
    void updateGlobalSettingsControls();
    // A slider's value in words, for a second, pointing at the control pressed last.
    void showValueBubble (const juce::String& componentID, double value);
    // The text showValueBubble shows for a control's value; empty for none.
    static juce::String valueBubbleText (const juce::String& componentID, double value);

    void showAboutScreen();
    void hideCatalogue();
    // The program controls and the extended sound parameters of the settings page, or
    // instead the catalogue's button that shows them.
    void setParameterPageVisible (bool visible);
    void startCatalogueDownload();

    // The pedal button's click: its new state goes to the processor.
    void pedalToggled();

    // The interface's parts, for those who test and measure it.
    PluginUI& getPluginUI() const noexcept { return *pluginUI; }
    OrbCustomComboBox* getProgramCombo() const noexcept { return programCombo; }
    MobileStyleTextEditor* getTextEntry() const noexcept { return textEntry.get(); }
    OrbDialogWindow& getDialog() const noexcept { return *dialog; }
    COrbLogo& getLogo() const noexcept { return *logo; }
    OrbAnimatedAboutScreen* getAboutScreen() const noexcept { return aboutScreen.get(); }
    juce::BubbleMessageComponent& getValueBubble() const noexcept { return *valueBubble; }
    juce::Rectangle<int> getLastPressedBounds() const noexcept { return lastPressedBounds; }
    HelpPageHistory& getHelpHistory() noexcept { return helpHistory; }
    PadKeyboard& getPadKeyboard() const noexcept { return *padKeyboard; }
    PathToggleButton& getPedalButton() const noexcept { return *pedalButton; }
    OrbDropShadower& getPedalShadow() const noexcept { return *pedalShadow; }

private:
    void buildUserInterface();
    juce::Component* firstPage() const;
    void showParameterValue (int index);
    void showCurrentProgram();
    void showSavePrompt();
    void showSearchPrompt();
    void saveProgram (const juce::String& name);
    void askToDeleteProgram();
    void askToRestoreFactoryBank();
    void askQuestion (const juce::String& title, const juce::String& message, std::function<void()> onOk);
    // The alert that a settings file could not be saved, once no question is open.
    void showSettingsError();
    void showWaitingSettingsError();
    MobileStyleTextEditor& newTextEntry (int maxLength);
    void setParameterFromControl (int index, float normalised);
    void endOpenGestures();

    PluginProjectAudioProcessor& processor;
    std::unique_ptr<PluginUI> pluginUI;
    OrbCustomComboBox* programCombo = nullptr;
    std::unique_ptr<MobileStyleTextEditor> textEntry;
    std::unique_ptr<OrbDialogWindow> dialog;
    std::unique_ptr<COrbLogo> logo;
    std::unique_ptr<OrbAnimatedAboutScreen> aboutScreen;
    std::unique_ptr<juce::BubbleMessageComponent> valueBubble;
    juce::Rectangle<int> lastPressedBounds;
    HelpPageHistory helpHistory;
    std::unique_ptr<PadKeyboard> padKeyboard;
    std::unique_ptr<PathToggleButton> pedalButton;
    std::unique_ptr<OrbDropShadower> pedalShadow;
    // A question waits for its answer in the dialog; the settings alert waits for it.
    bool questionOpen = false;
    bool settingsErrorWaiting = false;
    // Drags in progress per parameter; the host sees one gesture however many overlap.
    std::array<int, numParameters> openDrags {};

    // Points into the interface; the catalogue goes before it.
    OrbImageSlideSelector* catalogueSelector = nullptr;
    ProductCatalogue catalogue;

    // A host's event loop takes JUCE's window events as the program's does.
    const platform::WindowEventsHandledOnArrival windowEventsOnArrival;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginProjectAudioProcessorEditor)
};
