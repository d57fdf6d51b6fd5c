/*
 * Tests of the editor's help pages, help search and about screen, driven by the editor's UI
 * commands and by calling its timer directly rather than through a window. The help test compares
 * what the help view shows with each page's plain text built in a separate view, and reads the
 * history's page and scroll entries as links and back commands move through them. The search test
 * commits a term through the editor's text entry, then steps with "next". The about test walks the
 * frame table tick by tick and checks the card's alpha and its turned, scaled width against each
 * checkpoint frame.
 */
#include "EditorTestSupport.h"
#include "OrbHtmlTextEdit.h"
#include "ReviewPictures.h"

#include <gtest/gtest.h>

#include <cmath>


namespace
{
// The text held by the view's inner editor is what every page comparison in these tests uses.
juce::String pageShown (OrbHtmlTextEdit& view)
{
    return view.getEditor().getText();
}

// Builds the expected text in a fresh view of its own, by loading the named page and parsing it,
// so the comparison does not lean on the view under test.
juce::String plainTextOf (const juce::String& page)
{
    OrbHtmlTextEdit view;
    view.parseHtml (OrbHtmlTextEdit::loadPage (page));
    return view.getEditor().getText();
}
} // namespace

TEST_F (EditorTest, HelpHistoryGoesBackToWhereALongPageWasLeft)
{
    auto& history = editor->getHelpHistory();
    auto* view = history.view;
    ASSERT_NE (view, nullptr);
    ASSERT_TRUE (view->isMobileStyle());
    editor->handleUiCommand ({}, "btn_Help", 0.0);
    ASSERT_EQ (currentTab(), "HELP");

    const auto help = plainTextOf ("help.htm");
    const auto licence = plainTextOf ("help_eula.htm");
    ASSERT_TRUE (help.startsWith ("Glockwave"));
    EXPECT_EQ (pageShown (*view), help);

    // Joins the history as "page@scroll" entries, e.g. "help.htm@0 help_eula.htm@0", so one string
    // checks both the order and the saved positions.
    const auto entries = [&] {
        juce::StringArray pages;

        for (const auto& entry : history.entries)
            pages.add (entry.page + "@" + juce::String (entry.scrollPosition));

        return pages.joinIntoString (" ");
    };

    // Back on the first page does nothing.
    editor->handleUiCommand ({}, "btn_Help_back", 0.0);
    EXPECT_EQ (entries(), "help.htm@0");

    // Read down the long page, then follow its link to the licence.
    view->getViewport().setViewPosition (0, 700);
    // The position actually reached, which the viewport may clamp below 700; this value, not 700,
    // is what the history must store and give back.
    const auto left = view->getViewport().getViewPositionY();
    ASSERT_GT (left, 400) << "the page is long enough to scroll";
    view->onLinkClicked ("help_eula.htm");
    EXPECT_EQ (pageShown (*view), licence);
    EXPECT_EQ (view->getViewport().getViewPositionY(), 0) << "a new page shows from its top";

    // A page that does not exist is recorded, and the view keeps what it shows.
    view->onLinkClicked ("missing.htm");
    EXPECT_EQ (pageShown (*view), licence);
    // Only the first entry keeps the position it was left at; each page reached by a link is
    // recorded at 0.
    EXPECT_EQ (entries(), "help.htm@" + juce::String (left) + " help_eula.htm@0 missing.htm@0");

    // Two backs pass over missing.htm and the licence, so the first page returns at its saved
    // position.
    editor->handleUiCommand ({}, "btn_Help_back", 0.0);
    editor->handleUiCommand ({}, "btn_Help_back", 0.0);
    EXPECT_EQ (entries(), "help.htm@" + juce::String (left));
    EXPECT_EQ (pageShown (*view), help);
    EXPECT_EQ (view->getViewport().getViewPositionY(), left);
}

TEST_F (EditorTest, HelpSearchPromptsAndNextFindsTheFollowingMatch)
{
    auto* view = editor->getHelpHistory().view;
    ASSERT_NE (view, nullptr);
    editor->handleUiCommand ({}, "btn_Help", 0.0);

    // Before any search, "next" looks for nothing and highlights nothing.
    editor->handleUiCommand ({}, "btn_Help_next", 0.0);
    EXPECT_TRUE (view->getEditor().getHighlightedRegion().isEmpty());

    editor->handleUiCommand ({}, "btn_Help_search", 0.0);
    auto* entry = editor->getTextEntry();
    ASSERT_NE (entry, nullptr);
    EXPECT_EQ (entry->getPromptLabel().getText(), "Search in this page: ");
    EXPECT_EQ (entry->getTextField().getWidth(), 560);
    EXPECT_TRUE (entry->getTextField().isEmpty());

    entry->getTextField().setText ("pedal", false);
    entry->commitAndClose();

    // Kept so that "next" can be shown to move past the first match rather than land on it again.
    const auto first = view->getEditor().getHighlightedRegion();
    EXPECT_EQ (view->getEditor().getHighlightedText(), "pedal");
    EXPECT_EQ (view->getEditor().findColour (juce::TextEditor::highlightColourId), juce::Colour (0xffffff00));
    EXPECT_EQ (view->getEditor().findColour (juce::TextEditor::highlightedTextColourId), juce::Colour (0xff000000));

    editor->handleUiCommand ({}, "btn_Help_next", 0.0);
    EXPECT_EQ (view->getEditor().getHighlightedText(), "pedal");
    EXPECT_GT (view->getEditor().getHighlightedRegion().getStart(), first.getStart());

    // The next prompt offers the last search.
    editor->handleUiCommand ({}, "btn_Help_search", 0.0);
    EXPECT_EQ (editor->getTextEntry()->getTextField().getText(), "pedal");
    // The prompt fades in; once the animator rests, its alpha must have reached exactly 1.
    WidgetTest::letTheDesktopAnimatorRest();
    EXPECT_EQ (editor->getTextEntry()->getAlpha(), 1.0f);
    EXPECT_TRUE (writeReviewPicture ("editor-window/help-search-prompt", editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f)));
}

// The about screen runs on the editor's timer, from the logo's click until a click on it.
TEST_F (EditorTest, AboutScreenAnimatesOnTheEditorsTimer)
{
    editor->getLogo().onClick (WidgetTest::mouseEvent (editor->getLogo(), { 10.0f, 10.0f }, { 10.0f, 10.0f }, {}));

    auto* screen = editor->getAboutScreen();
    ASSERT_NE (screen, nullptr);
    EXPECT_EQ (screen->getParentComponent(), &ui());
    EXPECT_EQ (screen->getBounds(), ui().getLocalBounds());
    EXPECT_TRUE (screen->isVisible());
    EXPECT_EQ (ui().getIndexOfChildComponent (screen), ui().getNumChildComponents() - 1);

    const auto& frames = screen->getFrames();
    ASSERT_EQ (frames.size(), 361u);
    auto& card = screen->getCardView();

    // The card's width on the screen, as turned and scaled by its frame.
    const auto shownWidth = [&] { return card.getBoundsInParent().getWidth(); };

    const struct
    {
        int frame;
        const char* picture;
    } checkpoints[] = { { 0, nullptr }, { 45, "about-fading-in" }, { 89, nullptr }, { 300, "about-spinning-away" }, { 360, nullptr } };

    // Ticks run so far; each checkpoint runs only the ticks between it and the previous one, so
    // the frames are walked once, in order.
    int shown = 0;

    for (const auto& c : checkpoints)
    {
        SCOPED_TRACE (c.frame);

        for (; shown < c.frame; ++shown)
            editor->timerCallback();

        // The logo's click already shows frame 0, so the index is one past the frame shown: 0
        // ticks give 1, and 45 ticks give 46.
        EXPECT_EQ (screen->getFrameIndex(), c.frame + 1);
        // A component keeps its alpha in eight bits.
        EXPECT_NEAR (card.getAlpha(), juce::jlimit (0.0f, 1.0f, frames[(size_t) c.frame].alpha), 0.5f / 255.0f);

        // A 512 by 256 card, scaled and turned.
        const auto& f = frames[(size_t) c.frame];
        const auto scale = juce::jmax (0.001f, f.scale);
        // At angle 0 and scale 1 the width is 512; at a quarter turn it is 256; at 45 degrees it
        // is about 543.
        EXPECT_NEAR (shownWidth(), scale * (512.0f * std::abs (std::cos (f.angle)) + 256.0f * std::abs (std::sin (f.angle))), 2.0f);

        if (c.picture != nullptr)
        {
            EXPECT_TRUE (writeReviewPicture (juce::String ("editor-window/") + c.picture, editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f)));
        }
    }

    // These check the frame table itself: frame 89 has the card fully shown at full size, and
    // frame 360 has it fully faded.
    EXPECT_EQ (frames[89].alpha, 1.0f);
    EXPECT_EQ (frames[89].scale, 1.0f);
    EXPECT_EQ (frames[360].alpha, 0.0f);

    // A click hides it, and the timer leaves it alone.
    screen->mouseDown (WidgetTest::mouseEvent (*screen, { 100.0f, 100.0f }, { 100.0f, 100.0f }, juce::ModifierKeys::leftButtonModifier));
    EXPECT_FALSE (screen->isVisible());
    // Recorded so the next tick can be seen to leave a hidden screen's frame unchanged.
    const auto frameIndex = screen->getFrameIndex();
    editor->timerCallback();
    EXPECT_EQ (screen->getFrameIndex(), frameIndex);

    // The file menu's item 11 starts a fresh one.
    editor->handleUiCommand ({}, "cmb_FileMenu", 11.0);
    // A fresh screen starts over from frame 0, so its index is 1 again.
    ASSERT_NE (editor->getAboutScreen(), nullptr);
    EXPECT_EQ (editor->getAboutScreen()->getFrameIndex(), 1);
    EXPECT_TRUE (editor->getAboutScreen()->isVisible());
}
