#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>
#include <vector>

// A read-only, word-wrapped, scrolling view of styled text: runs of characters, each in its
// own font and colour, with one highlighted range. Its interface follows juce::TextEditor's
// names and colour IDs, so it is driven the way a read-only text editor would be.
//
// Text is only ever appended or cleared, and it is laid out on demand from the last unfinished
// line, so that building a page costs time in proportion to its length. (juce::TextEditor lays
// out its whole text again on every insertion, which makes a page of many styled runs cost the
// square of its length.)
//
// Layout follows juce::TextEditor's: words wrap as wholes, blanks stay at the end of their line,
// a word wider than the line breaks between characters, a line is as high as its tallest font
// and lines advance by that height times the line spacing.
class StyledTextView : public juce::Component,
                       private juce::AsyncUpdater
{
public:
    enum ColourIds
    {
        backgroundColourId = juce::TextEditor::backgroundColourId,
        textColourId = juce::TextEditor::textColourId,
        highlightColourId = juce::TextEditor::highlightColourId,
        highlightedTextColourId = juce::TextEditor::highlightedTextColourId
    };

    StyledTextView();
    ~StyledTextView() override;

    // Text appended from now on is set in this font and in the textColourId colour of the moment.
    void setFont (const juce::Font& newFont);
    const juce::Font& getFont() const noexcept { return currentFont; }

    void appendText (const juce::String& text);
    void appendText (const juce::juce_wchar* characters, size_t numCharacters);

    // Removes all text; the caret goes to 0 and nothing stays highlighted.
    void clear();

    int getTotalNumChars() const noexcept { return (int) text.size(); }
    juce::String getText() const;
    juce::String getTextInRange (juce::Range<int> range) const;

    // The index of the first occurrence of target at or after startIndex (case-sensitive), or
    // -1 when there is none.
    int indexOf (const juce::String& target, int startIndex) const;

    // The font and colour the character at index was set in (the last character's for an
    // index at or past the end; the current ones for an empty text).
    juce::Font getFontAt (int index) const;
    juce::Colour getColourAt (int index) const;

    void setIndents (int left, int top);
    int getLeftIndent() const noexcept { return leftIndent; }
    int getTopIndent() const noexcept { return topIndent; }
    void setLineSpacing (float spacing);
    float getLineSpacing() const noexcept { return lineSpacing; }

    // The view's own scroll bars, each shown only while the text overflows.
    void setScrollbarsShown (bool shown);
    bool areScrollbarsShown() const noexcept { return scrollbarsShown; }
    juce::Viewport& getViewport() noexcept { return viewport; }

    // The component that holds the text and scrolls with it; the text starts at the indents.
    juce::Component& getTextArea() noexcept { return textArea; }

    // Keeps a child of the text area where it stands relative to the line that holds the
    // character at index, so that it moves with that line when the text wraps anew. clear()
    // lets go of every such child.
    void anchorToText (juce::Component& child, int index);

    // The height of the scrollable text area: the text's height plus the top indent. As in
    // juce::TextEditor, a text that ends in a line break counts its empty last line and the
    // height of one more line.
    int getTextHeight() const;

    // Lays out text appended since the last call and sizes the text area to it; this also
    // happens by itself on the message thread after an append.
    void updateLayout();

    // Positions are in this view's coordinates, as a mouse event on it gives them.
    // The caret index nearest to a point: the gap between characters closest to it.
    int getTextIndexAt (juce::Point<int> position) const;
    // The character drawn under a point, or -1 over empty space.
    int getCharacterIndexAt (juce::Point<int> position) const;

    int getCaretPosition() const noexcept { return caretPosition; }
    // Moves the caret, highlights nothing and scrolls the caret into view.
    void setCaretPosition (int newPosition);
    juce::Rectangle<int> getCaretRectangle() const { return getCaretRectangleForCharIndex (caretPosition); }
    juce::Rectangle<int> getCaretRectangleForCharIndex (int index) const;

    // Highlights a range, puts the caret at its end and scrolls that into view.
    void setHighlightedRegion (juce::Range<int> range);
    juce::Range<int> getHighlightedRegion() const noexcept { return highlight; }
    juce::String getHighlightedText() const { return getTextInRange (highlight); }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void colourChanged() override;
    void lookAndFeelChanged() override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    bool keyPressed (const juce::KeyPress& key) override;

private:
    struct Run
    {
        int start;
        juce::Font font;
        juce::Colour colour;
        float height, descent; // the font's, read once: a font's metrics take a lock each time
    };

    // Characters of one run and one kind (word, blank or line break) on one line.
    struct Piece
    {
        int start, end, run;
        float x, width;
    };

    struct Anchor
    {
        juce::Component::SafePointer<juce::Component> component;
        int index, offset;
    };

    struct Line
    {
        int start, end, firstPiece;
        double top; // summed over many lines: a float would drift on a long page
        float height, descent;
    };

    class TextArea : public juce::Component
    {
    public:
        explicit TextArea (StyledTextView& owner);
        void paint (juce::Graphics& g) override;

    private:
        StyledTextView& owner;
    };

    class TextViewport : public juce::Viewport
    {
    public:
        explicit TextViewport (StyledTextView& owner);
        void visibleAreaChanged (const juce::Rectangle<int>& area) override;

    private:
        StyledTextView& owner;
    };

    void handleAsyncUpdate() override;

    float wrapWidth() const;
    int runIndexAt (int index) const;
    juce::String charactersOf (int start, int end) const;
    float widthOf (int run, int start, int end) const;
    std::vector<float> glyphEdgesOf (int run, int start, int end) const;

    // Brings the lines up to date with the text and the wrap width.
    void layOut() const;
    void layOutFrom (int start, double top) const;
    void addPiece (Line& line, int start, int end, int run, float x, float width) const;
    void finishLine (Line& line, int end) const;
    bool endsWithLineBreak() const;

    int lineIndexAtChar (int index) const;
    int lineIndexAtY (double y) const;
    int piecesEnd (int lineIndex) const;
    float xOfIndex (int lineIndex, int index) const;
    float lineRight (int lineIndex) const;
    juce::Point<float> toTextPosition (juce::Point<int> viewPosition) const;
    int lineTopInTextArea (int index) const;

    void paintText (juce::Graphics& g);
    void paintLines (juce::Graphics& g, int firstLine, int endLine, juce::Colour overrideColour, bool useOverride);
    void scrollToShowCaret();

    std::basic_string<juce::juce_wchar> text;
    std::vector<Run> runs;
    juce::Font currentFont { 14.0f };
    juce::Colour currentColour; // textColourId, kept at hand for every append
    int leftIndent = 4, topIndent = 4;
    float lineSpacing = 1.0f;
    bool scrollbarsShown = true;
    int caretPosition = 0;
    int selectionAnchor = 0;
    juce::Range<int> highlight;
    bool updatingLayout = false;
    std::vector<Anchor> anchors;

    mutable std::vector<Line> lines;
    mutable std::vector<Piece> pieces;
    mutable float layoutWidth = -1.0f;
    mutable float textRight = 0.0f;
    mutable bool wrappedAnew = false;

    TextViewport viewport { *this };
    TextArea textArea { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StyledTextView)
};
