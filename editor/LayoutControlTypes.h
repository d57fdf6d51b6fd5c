#pragma once

#include "LayoutParameter.h"

#include <functional>
#include <vector>

class PluginUI;

// Whether a control gets a label that shows its "Label" beside it, and on which side.
struct SideLabelRule
{
    bool (*wanted) (const LayoutParameter&) = nullptr; // null: never
    bool (*onLeft) (const LayoutParameter&) = nullptr; // null: above the control
    bool centredText = false;
};

// One value of a layout's "Type": the control it creates and the list that owns it, where
// its attributes come from and their defaults, its side label and its shadow, and how it
// reports events.
struct LayoutControlType
{
    enum class StyleSource
    {
        styleElement,     // the first child named like the type; without it nothing is built
        parameterElement, // attributes of the "Parameter" element itself
        none              // nothing is read
    };

    // Creates the control, places and configures it in its setters' order and hands it to
    // its list; null when it is not created.
    using Build = std::function<juce::Component* (const LayoutParameter&)>;
    // Connects the control's events to the interface (see ControlEventBinding).
    using Bind = std::function<void (PluginUI&, juce::Component&, const LayoutParameter&)>;
    // Shadows the control as the "Parameter" asks.
    using Shadow = std::function<void (PluginUI&, juce::Component&, const LayoutShadow&)>;

    juce::String type;
    StyleSource styleSource = StyleSource::styleElement;
    std::vector<StyleAttribute> style;
    SideLabelRule sideLabel;
    Shadow shadow; // empty: "Shadow" is ignored
    Build build;
    Bind bind;     // empty: the control reports nothing
};

// The control types a layout document can name.
class LayoutControlTypes
{
public:
    // In the order the builder tests them.
    static const std::vector<LayoutControlType>& all();
    // The type named exactly (case-sensitive) so, or null.
    static const LayoutControlType* find (const juce::String& type);
};
