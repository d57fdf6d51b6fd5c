/*
 * Wraps a juce::TableListBox that uses the list itself as its model. Cell texts come from
 * getCellText, and edits go to setCellText, after which the table reloads what the owner kept.
 * Columns get IDs 1, 2, 3… in the order they are added. Column 1 and read-only columns are only
 * painted; the others get a factory component or an editable label, edited in place on a double
 * click or, in mobile style, through an overlay editor. A left press held for rowDragDelay
 * milliseconds without scrolling starts a row drag, which is reported on release through
 * onRowMoved.
 */
#include "OrbTableList.h"

#include "OrbColours.h"

namespace
{
// Returns the top-level windows present now; timerCallback compares the list before and after
// startDragging.
juce::Array<juce::Component*> desktopComponents()
{
    auto& desktop = juce::Desktop::getInstance();
    juce::Array<juce::Component*> components;

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        components.add (desktop.getComponent (i));

    return components;
}
} // namespace

OrbTableList::EditableTextCustomComponent::EditableTextCustomComponent (OrbTableList& o) : owner (o)
{
    // Double-click editing applies only outside mobile style; in mobile style mouseUp opens the
    // overlay instead.
    setEditable (false, ! owner.isMobileStyle, false);
    setFont (juce::Font ((float) (owner.table.getRowHeight() - 6), juce::Font::plain));
}

void OrbTableList::EditableTextCustomComponent::mouseUp (const juce::MouseEvent& e)
{
    // A drag scrolls the list or moves a row, and never selects or edits.
    if (e.mouseWasDraggedSinceMouseDown())
        return;

    if (owner.isMobileStyle && e.getNumberOfClicks() == 2)
    {
        owner.showMobileEditor (columnId, row, getText());
        return;
    }

    // The label takes the click the row would otherwise get, so the row is selected here, with the
    // modifier keys applied as the table would apply them.
    if (owner.isSelectable)
        owner.table.selectRowsBasedOnModifierKeys (row, e.mods, false);
}

void OrbTableList::EditableTextCustomComponent::textWasEdited()
{
    // Going through storeCellText makes the label show what the owner stored rather than the raw
    // typed text.
    owner.storeCellText (columnId, row, getText());
}

void OrbTableList::EditableTextCustomComponent::editorShown (juce::TextEditor* editor)
{
    // The editor follows the table background: the text contrasts with it, and the selection
    // reverses the two colours.
    const auto b = owner.backgroundColour();

    editor->applyColourToAllText (b.contrasting (1.0f), true);
    editor->setColour (juce::TextEditor::highlightedTextColourId, b);
    editor->setColour (juce::TextEditor::highlightColourId, b.contrasting (0.8f));
    editor->setColour (juce::TextEditor::backgroundColourId, b);
}

OrbTableList::OrbTableList()
{
    addAndMakeVisible (table);
    // Presses and releases on rows and cells reach the list's own handlers.
    addMouseListener (this, true);

    tableLookAndFeel.setColour (juce::ScrollBar::thumbColourId, juce::Colour (0xffa0a0a0));
    table.setLookAndFeel (&tableLookAndFeel);

    table.setColour (juce::ListBox::backgroundColourId, juce::Colour (0xff000000));
    table.setColour (juce::ListBox::outlineColourId, juce::Colour (0xff202020));
    table.setOutlineThickness (2);
    table.getHeader().setPopupMenuActive (false);

    tableViewport = table.getViewport();
    // Only the vertical bar is shown, and horizontal scrolling is off.
    tableViewport->setScrollBarsShown (true, false, true, false);
    tableViewport->setScrollBarThickness (10);
    // A drag anywhere scrolls the list. timerCallback turns this off during a row drag, and
    // mouseUp turns it back on.
    tableViewport->setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::all);

    // The default text is row then column, so row 3, column 2 shows "3x2", and edits are dropped
    // until the owner sets its own functions.
    getCellText = [] (int columnId, int row) { return juce::String (row) + "x" + juce::String (columnId); };
    setCellText = [] (int, int, const juce::String&) {};
    table.setModel (this);
}

OrbTableList::~OrbTableList()
{
    // The timer and the listener go first so that no row drag can start while the list is being
    // destroyed.
    stopTimer();
    removeMouseListener (this);
    table.setModel (nullptr);
    table.setLookAndFeel (nullptr);
}

void OrbTableList::addColumn (const juce::String& title, int width, bool sortable, const juce::String& tooltip, bool readOnly)
{
    // The count is raised first, so IDs start at 1, and the first column added becomes the
    // painted-only column 1.
    ++columnCount;

    auto flags = (int) juce::TableHeaderComponent::visible;

    if (sortable)
        flags |= juce::TableHeaderComponent::sortable;

    // The minimum, maximum and initial widths are the same, so the column cannot be resized.
    table.getHeader().addColumn (title, columnCount, width, width, width, flags);
    // Options are kept in the order added and are looked up by ID in findColumnOptions.
    columnOptions.push_back ({ columnCount, tooltip, readOnly });
}

void OrbTableList::setHeaderHeight (int height)
{
    table.setHeaderHeight (height);
}

void OrbTableList::setRowHeight (int height)
{
    // The row height is at least 1, because rowAt divides by it; scrolling by the arrow steps one
    // row.
    const auto rowHeight = juce::jmax (height, 1);
    table.setRowHeight (rowHeight);
    tableViewport->setSingleStepSizes (20, rowHeight);
    // The font is 6 less than the requested height but never below 8: 30 gives 24, and 5 gives 8.
    cellFont = juce::Font (height < 8 ? 8.0f : (float) (height - 6), juce::Font::plain);
    table.updateContent();
}

void OrbTableList::setSelectionMode (int mode)
{
    // 0 turns selection off, 2 allows several rows, and any other positive value selects single
    // rows.
    isSelectable = mode > 0;
    table.setRowSelectedOnMouseDown (mode > 0);
    table.setMultipleSelectionEnabled (mode == 2);

    // Turning selection off also clears any rows already selected.
    if (! isSelectable)
        table.deselectAllRows();
}

void OrbTableList::setMobileStyle (bool shouldUseMobileStyle)
{
    isMobileStyle = shouldUseMobileStyle;

    if (isMobileStyle)
    {
        // A new overlay is made each time mobile style is turned on, placed over the table by
        // resized, and destroyed when it is turned off.
        mobileEditor = std::make_unique<MobileStyleTextEditor> (0, juce::String());
        mobileEditor->setColour (juce::Label::backgroundColourId, mobileEditorColour());
        addChildComponent (*mobileEditor);
        resized();
    }
    else
    {
        mobileEditor.reset();
    }

    // Cells switch between editing in place and editing in the overlay.
    table.updateContent();
}

// Takes effect as cells refresh: refreshComponentForCell stops their labels from taking clicks.
void OrbTableList::setReadOnly (bool shouldBeReadOnly)
{
    isReadOnly = shouldBeReadOnly;
    table.updateContent();
    table.deselectAllRows();
}

void OrbTableList::setRowDragDelay (int milliseconds)
{
    rowDragDelay = milliseconds;
}

void OrbTableList::showMobileEditor (int columnId, int row, const juce::String& currentText)
{
    // Nothing happens outside mobile style.
    if (mobileEditor == nullptr)
        return;

    auto& header = table.getHeader();
    // The prompt is the row's column-1 text, then the column name. For example, "Alice" in a
    // column called "Age" gives "Alice - Age: ".
    const auto prompt = (getCellText ? getCellText (1, row) : juce::String()) + " - " + header.getColumnName (columnId) + ": ";

    // The background colour may have been set on the table after the overlay was made.
    mobileEditor->setColour (juce::Label::backgroundColourId, mobileEditorColour());
    mobileEditor->setBounds (table.getBounds());
    // The field is the column width plus 20 wide and one row high.
    mobileEditor->showEditor (true, prompt, currentText, header.getColumnWidth (columnId) + 20, table.getRowHeight());
    // The SafePointer turns a commit that arrives after the list is gone into a no-op.
    mobileEditor->onCommit = [list = SafePointer<OrbTableList> (this), columnId, row] (const juce::String& text)
    {
        if (list != nullptr)
            list->storeCellText (columnId, row, text);
    };
}

void OrbTableList::storeCellText (int columnId, int row, const juce::String& text)
{
    // An empty setCellText drops the edit, and the table still reloads.
    if (auto store = setCellText)
        store (columnId, row, text);

    // The cell shows what the owner kept, not what was typed.
    table.updateContent();
    table.repaint();
}

juce::Colour OrbTableList::backgroundColour() const
{
    return table.findColour (juce::ListBox::backgroundColourId);
}

juce::Colour OrbTableList::mobileEditorColour() const
{
    // Derived from the table background and drawn at alpha 0xf2, so it is slightly translucent.
    return OrbColours::scaledChannels (backgroundColour(), 0.5714286f).withAlpha ((juce::uint8) 0xf2);
}

const OrbTableList::ColumnOptions* OrbTableList::findColumnOptions (int columnId) const
{
    // Returns null for any ID that addColumn never created.
    for (const auto& options : columnOptions)
        if (options.columnId == columnId)
            return &options;

    return nullptr;
}

void OrbTableList::colourChanged()
{
    // Keeps the overlay colour in step when the list's colours change.
    if (mobileEditor != nullptr)
        mobileEditor->setColour (juce::Label::backgroundColourId, mobileEditorColour());
}

void OrbTableList::resized()
{
    table.setBounds (getLocalBounds());

    if (mobileEditor != nullptr)
        mobileEditor->setBounds (table.getBounds());
}

int OrbTableList::rowAt (juce::Point<int> inViewport) const
{
    // Returns -1 for points outside the viewport or below the last row.
    if (! tableViewport->getLocalBounds().contains (inViewport))
        return -1;

    // For example, a view offset of 100, a point at y 25 and rows 20 high give (100 + 25) / 20 =
    // row 6.
    const auto row = (tableViewport->getViewPositionY() + inViewport.y) / table.getRowHeight();
    return row < numRows ? row : -1;
}

void OrbTableList::mouseDown (const juce::MouseEvent& e)
{
    // Row drags happen only when a delay is set and the left button is pressed.
    if (rowDragDelay <= 0 || ! e.mods.isLeftButtonDown())
        return;

    // Presses on the overlay editor never start a row drag.
    if (mobileEditor != nullptr && (e.eventComponent == mobileEditor.get() || mobileEditor->isParentOf (e.eventComponent)))
        return;

    // Only presses on the rows count: not on the header, the outline or the scroll bar.
    const auto p = e.getEventRelativeTo (tableViewport).getPosition();

    // The maximum visible area excludes the scroll bar.
    if (! juce::Rectangle<int> (tableViewport->getMaximumVisibleWidth(), tableViewport->getMaximumVisibleHeight()).contains (p))
        return;

    // Below the last row this is -1, and timerCallback then does nothing.
    dragRow = rowAt (p);
    // The drag image keeps the grabbed point under the mouse.
    dragImageOffset = { -p.x, -(p.y + tableViewport->getViewPositionY() - dragRow * table.getRowHeight()) };
    // The drag starts only if the press outlasts the delay, because mouseUp stops the timer.
    startTimer (rowDragDelay);
}

void OrbTableList::timerCallback()
{
    // The timer is one-shot: each press arms it again.
    stopTimer();

    // A press that has started scrolling the list is no row drag.
    if (tableViewport->isCurrentlyScrollingOnDrag())
        return;

    // The row's component is null when the row is not on screen.
    auto* rowComponent = table.getComponentForRowNumber (dragRow);

    if (dragRow < 0 || rowComponent == nullptr)
        return;

    // Scroll-on-drag is turned off so the mouse moves the row, not the list.
    tableViewport->setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::never);
    table.deselectAllRows();

    // The row is snapshotted and framed with a 1-pixel contrasting border to serve as the drag
    // image.
    auto image = rowComponent->createComponentSnapshot (rowComponent->getLocalBounds(), true, 1.0f)
                     .convertedToFormat (juce::Image::ARGB);
    {
        juce::Graphics g (image);
        g.setColour (backgroundColour().contrasting (1.0f));
        g.drawRect (image.getBounds(), 1);
    }

    // JUCE gives no hold on its drag image: it is the window that the drag adds.
    const auto windowsBefore = desktopComponents();
    startDragging ("Row_" + juce::String (dragRow), rowComponent, juce::ScaledImage (image), true, &dragImageOffset);
    rowDragActive = isDragAndDropActive();

    // Any window that appeared during startDragging is handed to an AnimationEnder; if several
    // appeared, the last one replaces the earlier ones.
    for (auto* window : desktopComponents())
        if (! windowsBefore.contains (window))
            dragImageFades = std::make_unique<AnimationEnder> (*window);

    // If no drag began, drag-scrolling comes back at once.
    if (! rowDragActive)
        tableViewport->setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::all);
}

void OrbTableList::mouseDrag (const juce::MouseEvent& e)
{
    // During a row drag the list scrolls when the mouse comes within 10 pixels of its top or
    // bottom edge.
    if (rowDragActive)
        tableViewport->autoScroll (0, e.getEventRelativeTo (tableViewport).y, 10, 10);
}

void OrbTableList::mouseUp (const juce::MouseEvent& e)
{
    if (mobileEditor != nullptr && (e.eventComponent == mobileEditor.get() || mobileEditor->isParentOf (e.eventComponent)))
        return;

    // A release before the delay cancels the drag that was about to start.
    stopTimer();
    tableViewport->setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::all);

    if (rowDragActive)
    {
        rowDragActive = false;
        // The target row is -1 when the release lands outside the rows, and it is passed on as is.
        const auto toRow = rowAt (e.getEventRelativeTo (tableViewport).getPosition());

        if (auto moved = onRowMoved)
            moved (dragRow, toRow);
    }

    // A right click without a drag opens the popup. It gets the last selected row if that row is
    // still selected, otherwise -1.
    if (e.mods.isRightButtonDown() && ! e.mouseWasDraggedSinceMouseDown())
    {
        const auto last = table.getLastRowSelected();

        if (auto popup = onPopupMenu)
            popup (last >= 0 && table.isRowSelected (last) ? last : -1);
    }
}

int OrbTableList::getNumRows()
{
    return numRows;
}

void OrbTableList::paintRowBackground (juce::Graphics& g, int row, int, int, bool rowIsSelected)
{
    const auto b = backgroundColour();

    // The highlight shows only when the list allows selection. Unselected odd rows use the
    // background, and even rows use a lighter shade of it.
    if (rowIsSelected && isSelectable)
        g.fillAll (b.contrasting (0.85f));
    else if (row % 2 == 1)
        g.fillAll (b);
    else
        g.fillAll (OrbColours::movedTowardsWhite (b, 0.86956525f));
}

void OrbTableList::paintCell (juce::Graphics& g, int row, int columnId, int width, int height, bool rowIsSelected)
{
    // Nothing is painted without getCellText or for rows past numRows.
    if (! getCellText || row >= numRows)
        return;

    const auto b = backgroundColour();
    const auto text = getCellText (columnId, row);

    if (text.isEmpty())
        return;

    // Selected text takes the background colour so it stands out against the contrasting
    // highlight.
    g.setColour (rowIsSelected && isSelectable ? b : b.contrasting (1.0f));
    g.setFont (cellFont);
    // The text is inset 2 pixels on each side and ends in an ellipsis when it is too long.
    g.drawText (text, 2, 0, width - 4, height, juce::Justification::centredLeft, true);
}

juce::Component* OrbTableList::refreshComponentForCell (int row, int columnId, bool isRowSelected,
                                                        juce::Component* existing)
{
    // Column 1 is only painted; read-only columns too.
    const auto* options = findColumnOptions (columnId);

    if (columnId == 1 || (options != nullptr && options->readOnly))
    {
        // Returning null deletes any component left there, so the cell falls back to paintCell.
        delete existing;
        return nullptr;
    }

    for (const auto& entry : cellComponentFactories)
    {
        if (entry.columnId != columnId)
            continue;

        // An editable label left in a factory column is discarded so that the factory can make the
        // right component.
        if (dynamic_cast<EditableTextCustomComponent*> (existing) != nullptr)
        {
            delete existing;
            existing = nullptr;
        }

        // An existing factory component is reused; the factory is called only when there is none,
        // with the row.
        auto* component = existing != nullptr ? existing : (entry.factory ? entry.factory (row) : nullptr);

        // Both reused and new components are brought up to date for this row and selection.
        if (component != nullptr && updateCellComponent)
            updateCellComponent (component, columnId, row, isRowSelected);

        return component;
    }

    auto* cell = dynamic_cast<EditableTextCustomComponent*> (existing);

    // Any other kind of component is replaced by a new label.
    if (cell == nullptr)
    {
        delete existing;
        cell = new EditableTextCustomComponent (*this);
    }

    const auto b = backgroundColour();
    cell->setColour (juce::Label::textColourId, isRowSelected && isSelectable ? b : b.contrasting (1.0f));
    cell->row = row;
    cell->columnId = columnId;
    cell->setText (getCellText ? getCellText (columnId, row) : juce::String(), juce::dontSendNotification);
    cell->tooltip = options != nullptr ? options->tooltip : juce::String();
    cell->setTooltip (cell->tooltip);

    // A reused cell keeps whatever it was given before: set every state both ways.
    cell->setInterceptsMouseClicks (! isReadOnly, ! isReadOnly);

    // The mode is set only when it differs from the current one. For example, once mobile style is
    // on, a label still editable on double click is switched off.
    if (cell->isEditableOnDoubleClick() == isMobileStyle)
        cell->setEditable (false, ! isMobileStyle, false); // which also decides whether it takes the focus
    cell->setFont (juce::Font ((float) (table.getRowHeight() - 6), juce::Font::plain));

    return cell;
}

void OrbTableList::cellDoubleClicked (int row, int columnId, const juce::MouseEvent&)
{
    if (columnId == 1)
        if (auto doubleClicked = onRowDoubleClicked)
            doubleClicked (row);
}

void OrbTableList::sortOrderChanged (int newSortColumnId, bool isForwards)
{
    if (auto changed = onSortOrderChanged)
        changed (newSortColumnId, isForwards);
}

void OrbTableList::selectedRowsChanged (int lastRowSelected)
{
    // JUCE's table selects a pressed row whatever the list allows: a list without selection
    // takes it back at once and reports nothing.
    if (! isSelectable)
    {
        // deselectAllRows calls back here with nothing selected, and the count check ends that
        // second call.
        if (table.getNumSelectedRows() > 0)
            table.deselectAllRows();

        return;
    }

    if (auto changed = onSelectionChanged)
        changed (lastRowSelected);
}

void OrbTableList::deleteKeyPressed (int lastRowSelected)
{
    if (auto pressed = onDeleteKey)
        pressed (lastRowSelected);
}

// Every drag source is accepted. Drops do nothing here, because mouseUp reports the move.
bool OrbTableList::isInterestedInDragSource (const SourceDetails&)
{
    return true;
}

void OrbTableList::itemDropped (const SourceDetails&)
{
}
