/*
 * Builds the table-list gallery image. TableScene sets up an OrbTableList with three columns,
 * header and row heights, a selection mode and a getCellText callback that reads from names. The
 * rows show the selection modes, a list with no callbacks, background colours and row heights,
 * then in-place editing, overlay editing and the overlay's fade-in frames, then one enlarged crop.
 * drawTableListSheet runs the helpers and renders.
 */
#include "GalleryAnimation.h"
#include "GallerySheet.h"
#include "GallerySheets.h"
#include "OrbTableList.h"

namespace
{
// Twelve names; row numbers past 11 wrap through row % 12.
const char* const names[] = { "Soft Mallets", "Hard Mallets", "Jazz Club", "Motor On", "Dry Studio", "Cathedral",
                              "Bright Bars",  "Dark Bars",    "Short Decay", "Long Decay", "Mellow", "Glass" };

// A table of programs as an owner would fill it: name, volume and (read-only) bank.
struct TableScene
{
    // The captions below treat selection mode 1 as single, 2 as multiple and 0 as none.
    TableScene (int w, int h, int rowHeight, int rows, int selectionMode = 1)
    {
        list.setBounds (0, 0, w, h);
        list.addColumn ("Program", 150, true, {}, false);
        list.addColumn ("Volume", 80, false, "Level from 0 to 1", false);
        list.addColumn ("Bank", 90, false, {}, true);
        list.setHeaderHeight (24);
        list.setRowHeight (rowHeight);
        list.setSelectionMode (selectionMode);
        list.numRows = rows;
        // The callback switches on column IDs 1 and 2 and reads every other ID as Bank.
        list.getCellText = [] (int columnId, int row)
        {
            switch (columnId)
            {
                case 1: return juce::String (names[row % 12]);
                // Volume is 0.35 + 0.05 · (row % 12): row 3 gives "0.50", row 5 gives "0.60" and
                // row 11 gives "0.90".
                case 2: return juce::String (0.35 + 0.05 * (row % 12), 2);
                // Rows 0 to 5 read "Factory" and all later rows read "User".
                default: return juce::String (row < 6 ? "Factory" : "User");
            }
        };
        // Makes the table pick up numRows and the callback before anything is selected or
        // snapshotted.
        list.getTable().updateContent();
    }

    OrbTableList list;
};

juce::Image half (const juce::Image& picture)
{
    // Integer halving: 340 x 200 becomes 170 x 100.
    return picture.rescaled (picture.getWidth() / 2, picture.getHeight() / 2, juce::Graphics::highResamplingQuality);
}

void addTables (GallerySheet& sheet)
{
    sheet.startRow ("OrbTableList: 340 x 200, header 24, rows 24, columns 150 / 80 / 90; even rows lightened, odd rows the background");

    {
        TableScene scene (340, 200, 24, 12);
        scene.list.getTable().selectRow (2);
        sheet.add ("single selection, row 2 chosen:\nbackground contrasting by 0.85", scene.list);
    }
    {
        TableScene scene (340, 200, 24, 12, 2);
        // selectRangeOfRows selects 1 through 3 inclusive. The next call passes false for
        // deselectOthersFirst, so row 5 is added without clearing them.
        scene.list.getTable().selectRangeOfRows (1, 3);
        scene.list.getTable().selectRow (5, false, false);
        sheet.add ("multiple selection:\nrows 1 to 3 and 5", scene.list);
    }
    {
        TableScene scene (340, 200, 24, 12, 0);
        scene.list.getTable().selectRow (2);
        sheet.add ("no selection: a press selects\nnothing, no row stands out", scene.list);
    }
    {
        // No getCellText is set, so the cells show whatever the list draws without an owner
        // callback.
        OrbTableList list;
        list.setBounds (0, 0, 340, 200);
        list.addColumn ("One", 100, false, {}, false);
        list.addColumn ("Two", 100, false, {}, false);
        list.addColumn ("Three", 100, false, {}, false);
        list.setHeaderHeight (24);
        list.setRowHeight (24);
        list.numRows = 5;
        list.getTable().updateContent();
        sheet.add ("no owner functions:\nrow x column", list);
    }

    sheet.startRow ("Background colours (the table's ListBox::backgroundColourId) and row heights");

    // Unsigned literals feed juce::Colour's uint32 constructor. The int64 cast keeps toHexString
    // positive, giving "FF203040" rather than a negative value.
    for (const auto colour : { 0xff203040u, 0xffe4e8ecu })
    {
        TableScene scene (340, 200, 24, 12);
        scene.list.getTable().setColour (juce::ListBox::backgroundColourId, juce::Colour (colour));
        scene.list.getTable().selectRow (1);
        sheet.add ("background 0x" + juce::String::toHexString ((juce::int64) colour).toUpperCase(), scene.list);
    }

    for (const auto rowHeight : { 16, 36 })
    {
        TableScene scene (340, 200, rowHeight, 12);
        scene.list.getTable().selectRow (1);
        // The caption's font height is rowHeight − 6: 10 for 16-pixel rows and 30 for 36-pixel
        // rows.
        sheet.add ("rows " + juce::String (rowHeight) + ": cell font " + juce::String (rowHeight - 6), scene.list);
    }
}

void addEditing (GallerySheet& sheet)
{
    sheet.startRow ("Editing: in place after a double-click (desktop), in the overlay after a double tap (mobile style)");

    {
        TableScene scene (340, 200, 24, 12);
        // getCellComponent takes the column ID first, so this is column 2 (Volume) at row 3. The
        // cast yields null if the cell isn't an editable one, which the checks below allow for.
        auto* cell = dynamic_cast<OrbTableList::EditableTextCustomComponent*> (scene.list.getTable().getCellComponent (2, 3));

        if (cell != nullptr)
        {
            cell->showEditor();

            if (auto* editor = cell->getCurrentTextEditor())
                editor->selectAll();
        }

        sheet.add ("row 3, \"Volume\" edited in place:\nthe list's colours, all selected", scene.list);

        // Passing true discards the edit before the scene is destroyed.
        if (cell != nullptr)
            cell->hideEditor (true);
    }
    {
        TableScene scene (340, 200, 24, 12);
        scene.list.getTable().setColour (juce::ListBox::backgroundColourId, juce::Colour (0xff203040));
        scene.list.setMobileStyle (true);
        scene.list.showMobileEditor (2, 3, "0.50");
        // 320 ms of message loop runs past the 200 ms fade named in the next row, so the overlay
        // is pictured fully in.
        runMessageLoop (320);
        sheet.add ("mobile style on 0xff203040: the overlay\n0xf2121b24, field 80 + 20 wide", scene.list);
    }

    sheet.startRow ("The overlay fading in over 200 ms (animation frames, times as measured)");

    TableScene scene (340, 200, 24, 12);
    scene.list.setMobileStyle (true);
    runMessageLoop (50);
    // Row 5's Volume cell, whose text the callback makes "0.60".
    scene.list.showMobileEditor (2, 5, "0.60");

    const auto frames = captureFrames (scene.list, { 0, 50, 100, 150, 250 }, [&]
    {
        // getMobileEditor is dereferenced on every frame, which relies on showMobileEditor having
        // created the overlay beforehand.
        return "alpha " + juce::String (scene.list.getMobileEditor()->getAlpha(), 2);
    });

    for (const auto& frame : frames)
        sheet.add (juce::String (juce::roundToInt (frame.milliseconds)) + " ms\n" + frame.note, half (frame.picture));
}

void addDetails (GallerySheet& sheet)
{
    sheet.startRow ("Details, enlarged with square pixels");

    TableScene scene (340, 200, 24, 12);
    scene.list.getTable().selectRow (1);
    // With 24-pixel header and rows, y 18..98 spans the header's end and rows 0 to 2 (24..48,
    // 48..72, 72..96). x 100..190 straddles the Program/Volume edge at 150. The crop is magnified
    // to 270 x 240.
    sheet.addEnlarged ("rows 0 to 2 x 3: even 0xff212121, odd 0xff000000,\nrow 1 selected: contrasting by 0.85", scene.list,
                       { 100, 18, 90, 80 }, 3);
}
} // namespace

juce::Image drawTableListSheet()
{
    GallerySheet sheet ("Table list");
    addTables (sheet);
    addEditing (sheet);
    addDetails (sheet);
    return sheet.render();
}
