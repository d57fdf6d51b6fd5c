/*
 * Shows read-only text in several fonts and colours that can be appended to, wrapped to the
 * viewport's width, scrolled, selected with the mouse and copied. Characters live in one UTF-32
 * array, and runs mark where the font or colour changes. layOut splits the text into lines made of
 * pieces, each piece a span within one run at a measured x. Layout is incremental: new text is
 * laid out from the last finished line on, and only a change of wrap width throws all lines and
 * pieces away. updateLayout sizes the inner area that the viewport scrolls and moves anchored
 * children; painting, hit testing and caret queries call layOut first.
 */
#include "StyledTextView.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace
{
// As juce::TextEditor: room for the caret right of the text.
constexpr int rightEdgeSpace = 2;

// Either character ends a line on its own; layout gives each one a zero-width piece of its own.
bool isLineBreak (juce::juce_wchar c) noexcept
{
    return c == '\n' || c == '\r';
}

// Blank means whitespace other than a line break, so spaces and tabs form their own atoms that
// never wrap, while line breaks are handled apart.
bool isBlank (juce::juce_wchar c) noexcept
{
    return ! isLineBreak (c) && juce::CharacterFunctions::isWhitespace (c);
}
} // namespace

StyledTextView::TextArea::TextArea (StyledTextView& o) : owner (o)
{
    // The view takes the mouse: pointing, selecting and wheeling act on the text as a whole.
    setInterceptsMouseClicks (false, false);
}

void StyledTextView::TextArea::paint (juce::Graphics& g)
{
    // Drawing goes through the view, which holds the runs, lines and selection; this area is only
    // the scrolled surface.
    owner.paintText (g);
}

StyledTextView::TextViewport::TextViewport (StyledTextView& o) : owner (o)
{
}

// Scrolling alone keeps the wrap width, so only a change of width re-lays out the text.
void StyledTextView::TextViewport::visibleAreaChanged (const juce::Rectangle<int>&)
{
    // A scroll bar that comes or goes changes the width the text wraps to.
    if (owner.wrapWidth() != owner.layoutWidth)
        owner.updateLayout();
}

StyledTextView::StyledTextView()
{
    setWantsKeyboardFocus (true);
    setMouseCursor (juce::MouseCursor::IBeamCursor);
    // False: the viewport does not delete the text area, which is a member of this view.
    viewport.setViewedComponent (&textArea, false);
    // Focus stays on this view, so keyPressed sees copy and select-all before passing other keys
    // to the viewport.
    viewport.setWantsKeyboardFocus (false);
    // Vertical bar only, shown when needed; vertical scrolling stays allowed even when the bar is
    // hidden, while wrapping keeps the text within the width.
    viewport.setScrollBarsShown (true, false, true, false);
    addAndMakeVisible (viewport);
    // Takes the text colour for the first run and the opacity from the background colour.
    colourChanged();
}

StyledTextView::~StyledTextView() = default;

void StyledTextView::setFont (const juce::Font& newFont)
{
    // Affects only text appended afterwards; existing runs keep their fonts.
    currentFont = newFont;
}

void StyledTextView::appendText (const juce::String& newText)
{
    // UTF-32 gives one element per character, so the count passed on matches String::length().
    const auto utf32 = newText.toUTF32();
    appendText (utf32.getAddress(), (size_t) newText.length());
}

void StyledTextView::appendText (const juce::juce_wchar* characters, size_t numCharacters)
{
    // An empty append neither starts a run nor schedules a layout.
    if (numCharacters == 0)
        return;

    // A run starts only when the style differs from the last run's, so repeated appends in one
    // style stay one run; height and descent are cached for layout.
    if (runs.empty() || runs.back().colour != currentColour || runs.back().font != currentFont)
        runs.push_back ({ (int) text.size(), currentFont, currentColour, currentFont.getHeight(), currentFont.getDescent() });

    text.append (characters, numCharacters);
    // Layout waits for the message loop, so many appends in a row are laid out once; queries
    // before then call layOut themselves.
    triggerAsyncUpdate();
}

void StyledTextView::clear()
{
    text.clear();
    runs.clear();
    lines.clear();
    pieces.clear();
    textRight = 0.0f;
    anchors.clear();
    caretPosition = 0;
    selectionAnchor = 0;
    highlight = {};
    // Laying out nothing shrinks the text area to one line of the current font.
    updateLayout();
    viewport.setViewPosition (0, 0);
}

juce::String StyledTextView::getText() const
{
    return charactersOf (0, (int) text.size());
}

juce::String StyledTextView::getTextInRange (juce::Range<int> range) const
{
    // Clamped to the text, so ends outside it are cut and a range wholly outside gives an empty
    // string.
    const auto r = range.getIntersectionWith ({ 0, (int) text.size() });
    return charactersOf (r.getStart(), r.getEnd());
}

int StyledTextView::indexOf (const juce::String& target, int startIndex) const
{
    // An empty target or a start beyond the end gives -1; a start equal to the length is allowed
    // and finds nothing. Example: "abcabc", "bc" from 2 gives 4.
    if (target.isEmpty() || startIndex < 0 || startIndex > (int) text.size())
        return -1;

    const auto utf32 = target.toUTF32();
    const auto* first = utf32.getAddress();
    const auto* last = first + target.length();
    const auto found = std::search (text.begin() + startIndex, text.end(),
                                    std::boyer_moore_horspool_searcher (first, last));
    return found == text.end() ? -1 : (int) (found - text.begin());
}

juce::Font StyledTextView::getFontAt (int index) const
{
    // Before any text, this is the font the next append would use.
    return runs.empty() ? currentFont : runs[(size_t) runIndexAt (index)].font;
}

juce::Colour StyledTextView::getColourAt (int index) const
{
    return runs.empty() ? currentColour : runs[(size_t) runIndexAt (index)].colour;
}

void StyledTextView::setIndents (int left, int top)
{
    leftIndent = left;
    topIndent = top;
    // -1 never equals wrapWidth(), so layOut throws every line away and re-wraps.
    layoutWidth = -1.0f;
    updateLayout();
}

void StyledTextView::setLineSpacing (float spacing)
{
    // Spacing multiplies each line's height to place the next line, so values below 1 would
    // overlap lines.
    lineSpacing = juce::jmax (1.0f, spacing);
    layoutWidth = -1.0f;
    updateLayout();
}

void StyledTextView::setScrollbarsShown (bool shown)
{
    scrollbarsShown = shown;
    // Hides or shows only the vertical bar; scrolling without it stays allowed.
    viewport.setScrollBarsShown (shown, false, true, false);
}

float StyledTextView::wrapWidth() const
{
    // Never below 1, so even a tiny view wraps. Example: 300 visible, left indent 4: 300 - 4 - 2 =
    // 294.
    return (float) juce::jmax (1, viewport.getMaximumVisibleWidth() - leftIndent - rightEdgeSpace);
}

int StyledTextView::runIndexAt (int index) const
{
    // upper_bound finds the first run starting after index; the one before it holds index.
    // Example: runs starting at 0 and 5: index 4 gives 0, index 5 gives 1; anything before the
    // first run gives 0.
    const auto after = std::upper_bound (runs.begin(), runs.end(), index,
                                         [] (int i, const Run& run) { return i < run.start; });
    return juce::jmax (0, (int) (after - runs.begin()) - 1);
}

juce::String StyledTextView::charactersOf (int start, int end) const
{
    if (end <= start)
        return {};

    return juce::String (juce::CharPointer_UTF32 (text.data() + start), (size_t) (end - start));
}

float StyledTextView::widthOf (int run, int start, int end) const
{
    // Measures the span as one string, so kerning inside it counts.
    return runs[(size_t) run].font.getStringWidthFloat (charactersOf (start, end));
}

// The left edge of every character of [start, end) in one run, then the right edge of the last.
std::vector<float> StyledTextView::glyphEdgesOf (int run, int start, int end) const
{
    const auto& font = runs[(size_t) run].font;
    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    font.getGlyphPositions (charactersOf (start, end), glyphs, offsets);

    const auto count = (size_t) (end - start);
    std::vector<float> edges (count + 1, 0.0f);

    // Offsets come one per glyph plus the end, so count + 1 offsets means one glyph per character.
    if ((size_t) offsets.size() == count + 1)
    {
        std::copy (offsets.begin(), offsets.end(), edges.begin());
    }
    else
    {
        // Glyphs that do not map one to one onto characters: measure character by character.
        for (size_t i = 0; i < count; ++i)
            edges[i + 1] = edges[i] + widthOf (run, start + (int) i, start + (int) i + 1);
    }

    return edges;
}

bool StyledTextView::endsWithLineBreak() const
{
    return ! text.empty() && isLineBreak (text.back());
}

// Const because every query lays out first; lines, pieces and the layout width are caches the
// const methods update.
void StyledTextView::layOut() const
{
    const auto width = wrapWidth();

    // A new wrap width invalidates every line; wrappedAnew tells updateLayout to move anchored
    // children.
    if (width != layoutWidth)
    {
        lines.clear();
        pieces.clear();
        textRight = 0.0f;
        layoutWidth = width;
        wrappedAnew = true;
    }

    const auto total = (int) text.size();
    const auto laidOut = lines.empty() ? 0 : lines.back().end;

    if (laidOut == total)
        return;

    if (lines.empty())
    {
        layOutFrom (0, 0.0);
        return;
    }

    const auto last = lines.back();

    // After a line break the new text starts a fresh line below. Example: top 30, height 15,
    // spacing 1.2 gives a new top of 48.
    if (isLineBreak (text[(size_t) last.end - 1]))
    {
        layOutFrom (last.end, last.top + last.height * lineSpacing);
        return;
    }

    // The last line was unfinished: its last word may go on in the new text.
    pieces.resize ((size_t) last.firstPiece);
    // The line and its pieces are dropped and redone from its start at its old top, so a word
    // split across two appends is measured and wrapped whole.
    lines.pop_back();
    layOutFrom (last.start, last.top);
}

void StyledTextView::addPiece (Line& line, int start, int end, int run, float x, float width) const
{
    // Line height and descent grow to the tallest run on the line, so one large font raises the
    // whole line; textRight tracks the furthest piece end for the area's width.
    pieces.push_back ({ start, end, run, x, width });
    line.height = juce::jmax (line.height, runs[(size_t) run].height);
    line.descent = juce::jmax (line.descent, runs[(size_t) run].descent);
    textRight = juce::jmax (textRight, x + width);
}

void StyledTextView::finishLine (Line& line, int end) const
{
    // Pushes the line, then reuses the variable as the next line: starting at end, no pieces yet,
    // its top below by height times spacing, and zero height until a piece sets it.
    line.end = end;
    lines.push_back (line);
    line = { end, end, (int) pieces.size(), line.top + line.height * lineSpacing, 0.0f, 0.0f };
}

// start must begin a line and top must be that line's top; lines and pieces are appended from
// there to the end of the text.
void StyledTextView::layOutFrom (int start, double top) const
{
    const auto total = (int) text.size();
    const auto wrap = layoutWidth;
    // A right edge exactly at the wrap width fits; the small tolerance keeps summed float widths
    // from wrapping a word that fills the line exactly.
    const auto overflows = [wrap] (float right) { return right - 0.0001f >= wrap; };
    // A run ends where the next one starts, the last run at the end of the text.
    const auto runEnd = [this, total] (int r) { return r + 1 < (int) runs.size() ? runs[(size_t) r + 1].start : total; };

    Line line { start, start, (int) pieces.size(), top, 0.0f, 0.0f };
    float x = 0.0f;
    // run only moves forward, as i does.
    int run = runIndexAt (start);

    // One word or blank, cut where its runs change, each share measured once.
    struct Part
    {
        int run, start, end;
        float width;
    };

    std::vector<Part> parts;

    for (int i = start; i < total;)
    {
        while (runEnd (run) <= i)
            ++run;

        // A line break gets a zero-width piece in its run, so even an empty line takes that run's
        // height, and the line ends after it.
        if (isLineBreak (text[(size_t) i]))
        {
            addPiece (line, i, i + 1, run, x, 0.0f);
            finishLine (line, i + 1);
            x = 0.0f;
            ++i;
            continue;
        }

        const auto blank = isBlank (text[(size_t) i]);
        auto atomEnd = i + 1;

        // An atom is a longest span of all blanks or all non-blanks, stopping at a line break.
        // Example: "ab  cd" gives "ab", "  ", "cd".
        while (atomEnd < total && ! isLineBreak (text[(size_t) atomEnd]) && isBlank (text[(size_t) atomEnd]) == blank)
            ++atomEnd;

        parts.clear();
        float atomWidth = 0.0f;

        // The atom is cut where runs change, so each part is measured in its own font; atomWidth
        // sums them.
        for (auto from = i; from < atomEnd;)
        {
            while (runEnd (run) <= from)
                ++run;

            const auto to = juce::jmin (atomEnd, runEnd (run));
            parts.push_back ({ run, from, to, widthOf (run, from, to) });
            atomWidth += parts.back().width;
            from = to;
        }

        if (blank)
        {
            // Blanks never wrap: they stay at the end of their line, cut off at its edge.
            for (const auto& part : parts)
            {
                // Example: wrap 100, x 96, part 10 wide: right = min(106, 100) = 100, so the piece
                // is 4 wide and later blanks get width 0 at x 100.
                const auto right = juce::jmin (x + part.width, juce::jmax (x, wrap));
                addPiece (line, part.start, part.end, part.run, x, right - x);
                x = right;
            }
        }
        else
        {
            // A word that does not fit after other content moves to a new line, leaving the blank
            // before it on the old one; at x 0 it stays, since no line would be wider.
            if (x > 0.0f && overflows (x + atomWidth))
            {
                finishLine (line, i);
                x = 0.0f;
            }

            // Checked again after the possible wrap: still too wide means wider than a whole line.
            const auto fits = ! overflows (x + atomWidth);

            for (const auto& part : parts)
            {
                if (fits)
                {
                    addPiece (line, part.start, part.end, part.run, x, part.width);
                    x += part.width;
                    continue;
                }

                // Wider than a whole line: break it between characters, at least one a line.
                const auto edges = glyphEdgesOf (part.run, part.start, part.end);
                // Edges are relative to the part start, so edge(b) - edge(a) is the width of [a,
                // b).
                const auto edge = [&edges, &part] (int c) { return edges[(size_t) (c - part.start)]; };
                auto pieceStart = part.start;

                for (auto c = part.start; c < part.end; ++c)
                {
                    // A break is only taken once the line holds something, so each line gets at
                    // least one character even when that one is wider than the wrap width.
                    const auto lineHasText = c > pieceStart || (int) pieces.size() > line.firstPiece;

                    // Example: wrap 50, x 0, characters 10 wide: at c = 4 the width is 50 and
                    // fits; at c = 5 it is 60, so [start, start + 5) ends the line and the next
                    // starts at c.
                    if (lineHasText && overflows (x + edge (c + 1) - edge (pieceStart)))
                    {
                        if (c > pieceStart)
                            addPiece (line, pieceStart, c, part.run, x, edge (c) - edge (pieceStart));

                        finishLine (line, c);
                        x = 0.0f;
                        pieceStart = c;
                    }
                }

                // The rest of the part stays on the current line; the word's later parts continue
                // from x.
                const auto w = edge (part.end) - edge (pieceStart);
                addPiece (line, pieceStart, part.end, part.run, x, w);
                x += w;
            }
        }

        i = atomEnd;
    }

    // The last line has no line break, so it ends at the text end and the next layOut redoes it; a
    // line without pieces is not pushed.
    if ((int) pieces.size() > line.firstPiece)
    {
        line.end = total;
        lines.push_back (line);
    }
}

int StyledTextView::getTextHeight() const
{
    layOut();

    // Empty text still reserves one line of the current font.
    if (lines.empty())
        return juce::roundToInt (currentFont.getHeight()) + topIndent;

    const auto& last = lines.back();
    auto height = last.top + last.height;

    // A trailing line break leaves the caret on a line with no pieces, so room is added below the
    // last laid-out line.
    if (endsWithLineBreak())
        height += last.height * lineSpacing + last.height;

    return juce::roundToInt (height) + topIndent;
}

void StyledTextView::updateLayout()
{
    // Sizing the text area can come back here through visibleAreaChanged; the guard stops that
    // recursion.
    if (updatingLayout)
        return;

    const juce::ScopedValueSetter<bool> guard (updatingLayout, true);

    // Sizing the text area can show or hide the scroll bar, which changes the wrap width once
    // more; a scroll bar that comes because the text overflows stays.
    for (int attempt = 0; attempt < 3 && (attempt == 0 || wrapWidth() != layoutWidth); ++attempt)
    {
        layOut();

        // After a full re-wrap each anchored child keeps its offset from the top of its
        // character's line; only its y changes, and children whose pointer now reads null are
        // skipped.
        if (std::exchange (wrappedAnew, false))
            for (const auto& anchor : anchors)
                if (auto* c = anchor.component.getComponent())
                    c->setTopLeftPosition (c->getX(), lineTopInTextArea (anchor.index) + anchor.offset);

        // At least the visible width, wider only when a piece reaches further.
        const auto width = juce::jmax (viewport.getMaximumVisibleWidth(),
                                       juce::roundToInt (textRight) + leftIndent + rightEdgeSpace);
        textArea.setSize (width, getTextHeight());
    }

    textArea.repaint();
}

void StyledTextView::anchorToText (juce::Component& child, int index)
{
    // Stores the child's y relative to its line's top, in text-area coordinates, so re-wrapping
    // can move the child with the line.
    anchors.push_back ({ &child, index, child.getY() - lineTopInTextArea (index) });
}

int StyledTextView::lineTopInTextArea (int index) const
{
    // The caret's y is in view coordinates; adding the scroll offset turns it into a position
    // within the text area.
    return getCaretRectangleForCharIndex (index).getY() + viewport.getViewPositionY();
}

void StyledTextView::handleAsyncUpdate()
{
    // Runs the layout that appendText deferred.
    updateLayout();
}

int StyledTextView::lineIndexAtChar (int index) const
{
    // The line with the last start at or before index, clamped into range; callers must ensure
    // lines is not empty.
    const auto after = std::upper_bound (lines.begin(), lines.end(), index,
                                         [] (int i, const Line& line) { return i < line.start; });
    return juce::jlimit (0, (int) lines.size() - 1, (int) (after - lines.begin()) - 1);
}

// The first line whose band (its height times the line spacing) reaches below y.
int StyledTextView::lineIndexAtY (double y) const
{
    const auto spacing = lineSpacing;
    // Returns lines.size() below the last band. Example: tops 0 and 18, height 15, spacing 1.2:
    // bands end at 18 and 36, so y 17 gives 0 and y 18 gives 1.
    const auto found = std::upper_bound (lines.begin(), lines.end(), y,
                                         [spacing] (double v, const Line& line) { return v < line.top + line.height * spacing; });
    return (int) (found - lines.begin());
}

int StyledTextView::piecesEnd (int lineIndex) const
{
    // A line's pieces run to the next line's first piece; the last line's run to the end of
    // pieces.
    return lineIndex + 1 < (int) lines.size() ? lines[(size_t) lineIndex + 1].firstPiece : (int) pieces.size();
}

float StyledTextView::xOfIndex (int lineIndex, int index) const
{
    for (auto p = lines[(size_t) lineIndex].firstPiece; p < piecesEnd (lineIndex); ++p)
    {
        const auto& piece = pieces[(size_t) p];

        if (index < piece.end)
        {
            if (index <= piece.start)
                return piece.x;

            // Capped at the piece width, because blanks are cut off at the wrap edge while the
            // measured width is not.
            return piece.x + juce::jmin (piece.width, widthOf (piece.run, piece.start, index));
        }
    }

    // An index past every piece sits at the line's right end.
    return lineRight (lineIndex);
}

float StyledTextView::lineRight (int lineIndex) const
{
    const auto end = piecesEnd (lineIndex);

    // A line with no pieces has its right end at 0.
    if (end == lines[(size_t) lineIndex].firstPiece)
        return 0.0f;

    const auto& last = pieces[(size_t) end - 1];
    return last.x + last.width;
}

juce::Point<float> StyledTextView::toTextPosition (juce::Point<int> viewPosition) const
{
    // View coordinates to text coordinates: add the scroll offset, remove the indents.
    return (viewPosition + viewport.getViewPosition() - juce::Point<int> (leftIndent, topIndent)).toFloat();
}

int StyledTextView::getTextIndexAt (juce::Point<int> position) const
{
    layOut();

    if (lines.empty())
        return 0;

    const auto p = toTextPosition (position);
    const auto lineIndex = lineIndexAtY (juce::jmax (0.0f, p.y));

    if (lineIndex >= (int) lines.size())
        return (int) text.size();

    const auto& line = lines[(size_t) lineIndex];

    for (auto i = line.firstPiece; i < piecesEnd (lineIndex); ++i)
    {
        const auto& piece = pieces[(size_t) i];

        // A point left of a piece, or anywhere over a line break, goes before it, so clicking
        // right of a broken line puts the caret before the break.
        if (p.x <= piece.x || isLineBreak (text[(size_t) piece.start]))
            return piece.start;

        if (p.x < piece.x + piece.width)
        {
            const auto edges = glyphEdgesOf (piece.run, piece.start, piece.end);
            int c = 0;

            // Steps past each character whose midpoint is left of the point, so a click on a
            // character's right half goes after it.
            while (c < piece.end - piece.start && piece.x + (edges[(size_t) c] + edges[(size_t) c + 1]) * 0.5f <= p.x)
                ++c;

            return piece.start + c;
        }
    }

    // Right of a wrapped line's end: before its trailing blank, as the next line starts after it.
    const auto lastIsBlank = line.end > line.start && isBlank (text[(size_t) line.end - 1]);
    return lastIsBlank && lineIndex + 1 < (int) lines.size() ? line.end - 1 : line.end;
}

int StyledTextView::getCharacterIndexAt (juce::Point<int> position) const
{
    layOut();
    const auto p = toTextPosition (position);

    // Above the text, there is no character.
    if (p.y < 0.0f)
        return -1;

    const auto lineIndex = lineIndexAtY (p.y);

    if (lineIndex >= (int) lines.size() || p.y < lines[(size_t) lineIndex].top)
        return -1;

    for (auto i = lines[(size_t) lineIndex].firstPiece; i < piecesEnd (lineIndex); ++i)
    {
        const auto& piece = pieces[(size_t) i];

        if (p.x >= piece.x && p.x < piece.x + piece.width)
        {
            const auto edges = glyphEdgesOf (piece.run, piece.start, piece.end);
            int c = 0;

            // Picks the character whose cell holds the point; zero-width pieces such as line
            // breaks and cut-off blanks never match, so the point right of the text gives -1.
            while (c < piece.end - piece.start - 1 && piece.x + edges[(size_t) c + 1] <= p.x)
                ++c;

            return piece.start + c;
        }
    }

    return -1;
}

void StyledTextView::setCaretPosition (int newPosition)
{
    // Also collapses the selection to the caret and makes the caret the anchor for a later drag.
    caretPosition = juce::jlimit (0, (int) text.size(), newPosition);
    selectionAnchor = caretPosition;
    highlight = { caretPosition, caretPosition };
    scrollToShowCaret();
    textArea.repaint();
}

void StyledTextView::setHighlightedRegion (juce::Range<int> range)
{
    highlight = range.getIntersectionWith ({ 0, (int) text.size() });
    // The start becomes the anchor and the end the caret, so a drag after it extends from the
    // start.
    selectionAnchor = highlight.getStart();
    caretPosition = highlight.getEnd();
    scrollToShowCaret();
    textArea.repaint();
}

juce::Rectangle<int> StyledTextView::getCaretRectangleForCharIndex (int index) const
{
    layOut();
    float x = 0.0f, height = currentFont.getHeight();
    double top = 0.0;

    if (! lines.empty())
    {
        const auto& last = lines.back();

        // Past the end of text that ends in a line break, the caret goes on the empty line below,
        // at x 0.
        if (index >= (int) text.size() && endsWithLineBreak())
        {
            top = last.top + last.height * lineSpacing;
            height = last.height;
        }
        else
        {
            // The line is found from the clamped index, but x from the index itself, which past
            // the end gives the line's right end.
            const auto lineIndex = lineIndexAtChar (juce::jlimit (0, (int) text.size(), index));
            const auto& line = lines[(size_t) lineIndex];
            x = xOfIndex (lineIndex, index);
            top = line.top;
            height = line.height;
        }
    }

    const auto offset = juce::Point<int> (leftIndent, topIndent) - viewport.getViewPosition();
    // Two pixels wide and as tall as the line, shifted into view coordinates.
    return juce::Rectangle<float> (x, (float) top, 2.0f, height).toNearestInt() + offset;
}

void StyledTextView::scrollToShowCaret()
{
    // Lays out first so the caret rectangle is current, then scrolls only as far as needed to
    // bring its top or bottom into view, never above 0.
    updateLayout();
    const auto caret = getCaretRectangle();
    const auto visibleHeight = viewport.getMaximumVisibleHeight();
    auto viewY = viewport.getViewPositionY();

    if (caret.getY() < 0)
        viewY += caret.getY();
    else if (caret.getBottom() > visibleHeight)
        viewY += caret.getBottom() - visibleHeight;

    viewport.setViewPosition (viewport.getViewPositionX(), juce::jmax (0, viewY));
}

void StyledTextView::paint (juce::Graphics& g)
{
    // Only the background here; the text is drawn by the text area inside the viewport so that it
    // scrolls.
    g.fillAll (findColour (backgroundColourId));
}

void StyledTextView::paintText (juce::Graphics& g)
{
    layOut();

    // Clip bounds in text coordinates, so only lines reaching into them are drawn.
    const auto clip = g.getClipBounds().toFloat() - juce::Point<float> ((float) leftIndent, (float) topIndent);
    const auto firstLine = lineIndexAtY (clip.getY());
    auto endLine = firstLine;

    while (endLine < (int) lines.size() && lines[(size_t) endLine].top < clip.getBottom())
        ++endLine;

    g.addTransform (juce::AffineTransform::translation ((float) leftIndent, (float) topIndent));

    if (highlight.isEmpty())
    {
        paintLines (g, firstLine, endLine, {}, false);
        return;
    }

    juce::RectangleList<int> selected;

    for (auto l = firstLine; l < endLine; ++l)
    {
        const auto& line = lines[(size_t) l];
        // Each line's share of the selection becomes a rectangle over its spaced band; a share
        // running to the line's end reaches its last piece's right edge.
        const auto start = juce::jmax (highlight.getStart(), line.start);
        const auto end = juce::jmin (highlight.getEnd(), line.end);

        if (start < end)
        {
            const auto x1 = xOfIndex (l, start);
            const auto x2 = end >= line.end ? lineRight (l) : xOfIndex (l, end);
            selected.add (juce::Rectangle<float> (x1, (float) line.top, x2 - x1, line.height * lineSpacing).getSmallestIntegerContainer());
        }
    }

    g.setColour (findColour (highlightColourId));
    g.fillRectList (selected);

    {
        // Text outside the selection is drawn in run colours, then text inside in the highlighted
        // text colour, so a glyph cut by the selection edge shows both colours.
        const juce::Graphics::ScopedSaveState state (g);

        for (const auto& r : selected)
            g.excludeClipRegion (r);

        paintLines (g, firstLine, endLine, {}, false);
    }

    const juce::Graphics::ScopedSaveState state (g);

    // False when nothing is left to draw.
    if (g.reduceClipRegion (selected))
        paintLines (g, firstLine, endLine, findColour (highlightedTextColourId), true);
}

void StyledTextView::paintLines (juce::Graphics& g, int firstLine, int endLine, juce::Colour overrideColour, bool useOverride)
{
    for (auto l = firstLine; l < endLine; ++l)
    {
        const auto& line = lines[(size_t) l];
        // Rounded to whole pixels, and shared by every piece on the line, so mixed fonts stand on
        // one baseline.
        const auto baseline = (float) juce::roundToInt (line.top + line.height - line.descent);

        for (auto p = line.firstPiece; p < piecesEnd (l); ++p)
        {
            const auto& piece = pieces[(size_t) p];
            const auto& run = runs[(size_t) piece.run];
            const auto first = text[(size_t) piece.start];

            // Blanks show only as the underline of an underlined font.
            if (isLineBreak (first) || (isBlank (first) && ! run.font.isUnderlined()))
                continue;

            juce::GlyphArrangement glyphs;
            // Each piece is drawn at its own laid-out x in its run's font.
            glyphs.addLineOfText (run.font, charactersOf (piece.start, piece.end), piece.x, baseline);
            g.setColour (useOverride ? overrideColour : run.colour);
            glyphs.draw (g);
        }
    }
}

void StyledTextView::resized()
{
    // A new size changes the wrap width, which updateLayout then re-wraps.
    viewport.setBounds (getLocalBounds());
    updateLayout();
}

void StyledTextView::colourChanged()
{
    // Only text appended after this uses the new colour; existing runs keep theirs.
    currentColour = findColour (textColourId);
    setOpaque (findColour (backgroundColourId).isOpaque());
    repaint();
}

void StyledTextView::lookAndFeelChanged()
{
    colourChanged();
}

void StyledTextView::mouseDown (const juce::MouseEvent& e)
{
    // Popup-menu clicks leave caret and selection alone.
    if (e.mods.isPopupMenu())
        return;

    setCaretPosition (getTextIndexAt (e.getPosition()));
}

void StyledTextView::mouseDrag (const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu())
        return;

    const auto anchor = selectionAnchor;
    const auto index = getTextIndexAt (e.getPosition());
    // Selects between the anchor set at mouse down and the point, in either direction.
    highlight = { juce::jmin (anchor, index), juce::jmax (anchor, index) };
    caretPosition = index;
    scrollToShowCaret();
    textArea.repaint();
}

void StyledTextView::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // A wheel that did not move the text goes on to an enclosing view, as when the text fits
    // or has reached its end. (The viewport counts a move that it then clamped away as used.)
    const auto before = viewport.getViewPosition();
    viewport.useMouseWheelMoveIfNeeded (e.getEventRelativeTo (&viewport), wheel);

    if (viewport.getViewPosition() == before)
        Component::mouseWheelMove (e, wheel);
}

bool StyledTextView::keyPressed (const juce::KeyPress& key)
{
    // Command-C copies only a non-empty selection but consumes the key either way.
    if (key == juce::KeyPress ('c', juce::ModifierKeys::commandModifier, 0))
    {
        if (! highlight.isEmpty())
            juce::SystemClipboard::copyTextToClipboard (getHighlightedText());

        return true;
    }

    if (key == juce::KeyPress ('a', juce::ModifierKeys::commandModifier, 0))
    {
        setHighlightedRegion ({ 0, (int) text.size() });
        return true;
    }

    // Other keys go to the viewport, which can scroll with them.
    return viewport.keyPressed (key);
}
