#pragma once

#include "StyledTextView.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

// Shows a page written in a small subset of HTML (the help pages and every "HtmlView" of a
// layout) as styled text, with pictures placed over the text, links that show their target
// and react to a click, a search that highlights the next match, and a touch style in which
// dragging anywhere on the text scrolls the whole page.
//
// Fonts, colours and sizes are one level deep: a tag that saves overwrites the single saved
// value and a closing tag takes it back, so nested tags of one kind do not restore the outer
// state. Pictures and typefaces come from the embedded resources only.
class OrbHtmlTextEdit : public juce::Component
{
public:
    struct Link
    {
        juce::String target;
        int start = 0, end = 0; // the link covers the characters start <= i < end
    };

    OrbHtmlTextEdit();
    ~OrbHtmlTextEdit() override;

    // Called for a click on a link whose target does not begin with "http"; those open in the
    // browser.
    std::function<void (const juce::String& target)> onLinkClicked;

    // The view that holds the text: read-only styled text driven like a juce::TextEditor
    // (caret, highlighted region, caret rectangle, its colour IDs).
    StyledTextView& getEditor() noexcept { return *textEditor; }

    void setBackgroundColour (juce::Colour colour);
    void setLinkTooltipsEnabled (bool enabled);

    // The touch style: the whole text moves inside an outer viewport when dragged. Set once,
    // after construction.
    void setMobileStyle (bool mobile);
    bool isMobileStyle() const noexcept { return mobileStyle; }

    // The outer viewport that scrolls the page in the touch style.
    juce::Viewport& getViewport() noexcept { return outerViewport; }

    // Shows a vertical scroll bar: the outer viewport's in the touch style, the text's own
    // otherwise.
    void setScrollbarShown (bool show);

    // Clears the page: text, links, pictures, search; with resetFont also the font and colour,
    // current and saved.
    void resetText (bool resetFont);

    // Appends a page to the text. Callers reset first.
    void parseHtml (const juce::String& page);

    // Highlights the next match of text after the last one (case-sensitive), starting again
    // from the top when wrap is set. An empty text clears the highlight. False when there is
    // no match.
    bool findText (const juce::String& text, bool wrap);
    const juce::String& getLastSearchText() const noexcept { return lastSearchText; }

    // Gives the editor the current face, size and style for the text that follows.
    void applyCurrentFont();

    // Applies an inline style ("color: #ff0000; font-size: 20px"); saveCurrent first saves the
    // current size, colour and face.
    void applyCssStyle (const juce::String& style, bool saveCurrent);

    const std::vector<Link>& getLinks() const noexcept { return links; }
    const juce::OwnedArray<juce::ImageComponent>& getPictures() const noexcept { return pictures; }
    int getContentHeight() const noexcept { return contentHeight; }
    bool isTooltipVisible() const noexcept { return tooltipVisible; }
    const juce::String& getTooltipText() const noexcept { return tooltipText; }

    // The text of a page that links and layouts name by its file name ("help.htm"), from the
    // embedded resources, read as UTF-8 up to its first zero byte; empty when there is none.
    static juce::String loadPage (const juce::String& fileName);

    void resized() override;
    void paintOverChildren (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

private:
    struct Parser;

    void handleTag (Parser& parser, const juce::String& tag);
    void insertText (const juce::String& text);
    void insertPicture (Parser& parser, const juce::String& tag);
    void setEditorTextColour (juce::Colour c);
    const Link* linkAt (const juce::MouseEvent& e) const;
    void setEditorCursor (const juce::MouseCursor& cursor);

    // Typefaces made from embedded font resources, made once each.
    juce::Typeface::Ptr embeddedTypeface (const juce::String& face);

    juce::String lastSearchText;
    std::unique_ptr<StyledTextView> textEditor;
    std::unique_ptr<juce::Component> cover;
    juce::Viewport outerViewport;
    int position = 0;
    int lastFoundPosition = 0;
    juce::String fontFace { "Verdana" }, savedFontFace { "Verdana" };
    float fontSize = 18.0f, savedFontSize = 18.0f;
    int styleFlags = 0;
    juce::Colour textColour { 0xffffffff }, savedTextColour { 0xffffffff };
    juce::Colour linkColour { 0xffffff00 };
    bool linkTooltipsEnabled = true;
    bool mobileStyle = false;
    int contentHeight = 0;
    bool insideComment = false;
    int listItemCounter = 0;
    bool orderedList = false;
    bool tooltipVisible = false;
    juce::String tooltipText;
    juce::Point<int> tooltipPosition;
    juce::Font tooltipFont;
    int tooltipWidth = 100;
    juce::OwnedArray<juce::ImageComponent> pictures;
    juce::String openLinkTarget;
    int openLinkStart = 0, openLinkEnd = 0;
    std::vector<Link> links;

    // Where the last press went down, to tell a tap from a drag that scrolled the page.
    juce::Point<float> pressScreenPosition;
    juce::Point<int> pressViewPosition;
    bool pressBecameDrag = false;

    std::map<juce::String, juce::Typeface::Ptr> embeddedTypefaces;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrbHtmlTextEdit)
};
