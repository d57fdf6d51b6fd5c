/*
 * Keeps a stack of the help pages visited, loads each page into the help view, and restores the
 * saved position when going back (the outer viewport's position in the touch style).
 */
#include "HelpPageHistory.h"

#include "OrbHtmlTextEdit.h"

int HelpPageHistory::currentScrollPosition() const
{
    if (view == nullptr)
        return 0;

    if (view->isMobileStyle())
        return view->getViewport().getViewPositionY();

    return view->getEditor().getCaretRectangle().getY();
}

void HelpPageHistory::loadPage (const juce::String& page, bool goingBack)
{
    if (view == nullptr)
        return;

    if (! goingBack)
    {
        // Saved before the push, so that the page being left remembers where it was read.
        if (! entries.empty())
            entries.back().scrollPosition = currentScrollPosition();

        entries.push_back ({ page, 0 });
    }

    // Pages are read as UTF-8, like every other text of the program.
    const auto text = OrbHtmlTextEdit::loadPage (page);

    // With an empty page the view keeps its previous text, although the entry is already on the
    // stack.
    if (text.isEmpty())
        return;

    view->resetText (true);
    view->parseHtml (text);
    view->getEditor().setCaretPosition (0);
}

void HelpPageHistory::goBack()
{
    if (view == nullptr || entries.size() <= 1)
        return;

    entries.pop_back();
    const auto entry = entries.back();
    loadPage (entry.page, true);

    // Only the touch style is restored; otherwise the caret stays at 0, where loadPage put it.
    if (view->isMobileStyle())
        view->getViewport().setViewPosition (0, entry.scrollPosition);
}
