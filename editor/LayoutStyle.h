#pragma once

#include "LayoutResources.h"

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <vector>

// One attribute that a control type reads, with the text that stands in when the document
// leaves it out. The text is read by the same rule as the document's own text.
struct StyleAttribute
{
    enum class Kind
    {
        text,
        integer,         // the leading integer ("1.5" reads 1)
        number,          // a double
        pixels,          // a size in pixels, read as integer or number, kept within LayoutLimits::largestSide either way
        boolean,         // true when the first non-blank character is 1, t, T, y or Y
        colour,          // hexadecimal ARGB digits, other characters skipped; empty is 0x00000000
        picture,         // a picture file name; the control is built without one
        requiredPicture, // a picture file name; without the picture the control is not built
        font             // a font file name
    };

    const char* name;
    Kind kind;
    const char* defaultText = "";
    // When set, a missing attribute reads as this other attribute does.
    const char* defaultFrom = nullptr;
};

// An "Item" of a choice control, or a "Column" of a table.
struct LayoutItem
{
    int id = 0;
    juce::String text, shortcut;
    int value = 0;
};

struct LayoutColumn
{
    juce::String title, toolTip;
    int width = 0;
    bool sortable = false, readOnly = false;
};

// Reads the attributes of a control's style element (or of the "Parameter" element itself,
// for the types that keep them there), each by the kind and default its type declares.
class LayoutStyle
{
public:
    LayoutStyle (const juce::XmlElement* source, const std::vector<StyleAttribute>& declared,
                 const LayoutResources& resources);

    const juce::XmlElement* getSource() const noexcept { return source; }

    juce::String text (const char* name) const;
    bool isEmpty (const char* name) const { return text (name).isEmpty(); }
    int integer (const char* name) const;
    double number (const char* name) const;
    bool boolean (const char* name) const;
    juce::Colour colour (const char* name) const;
    juce::Image picture (const char* name) const;
    juce::Typeface::Ptr font (const char* name) const;

    // The required pictures of the type are all there.
    bool hasRequiredPictures() const;

    // "Item" children in document order: "ID" and "Text", with "Shortcut" and "Value".
    std::vector<LayoutItem> items() const;
    // "Column" children in document order.
    std::vector<LayoutColumn> columns() const;

    // The children with exactly this tag name, in document order: XML names are
    // case-sensitive, unlike juce::XmlElement::hasTagName.
    static std::vector<const juce::XmlElement*> childrenNamed (const juce::XmlElement* parent, const juce::String& tagName);

private:
    bool isGiven (const char* name) const;
    bool isPixels (const char* name) const;
    const StyleAttribute* declaration (const char* name) const;

    const juce::XmlElement* source;
    const std::vector<StyleAttribute>& declared;
    const LayoutResources& resources;
};
