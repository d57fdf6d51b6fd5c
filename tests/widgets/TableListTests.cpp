/*
 * Tests for OrbTableList, each built on the same three-column TableScene. They check its columns
 * and cells, row colours and fonts, how clicks select rows, double-click and overlay editing, the
 * owner callbacks, and row dragging. Most tests drive the list by calling mouseUp,
 * cellDoubleClicked or keyPressed directly with events made by clickEvent. Tests that need real
 * presses, timers or drag and drop put the list in a WidgetTest::DesktopWindow and stop at once if
 * no window opened. DragScene wraps a TableScene in such a window and records every onRowMoved
 * call as a (from, to) pair for the drag tests to compare.
 */
#include "HeldClock.h"
#include "OrbColours.h"
#include "OrbTableList.h"
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <typeinfo>
#include <memory>
#include <vector>

namespace
{
using WidgetTest::coloursNear;
using WidgetTest::mouseEvent;
using WidgetTest::snapshot;

// Button flags for clickEvent; the popup test sends right-button releases, and the others send
// left-button ones.
constexpr auto left = juce::ModifierKeys::leftButtonModifier;
constexpr auto right = juce::ModifierKeys::rightButtonModifier;

using Cell = OrbTableList::EditableTextCustomComponent;

// A 300 by 200 list: header 20, rows 24, columns "Name" (120, sortable), "Value" (100, with
// a tooltip) and "Note" (60, read-only). Row r starts at y 22 + 24 r (outline 2).
struct TableScene
{
    // Mode 0 selects nothing, 1 selects one row and 2 selects several, as
    // ACellClickSelectsItsRowAsTheModeAllows checks. updateContent runs last so the table builds
    // its rows from numRows and the cells exist before any test asks for them.
    explicit TableScene (int rows = 6, int selectionMode = 1)
    {
        list.setBounds (0, 0, 300, 200);
        list.addColumn ("Name", 120, true, {}, false);
        list.addColumn ("Value", 100, false, "The value", false);
        list.addColumn ("Note", 60, false, {}, true);
        list.setHeaderHeight (20);
        list.setRowHeight (24);
        list.setSelectionMode (selectionMode);
        list.numRows = rows;
        list.getTable().updateContent();
    }

    // Gives null where the cell is not an editable text cell: the painted column 1, the read-only
    // column 3, or a component made by a factory.
    Cell* cell (int columnId, int row)
    {
        return dynamic_cast<Cell*> (list.getTable().getCellComponent (columnId, row));
    }

    // Stores edits and names rows, as an owner would.
    void keepTexts()
    {
        // Seeds one value per row, "v0" to "v5" for six rows, so the owner functions below can
        // look them up by row.
        for (int r = 0; r < list.numRows; ++r)
            values.add ("v" + juce::String (r));

        // Column 1 gets the row's name and every other column gets the stored value, so the
        // overlay prompt and the cells show different texts.
        list.getCellText = [this] (int columnId, int row)
        {
            return columnId == 1 ? "Program " + juce::String (row) : values[row];
        };
        // Records each edit as "column/row=text" and keeps the text, so the next read shows it.
        // For example, editing column 2 of row 4 to 0.75 records "2/4=0.75".
        list.setCellText = [this] (int columnId, int row, const juce::String& text)
        {
            stored.add (juce::String (columnId) + "/" + juce::String (row) + "=" + text);
            values.set (row, text);
        };
        // Refreshes so the cells that already exist read their text through the new getCellText.
        list.getTable().updateContent();
    }

    // Gives the vertical middle of a row, at 22 + 24 r + 12. For example, row 2 gives y 82. The 22
    // is the 20-pixel header plus the 2-pixel outline.
    static juce::Point<float> at (int columnX, int row) { return { (float) columnX, (float) (22 + 24 * row + 12) }; }

    OrbTableList list;
    juce::StringArray values;
    juce::StringArray stored;
};

// JUCE puts a bare placeholder where a cell has no component of its own.
bool isPaintedOnly (const juce::Component* cellComponent)
{
    // typeid on the dereferenced pointer gives the dynamic type, so only a plain juce::Component
    // matches and any subclass, such as a cell or a button, does not.
    return cellComponent == nullptr || typeid (*cellComponent) == typeid (juce::Component);
}

// Builds a mouse event relative to c. The press is at (5, 5), and the release is 20 pixels to the
// right when dragged is set. The dragged flag is also passed as mouseWasDraggedSinceMouseDown, and
// clicks sets the click count that double-click handling reads.
juce::MouseEvent clickEvent (juce::Component& c, juce::ModifierKeys mods, int clicks = 1, bool dragged = false)
{
    const juce::Point<float> press (5.0f, 5.0f);
    const auto release = dragged ? press + juce::Point<float> (20.0f, 0.0f) : press;
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), release, mods,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                             &c, &c, now, press, now, clicks, dragged);
}

// Columns, cells and defaults --------------------------------------------------------------------

TEST (OrbTableList, ColumnsAreNumberedFromOneWithFixedWidths)
{
    TableScene scene;
    auto& header = scene.list.getTable().getHeader();

    // Passing true counts only visible columns, so all three added columns must be visible.
    ASSERT_EQ (header.getNumColumns (true), 3);

    const struct
    {
        int id, width;
        bool sortable;
        const char* title;
    } columns[] = { { 1, 120, true, "Name" }, { 2, 100, false, "Value" }, { 3, 60, false, "Note" } };

    for (const auto& c : columns)
    {
        SCOPED_TRACE (c.id);
        // The header assigns ids from 1 in the order the columns were added, so index id - 1 holds
        // column id.
        EXPECT_EQ (header.getColumnIdOfIndex (c.id - 1, true), c.id);
        EXPECT_EQ (header.getColumnName (c.id), c.title);
        EXPECT_EQ (header.getColumnWidth (c.id), c.width);
        EXPECT_EQ ((header.getColumnPosition (c.id - 1).getWidth()), c.width);

        // Dragging the column edge changes nothing: minimum and maximum are the width.
        header.setColumnWidth (c.id, c.width + 40);
        EXPECT_EQ (header.getColumnWidth (c.id), c.width);
    }

    // The header must have no popup menu open.
    EXPECT_FALSE (header.isPopupMenuActive());
    EXPECT_EQ (header.getHeight(), 20);
    EXPECT_EQ (scene.list.getTable().getOutlineThickness(), 2);
    EXPECT_EQ (scene.list.getTable().findColour (juce::ListBox::outlineColourId), juce::Colour (0xff202020));

    // The list keeps one option entry per added column, in order, so index 1 is "Value" and index
    // 2 is "Note".
    const auto& options = scene.list.getColumnOptions();
    ASSERT_EQ (options.size(), 3u);
    EXPECT_EQ (options[1].tooltip, "The value");
    EXPECT_TRUE (options[2].readOnly);
}

TEST (OrbTableList, WithNoOwnerACellShowsRowAndColumnAndKeepsNoEdit)
{
    TableScene scene;
    // With no owner functions set, the text is the row, then "x", then the column id: row 3 of
    // column 2 reads "3x2".
    EXPECT_EQ (scene.list.getCellText (2, 3), "3x2");

    auto* cell = scene.cell (2, 0);
    ASSERT_NE (cell, nullptr);
    EXPECT_EQ (cell->getText(), "0x2");
    EXPECT_EQ (cell->row, 0);
    EXPECT_EQ (cell->columnId, 2);

    // hideEditor (false) commits the typed text rather than discarding it. The default setCellText
    // keeps nothing, so the cell reads "0x2" again.
    cell->showEditor();
    ASSERT_NE (cell->getCurrentTextEditor(), nullptr);
    cell->getCurrentTextEditor()->setText ("typed", false);
    cell->hideEditor (false);
    EXPECT_EQ (scene.cell (2, 0)->getText(), "0x2") << "the cell shows what was kept: nothing";

    // Column 1 is painted: its text in the colour contrasting with the row.
    const auto image = snapshot (scene.list);
    // Counts bright pixels in row 0 of column 1 (y 22 to 45, x from 2 past the outline). Any
    // painted text there shows up as more than ten such pixels.
    int textPixels = 0;

    for (int y = 22; y < 46; ++y)
        for (int x = 2; x < 40; ++x)
            if (image.getPixelAt (x, y).getBrightness() > 0.8f)
                ++textPixels;

    EXPECT_GT (textPixels, 10);
}

TEST (OrbTableList, OnlyEditableColumnsBeyondTheFirstGetCells)
{
    TableScene scene;
    auto& table = scene.list.getTable();

    // Each of the six rows gets a cell only in column 2; columns 1 and 3 hold bare placeholders.
    for (int row = 0; row < 6; ++row)
    {
        EXPECT_TRUE (isPaintedOnly (table.getCellComponent (1, row))) << "column 1 is only painted";
        EXPECT_TRUE (isPaintedOnly (table.getCellComponent (3, row))) << "the read-only column";
        EXPECT_NE (scene.cell (2, row), nullptr);
    }

    // The cell takes its tooltip from its column's options.
    EXPECT_EQ (scene.cell (2, 1)->getTooltip(), "The value");

    // Custom components for a column, adjusted by the owner on every refresh.
    std::vector<std::pair<int, bool>> updates;
    // The factory gets the row and returns a new component for column 2, so row 1 gets a button
    // labelled "b1" in place of the text cell.
    scene.list.cellComponentFactories.push_back ({ 2, [] (int row) { return new juce::TextButton ("b" + juce::String (row)); } });
    scene.list.updateCellComponent = [&] (juce::Component* c, int columnId, int row, bool selected)
    {
        EXPECT_NE (dynamic_cast<juce::TextButton*> (c), nullptr);
        EXPECT_EQ (columnId, 2);
        updates.push_back ({ row, selected });
    };
    // The row is selected before the refresh, so updateCellComponent is called for row 1 with
    // selected set to true.
    table.selectRow (1);
    table.updateContent();

    auto* button = dynamic_cast<juce::TextButton*> (table.getCellComponent (2, 1));
    ASSERT_NE (button, nullptr);
    EXPECT_EQ (button->getButtonText(), "b1");
    EXPECT_NE (std::find (updates.begin(), updates.end(), std::pair<int, bool> (1, true)), updates.end());
    // A factory for column 2 leaves column 1 painted.
    EXPECT_TRUE (isPaintedOnly (table.getCellComponent (1, 1)));
}

TEST (OrbTableList, ReadOnlyLetsClicksThroughAndIsUndoneOnTheNextRefresh)
{
    TableScene scene;
    auto& table = scene.list.getTable();
    // A row is selected first so the test can see setReadOnly (true) clear it.
    table.selectRow (2);

    scene.list.setReadOnly (true);
    EXPECT_EQ (table.getNumSelectedRows(), 0) << "read-only deselects";
    // Both flags start true, so reading false afterwards shows the call changed them.
    bool clicks = true, childClicks = true;
    scene.cell (2, 0)->getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_FALSE (clicks);
    EXPECT_FALSE (childClicks);

    // The table reuses its cells, so turning read-only off must restore click handling on a cell
    // that already exists.
    scene.list.setReadOnly (false);
    scene.cell (2, 0)->getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_TRUE (clicks) << "a reused cell must intercept clicks again";
    EXPECT_TRUE (childClicks);
}

// Colours and fonts ---------------------------------------------------------------------------

TEST (OrbTableList, RowsAlternateAndTheSelectedRowContrasts)
{
    // Pairs a background colour with the colour expected on even rows.
    struct Case
    {
        juce::uint32 background;
        juce::uint32 evenRow; // lightened: 255 - (255 - c) * 0.86956525
    };

    // Worked example for black: 255 - 255 × 0.86956525 ≈ 33, which is 0x21 in each channel. For
    // 0x30 the result is 255 - 207 × 0.86956525 ≈ 75, or 0x4b. White stays white.
    const Case cases[] = { { 0xff000000, 0xff212121 }, { 0xff305080, 0xff4b6690 }, { 0xffffffff, 0xffffffff } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String::toHexString ((juce::int64) c.background));
        TableScene scene;
        const juce::Colour b (c.background);
        scene.list.getTable().setColour (juce::ListBox::backgroundColourId, b);
        // Checks the colour helper on its own, with the same factor the rows use.
        EXPECT_EQ (OrbColours::movedTowardsWhite (b, 0.86956525f), juce::Colour (c.evenRow));

        // Row 3 is selected so its pixels show the selection colour.
        scene.list.getTable().selectRow (3);
        auto image = snapshot (scene.list);

        // A point of each row in column 1 to the right of its text.
        EXPECT_EQ (image.getPixelAt (110, 30), juce::Colour (c.evenRow)) << "row 0";
        EXPECT_EQ (image.getPixelAt (110, 54), b) << "row 1";
        EXPECT_EQ (image.getPixelAt (110, 78), juce::Colour (c.evenRow)) << "row 2";
        EXPECT_EQ (image.getPixelAt (110, 102), b.contrasting (0.85f)) << "row 3, selected";
        // x 200 lies in column 2, under the selected row's cell.
        EXPECT_EQ (image.getPixelAt (200, 102), b.contrasting (0.85f)) << "under a transparent cell";

        // Text in a selected row takes the background colour; text in other rows takes its full
        // contrast.
        EXPECT_EQ (scene.cell (2, 3)->findColour (juce::Label::textColourId), b);
        EXPECT_EQ (scene.cell (2, 2)->findColour (juce::Label::textColourId), b.contrasting (1.0f));
    }
}

TEST (OrbTableList, CellFontsFollowTheRowHeight)
{
    // Pairs a requested row height with the height the table ends up with and the expected cell
    // font height.
    struct Case
    {
        int height;
        int rowHeight;
        float cellFont;
    };

    // A request of 0 becomes a row height of 1. Rows shorter than 8 get an 8-point font; from 8 up
    // the font is the row height minus 6, so 24 gives 18.
    const Case cases[] = { { 1, 1, 8.0f }, { 0, 1, 8.0f }, { 7, 7, 8.0f }, { 8, 8, 2.0f }, { 24, 24, 18.0f }, { 40, 40, 34.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.height);
        TableScene scene;
        scene.list.setRowHeight (c.height);
        EXPECT_EQ (scene.list.getTable().getRowHeight(), c.rowHeight);
        EXPECT_EQ (scene.list.getCellFont().getHeight(), c.cellFont);
        // The scroll bar steps by one row.
        EXPECT_EQ (scene.list.getTable().getViewport()->getVerticalScrollBar().getSingleStepSize(), (double) c.rowHeight);

        // Skipped for rows of 6 or less, where the row height minus 6 would not be a usable font
        // height.
        if (c.rowHeight > 6)
        {
            auto* cell = scene.cell (2, 0);
            ASSERT_NE (cell, nullptr);
            EXPECT_EQ (cell->getFont().getHeight(), (float) (c.rowHeight - 6)) << "the editable cells";
        }
    }
}

// Selection -----------------------------------------------------------------------------------

TEST (OrbTableList, ACellClickSelectsItsRowAsTheModeAllows)
{
    // Each case lists the rows clicked in column 2 with their modifier keys, and the rows that
    // should end up selected.
    struct Case
    {
        const char* what;
        int mode;
        std::vector<std::pair<int, juce::ModifierKeys>> clicks; // rows clicked in column 2
        std::vector<int> selected;
    };

    const auto shift = juce::ModifierKeys (juce::ModifierKeys::shiftModifier | juce::ModifierKeys::leftButtonModifier);
    const auto command = juce::ModifierKeys (juce::ModifierKeys::commandModifier | juce::ModifierKeys::leftButtonModifier);

    // Mode 0 ignores clicks. Single mode keeps only the last row, even with shift held. In
    // multiple mode, shift extends from row 1 to row 3, and command adds row 4 to row 1.
    const Case cases[] = {
        { "none", 0, { { 1, left } }, {} },
        { "single", 1, { { 1, left }, { 3, left } }, { 3 } },
        { "single, shift", 1, { { 1, left }, { 3, shift } }, { 3 } },
        { "multiple, shift", 2, { { 1, left }, { 3, shift } }, { 1, 2, 3 } },
        { "multiple, command", 2, { { 1, left }, { 4, command } }, { 1, 4 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TableScene scene (6, c.mode);
        int reports = 0;
        scene.list.onSelectionChanged = [&] (int) { ++reports; };

        for (const auto& [row, mods] : c.clicks)
            scene.cell (2, row)->mouseUp (clickEvent (*scene.cell (2, row), mods));

        std::vector<int> selected;

        for (int row = 0; row < 6; ++row)
            if (scene.list.getTable().isRowSelected (row))
                selected.push_back (row);

        EXPECT_EQ (selected, c.selected);
        // onSelectionChanged must have fired exactly in the cases that end with a selection.
        EXPECT_EQ (reports > 0, ! c.selected.empty());
        EXPECT_EQ (scene.list.getIsSelectable(), c.mode > 0);
    }
}

TEST (OrbTableList, ADraggedCellReleaseSelectsNothing)
{
    TableScene scene;
    // A release that moved 20 pixels since the press must not select the row.
    scene.cell (2, 2)->mouseUp (clickEvent (*scene.cell (2, 2), left, 1, true));
    EXPECT_EQ (scene.list.getTable().getNumSelectedRows(), 0);
}

TEST (OrbTableList, InAWindowAListWithoutSelectionSelectsNothing)
{
    // Compares no selection with single selection, using real presses in a window.
    for (const auto mode : { 0, 1 })
    {
        SCOPED_TRACE (mode);
        TableScene scene (6, mode);
        std::vector<int> reports;
        scene.list.onSelectionChanged = [&] (int row) { reports.push_back (row); };
        WidgetTest::DesktopWindow window (scene.list);
        ASSERT_TRUE (window.isOpen()) << "needs a display";

        // Column 1 is the table's own row; column 2 an editable cell.
        for (const auto x : { 60, 170 })
        {
            window.press (TableScene::at (x, 2));
            window.release (TableScene::at (x, 2));
        }

        EXPECT_EQ (scene.list.getTable().isRowSelected (2), mode == 1);
        EXPECT_EQ (reports.empty(), mode == 0);

        if (mode == 1)
        {
            // In mode 1 the first report names the pressed row.
            EXPECT_EQ (reports.front(), 2);
        }
    }
}

TEST (OrbTableList, DoubleClicksReportInColumnOneAndEditElsewhere)
{
    TableScene scene;
    scene.keepTexts();
    std::vector<int> doubleClicked;
    scene.list.onRowDoubleClicked = [&] (int row) { doubleClicked.push_back (row); };

    // JUCE passes cellDoubleClicked the row first and the column second: the column-1 call on row
    // 4 reports row 4, and the column-2 call reports nothing.
    const auto e = clickEvent (scene.list, left, 2);
    scene.list.cellDoubleClicked (4, 1, e);
    scene.list.cellDoubleClicked (4, 2, e);
    EXPECT_EQ (doubleClicked, std::vector<int> { 4 });

    // A double-click on a column-2 cell edits it in place, in the list's colours.
    scene.list.getTable().setColour (juce::ListBox::backgroundColourId, juce::Colour (0xff305080));
    auto* cell = scene.cell (2, 4);
    ASSERT_TRUE (cell->isEditableOnDoubleClick());
    // Calling through Component& reaches the cell's override by virtual dispatch, whatever access
    // the cell's own declaration has.
    static_cast<juce::Component&> (*cell).mouseDoubleClick (clickEvent (*cell, left, 2));
    ASSERT_TRUE (cell->isBeingEdited());

    auto* editor = cell->getCurrentTextEditor();
    const juce::Colour b (0xff305080);
    // The editor mirrors the list: text in full contrast, highlighted text in the background
    // colour, the highlight at 0.8 contrast, and the background unchanged.
    EXPECT_EQ (editor->findColour (juce::TextEditor::textColourId), b.contrasting (1.0f));
    EXPECT_EQ (editor->findColour (juce::TextEditor::highlightedTextColourId), b);
    EXPECT_EQ (editor->findColour (juce::TextEditor::highlightColourId), b.contrasting (0.8f));
    EXPECT_EQ (editor->findColour (juce::TextEditor::backgroundColourId), b);

    editor->setText ("0.75", false);
    cell->hideEditor (false);
    // Committing passes the text through setCellText and the cell then shows the stored value.
    EXPECT_EQ (scene.stored, juce::StringArray ("2/4=0.75"));
    EXPECT_EQ (scene.cell (2, 4)->getText(), "0.75");
}

TEST (OrbTableList, MobileStyleEditsACellInTheOverlayOnADoubleTap)
{
    TableScene scene;
    scene.keepTexts();
    // Mobile style creates an overlay editor that starts hidden and covers the table.
    scene.list.setMobileStyle (true);

    auto* overlay = scene.list.getMobileEditor();
    ASSERT_NE (overlay, nullptr);
    EXPECT_FALSE (overlay->isVisible());
    EXPECT_EQ (overlay->getBounds(), scene.list.getTable().getBounds());

    auto* cell = scene.cell (2, 3);
    // In mobile style the cells neither edit on a double-click nor take keyboard focus, leaving
    // editing to the overlay.
    EXPECT_FALSE (cell->isEditableOnDoubleClick()) << "no editing in place";
    EXPECT_FALSE (cell->getWantsKeyboardFocus());

    // The first tap selects, the second opens the overlay.
    cell->mouseUp (clickEvent (*cell, left, 1));
    EXPECT_TRUE (scene.list.getTable().isRowSelected (3));
    cell->mouseUp (clickEvent (*cell, left, 2));

    // The prompt is built from the row's column-1 text, " - ", the column title and ": ". The
    // field starts with the stored value. Here the field is 120 wide and one row tall.
    EXPECT_EQ (overlay->getPromptLabel().getText(), "Program 3 - Value: ");
    EXPECT_EQ (overlay->getTextField().getText(), "v3");
    EXPECT_EQ (overlay->getTextField().getWidth(), 120);
    EXPECT_EQ (overlay->getTextField().getHeight(), 24);
    // The overlay fades in, so messages are pumped until it is visible and fully opaque.
    EXPECT_TRUE (WidgetTest::pumpMessagesUntil ([&] { return overlay->isVisible() && overlay->getAlpha() == 1.0f; }));

    overlay->getTextField().setText ("0.5", false);
    // commitAndClose sends the field's text through setCellText, just as an in-place edit does.
    overlay->commitAndClose();
    EXPECT_EQ (scene.stored, juce::StringArray ("2/3=0.5"));
    EXPECT_EQ (scene.cell (2, 3)->getText(), "0.5");

    // Back to desktop style: the cells edit in place again.
    scene.list.setMobileStyle (false);
    // Leaving mobile style removes the overlay and gives the cells back editing on a double-click
    // and keyboard focus.
    EXPECT_EQ (scene.list.getMobileEditor(), nullptr);
    EXPECT_TRUE (scene.cell (2, 3)->isEditableOnDoubleClick());
    EXPECT_TRUE (scene.cell (2, 3)->getWantsKeyboardFocus());
}

TEST (OrbTableList, TheOverlayPromptsWithoutATitleForAnUnknownColumn)
{
    TableScene scene;
    scene.list.setMobileStyle (true);
    // Column 9 does not exist, so the title is empty. The row's column-1 text comes from the
    // default "row x column" form, giving "2x1".
    scene.list.showMobileEditor (9, 2, "x");

    auto* overlay = scene.list.getMobileEditor();
    EXPECT_EQ (overlay->getPromptLabel().getText(), "2x1 - : ");
    EXPECT_EQ (overlay->getTextField().getWidth(), 20);
}

TEST (OrbTableList, TheOverlayIsADarkerShadeOfTheBackground)
{
    TableScene scene;
    scene.list.setMobileStyle (true);
    auto* overlay = scene.list.getMobileEditor();
    // With the default background the overlay is a mostly opaque black.
    EXPECT_EQ (overlay->findColour (juce::Label::backgroundColourId), juce::Colour (0xf2000000));

    // A colour set on the table reaches the overlay when it opens; one set on the list at once.
    scene.list.getTable().setColour (juce::ListBox::backgroundColourId, juce::Colour (0xff406080));
    scene.list.showMobileEditor (2, 0, "x");
    // For 0xff406080 each colour channel drops to a bit over half (0x40 to 0x24, 0x60 to 0x36,
    // 0x80 to 0x49), and the alpha stays 0xf2.
    EXPECT_EQ (overlay->findColour (juce::Label::backgroundColourId), juce::Colour (0xf2243649));

    scene.list.getTable().setColour (juce::ListBox::backgroundColourId, juce::Colour (0xff8080ff));
    scene.list.setColour (juce::ListBox::backgroundColourId, juce::Colour (0xff8080ff));
    EXPECT_EQ (overlay->findColour (juce::Label::backgroundColourId), juce::Colour (0xf2494991));
}

// Owner functions -------------------------------------------------------------------------------

TEST (OrbTableList, ARightClickReportsTheSelectedRowOrMinusOne)
{
    // Right-button releases are sent to the list itself, each carrying the cell as its source.
    TableScene scene;
    std::vector<int> popups;
    scene.list.onPopupMenu = [&] (int row) { popups.push_back (row); };
    auto* cell = scene.cell (2, 1);

    scene.list.mouseUp (clickEvent (*cell, right));
    scene.list.getTable().selectRow (2);
    scene.list.mouseUp (clickEvent (*cell, right));
    scene.list.mouseUp (clickEvent (*cell, right, 1, true)); // dragged
    scene.list.mouseUp (clickEvent (*cell, left));           // left

    scene.list.getTable().deselectAllRows();
    scene.list.mouseUp (clickEvent (*cell, right));

    // Only undragged right-button releases report. The first comes with nothing selected and gives
    // -1, the second gives the selected row 2, and the last comes after deselecting and gives -1
    // again. The dragged and left-button releases report nothing.
    EXPECT_EQ (popups, (std::vector<int> { -1, 2, -1 }));
}

TEST (OrbTableList, DeleteSortAndSelectionReachTheOwner)
{
    TableScene scene;
    std::vector<int> deletes;
    std::vector<std::pair<int, bool>> sorts;
    scene.list.onDeleteKey = [&] (int row) { deletes.push_back (row); };
    scene.list.onSortOrderChanged = [&] (int column, bool forwards) { sorts.push_back ({ column, forwards }); };

    auto& table = scene.list.getTable();
    table.selectRow (4);
    // Delete and backspace are both handled, and each one reports the selected row.
    EXPECT_TRUE (table.keyPressed (juce::KeyPress (juce::KeyPress::deleteKey)));
    EXPECT_TRUE (table.keyPressed (juce::KeyPress (juce::KeyPress::backspaceKey)));
    EXPECT_EQ (deletes, (std::vector<int> { 4, 4 }));

    // The header tells its listeners about the sort change asynchronously, so the test pumps
    // messages until the callback arrives.
    table.getHeader().setSortColumnId (1, false);
    ASSERT_TRUE (WidgetTest::pumpMessagesUntil ([&] { return ! sorts.empty(); }));
    EXPECT_EQ (sorts.back(), std::make_pair (1, false));
}

// Row dragging ------------------------------------------------------------------------------------

struct DragScene
{
    // scene is declared before window, so it is built first and the window can wrap its list.
    // Members are destroyed in reverse order, so the window goes before the list.
    explicit DragScene (int rows, int delay = 200) : scene (rows), window (scene.list)
    {
        scene.list.setRowDragDelay (delay);
        scene.list.onRowMoved = [this] (int from, int to) { moves.push_back ({ from, to }); };
    }

    // Pumps messages until the row-drag delay has fired and the list reports a drag; gives
    // whatever pumpMessagesUntil returns.
    bool dragStarted()
    {
        return WidgetTest::pumpMessagesUntil ([this] { return scene.list.isDraggingRow(); });
    }

    TableScene scene;
    WidgetTest::DesktopWindow window;
    std::vector<std::pair<int, int>> moves;
};

TEST (OrbTableList, ARowHeldForTheDelayIsDraggedToANewPlace)
{
    struct Case
    {
        const char* what;
        int fromRow;
        juce::Point<float> releaseAt;
        int toRow;
    };

    // Four rows: 22 .. 118; the viewport ends at 198.
    const Case cases[] = {
        { "onto row 3", 1, TableScene::at (60, 3), 3 },
        { "onto row 0, in column 2", 2, TableScene::at (170, 0), 0 },
        { "below the last row", 1, { 60.0f, 170.0f }, -1 },
        { "outside the list", 1, { 60.0f, 260.0f }, -1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        DragScene drag (4);
        ASSERT_TRUE (drag.window.isOpen()) << "needs a display";
        drag.scene.list.getTable().selectRow (c.fromRow);

        // The press is 2 pixels above the middle of its row. For row 1 that is (60, 56): 58 pixels
        // right of the row's left edge at x 2 and 10 below its top at y 46, which gives the offset
        // (-58, -10).
        const auto press = TableScene::at (60, c.fromRow) + juce::Point<float> (0.0f, -2.0f);
        drag.window.press (press);
        EXPECT_EQ (drag.scene.list.getDragRow(), c.fromRow);
        EXPECT_EQ (drag.scene.list.getDragImageOffset(), juce::Point<int> (-58, -10)) << "the grabbed point";
        ASSERT_TRUE (drag.dragStarted());

        // Starting a drag clears the selection.
        EXPECT_EQ (drag.scene.list.getTable().getNumSelectedRows(), 0) << "a drag deselects";
        EXPECT_TRUE (drag.scene.list.isDragAndDropActive());

        // Passes through the midpoint so the drag moves before the release.
        drag.window.dragTo ((press + c.releaseAt) / 2.0f);
        drag.window.dragTo (c.releaseAt);
        drag.window.release (c.releaseAt);

        // A drop reports exactly one move.
        EXPECT_EQ (drag.moves, (std::vector<std::pair<int, int>> { { c.fromRow, c.toRow } }));
        EXPECT_FALSE (drag.scene.list.isDraggingRow());
        // Waits for drag and drop to finish so the next case starts without one; the result is not
        // checked.
        WidgetTest::pumpMessagesUntil ([&] { return ! drag.scene.list.isDragAndDropActive(); });
    }
}

// The drag image is a window of its own, and so is the picture of it that fades where a row
// is dropped or snaps back to; left running, that picture would outlive the list, and, once
// its editor has closed, JUCE's windowing too.
TEST (OrbTableList, TheFadeOfADroppedRowEndsWithItsDragImageOrTheList)
{
    // What removes the fading picture: the drag image closing, or the whole DragScene being
    // destroyed.
    enum class Ending { dragImageGoes, listGoes };

    struct Case
    {
        const char* what;
        juce::Point<float> releaseAt;
        Ending ending;
    };

    const Case cases[] = {
        { "dropped on a row, the drag image goes", TableScene::at (60, 3), Ending::dragImageGoes },
        { "dropped on a row, the list goes", TableScene::at (60, 3), Ending::listGoes },
        { "snapping back from outside, the list goes", { 60.0f, 260.0f }, Ending::listGoes },
    };

    auto& desktop = juce::Desktop::getInstance();
    auto& animator = desktop.getAnimator();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        WidgetTest::letTheDesktopAnimatorRest();
        // Read after the helper runs, so it serves as this case's baseline count of desktop
        // components.
        const auto windowsBefore = desktop.getNumComponents();
        auto drag = std::make_unique<DragScene> (4);
        ASSERT_TRUE (drag->window.isOpen()) << "needs a display";

        // The fade stands where it starts until something ends it.
        const HeldClock clock;
        const auto press = TableScene::at (60, 1);
        drag->window.press (press);
        ASSERT_TRUE (drag->dragStarted());
        drag->window.dragTo (c.releaseAt);
        drag->window.release (c.releaseAt);

        // The fade is still running because the clock is held. The desktop holds three new
        // components in this state.
        ASSERT_TRUE (animator.isAnimating());
        EXPECT_EQ (desktop.getNumComponents(), windowsBefore + 3) << "the list's window, the drag image and its picture";

        if (c.ending == Ending::dragImageGoes)
        {
            // Once drag and drop ends its image window closes, and the fade stops with it.
            ASSERT_TRUE (WidgetTest::pumpMessagesUntil ([&] { return ! drag->scene.list.isDragAndDropActive(); }));
            EXPECT_FALSE (animator.isAnimating());
            EXPECT_EQ (desktop.getNumComponents(), windowsBefore + 1) << "the list's window alone";
        }
        else
        {
            // Destroying the scene closes the window and the list, and the fade must stop with
            // them rather than outlive them.
            drag = nullptr;
            EXPECT_FALSE (animator.isAnimating());
            EXPECT_EQ (desktop.getNumComponents(), windowsBefore);
        }
    }
}

TEST (OrbTableList, AReleaseBeforeTheDelayDragsNothing)
{
    // A 600 ms delay that the timers below must not reach before the release.
    DragScene drag (4, 600);
    ASSERT_TRUE (drag.window.isOpen()) << "needs a display";

    // No message runs between the two, so the delay cannot pass however busy the machine.
    drag.window.press (TableScene::at (60, 1));
    // The press starts the delay timer.
    EXPECT_TRUE (WidgetTest::timerOf (drag.scene.list).isTimerRunning());
    drag.window.release (TableScene::at (60, 3));
    // Runs any timers due within 600 ms. The release came first, so no drag starts.
    WidgetTest::runTimersDueWithin (600);

    EXPECT_FALSE (drag.scene.list.isDraggingRow());
    EXPECT_TRUE (drag.moves.empty());
}

TEST (OrbTableList, NoDragWithoutADelayOrOutsideTheRows)
{
    struct Case
    {
        const char* what;
        int delay;
        juce::Point<float> press;
    };

    // A delay of 0 turns dragging off. y 10 falls on the 20-pixel header, and y 170 falls below
    // the four rows, which end at 118.
    const Case cases[] = {
        { "delay 0", 0, TableScene::at (60, 1) },
        { "on the header", 200, { 60.0f, 10.0f } },
        { "below the rows", 200, { 60.0f, 170.0f } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        DragScene drag (4, c.delay);
        ASSERT_TRUE (drag.window.isOpen()) << "needs a display";
        drag.window.press (c.press);
        // Runs the timers through the 200 ms delay, which is when a drag would start.
        WidgetTest::runTimersDueWithin (200);
        EXPECT_FALSE (drag.scene.list.isDraggingRow());
        drag.window.release (c.press);
        EXPECT_TRUE (drag.moves.empty());
    }
}

TEST (OrbTableList, APressThatScrollsTheListFirstDragsNoRow)
{
    // Thirty rows overflow the list, so dragging upward can scroll it.
    DragScene drag (30, 300);
    ASSERT_TRUE (drag.window.isOpen()) << "needs a display";

    const auto press = TableScene::at (60, 5);
    drag.window.press (press);

    // Moves up in 4-pixel steps to 60 pixels above the press, scrolling the viewport before the
    // delay fires.
    for (int dy = 4; dy <= 60; dy += 4)
        drag.window.dragTo (press - juce::Point<float> (0.0f, (float) dy));

    ASSERT_GT (drag.scene.list.getTable().getViewport()->getViewPositionY(), 0) << "the list did not scroll";
    // The delay then passes, but a press that has scrolled the list must not start a row drag.
    WidgetTest::runTimersDueWithin (300);
    EXPECT_FALSE (drag.scene.list.isDraggingRow());

    drag.window.release (press - juce::Point<float> (0.0f, 60.0f));
    EXPECT_TRUE (drag.moves.empty());
}

TEST (OrbTableList, ADraggedRowNearTheEdgeScrollsTheList)
{
    DragScene drag (30, 200);
    ASSERT_TRUE (drag.window.isOpen()) << "needs a display";

    const auto press = TableScene::at (60, 1);
    drag.window.press (press);
    ASSERT_TRUE (drag.dragStarted());

    // y 194 is 4 pixels above the bottom of the viewport at 198.
    const juce::Point<float> nearBottom (60.0f, 194.0f);
    auto* viewport = drag.scene.list.getTable().getViewport();

    // Moves back and forth by one pixel so each dragTo is a real move. The loop stops once the
    // view has scrolled two rows (48 pixels), or after 30 tries.
    for (int i = 0; i < 30 && viewport->getViewPositionY() < 48; ++i)
    {
        drag.window.dragTo (nearBottom + juce::Point<float> (0.0f, (float) (i % 2)));
        WidgetTest::pumpMessages (20);
    }

    const auto scrolled = viewport->getViewPositionY();
    EXPECT_GE (scrolled, 48) << "the list did not follow the drag";

    drag.window.release (nearBottom);
    ASSERT_EQ (drag.moves.size(), 1u);
    EXPECT_EQ (drag.moves[0].first, 1);
    // The target row is the view offset plus y 194, minus the 22 above the rows, divided by 24.
    // For example, at offset 48 it is (48 + 172) / 24 = 9.
    EXPECT_EQ (drag.moves[0].second, (viewport->getViewPositionY() + 194 - 22) / 24);
    // A row drag turns off drag-scrolling of the viewport, and dropping the row must turn it back
    // on.
    EXPECT_EQ (viewport->getScrollOnDragMode(), juce::Viewport::ScrollOnDragMode::all) << "drag-scrolling is back";
}
} // namespace
