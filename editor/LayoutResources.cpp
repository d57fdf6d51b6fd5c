/*
 * Finds embedded data by file name through a lookup function, by default getResourceByName, and
 * turns it into pictures, typefaces or text. Each of contains, picture, typeface and bytesAsText
 * goes through find. An empty name, a missing lookup, null data or a size of 0 or less all read as
 * not found, with the size set to 0.
 */
#include "LayoutResources.h"

#include "EmbeddedResources.h"

#include <cstring>

LayoutResources::LayoutResources()
    : lookup (getResourceByName)
{
}

LayoutResources::LayoutResources (Lookup lookupToUse)
    : lookup (std::move (lookupToUse))
{
}

juce::String LayoutResources::resourceNameFor (const juce::String& fileName)
{
    // The file name goes through toResourceName, and its result is read back as UTF-8.
    return juce::String::fromUTF8 (toResourceName (fileName.toStdString()).c_str());
}

const char* LayoutResources::find (const juce::String& fileName, int& size) const
{
    // Cleared first, so that every early return leaves the caller a size of 0.
    size = 0;

    if (fileName.isEmpty() || ! lookup)
        return nullptr;

    const auto* data = lookup (resourceNameFor (fileName).toRawUTF8(), size);

    if (data == nullptr || size <= 0)
    {
        // Data that comes with a size of 0 or less counts as no data.
        size = 0;
        return nullptr;
    }

    return data;
}

bool LayoutResources::contains (const juce::String& fileName) const
{
    int size = 0;
    return find (fileName, size) != nullptr;
}

juce::Image LayoutResources::picture (const juce::String& fileName) const
{
    int size = 0;

    if (const auto* data = find (fileName, size))
        return juce::ImageCache::getFromMemory (data, size);

    return {};
}

juce::Typeface::Ptr LayoutResources::typeface (const juce::String& fileName) const
{
    int size = 0;

    if (const auto* data = find (fileName, size))
        return juce::Typeface::createSystemTypefaceFor (data, (size_t) size);

    return {};
}

namespace
{
size_t lengthUpToZero (const char* data, int size)
{
    // The text ends at the first zero byte; with no zero byte, all size bytes count.
    const auto* zero = static_cast<const char*> (std::memchr (data, 0, (size_t) size));
    return zero != nullptr ? (size_t) (zero - data) : (size_t) size;
}
} // namespace

juce::String LayoutResources::bytesAsText (const juce::String& fileName) const
{
    int size = 0;
    const auto* data = find (fileName, size);
    return textOfBytes (data, size);
}

juce::String LayoutResources::textOfBytes (const char* data, int size)
{
    if (data == nullptr || size <= 0)
        return {};

    const auto length = lengthUpToZero (data, size);
    juce::HeapBlock<juce::juce_wchar> characters (length + 1);

    // Each byte becomes one character by its unsigned value, with no UTF-8 decoding: byte 0xE9
    // gives U+00E9.
    for (size_t i = 0; i < length; ++i)
        characters[i] = (juce::juce_wchar) (unsigned char) data[i];

    // CharPointer_UTF32 reads up to a zero, so the extra slot must hold one.
    characters[length] = 0;
    return juce::String (juce::CharPointer_UTF32 (characters.get()));
}
