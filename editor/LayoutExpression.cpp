#include "LayoutExpression.h"

#include <limits>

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

// Reads word, blanks, sign, blanks and digits from position i; stops at the first character
// that does not fit.
Form readForm (const juce::String& text, int i)
{
    Form form;
    const auto length = text.length();
    auto start = i;

    while (i < length && isLetter (text[i]))
        ++i;

    form.word = text.substring (start, i);

    while (i < length && isBlank (text[i]))
        ++i;

    if (i < length && (text[i] == '+' || text[i] == '-'))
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
} // namespace

int LayoutExpression::evaluatePosition (const juce::String& expression, int axis, const Frame& frame)
{
    const auto form = readForm (expression, 0);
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

    for (int i = 0; i < expression.length(); ++i)
    {
        const auto form = readForm (expression, i);

        if (! form.hasNumber)
            continue;

        if (form.percent)
            return toInt ((juce::int64) ((float) extent * (float) form.number * 0.01f));

        const Keyword keywords[] = { { "height", frame.height },
                                     { "last", axis == 0 ? frame.lastSize.x : frame.lastSize.y },
                                     { "width", frame.width } };
        bool found = false;
        const auto keywordValue = valueOfKeywords (form.word, keywords, found);
        return toInt (applySign (form, found, keywordValue));
    }

    return 0;
}
