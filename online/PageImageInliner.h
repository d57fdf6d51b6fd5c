#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Puts a page's pictures into the page itself as data addresses, so that the page file
// needs nothing beside it.
namespace PageImageInliner
{
// Where a picture's source was found: the whole match and the source within it (bytes).
struct ImageSource
{
    std::size_t matchBegin = 0, sourceBegin = 0, sourceLength = 0, matchEnd = 0;
};

// The picture sources of a page, in page order: the matches of the ECMAScript pattern
//     <img.+src\s*=\s*"*([^"> ]+)"*
// each search starting where the previous match ended. As with that pattern, "." stops at
// CR and LF and is greedy, so of several "src" on one line the last one that is followed by
// '=' and a source is taken. Found by scanning: std::regex recurses once per character and
// runs out of stack on long lines.
std::vector<ImageSource> findImageSources (std::string_view page);

// What a source is replaced by (the source itself leaves it as it is).
using Replacement = std::function<std::string (const std::string& source)>;

// For each source found, the first place where its text occurs anywhere in the page is
// replaced, once per place, the places taken in page order.
std::string inlineImages (std::string page, const Replacement& replacementFor);

// True when the source names a picture kind that a data address can carry: it ends with
// ".png", ".jpg", ".jpeg", ".webp" or ".gif", in any case.
bool hasImageExtension (const juce::String& source);

// "data:image/" + the extension as written + ";base64," + the bytes in standard base64;
// the source unchanged when it has no picture extension or there are no bytes.
juce::String toDataAddress (const juce::String& source, const juce::MemoryBlock& bytes);
} // namespace PageImageInliner
