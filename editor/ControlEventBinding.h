#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class OrbCustomComboBox;
class OrbImageSlideSelector;
class OrbPadXY;
class OrbRollerBox;
class PluginUI;
class SingleFrameImgButton;
struct LayoutParameter;

// What each layout control reports when the user operates it: (the layout code of the
// interface that built it, its component ID, a value), through that interface's
// onControlEvent, read at the moment of the event. Controls that are dragged also report the
// drag's start and end through onControlGesture, so that the values in between make one
// edit. Setting a value from the program never reports.
class ControlEventBinding
{
public:
    // Reports through the interface's onControlEvent, when it is set.
    static void report (PluginUI& ui, const juce::String& componentID, double value);
    // A drag of the control starts (true) or ends (false), through onControlGesture when it
    // is set. Sliders report theirs through the interface's slider listener operations.
    static void reportGesture (PluginUI& ui, const juce::String& componentID, bool starting);

    // The interface's listener operations report the slider's value, the button's toggle
    // state (1.0 or 0.0) or the box's selected item ID.
    static void listenToSlider (PluginUI& ui, juce::Slider& slider);
    static void listenToButton (PluginUI& ui, juce::Button& button);
    static void listenToComboBox (PluginUI& ui, juce::ComboBox& comboBox);

    // A latching button starts on when "Default" > 0, without reporting, and reports its
    // state at each click; a momentary one shows its help text, if any, and reports 0.0 at
    // each click and each auto-repeat step.
    static void latchOrMomentary (PluginUI& ui, juce::Button& button, const LayoutParameter& parameter, bool latch);
    // A click without a drag: help bubble, then 0.0.
    static void clickWithHelp (PluginUI& ui, SingleFrameImgButton& button, const LayoutParameter& parameter);
    // The item the user picked: its ID.
    static void customComboSelection (PluginUI& ui, OrbCustomComboBox& comboBox);
    // A mouse release on a clickable label: 0.0.
    static void labelClick (PluginUI& ui, juce::Label& label);
    // The picture the user moved to, as a value in the selector's range.
    static void slideSelection (PluginUI& ui, OrbImageSlideSelector& selector);
    // The ID of the item a click advanced to.
    static void rollerSelection (PluginUI& ui, OrbRollerBox& rollerBox);
    // Every event and drag of the nested interface, unchanged (its own layout code), to the
    // outer one.
    static void includeForward (PluginUI& outer, PluginUI& nested);
    // For an XY pad's value function: x under idX, then y under idY.
    static std::function<void (float, float)> xyChange (PluginUI& ui, const juce::String& idX, const juce::String& idY);
    // An XY pad's drag, from the press to the release, for both axes: x first, then y.
    static void xyDrag (PluginUI& ui, OrbPadXY& pad, const juce::String& idX, const juce::String& idY);

    // The value a slide selector's picture stands for: min + (max - min) * index / (frames - 1);
    // min for a selector of one picture.
    static double slideSelectorValue (const OrbImageSlideSelector& selector);

private:
    static std::function<void()> makeClickWithHelp (PluginUI& ui, const juce::String& componentID,
                                                    const juce::String& helpText, juce::Component* control);
};
