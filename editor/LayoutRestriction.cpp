/*
 * Decides whether a layout control is built for the running program. The platform string is an
 * optional "Standalone " prefix, then the desktop family name and a blank. allows() splits the
 * ShowIf and HideIf rules with splitWords and searches for each word as a substring of that
 * string.
 */
#include "LayoutRestriction.h"

#include "Platform.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>

juce::String LayoutRestriction::platformString (bool standaloneProgram)
{
    return juce::String (standaloneProgram ? "Standalone " : "") + platform::desktopFamilyName() + " ";
}

juce::String LayoutRestriction::currentPlatformString()
{
    return platformString (isStandaloneProgram());
}

bool LayoutRestriction::isStandaloneProgram()
{
    return juce::PluginHostType::getPluginLoadedAs() == juce::AudioProcessor::wrapperType_Standalone;
}

juce::StringArray LayoutRestriction::splitWords (const juce::String& text)
{
    juce::StringArray words;

    if (text.isEmpty())
        return words;

    juce::String word;

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();

        if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
        {
            // A "\r\n" pair is taken as one break. "a\r\nb" gives "a" and "b"; without skipping
            // the "\n" it would give "a", "", "b".
            if (c == '\r' && *p == '\n')
                ++p;

            words.add (word);
            word.clear();
        }
        else
        {
            word << juce::String::charToString (c);
        }
    }

    words.add (word);
    return words;
}

bool LayoutRestriction::allows (const juce::String& showIf, const juce::String& hideIf, const juce::String& platform)
{
    // Each word is searched for anywhere in the platform string, so "Windows" matches "Standalone
    // Windows ".
    const auto found = [&platform] (const juce::String& word) { return platform.contains (word.trim()); };

    const auto shown = splitWords (showIf);
    const auto hidden = splitWords (hideIf);

    // An empty ShowIf has no words and shows the control everywhere. A ShowIf of one blank splits
    // into two empty words, which are found, so it also shows everywhere.
    const bool showMatches = shown.isEmpty() || std::any_of (shown.begin(), shown.end(), found);
    const bool hideMatches = std::any_of (hidden.begin(), hidden.end(), found);
    return showMatches && ! hideMatches;
}
