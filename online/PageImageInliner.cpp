#include "PageImageInliner.h"

#include <map>
#include <optional>
#include <unordered_map>

namespace PageImageInliner
{
namespace
{
constexpr std::string_view imageTag = "<img";
constexpr std::string_view sourceAttribute = "src";

bool isLineEnd (char c) { return c == '\n' || c == '\r'; }

// "\s" of the pattern, byte by byte in the C locale.
bool isSpace (char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// "[^"> ]": tabs and line ends belong to a source, blanks do not.
bool isSourceByte (char c) { return c != '"' && c != '>' && c != ' '; }

// The source after a "src" that ends at `from`, as the pattern's backtracking finds it: the
// blanks and quotes after '=' are skipped greedily; when no source follows them, the
// pattern gives blanks back, and the last blank of the run that is not a space (a tab or a
// line end) starts the source.
std::optional<ImageSource> sourceAfter (std::string_view page, std::size_t from)
{
    const auto size = page.size();
    auto equals = from;

    while (equals < size && isSpace (page[equals]))
        ++equals;

    if (equals >= size || page[equals] != '=')
        return std::nullopt;

    const auto blanksBegin = equals + 1;
    auto blanksEnd = blanksBegin;

    while (blanksEnd < size && isSpace (page[blanksEnd]))
        ++blanksEnd;

    auto begin = blanksEnd;

    while (begin < size && page[begin] == '"')
        ++begin;

    if (begin >= size || ! isSourceByte (page[begin]))
    {
        begin = blanksEnd;

        while (begin > blanksBegin && page[begin - 1] == ' ')
            --begin;

        if (begin == blanksBegin)
            return std::nullopt;

        --begin;
    }

    auto end = begin;

    while (end < size && isSourceByte (page[end]))
        ++end;

    auto matchEnd = end;

    while (matchEnd < size && page[matchEnd] == '"')
        ++matchEnd;

    return ImageSource { 0, begin, end - begin, matchEnd };
}

// The match of an "<img" at `tag`: the last "src" of its line, at least one byte after the
// tag, that is followed by a source.
std::optional<ImageSource> matchAt (std::string_view page, std::size_t tag, std::size_t lineEnd)
{
    const auto first = tag + imageTag.size() + 1;

    if (lineEnd < first + sourceAttribute.size())
        return std::nullopt;

    for (auto before = lineEnd - sourceAttribute.size();;)
    {
        const auto at = page.rfind (sourceAttribute, before);

        if (at == std::string_view::npos || at < first)
            return std::nullopt;

        if (auto found = sourceAfter (page, at + sourceAttribute.size()))
        {
            found->matchBegin = tag;
            return found;
        }

        before = at - 1;
    }
}
} // namespace

std::vector<ImageSource> findImageSources (std::string_view page)
{
    std::vector<ImageSource> sources;
    std::size_t from = 0;

    while ((from = page.find (imageTag, from)) != std::string_view::npos)
    {
        auto lineEnd = from + imageTag.size();

        while (lineEnd < page.size() && ! isLineEnd (page[lineEnd]))
            ++lineEnd;

        // A tag whose line has no source leaves none for later tags of that line either.
        if (auto found = matchAt (page, from, lineEnd))
        {
            sources.push_back (*found);
            from = found->matchEnd;
        }
        else
        {
            from = lineEnd;
        }
    }

    return sources;
}

std::string inlineImages (std::string page, const Replacement& replacementFor)
{
    // Where each source first occurs, which is never after where it was found.
    std::map<std::size_t, std::string> places;
    std::unordered_map<std::string, std::size_t> firstPlaces;

    for (const auto& found : findImageSources (page))
    {
        auto source = page.substr (found.sourceBegin, found.sourceLength);
        auto known = firstPlaces.find (source);

        if (known == firstPlaces.end())
        {
            const auto place = std::string_view (page).substr (0, found.sourceBegin + found.sourceLength).find (source);
            known = firstPlaces.emplace (source, place).first;
        }

        places.emplace (known->second, std::move (source));
    }

    std::ptrdiff_t shift = 0;

    for (const auto& [place, source] : places)
    {
        const auto replacement = replacementFor (source);

        if (replacement == source)
            continue;

        // Places inside an earlier, replaced source can move out of the page.
        const auto at = (std::ptrdiff_t) place + shift;

        if (at < 0 || at > (std::ptrdiff_t) page.size())
            continue;

        page.replace ((std::size_t) at, source.size(), replacement);
        shift += (std::ptrdiff_t) replacement.size() - (std::ptrdiff_t) source.size();
    }

    return page;
}

bool hasImageExtension (const juce::String& source)
{
    for (auto* extension : { ".png", ".jpg", ".jpeg", ".webp", ".gif" })
        if (source.endsWithIgnoreCase (extension))
            return true;

    return false;
}

juce::String toDataAddress (const juce::String& source, const juce::MemoryBlock& bytes)
{
    if (! hasImageExtension (source) || bytes.isEmpty())
        return source;

    return "data:image/" + source.fromLastOccurrenceOf (".", false, false) + ";base64,"
         + juce::Base64::toBase64 (bytes.getData(), bytes.getSize());
}
} // namespace PageImageInliner
