/*
 * Connects each layout control to the interface that built it, so that a user's action becomes a
 * call to that interface's onControlEvent or onControlGesture together with its layout code.
 * Standard sliders, buttons and combo boxes use the interface itself as their listener. The custom
 * controls get std::function callbacks that call report or reportGesture. Every closure holds the
 * interface and the control as raw pointers, and the component IDs as copies, so the interface and
 * its controls must outlive the callbacks bound here.
 */
#include "ControlEventBinding.h"

#include "LayoutParameter.h"
#include "OrbPadXY.h"
#include "PluginUI.h"

void ControlEventBinding::report (PluginUI& ui, const juce::String& componentID, double value)
{
    // The handler is looked up at each event rather than captured, so a handler set after binding
    // still receives events; while it is unset, events are dropped.
    if (ui.onControlEvent)
        ui.onControlEvent (ui.layoutCode, componentID, value);
}

void ControlEventBinding::reportGesture (PluginUI& ui, const juce::String& componentID, bool starting)
{
    if (ui.onControlGesture)
        ui.onControlGesture (ui.layoutCode, componentID, starting);
}

void ControlEventBinding::listenToSlider (PluginUI& ui, juce::Slider& slider)
{
    // Nothing is reported from here: the values come from the interface's own listener operations.
    slider.addListener (&ui);
}

void ControlEventBinding::listenToButton (PluginUI& ui, juce::Button& button)
{
    button.addListener (&ui);
}

void ControlEventBinding::listenToComboBox (PluginUI& ui, juce::ComboBox& comboBox)
{
    comboBox.addListener (&ui);
}

std::function<void()> ControlEventBinding::makeClickWithHelp (PluginUI& ui, const juce::String& componentID,
                                                              const juce::String& helpText, juce::Component* control)
{
    // ID and help text are copied into the closure; the interface and control are pointers, so the
    // control must not outlive the interface.
    return [ui = &ui, componentID, helpText, control]
    {
        // An empty help text shows no bubble, but the click still reports.
        if (helpText.isNotEmpty())
            PluginUI::showHelpBubble (control, helpText, ui->getHelpBubble());

        report (*ui, componentID, 0.0);
    };
}

void ControlEventBinding::latchOrMomentary (PluginUI& ui, juce::Button& button, const LayoutParameter& parameter, bool latch)
{
    if (latch)
    {
        // A "Default" of 0.5 starts on, 0.0 or below starts off; dontSendNotification keeps this
        // initial state from reaching the listener.
        button.setToggleState (parameter.defaultValue > 0.0, juce::dontSendNotification);
        listenToButton (ui, button);
    }
    else
    {
        // Replaces any onClick the button already had.
        button.onClick = makeClickWithHelp (ui, parameter.id, parameter.helpText, &button);
    }
}

void ControlEventBinding::clickWithHelp (PluginUI& ui, SingleFrameImgButton& button, const LayoutParameter& parameter)
{
    // The mouse event is discarded; the same click closure runs.
    button.onMouseClick = [click = makeClickWithHelp (ui, parameter.id, parameter.helpText, &button)] (const juce::MouseEvent&)
    {
        click();
    };
}

void ControlEventBinding::customComboSelection (PluginUI& ui, OrbCustomComboBox& comboBox)
{
    // The component ID is read once, when binding, so a later setComponentID does not change what
    // is reported.
    comboBox.onChange = [ui = &ui, id = comboBox.getComponentID(), box = &comboBox]
    {
        report (*ui, id, (double) box->selectedId);
    };
}

void ControlEventBinding::labelClick (PluginUI& ui, juce::Label& label)
{
    // A label of any other class is left without a binding.
    if (auto* clickable = dynamic_cast<PluginUI::ClickableLabel*> (&label))
        clickable->onMouseUp = [ui = &ui, id = label.getComponentID()] (const juce::MouseEvent&) { report (*ui, id, 0.0); };
}

double ControlEventBinding::slideSelectorValue (const OrbImageSlideSelector& selector)
{
    const auto frames = selector.getFrameCount();
    const auto min = selector.getRangeMin();

    // Guards the division by frames - 1: with 0 or 1 frames the range minimum is returned.
    if (frames < 2)
        return min;

    // E.g. range 0 to 10 with 5 frames at index 3: 0 + 10 * 3 / 4 = 7.5.
    return min + (selector.getRangeMax() - min) * (double) selector.getCurrentIndex() / (double) (frames - 1);
}

void ControlEventBinding::slideSelection (PluginUI& ui, OrbImageSlideSelector& selector)
{
    // The selector has already moved to the new picture; its index is read from it.
    selector.onChange = [ui = &ui, id = selector.getComponentID(), control = &selector] (int)
    {
        // The index passed to onChange is ignored.
        report (*ui, id, slideSelectorValue (*control));
    };
}

void ControlEventBinding::rollerSelection (PluginUI& ui, OrbRollerBox& rollerBox)
{
    rollerBox.onChange = [ui = &ui, id = rollerBox.getComponentID()] (int itemId) { report (*ui, id, (double) itemId); };
}

void ControlEventBinding::includeForward (PluginUI& outer, PluginUI& nested)
{
    // Replaces the nested interface's handlers. The outer handler is looked up at each event, so
    // one set later still applies.
    nested.onControlEvent = [outer = &outer] (const juce::String& layoutCode, const juce::String& componentID, double value)
    {
        if (outer->onControlEvent)
            outer->onControlEvent (layoutCode, componentID, value);
    };

    nested.onControlGesture = [outer = &outer] (const juce::String& layoutCode, const juce::String& componentID, bool starting)
    {
        if (outer->onControlGesture)
            outer->onControlGesture (layoutCode, componentID, starting);
    };
}

std::function<void (float, float)> ControlEventBinding::xyChange (PluginUI& ui, const juce::String& idX, const juce::String& idY)
{
    return [ui = &ui, idX, idY] (float x, float y)
    {
        // Checked once, so that neither axis reports when there is no handler.
        if (! ui->onControlEvent)
            return;

        report (*ui, idX, (double) x);
        report (*ui, idY, (double) y);
    };
}

void ControlEventBinding::xyDrag (PluginUI& ui, OrbPadXY& pad, const juce::String& idX, const juce::String& idY)
{
    // Both axes start together and end together, so a host groups both values into one edit.
    pad.onDragStart = [ui = &ui, idX, idY]
    {
        reportGesture (*ui, idX, true);
        reportGesture (*ui, idY, true);
    };

    pad.onDragEnd = [ui = &ui, idX, idY]
    {
        reportGesture (*ui, idX, false);
        reportGesture (*ui, idY, false);
    };
}
