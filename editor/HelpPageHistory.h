#pragma once

#include <juce_core/juce_core.h>

#include <vector>

class OrbHtmlTextEdit;

// The help view and the pages shown in it, oldest first, each with the vertical position the
// user left it at, so that going back returns to where the page was read.
class HelpPageHistory
{
public:
    struct Entry
    {
        juce::String page; // as a link names it, e.g. "help.htm"
        int scrollPosition = 0;
    };

    // The layout's help view; null when the layout has none, and then nothing happens.
    OrbHtmlTextEdit* view = nullptr;
    std::vector<Entry> entries;

    // Shows a page from the embedded resources. Unless going back, the page on top keeps its
    // position and the new one is recorded, also when there is no such page.
    void loadPage (const juce::String& page, bool goingBack);

    // Back to the page before, at its position; nothing on the first page.
    void goBack();

    // The view's vertical position: its outer viewport's in the touch style, otherwise the
    // top of the caret.
    int currentScrollPosition() const;
};
