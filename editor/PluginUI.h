#pragma once

#include "LayoutResources.h"
#include "MidiKeyboardWithOverlays.h"
#include "OrbCustomWebBrowser.h"
#include "OrbHtmlTextEdit.h"
#include "OrbPadXY.h"

#include "ImgAnimation.h"
#include "ImgRotaryKnob.h"
#include "ImgToggleButton.h"
#include "ImgVerticalSlider.h"
#include "NeedleVuMeter.h"
#include "OrbCustomComboBox.h"
#include "OrbCustomGroupComponent.h"
#include "OrbDropShadower.h"
#include "OrbImageSlideSelector.h"
#include "OrbRealisticLED.h"
#include "OrbRollerBox.h"
#include "OrbSlideMenu.h"
#include "OrbTableList.h"
#include "OrbVuMeter2.h"
#include "OrbVuMeter3.h"
#include "SingleFrameImgButton.h"
#include "TextFieldWithLabel.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <functional>
#include <memory>

// One complete interface built from a layout document: a tab per panel, and on each panel
// the controls, labels, pictures and shadows the document describes, all owned here. Every
// control reports what the user did through onControlEvent as (layout code, component ID,
// value); a control that is dragged (sliders, knobs, the XY pad) also reports the drag's
// start and end through onControlGesture. setValueForID moves controls without reporting
// anything back.
class PluginUI : public juce::Component,
                 public juce::Slider::Listener,
                 public juce::Button::Listener,
                 public juce::ComboBox::Listener,
                 public juce::MidiKeyboardState::Listener
{
public:
    // Tabs at the top; reports every change of the current tab.
    class OrbTabbedComponent : public juce::TabbedComponent
    {
    public:
        OrbTabbedComponent();

        std::function<void (int newIndex, const juce::String& newName)> onCurrentTabChanged;

        void currentTabChanged (int newCurrentTabIndex, const juce::String& newCurrentTabName) override;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrbTabbedComponent)
    };

    // The label that a layout "Label" with Mouse="true" becomes.
    class ClickableLabel : public juce::Label
    {
    public:
        ClickableLabel (const juce::String& componentName, const juce::String& labelText);

        std::function<void (const juce::MouseEvent&)> onMouseUp;

        void mouseUp (const juce::MouseEvent& e) override;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ClickableLabel)
    };

    PluginUI();
    ~PluginUI() override;

    // Builds the document into this interface; call once. A document that does not parse
    // or whose root is not "Product" builds nothing.
    void loadLayout (const juce::String& layoutText);

    // Shows the value on every control with this ID (nested interfaces included), without
    // any event.
    void setValueForID (const juce::String& componentID, double value);

    // The page of the first tab with exactly this name, or null.
    juce::Component* findPanel (const juce::String& tabName) const;
    // The first direct child of the panel (of this interface when null) from startIndex on
    // with the ID; then the first such descendant of those children, depth first; or null.
    juce::Component* findComponent (const juce::String& componentID, juce::Component* panel, int startIndex) const;
    // The first label with the ID, side labels ("label_for_" + the control's ID) included.
    juce::Label* findLabel (const juce::String& componentID) const;
    // Makes the first tab with exactly this name current, with a change notification.
    void selectTab (const juce::String& tabName);
    // The tab bar's depth; 0 hides it.
    void setTabHeight (int depth);
    void setComponentsVisible (const juce::StringArray& componentIDs, juce::Component* panel, bool visible);

    // Shows the text in a bubble pointing at the target for five seconds; the holder keeps
    // the bubble and deletes the one shown before.
    static void showHelpBubble (juce::Component* target, const juce::String& text,
                                std::unique_ptr<juce::BubbleMessageComponent>& bubbleHolder);

    // Evaluates a position or size expression (axis 0 for x or width, 1 for y or height)
    // against this interface and the control built last.
    int parsePosition (int axis, const juce::String& expression) const;
    int parseSize (int axis, const juce::String& expression) const;

    // Where this interface finds the pictures, fonts and documents its layout names. Set it
    // before loadLayout; included interfaces inherit it.
    void setLayoutResources (LayoutResources resources);
    const LayoutResources& getLayoutResources() const noexcept { return layoutResources; }

    // A new interface for an "Include" of this one's layout: same resources, one level
    // deeper. Null once includes are nested as deep as allowed, or once the includes of the
    // outermost interface made LayoutLimits::mostIncludedInterfaces in all, which stops a
    // document that includes itself.
    std::unique_ptr<PluginUI> createIncludedInterface() const;
    static constexpr int maxIncludeDepth = 4;

    // The help bubble of this interface's momentary buttons.
    std::unique_ptr<juce::BubbleMessageComponent>& getHelpBubble() noexcept { return helpBubble; }

    void paint (juce::Graphics& g) override;
    void resized() override;

    void sliderValueChanged (juce::Slider* slider) override;
    void sliderDragStarted (juce::Slider* slider) override;
    void sliderDragEnded (juce::Slider* slider) override;
    void buttonClicked (juce::Button* button) override;
    void comboBoxChanged (juce::ComboBox* comboBox) override;
    void handleNoteOn (juce::MidiKeyboardState* source, int midiChannel, int midiNoteNumber, float velocity) override;
    void handleNoteOff (juce::MidiKeyboardState* source, int midiChannel, int midiNoteNumber, float velocity) override;

    // From the layout's "Product" element.
    juce::String layoutCode;
    juce::String layoutName;
    int layoutWidth = 640, layoutHeight = 480;

    std::function<void (int tabIndex)> onTabChanged;
    std::function<void (const juce::String& layoutCode, const juce::String& componentID, double value)> onControlEvent;
    // A drag of the control starts (true) or ends (false); its values come through
    // onControlEvent in between. A value reported outside a drag stands alone.
    std::function<void (const juce::String& layoutCode, const juce::String& componentID, bool starting)> onControlGesture;
    std::function<void (const juce::MidiMessage&)> onMidiMessage;

    std::unique_ptr<OrbTabbedComponent> tabs;
    juce::LookAndFeel_V4 lookAndFeel;
    // Shared by the layout's on-screen keyboards.
    juce::MidiKeyboardState keyboardState;

    // Everything the builder created, by kind. Each control is also a child of its panel.
    juce::OwnedArray<juce::Component> panels;
    juce::OwnedArray<OrbCustomGroupComponent> groups;
    juce::OwnedArray<ImgRotaryKnob> imageKnobs;
    juce::OwnedArray<ImgToggleButton> imageButtons;
    juce::OwnedArray<SingleFrameImgButton> singleImageButtons;
    juce::OwnedArray<ImgVerticalSlider> imageSliders;
    juce::OwnedArray<juce::Slider> sliders;
    juce::OwnedArray<juce::ComboBox> comboBoxes;
    juce::OwnedArray<OrbCustomComboBox> customComboBoxes;
    juce::OwnedArray<juce::Button> customButtons;
    juce::OwnedArray<juce::TextButton> textButtons;
    juce::OwnedArray<juce::Label> labels;
    juce::OwnedArray<juce::ImageComponent> backgroundImages;
    juce::OwnedArray<OrbPadXY> xyPads;
    juce::OwnedArray<NeedleVuMeter> needleMeters;
    juce::OwnedArray<OrbHtmlTextEdit> htmlViews;
    juce::OwnedArray<OrbTableList> tableLists;
    juce::OwnedArray<OrbImageSlideSelector> slideSelectors;
    juce::OwnedArray<TextFieldWithLabel> textFields;
    juce::OwnedArray<juce::TextEditor> textEditors;
    juce::OwnedArray<MidiKeyboardWithOverlays> keyboards;
    juce::OwnedArray<OrbVuMeter2> segmentMeters;
    juce::OwnedArray<OrbVuMeter3> zoneMeters;
    juce::OwnedArray<ImgAnimation> animations;
    juce::OwnedArray<OrbSlideMenu> slideMenus;
    juce::OwnedArray<OrbRealisticLED> leds;
    juce::OwnedArray<OrbDropShadower> shadowers;
    juce::OwnedArray<OrbRollerBox> rollerBoxes;
    juce::OwnedArray<PluginUI> includedInterfaces;
    juce::OwnedArray<OrbCustomWebBrowser> webBrowsers;

private:
    friend class LayoutBuilder;

    void notifyTabChanged (int newIndex);

    int lastX = 0, lastY = 0, lastWidth = 0, lastHeight = 0;

    // The audio and MIDI settings of the standalone program, when a panel asks for them.
    std::unique_ptr<juce::Component> settingsComponent;
    juce::Viewport settingsViewport;
    juce::TooltipWindow tooltipWindow { nullptr, 700 };
    std::unique_ptr<juce::BubbleMessageComponent> helpBubble;

    LayoutResources layoutResources;
    int includeDepth = 0;
    // Shared by an interface and every interface its includes made.
    std::shared_ptr<int> includedInterfacesMade = std::make_shared<int> (0);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginUI)
};
