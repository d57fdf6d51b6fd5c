#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class PluginUI;
struct LayoutParameter;
struct SideLabelRule;

// Builds a layout document into an interface: a tab per "Panel", a control per
// "Parameter", each placed by its position and size expressions, restricted to the running
// deliverable, given its side label and shadow, and bound to the interface's events. What is
// missing or unreadable is left out; building goes on with the next element.
class LayoutBuilder
{
public:
    explicit LayoutBuilder (PluginUI& ui);

    void build (const juce::String& layoutText);

    // The first child with exactly this tag name (XML names are case-sensitive), or null.
    static const juce::XmlElement* firstChildNamed (const juce::XmlElement& parent, const juce::String& tagName);

private:
    // False when the panel is skipped altogether.
    bool buildPanel (const juce::XmlElement& panelElement);
    void buildSettingsPage (juce::Component& panel, const juce::XmlElement& panelElement, juce::Colour colour);
    void buildControl (juce::Component& panel, const juce::XmlElement& element);
    void addSideLabel (juce::Component& control, const LayoutParameter& parameter, const SideLabelRule& rule);

    PluginUI& ui;
    const bool standalone;
    const juce::String platform;
};
