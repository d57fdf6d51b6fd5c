#pragma once

#include <juce_core/juce_core.h>

// The "Restriction" rule of a layout document: which deliverable and desktop a control is
// built for.
class LayoutRestriction
{
public:
    // "Standalone " in the standalone program, then the desktop family and a blank:
    // "Standalone Windows " or "Windows ".
    static juce::String platformString (bool standaloneProgram);

    // The platform string of the running program.
    static juce::String currentPlatformString();

    // True when the program runs as the standalone program rather than as a plug-in.
    static bool isStandaloneProgram();

    // Words separated by blanks, tabs or line breaks ("\r\n" counts as one break). Two
    // separators in a row or one at either end give an empty word; an empty text gives none.
    static juce::StringArray splitWords (const juce::String& text);

    // A control is built when "ShowIf" has no word or one of its words is found in the
    // platform string, and no word of "HideIf" is. Words are trimmed and found anywhere in
    // the string, case-sensitively; an empty word is always found.
    static bool allows (const juce::String& showIf, const juce::String& hideIf, const juce::String& platform);
};
