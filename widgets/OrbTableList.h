#pragma once

#include "AnimationEnder.h"
#include "MobileStyleTextEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

// A table of fixed-width columns whose cells show text that the owner supplies, with rows in
// alternating shades, editable cells, no, single or multiple selection, touch-style editing in
// an overlay, and rows that can be dragged to a new place after being held for a while.
// Everything specific to the data goes through the public function members.
class OrbTableList : public juce::Component,
                     public juce::TableListBoxModel,
                     public juce::DragAndDropContainer,
                     public juce::DragAndDropTarget,
                     private juce::Timer
{
public:
    // An editable text cell: double-click edits it in place, or, in mobile style, a double
    // tap edits it in the overlay.
    class EditableTextCustomComponent : public juce::Label
    {
    public:
        explicit EditableTextCustomComponent (OrbTableList& owner);

        OrbTableList& owner;
        int row = 0;
        int columnId = 0;
        juce::String tooltip;

        void mouseUp (const juce::MouseEvent& e) override;
        void textWasEdited() override;
        void editorShown (juce::TextEditor* editor) override;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditableTextCustomComponent)
    };

    struct ColumnOptions
    {
        int columnId = 0;
        juce::String tooltip;
        bool readOnly = false;
    };

    struct CellComponentFactory
    {
        int columnId = 0;
        std::function<juce::Component* (int row)> factory;
    };

    OrbTableList();
    ~OrbTableList() override;

    juce::TableListBox& getTable() noexcept { return table; }
    MobileStyleTextEditor* getMobileEditor() const noexcept { return mobileEditor.get(); }

    // Columns get the IDs 1, 2, 3, ... in the order they are added; their width is fixed.
    void addColumn (const juce::String& title, int width, bool sortable, const juce::String& tooltip, bool readOnly);
    void setHeaderHeight (int height);
    // Also sets the cell font: height 8 for rows below 8 pixels, else the row height - 6.
    void setRowHeight (int height);
    // 0 none, 1 single, 2 multiple.
    void setSelectionMode (int mode);
    void setMobileStyle (bool shouldUseMobileStyle);
    void setReadOnly (bool shouldBeReadOnly);
    // Hold time before a pressed row can be dragged; 0 or less: rows are never dragged.
    void setRowDragDelay (int milliseconds);

    const juce::Font& getCellFont() const noexcept { return cellFont; }
    bool getIsSelectable() const noexcept { return isSelectable; }
    bool getIsMobileStyle() const noexcept { return isMobileStyle; }
    bool getIsReadOnly() const noexcept { return isReadOnly; }
    int getRowDragDelay() const noexcept { return rowDragDelay; }
    int getDragRow() const noexcept { return dragRow; }
    bool isDraggingRow() const noexcept { return rowDragActive; }
    juce::Point<int> getDragImageOffset() const noexcept { return dragImageOffset; }
    const std::vector<ColumnOptions>& getColumnOptions() const noexcept { return columnOptions; }

    // Opens the overlay for editing a cell; a committed text goes to setCellText.
    void showMobileEditor (int columnId, int row, const juce::String& currentText);

    std::function<void (juce::Component*, int columnId, int row, bool rowIsSelected)> updateCellComponent;
    std::function<juce::String (int columnId, int row)> getCellText;
    std::function<void (int columnId, int row, const juce::String&)> setCellText;
    std::function<void (int lastRowSelected)> onSelectionChanged;
    std::function<void (int row)> onRowDoubleClicked;
    std::function<void (int row)> onPopupMenu;
    std::function<void (int lastRowSelected)> onDeleteKey;
    std::function<void (int columnId, bool forwards)> onSortOrderChanged;
    std::function<void (int fromRow, int toRow)> onRowMoved;

    // Set by the owner, who then calls updateContent on the table.
    int numRows = 0;

    // Custom cell components per column, filled by the owner.
    std::vector<CellComponentFactory> cellComponentFactories;

    void colourChanged() override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    int getNumRows() override;
    void paintRowBackground (juce::Graphics& g, int row, int width, int height, bool rowIsSelected) override;
    void paintCell (juce::Graphics& g, int row, int columnId, int width, int height, bool rowIsSelected) override;
    juce::Component* refreshComponentForCell (int row, int columnId, bool isRowSelected,
                                              juce::Component* existingComponentToUpdate) override;
    void cellDoubleClicked (int row, int columnId, const juce::MouseEvent& e) override;
    void sortOrderChanged (int newSortColumnId, bool isForwards) override;
    void selectedRowsChanged (int lastRowSelected) override;
    void deleteKeyPressed (int lastRowSelected) override;

    bool isInterestedInDragSource (const SourceDetails& dragSourceDetails) override;
    void itemDropped (const SourceDetails& dragSourceDetails) override;

private:
    void timerCallback() override;
    void storeCellText (int columnId, int row, const juce::String& text);
    // The row under a point given relative to the table's viewport, or -1 outside the rows.
    int rowAt (juce::Point<int> inViewport) const;
    juce::Colour backgroundColour() const;
    juce::Colour mobileEditorColour() const;
    const ColumnOptions* findColumnOptions (int columnId) const;

    std::unique_ptr<MobileStyleTextEditor> mobileEditor;
    juce::TableListBox table;
    juce::Font cellFont { 14.0f, juce::Font::plain };
    int columnCount = 0;
    bool isSelectable = true;
    bool isMobileStyle = false;
    bool isReadOnly = false;
    juce::LookAndFeel_V4 tableLookAndFeel;
    juce::Viewport* tableViewport = nullptr;
    int dragRow = -1;
    int rowDragDelay = 0;
    juce::Point<int> dragImageOffset;
    std::vector<ColumnOptions> columnOptions;
    bool rowDragActive = false;
    // The last drag's image fades as a window of its own when dropped.
    std::unique_ptr<AnimationEnder> dragImageFades;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrbTableList)
};
