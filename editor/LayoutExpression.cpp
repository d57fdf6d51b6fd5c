#include "LayoutExpression.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

namespace
{
// Numbers saturate here instead of overflowing; no layout comes near.
constexpr juce::int64 largestNumber = 1000000000;

struct Form
{
    juce::String word;
    juce::juce_wchar sign = 0;
    bool hasNumber = false;
    juce::int64 number = 0;
    bool percent = false;
};

bool isLetter (juce::juce_wchar c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit (juce::juce_wchar c) { return c >= '0' && c <= '9'; }
bool isBlank (juce::juce_wchar c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool isSign (juce::juce_wchar c) { return c == '+' || c == '-'; }

// The characters one by one: indexing a juce::String walks its UTF-8 from the start each time.
using Characters = std::vector<juce::juce_wchar>;

Characters charactersOf (const juce::String& text)
{
    Characters characters;

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        characters.push_back (p.getAndAdvance());

    return characters;
}

// Reads word, blanks, sign, blanks and digits from position i; stops at the first character
// that does not fit.
Form readForm (const Characters& text, size_t i)
{
    Form form;
    const auto length = text.size();
    const auto start = i;

    while (i < length && isLetter (text[i]))
        ++i;

    if (i > start)
        form.word = juce::String (juce::CharPointer_UTF32 (text.data() + start), juce::CharPointer_UTF32 (text.data() + i));

    while (i < length && isBlank (text[i]))
        ++i;

    if (i < length && isSign (text[i]))
    {
        form.sign = text[i++];

        while (i < length && isBlank (text[i]))
            ++i;
    }

    while (i < length && isDigit (text[i]))
    {
        form.hasNumber = true;
        form.number = juce::jmin (largestNumber, form.number * 10 + (text[i++] - '0'));
    }

    form.percent = form.hasNumber && i < length && text[i] == '%';
    return form;
}

juce::int64 applySign (const Form& form, bool keywordFound, juce::int64 keywordValue)
{
    if (form.sign == 0)
        return keywordFound ? keywordValue : form.number;

    const auto base = keywordFound ? keywordValue : 0;
    return form.sign == '+' ? base + form.number : base - form.number;
}

int toInt (juce::int64 value)
{
    return (int) juce::jlimit ((juce::int64) std::numeric_limits<int>::min(),
                               (juce::int64) std::numeric_limits<int>::max(), value);
}

struct Keyword
{
    const char* word;
    juce::int64 value;
};

// Later keywords override earlier ones.
template <size_t n>
juce::int64 valueOfKeywords (const juce::String& word, const Keyword (&keywords)[n], bool& found)
{
    juce::int64 value = 0;
    found = false;

    for (const auto& keyword : keywords)
        if (word.containsIgnoreCase (keyword.word))
        {
            value = keyword.value;
            found = true;
        }

    return value;
}

// Where the first match of the size form starts: it ends at the first digit, and starts at
// the longest run of letters, blanks, sign and blanks just before that digit (an earlier
// start would have to pass a character that fits nowhere in the form). Nothing when the
// text has no digit.
std::optional<size_t> startOfSizeForm (const Characters& text)
{
    const auto digit = std::find_if (text.begin(), text.end(), isDigit);

    if (digit == text.end())
        return std::nullopt;

    auto start = (size_t) (digit - text.begin());
    const auto skipBack = [&] (bool (*fits) (juce::juce_wchar))
    {
        while (start > 0 && fits (text[start - 1]))
            --start;
    };

    skipBack (isBlank);

    if (start > 0 && isSign (text[start - 1]))
    {
        --start;
        skipBack (isBlank);
    }

    skipBack (isLetter);
    return start;
}
} // namespace

int LayoutExpression::evaluatePosition (const juce::String& expression, int axis, const Frame& frame)
{
    const auto form = readForm (charactersOf (expression), 0);
    const Keyword keywords[] = { { "bottom", frame.height },
                                 { "center", (axis == 0 ? frame.width : frame.height) / 2 },
                                 { "last", axis == 0 ? frame.lastPosition.x : frame.lastPosition.y },
                                 { "right", frame.width } };
    bool found = false;
    const auto keywordValue = valueOfKeywords (form.word, keywords, found);
    return toInt (applySign (form, found, keywordValue));
}

int LayoutExpression::evaluateSize (const juce::String& expression, int axis, const Frame& frame)
{
    const auto extent = axis == 0 ? frame.width : frame.height;
    const auto text = charactersOf (expression);
    const auto start = startOfSizeForm (text);

    if (! start.has_value())
        return 0;

    const auto form = readForm (text, *start);

    if (form.percent)
        return toInt ((juce::int64) ((float) extent * (float) form.number * 0.01f));

    const Keyword keywords[] = { { "height", frame.height },
                                 { "last", axis == 0 ? frame.lastSize.x : frame.lastSize.y },
                                 { "width", frame.width } };
    bool found = false;
    const auto keywordValue = valueOfKeywords (form.word, keywords, found);
    return toInt (applySign (form, found, keywordValue));
}
