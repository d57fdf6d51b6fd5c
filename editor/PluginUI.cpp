/*
 * Holds the layout-built interface: a tab container whose pages LayoutBuilder fills from a layout
 * text, plus typed lists of the controls it made. The interface listens to its sliders, buttons,
 * combo boxes and keyboard state; each value change becomes an onControlEvent call carrying
 * layoutCode and the component ID, drags become gestures through ControlEventBinding, and notes
 * become MIDI messages for onMidiMessage. The other way, setValueForID pushes a value into the
 * controls with that ID here and in the included interfaces, without notifications. Nested
 * interfaces come from createIncludedInterface, which caps the depth and shares one creation
 * counter among all of them.
 */
#include "PluginUI.h"

#include "AnimationEnder.h"
#include "ControlEventBinding.h"
#include "LayoutBuilder.h"
#include "LayoutExpression.h"
#include "LayoutLimits.h"
#include "LayoutParameter.h"

namespace
{
int truncatedId (double value)
{
    return LayoutParameter::truncatedToInt (value);
}

// Every control in the list with a matching ID gets the effect, duplicates included; with no match
// nothing happens.
template <typename ControlType, typename Effect>
void forEachWithId (const juce::OwnedArray<ControlType>& list, const juce::String& componentID, Effect effect)
{
    for (auto* control : list)
        if (control->getComponentID() == componentID)
            effect (*control);
}

juce::Component* findDescendant (juce::Component& parent, const juce::String& componentID)
{
    // Depth first: each child is checked before its own children, so a match deep inside an
    // earlier child wins over a later direct child.
    for (auto* child : parent.getChildren())
    {
        if (child->getComponentID() == componentID)
            return child;

        if (auto* found = findDescendant (*child, componentID))
            return found;
    }

    return nullptr;
}

// A window of its own, so the picture its fade leaves is one too: the fade ends with the
// bubble, whether the next bubble or the interface takes it away.
class HelpBubble : public juce::BubbleMessageComponent
{
public:
    using juce::BubbleMessageComponent::BubbleMessageComponent;

private:
    AnimationEnder fades { *this };
};
} // namespace

PluginUI::OrbTabbedComponent::OrbTabbedComponent()
    : juce::TabbedComponent (juce::TabbedButtonBar::TabsAtTop)
{
}

void PluginUI::OrbTabbedComponent::currentTabChanged (int newCurrentTabIndex, const juce::String& newCurrentTabName)
{
    // Forwards only when a callback is set; the tab change itself has already happened.
    if (onCurrentTabChanged)
        onCurrentTabChanged (newCurrentTabIndex, newCurrentTabName);
}

PluginUI::ClickableLabel::ClickableLabel (const juce::String& componentName, const juce::String& labelText)
    : juce::Label (componentName, labelText)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void PluginUI::ClickableLabel::mouseUp (const juce::MouseEvent& e)
{
    // Reports every release, whether or not the mouse is still over the label.
    if (onMouseUp)
        onMouseUp (e);
}

PluginUI::PluginUI()
{
    tabs = std::make_unique<OrbTabbedComponent>();
    addAndMakeVisible (*tabs);
    tabs->setColour (juce::TabbedComponent::outlineColourId, juce::Colour (0x00000000));
    // A tab change reaches onTabChanged by way of notifyTabChanged.
    tabs->onCurrentTabChanged = [this] (int newIndex, const juce::String&) { notifyTabChanged (newIndex); };

    lookAndFeel.setColour (juce::ScrollBar::thumbColourId, juce::Colour (0xffa0a0a8));
    lookAndFeel.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff000000));
    lookAndFeel.setColour (juce::ComboBox::backgroundColourId, juce::Colour (0xfa101010));
    lookAndFeel.setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xfa101010));
    // Children without a look-and-feel of their own draw with the parent's, so this one setting
    // covers the tabs and the layout's controls.
    setLookAndFeel (&lookAndFeel);

    lookAndFeel.setColour (juce::TooltipWindow::outlineColourId, juce::Colour (0xff2d0f02));
    lookAndFeel.setColour (juce::TooltipWindow::backgroundColourId, juce::Colour (0xffe2dd20));
    lookAndFeel.setColour (juce::TooltipWindow::textColourId, juce::Colour (0xff101010));
    // The tooltip window is a separate desktop window and does not inherit from this interface, so
    // it gets the look-and-feel itself.
    tooltipWindow.setLookAndFeel (&lookAndFeel);
}

PluginUI::~PluginUI()
{
    // lookAndFeel is a member destroyed after this body; every component pointing at it must let
    // go first, or JUCE asserts when it is deleted.
    setLookAndFeel (nullptr);
    tooltipWindow.setLookAndFeel (nullptr);

    for (auto* slider : sliders)
        slider->setLookAndFeel (nullptr);

    for (auto* comboBox : comboBoxes)
        comboBox->setLookAndFeel (nullptr);

    keyboardState.removeListener (this);
}

void PluginUI::loadLayout (const juce::String& layoutText)
{
    LayoutBuilder (*this).build (layoutText);
}

void PluginUI::setLayoutResources (LayoutResources resources)
{
    layoutResources = std::move (resources);
}

std::unique_ptr<PluginUI> PluginUI::createIncludedInterface() const
{
    // The counter is shared by pointer across the whole tree, so siblings and nested interfaces
    // count together; past either limit the caller gets null and must cope with it.
    if (includeDepth >= maxIncludeDepth || *includedInterfacesMade >= LayoutLimits::mostIncludedInterfaces)
        return {};

    // Counted before creation, so a failed creation still uses up one of the allowed interfaces.
    ++*includedInterfacesMade;
    auto nested = std::make_unique<PluginUI>();
    nested->layoutResources = layoutResources;
    // Each nested interface inherits the resources and sits one level deeper than its creator.
    nested->includeDepth = includeDepth + 1;
    nested->includedInterfacesMade = includedInterfacesMade;
    return nested;
}

void PluginUI::paint (juce::Graphics&)
{
}

// Every tab is laid out, visible or not, so that an interface sized while hidden (an
// included one on a page not yet shown) has its pages in place.
void PluginUI::resized()
{
    tabs->setBounds (getLocalBounds());
}

void PluginUI::notifyTabChanged (int newIndex)
{
    if (onTabChanged)
        onTabChanged (newIndex);
}

int PluginUI::parsePosition (int axis, const juce::String& expression) const
{
    // Expressions are evaluated against the interface's size and the last placed component's
    // position and size, so a layout can place one control relative to the one before.
    return LayoutExpression::evaluatePosition (expression, axis,
                                               { getWidth(), getHeight(), { lastX, lastY }, { lastWidth, lastHeight } });
}

int PluginUI::parseSize (int axis, const juce::String& expression) const
{
    return LayoutExpression::evaluateSize (expression, axis,
                                           { getWidth(), getHeight(), { lastX, lastY }, { lastWidth, lastHeight } });
}

void PluginUI::sliderValueChanged (juce::Slider* slider)
{
    // Reports the slider's value in its own range, not normalised.
    if (onControlEvent)
        onControlEvent (layoutCode, slider->getComponentID(), slider->getValue());
}

void PluginUI::sliderDragStarted (juce::Slider* slider)
{
    ControlEventBinding::reportGesture (*this, slider->getComponentID(), true);
}

void PluginUI::sliderDragEnded (juce::Slider* slider)
{
    ControlEventBinding::reportGesture (*this, slider->getComponentID(), false);
}

void PluginUI::buttonClicked (juce::Button* button)
{
    if (onControlEvent)
        onControlEvent (layoutCode, button->getComponentID(), button->getToggleState() ? 1.0 : 0.0);
}

void PluginUI::comboBoxChanged (juce::ComboBox* comboBox)
{
    // Reports the selected item ID, which is 0 when nothing is selected.
    if (onControlEvent)
        onControlEvent (layoutCode, comboBox->getComponentID(), (double) comboBox->getSelectedId());
}

void PluginUI::handleNoteOn (juce::MidiKeyboardState*, int midiChannel, int midiNoteNumber, float velocity)
{
    if (onMidiMessage)
        onMidiMessage (juce::MidiMessage::noteOn (juce::jlimit (1, 16, midiChannel), midiNoteNumber & 0x7f,
                                                  juce::jlimit (0.0f, 1.0f, velocity)));
}

void PluginUI::handleNoteOff (juce::MidiKeyboardState*, int midiChannel, int midiNoteNumber, float velocity)
{
    if (onMidiMessage)
        onMidiMessage (juce::MidiMessage::noteOff (juce::jlimit (1, 16, midiChannel), midiNoteNumber & 0x7f,
                                                   juce::jlimit (0.0f, 1.0f, velocity)));
}

void PluginUI::setValueForID (const juce::String& componentID, double value)
{
    // Any positive value switches a button on; 0 and negatives switch it off.
    const auto setToggle = [value] (juce::Button& b) { b.setToggleState (value > 0.0, juce::dontSendNotification); };
    const auto setSlider = [value] (juce::Slider& s) { s.setValue (value, juce::dontSendNotification); };

    forEachWithId (imageButtons, componentID, setToggle);
    forEachWithId (customButtons, componentID, setToggle);
    forEachWithId (textButtons, componentID, setToggle);
    forEachWithId (imageKnobs, componentID, setSlider);
    forEachWithId (imageSliders, componentID, setSlider);
    forEachWithId (sliders, componentID, setSlider);
    forEachWithId (comboBoxes, componentID,
                   [value] (juce::ComboBox& c) { c.setSelectedId (truncatedId (value), juce::dontSendNotification); });
    forEachWithId (customComboBoxes, componentID,
                   [value] (OrbCustomComboBox& c) { c.setSelectedId (truncatedId (value)); });
    forEachWithId (needleMeters, componentID, [value] (NeedleVuMeter& m) { m.setValue ((float) value); });
    forEachWithId (slideSelectors, componentID, [value] (OrbImageSlideSelector& s) { s.setValue (value); });
    forEachWithId (animations, componentID, [value] (ImgAnimation& a) { a.setValue ((float) value); });
    forEachWithId (segmentMeters, componentID, [value] (OrbVuMeter2& m) { m.setLevel ((float) value); });
    forEachWithId (zoneMeters, componentID, [value] (OrbVuMeter3& m) { m.setLevel ((float) value); });
    forEachWithId (leds, componentID, [value] (OrbRealisticLED& l) { l.setBrightness ((float) value); });
    forEachWithId (rollerBoxes, componentID, [value] (OrbRollerBox& r) { r.setSelectedId (truncatedId (value)); });

    // Included interfaces get the same value for controls with the same ID.
    for (auto* nested : includedInterfaces)
        nested->setValueForID (componentID, value);
}

juce::Component* PluginUI::findPanel (const juce::String& tabName) const
{
    const auto index = tabs->getTabNames().indexOf (tabName);
    // Returns the first tab with that name, or null when none has it.
    return index >= 0 ? tabs->getTabContentComponent (index) : nullptr;
}

juce::Component* PluginUI::findComponent (const juce::String& componentID, juce::Component* panel, int startIndex) const
{
    const auto& parent = panel != nullptr ? *panel : static_cast<const juce::Component&> (*this);
    const auto numChildren = parent.getNumChildComponents();

    // Two passes: direct children from startIndex first, so a direct child beats any deeper match;
    // a startIndex below 0 counts as 0.
    for (int i = juce::jmax (0, startIndex); i < numChildren; ++i)
        if (auto* child = parent.getChildComponent (i); child->getComponentID() == componentID)
            return child;

    // Only then is each of those children searched in depth.
    for (int i = juce::jmax (0, startIndex); i < numChildren; ++i)
        if (auto* found = findDescendant (*parent.getChildComponent (i), componentID))
            return found;

    return nullptr;
}

juce::Label* PluginUI::findLabel (const juce::String& componentID) const
{
    for (auto* label : labels)
        if (label->getComponentID() == componentID)
            return label;

    return nullptr;
}

void PluginUI::selectTab (const juce::String& tabName)
{
    const auto index = tabs->getTabNames().indexOf (tabName);

    if (index >= 0)
        tabs->setCurrentTabIndex (index, true);
}

void PluginUI::setTabHeight (int depth)
{
    tabs->setTabBarDepth (depth);
}

void PluginUI::setComponentsVisible (const juce::StringArray& componentIDs, juce::Component* panel, bool visible)
{
    auto& parent = panel != nullptr ? *panel : static_cast<juce::Component&> (*this);

    for (const auto& componentID : componentIDs)
    {
        juce::Component* found = nullptr;

        for (auto* child : parent.getChildren())
            if (child->getComponentID() == componentID)
            {
                found = child;
                break;
            }

        // Falls back to the first child's children from index 1 and their descendants; an ID found
        // nowhere is skipped silently.
        if (found == nullptr && parent.getNumChildComponents() > 0)
            found = findComponent (componentID, parent.getChildComponent (0), 1);

        if (found != nullptr)
            found->setVisible (visible);
    }
}

void PluginUI::showHelpBubble (juce::Component* target, const juce::String& text,
                               std::unique_ptr<juce::BubbleMessageComponent>& bubbleHolder)
{
    // The new bubble is created before the assignment destroys the one held before, so each holder
    // shows at most one bubble.
    bubbleHolder = std::make_unique<HelpBubble> (150);
    auto& bubble = *bubbleHolder;

    bubble.setColour (juce::BubbleComponent::backgroundColourId, juce::Colours::white.darker (0.1f).withAlpha ((juce::uint8) 230));
    bubble.setColour (juce::BubbleComponent::outlineColourId, juce::Colour (0xff000000));
    bubble.setTitle (text);
    bubble.setAlwaysOnTop (true);
    // A window of its own with no style flags, kept above other windows.
    bubble.addToDesktop (0);

    juce::AttributedString attributed;
    attributed.append (text, juce::Font (16.0f), juce::Colours::black);
    attributed.setJustification (juce::Justification::centred);

    // Without a target the bubble is still created and held but never shown; with one it stays for
    // 5000 ms.
    if (target != nullptr)
        bubble.showAt (target, attributed, 5000);
}
