/*
 * Reads a control's attributes from its XML element, falling back on the defaults in the type's
 * StyleAttribute list. Integer and number readers pass pixel kinds through LayoutLimits. Picture
 * and font readers look up the resulting text in LayoutResources. The element, the declaration
 * list and the resources are held by pointer and reference, so all three must outlive the style.
 * Items and columns come from child elements found with childrenNamed.
 */
#include "LayoutStyle.h"

#include "LayoutLimits.h"

#include <cstring>

LayoutStyle::LayoutStyle (const juce::XmlElement* sourceElement, const std::vector<StyleAttribute>& declaredAttributes,
                          const LayoutResources& resourcesToUse)
    : source (sourceElement), declared (declaredAttributes), resources (resourcesToUse)
{
}

const StyleAttribute* LayoutStyle::declaration (const char* name) const
{
    // Linear search by C-string comparison. With a duplicated name only the first declaration is
    // ever used.
    for (const auto& attribute : declared)
        if (std::strcmp (attribute.name, name) == 0)
            return &attribute;

    // Every attribute a type reads is declared with its type.
    jassertfalse;
    return nullptr;
}

juce::String LayoutStyle::text (const char* name) const
{
    if (isGiven (name))
        return source->getStringAttribute (name);

    if (const auto* attribute = declaration (name))
        return attribute->defaultFrom != nullptr ? text (attribute->defaultFrom) : juce::String (attribute->defaultText);

    // Reached only for a name the type did not declare.
    return {};
}

bool LayoutStyle::isGiven (const char* name) const
{
    return source != nullptr && source->hasAttribute (name);
}

bool LayoutStyle::isPixels (const char* name) const
{
    const auto* attribute = declaration (name);
    return attribute != nullptr && attribute->kind == StyleAttribute::Kind::pixels;
}

// A missing attribute reads as its declared default text, written as the document would.
int LayoutStyle::integer (const char* name) const
{
    // A given attribute goes through XmlElement's own reader, while a default is parsed from its
    // text. A default of "1.5" read as an integer gives 1.
    const auto value = isGiven (name) ? source->getIntAttribute (name) : text (name).getIntValue();
    return isPixels (name) ? (int) LayoutLimits::pixels (value) : value;
}

double LayoutStyle::number (const char* name) const
{
    const auto value = isGiven (name) ? source->getDoubleAttribute (name) : text (name).getDoubleValue();
    return isPixels (name) ? LayoutLimits::pixels (value) : value;
}

bool LayoutStyle::boolean (const char* name) const
{
    // A defaulted boolean is true only for the exact text "true", so a default of "1" or "yes"
    // reads false even though the same text given in the document would read true.
    return isGiven (name) ? source->getBoolAttribute (name) : text (name) == "true";
}

juce::Colour LayoutStyle::colour (const char* name) const
{
    return juce::Colour::fromString (text (name));
}
juce::Image LayoutStyle::picture (const char* name) const { return resources.picture (text (name)); }
juce::Typeface::Ptr LayoutStyle::font (const char* name) const { return resources.typeface (text (name)); }

bool LayoutStyle::hasRequiredPictures() const
{
    // Only requiredPicture declarations are checked. A name that is empty or missing from the
    // resources gives an invalid image and fails the check.
    for (const auto& attribute : declared)
        if (attribute.kind == StyleAttribute::Kind::requiredPicture && ! picture (attribute.name).isValid())
            return false;

    return true;
}

std::vector<const juce::XmlElement*> LayoutStyle::childrenNamed (const juce::XmlElement* parent, const juce::String& tagName)
{
    std::vector<const juce::XmlElement*> children;

    // A null parent, as with a style element that is absent, gives an empty list.
    if (parent != nullptr)
        for (auto* child : parent->getChildIterator())
            if (child->getTagName() == tagName)
                children.push_back (child);

    return children;
}

std::vector<LayoutItem> LayoutStyle::items() const
{
    std::vector<LayoutItem> result;

    for (const auto* item : childrenNamed (source, "Item"))
        result.push_back ({ item->getIntAttribute ("ID", 0), item->getStringAttribute ("Text"),
                            item->getStringAttribute ("Shortcut"), item->getIntAttribute ("Value", 0) });

    return result;
}

std::vector<LayoutColumn> LayoutStyle::columns() const
{
    std::vector<LayoutColumn> result;

    for (const auto* column : childrenNamed (source, "Column"))
        result.push_back ({ column->getStringAttribute ("Title"), column->getStringAttribute ("ToolTip"),
                            LayoutLimits::size (column->getIntAttribute ("Width", 0)), column->getBoolAttribute ("Sortable", false),
                            column->getBoolAttribute ("ReadOnly", false) });

    return result;
}
