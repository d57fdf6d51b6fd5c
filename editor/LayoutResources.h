#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

// Where a layout's pictures, fonts, pages and included documents come from: by default the
// resource table compiled into the program. A file name from a document is looked up by its
// resource name ("." to "_", then "-" removed); a resource of 0 bytes counts as missing.
class LayoutResources
{
public:
    // Returns the bytes and sets size, or returns null and sets size to 0.
    using Lookup = std::function<const char* (const char* resourceName, int& size)>;

    LayoutResources();
    explicit LayoutResources (Lookup lookup);

    static juce::String resourceNameFor (const juce::String& fileName);

    bool contains (const juce::String& fileName) const;

    // The resource's bytes and size, or null and 0 when missing.
    const char* find (const juce::String& fileName, int& size) const;

    // Invalid when missing or not a picture. Decoded once through JUCE's image cache.
    juce::Image picture (const juce::String& fileName) const;
    // Null when missing or not a font.
    juce::Typeface::Ptr typeface (const juce::String& fileName) const;
    // The bytes up to the first zero byte, one character per byte; empty when missing.
    juce::String bytesAsText (const juce::String& fileName) const;
    // Bytes 0x80 to 0xff become the characters U+0080 to U+00FF; stops at a zero byte.
    static juce::String textOfBytes (const char* data, int size);

private:
    Lookup lookup;
};
