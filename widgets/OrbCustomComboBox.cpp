/*
 * A combo box whose list opens as a viewport added to the box's parent, animated from a
 * zero-height strip at the box's edge to its full size. Rows are labels stacked in a container,
 * with a tick drawn beside the selected one. showPopup lays the rows out and picks the side, then
 * after the animation finishOpening starts listening to the parent's mouse events, so that a click
 * elsewhere closes the list. hidePopup animates it shut and schedules finishClosing. The openings
 * counter makes any close still pending from earlier do nothing once the list is reopened or
 * closed at once. A row click flows through rowClicked to onChange.
 */
#include "OrbCustomComboBox.h"

#include "OrbColours.h"

#include <cmath>
#include <cstdlib>

namespace
{
// Rows start this far in: the tick of the selected one stands before them.
constexpr int rowIndent = 20;

// A tick cut out of a rounded square in a 32 by 32 design box, as JUCE path stream data:
// the square and the tick run in opposite directions, so non-zero filling leaves the tick open.
const unsigned char tickPathData[] = {
    110, 109, 0, 0, 128, 63, 0, 0, 164, 64, 98, 0, 0, 128, 63, 63,
    53, 54, 64, 63, 53, 54, 64, 0, 0, 128, 63, 0, 0, 164, 64, 0,
    0, 128, 63, 108, 0, 0, 215, 65, 0, 0, 128, 63, 98, 88, 57, 233,
    65, 0, 0, 128, 63, 0, 0, 248, 65, 63, 53, 54, 64, 0, 0, 248,
    65, 0, 0, 164, 64, 108, 0, 0, 248, 65, 0, 0, 215, 65, 98, 0,
    0, 248, 65, 88, 57, 233, 65, 88, 57, 233, 65, 0, 0, 248, 65, 0,
    0, 215, 65, 0, 0, 248, 65, 108, 0, 0, 164, 64, 0, 0, 248, 65,
    98, 63, 53, 54, 64, 0, 0, 248, 65, 0, 0, 128, 63, 88, 57, 233,
    65, 0, 0, 128, 63, 0, 0, 215, 65, 108, 0, 0, 128, 63, 0, 0,
    164, 64, 99, 109, 145, 237, 66, 65, 80, 141, 180, 65, 98, 178, 157, 71,
    65, 35, 219, 182, 65, 119, 190, 77, 65, 0, 0, 184, 65, 59, 223, 83,
    65, 0, 0, 184, 65, 98, 0, 0, 90, 65, 0, 0, 184, 65, 221, 36,
    96, 65, 35, 219, 182, 65, 229, 208, 100, 65, 80, 141, 180, 65, 108, 238,
    124, 204, 65, 14, 45, 56, 65, 98, 2, 43, 209, 65, 219, 249, 46, 65,
    2, 43, 209, 65, 123, 20, 32, 65, 238, 124, 204, 65, 96, 229, 22, 65,
    98, 229, 208, 199, 65, 45, 178, 13, 65, 88, 57, 192, 65, 45, 178, 13,
    65, 68, 139, 187, 65, 96, 229, 22, 65, 108, 59, 223, 83, 65, 141, 151,
    155, 65, 108, 121, 233, 8, 65, 104, 145, 109, 65, 98, 160, 26, 255, 64,
    78, 98, 100, 65, 106, 188, 224, 64, 78, 98, 100, 65, 74, 12, 206, 64,
    104, 145, 109, 65, 98, 248, 83, 187, 64, 131, 192, 118, 65, 248, 83, 187,
    64, 254, 212, 130, 65, 74, 12, 206, 64, 139, 108, 135, 65, 108, 145, 237,
    66, 65, 80, 141, 180, 65, 99, 101,
};

juce::ComponentAnimator& desktopAnimator()
{
    return juce::Desktop::getInstance().getAnimator();
}
} // namespace

// A row whose text is exactly "-" becomes a separator: it draws a line and gets no click function.
OrbCustomComboBox::ClickableLabel::ClickableLabel (const juce::String& itemText, int id)
    : juce::Label (itemText, itemText), itemId (id), isSeparator (itemText == "-")
{
}

void OrbCustomComboBox::ClickableLabel::mouseEnter (const juce::MouseEvent&)
{
    // The hover background contrasts with the row's text colour; mouseExit returns it to fully
    // transparent.
    setColour (juce::Label::backgroundColourId, findColour (juce::Label::textColourId).contrasting (0.6f));
}

void OrbCustomComboBox::ClickableLabel::mouseExit (const juce::MouseEvent&)
{
    setColour (juce::Label::backgroundColourId, juce::Colour (0x00000000));
}

void OrbCustomComboBox::ClickableLabel::mouseUp (const juce::MouseEvent& e)
{
    // A drag scrolls the list and selects nothing.
    if (e.mouseWasDraggedSinceMouseDown())
        return;

    // The click may make the owner refill the list, which deletes this row and its function
    // while they run: call a copy, and touch nothing of the row afterwards.
    if (auto click = onClick)
        click (itemId);
}

void OrbCustomComboBox::ClickableLabel::paint (juce::Graphics& g)
{
    if (! isSeparator)
    {
        getLookAndFeel().drawLabel (g, *this);
        return;
    }

    // The line sits at half the height, rounded down in ints, and stops 5 px short of the right
    // edge.
    const auto y = (float) (getHeight() / 2);
    g.setColour (OrbColours::darkenedToFiveSevenths (findColour (juce::Label::textColourId)));
    g.drawLine (0.0f, y, (float) (getWidth() - 5), y, 2.0f);
}

OrbCustomComboBox::ListContainerComponent::ListContainerComponent()
{
    juce::MemoryInputStream stream (tickPathData, sizeof (tickPathData), false);
    tickPath.loadPathFromStream (stream);
}

void OrbCustomComboBox::ListContainerComponent::paint (juce::Graphics& g)
{
    g.fillAll (findColour (juce::ComboBox::backgroundColourId));

    // tickY 0 or below means no tick. For row height 30 and the third row selected, tickY is 30 *
    // 3 - 15 - 5 = 70. The tick fills a 16 px box from y 68, inside that row's 60..90.
    if (tickY >= 1)
    {
        g.setColour (findColour (juce::ComboBox::textColourId));
        g.fillPath (tickPath, tickPath.getTransformToScaleToFit ({ 2.0f, (float) (tickY - 2), 16.0f, 16.0f }, true));
    }
}

void OrbCustomComboBox::ViewportWithOverlay::paintOverChildren (juce::Graphics& g)
{
    const auto outline = findColour (juce::ComboBox::outlineColourId);

    // An outline colour of transparent black draws no frame.
    if (outline.getARGB() != 0)
    {
        g.setColour (outline);
        g.drawRect (getLocalBounds(), 1);
    }

    // A growing or shrinking list shows no hints.
    if (desktopAnimator().isAnimating())
        return;

    const auto* content = getViewedComponent();

    if (content == nullptr)
        return;

    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    g.setColour (findColour (juce::ComboBox::textColourId).withAlpha ((juce::uint8) 128));

    // A down arrow shows while content lies below the view. For content 300 high in a 120 px
    // viewport, it shows until the view reaches 180; the up arrow shows once the view has left 0.
    if (getViewPositionY() < content->getHeight() - getHeight())
        g.drawArrow ({ w - 10.0f, h - 30.0f, w - 10.0f, h - 4.0f }, 2.0f, 10.0f, 10.0f);

    if (getViewPositionY() > 0)
        g.drawArrow ({ w - 10.0f, 30.0f, w - 10.0f, 4.0f }, 2.0f, 10.0f, 10.0f);
}

OrbCustomComboBox::OrbCustomComboBox (int animationMs, bool shouldDrawArrow, bool isMenuMode, bool ignoreDrags)
    : noDragConflict (ignoreDrags), animationTime (animationMs), drawArrow (shouldDrawArrow), menuMode (isMenuMode)
{
    // There are no scroll bars, but vertical scrolling stays allowed, so the list scrolls by
    // dragging.
    viewport.setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::all);
    viewport.setScrollBarsShown (false, false, true, false);

    // The open list takes the keyboard focus, so that Escape reaches the box.
    viewport.setWantsKeyboardFocus (true);
    viewport.addKeyListener (this);

    // Focus changes anywhere on the desktop reach globalFocusChanged, which closes the list when
    // the focus leaves it.
    juce::Desktop::getInstance().addFocusChangeListener (this);
}

OrbCustomComboBox::~OrbCustomComboBox()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);
    viewport.removeKeyListener (this);
    // Takes the viewport off its holder and stops the mouse listening, so the parent keeps no
    // listener pointing at the deleted box.
    closeAtOnce();
}

void OrbCustomComboBox::addItem (const juce::String& itemText, int itemId, juce::Colour textColour)
{
    auto* row = rows.add (new ClickableLabel (itemText, itemId));
    // A text colour of transparent black means the row uses the box's own text colour.
    row->setColour (juce::Label::textColourId,
                    textColour.getARGB() == 0 ? findColour (juce::ComboBox::textColourId) : textColour);

    if (! row->isSeparator)
        row->onClick = [this] (int id) { rowClicked (id); };
}

void OrbCustomComboBox::clear()
{
    hidePopup();
    rows.clear();
    text.clear();
    repaint();
}

void OrbCustomComboBox::setSelectedId (int itemId)
{
    // Every row with this id is marked selected and the box text comes from the last one. With no
    // match, the text keeps its earlier value.
    selectedId = itemId;

    for (auto* row : rows)
    {
        row->isSelected = row->itemId == itemId;

        if (row->isSelected)
            text = row->getText();
    }

    repaint();
}

void OrbCustomComboBox::setText (const juce::String& newText)
{
    text = newText;
    repaint();
}

void OrbCustomComboBox::setItemHeight (int height)
{
    if (height > 0)
        itemHeight = height;
}

void OrbCustomComboBox::setItemWidth (int width)
{
    if (width > 0)
        itemWidth = width;
}

void OrbCustomComboBox::setForceOpenBelow (bool shouldForce)
{
    forceOpenBelow = shouldForce;
}

void OrbCustomComboBox::setFont (const juce::Font& newFont)
{
    font = newFont;

    for (auto* row : rows)
        if (row->getFont() != newFont)
            row->setFont (newFont);

    repaint();
}

juce::Font OrbCustomComboBox::rowFont() const
{
    // Rows use item height minus 10 as font height: an item height of 30 gives a 20 pt font.
    const auto h = itemHeight > 0 ? itemHeight : getHeight();
    return { juce::Font::getDefaultSansSerifFontName(), (float) (h - 10), juce::Font::plain };
}

int OrbCustomComboBox::getWidthForRows() const
{
    const auto font = rowFont();
    int widest = 0;

    for (const auto* row : rows)
        widest = juce::jmax (widest, row->getBorderSize().getLeftAndRight() + (int) std::ceil (font.getStringWidthFloat (row->getText())));

    // The widest row text plus its label borders and the indent left for the tick.
    return rowIndent + widest;
}

void OrbCustomComboBox::showPopup()
{
    auto* parent = getParentComponent();

    if (parent == nullptr)
        return;

    // A new opening voids any close still scheduled by an earlier hidePopup.
    ++openings;

    const auto h = itemHeight > 0 ? itemHeight : getHeight();
    const auto w = itemWidth > 0 ? itemWidth : getWidth();
    const auto listHeight = h * rows.size();

    int selectedIndex = -1;

    for (int i = 0; i < rows.size(); ++i)
    {
        if (rows[i]->isSelected)
        {
            selectedIndex = i;
            break;
        }
    }

    const auto font = rowFont();

    for (int i = 0; i < rows.size(); ++i)
    {
        auto* row = rows[i];
        listContainer.addAndMakeVisible (row);
        row->setBounds (rowIndent, i * h, w - rowIndent, h);

        if (row->getFont() != font)
            row->setFont (font);
    }

    if (! rows.isEmpty())
        listContainer.tickY = (! menuMode && selectedId >= 1) ? h * (selectedIndex + 1) - h / 2 - 5 : 0;

    listContainer.setSize (w, listHeight);
    listContainer.repaint();

    const auto roomAbove = getY();
    const auto roomBelow = parent->getHeight() - getY() - getHeight();
    // Opens below when there is more room below, when the list fits below, or when forced. For a
    // 30 px box at y 200 in a 400 px parent: room above 200, below 170, and a 150 px list fits
    // below.
    const auto below = roomBelow > roomAbove || listHeight < roomBelow || forceOpenBelow;
    openedAbove = ! below;

    int top, height;

    if (below)
    {
        top = getBottom();
        // A downward list is cut off at the parent's bottom edge, and the rest is reached by
        // scrolling. An upward one stops at the parent's top.
        height = juce::jmin (parent->getHeight(), getBottom() + listHeight) - getBottom();
    }
    else
    {
        top = juce::jmax (0, getY() - listHeight);
        height = getY() - top;
    }

    // A list too wide for the room on the right goes to the left of the box; where that
    // would leave the parent, it keeps inside the parent's right edge instead.
    auto x = getX();

    // For a 250 px list beside a box at x 80 in a 300 px parent: x 80 would overflow, x - 250 =
    // -170 is off the parent, so x becomes 300 - 250 = 50.
    if (x + w > parent->getWidth())
    {
        x = getX() - w;

        if (x < 0)
            x = juce::jmax (0, parent->getWidth() - w);
    }

    const juce::Rectangle<int> finalBounds (x, top, w, juce::jmax (0, height));

    viewport.setViewedComponent (&listContainer, false);
    // The list starts as a zero-height strip, the width of the box, at the edge it grows from.
    viewport.setBounds (getX(), below ? getBottom() : getY(), getWidth(), 0);
    viewport.setViewPosition (0, h * selectedIndex);
    parent->addAndMakeVisible (viewport);

    desktopAnimator().animateComponent (&viewport, finalBounds, 1.0f, animationTime, false, 0.0, 0.0);

    // A component that is not on screen cannot take the focus.
    if (viewport.isShowing())
        viewport.grabKeyboardFocus();

    // The safe pointer covers a box deleted before the delay ends.
    juce::Timer::callAfterDelay (animationTime, [box = SafePointer<OrbCustomComboBox> (this), parent]
    {
        if (box != nullptr)
            box->finishOpening (parent);
    });
}

void OrbCustomComboBox::finishOpening (juce::Component* parent)
{
    // The list may have been taken away meanwhile (the box hidden or moved to another parent).
    if (getParentComponent() != parent || viewport.getParentComponent() != parent)
        return;

    // Listening to every nested child of the parent lets mouseUp see clicks anywhere beside the
    // box and its list.
    parent->addMouseListener (this, true);
    listenedParent = parent;
    popupShown = true;
    viewport.repaint(); // the scroll hints appear once the list stands still
}

void OrbCustomComboBox::hidePopup()
{
    if (! isShowing())
        return;

    if (viewport.getParentComponent() == nullptr)
        return; // nothing open

    const auto edge = openedAbove ? getY() : getBottom();
    // Shrinks back to a zero-height strip at the edge the list opened from.
    desktopAnimator().animateComponent (&viewport, { getX(), edge, getWidth(), 0 }, 1.0f, animationTime, false, 0.0, 0.0);

    juce::Timer::callAfterDelay (animationTime, [box = SafePointer<OrbCustomComboBox> (this), opening = openings]
    {
        // A changed openings count means the list has been reopened or closed at once since this
        // call, so the stale close is dropped.
        if (box != nullptr && box->openings == opening)
            box->finishClosing();
    });
}

// Runs even when the box has gone off screen meanwhile (its window hidden, say): a list
// left open there would swallow the first click once the box is back.
void OrbCustomComboBox::finishClosing()
{
    // Handing the focus back to nobody keeps the parent from passing it to some other child.
    if (viewport.hasKeyboardFocus (true))
        viewport.giveAwayKeyboardFocus();

    if (auto* holder = viewport.getParentComponent())
        holder->removeChildComponent (&viewport);

    stopListening();
    popupShown = false;
}

void OrbCustomComboBox::closeAtOnce()
{
    // Voids any scheduled close, then removes the list without waiting for it to shrink.
    ++openings;
    desktopAnimator().cancelAnimation (&viewport, false);
    finishClosing();
}

void OrbCustomComboBox::stopListening()
{
    if (auto* parent = listenedParent.getComponent())
        parent->removeMouseListener (this);

    listenedParent = nullptr;
}

bool OrbCustomComboBox::isPartOfList (const juce::Component* component) const
{
    // True for the viewport and every component inside it, including the rows.
    return component == &viewport || viewport.isParentOf (component);
}

void OrbCustomComboBox::rowClicked (int itemId)
{
    // The row is clicked only while the list is open, so hidePopup finds a shown box and closes
    // it.
    setSelectedId (itemId);
    hidePopup();
    repaint();

    // The owner may refill the list or delete the box from here: call a copy, last.
    if (auto change = onChange)
        change();
}

void OrbCustomComboBox::paint (juce::Graphics& g)
{
    if (menuMode)
        return;

    const auto w = getWidth();
    const auto h = getHeight();

    g.fillAll (findColour (juce::Label::backgroundColourId));

    g.setColour (findColour (juce::ComboBox::outlineColourId));
    g.drawRect (0, 0, w, h, 1);

    g.setColour (findColour (juce::ComboBox::textColourId));

    if (drawArrow)
    {
        juce::Path arrow;
        arrow.startNewSubPath ((float) (w - 27), (float) (h / 2 - 2));
        arrow.lineTo ((float) (w - 20), (float) (h / 2 + 3));
        arrow.lineTo ((float) (w - 13), (float) (h / 2 - 2));
        g.strokePath (arrow, juce::PathStrokeType (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }

    // The box text is sized to the box, 8 px shorter, with at least 8: a 24 px box gives 16.
    font.setHeight ((float) juce::jmax (h - 8, 8));
    g.setFont (font);
    g.drawFittedText (text, { 2, 2, w - 4, h - 4 }, juce::Justification::verticallyCentred, 1, 0.0f);
}

void OrbCustomComboBox::colourChanged()
{
    // The list components take their colours from the box, so a colour set on the box also reaches
    // the open list.
    listContainer.setColour (juce::ComboBox::backgroundColourId, findColour (juce::ComboBox::backgroundColourId));
    listContainer.setColour (juce::ComboBox::textColourId, findColour (juce::ComboBox::textColourId));
    viewport.setColour (juce::ComboBox::textColourId, findColour (juce::ComboBox::textColourId));
    viewport.setColour (juce::ComboBox::outlineColourId, findColour (juce::ComboBox::outlineColourId));
}

void OrbCustomComboBox::mouseUp (const juce::MouseEvent& e)
{
    // While the list is closed, only a release on the box itself opens it. With noDragConflict, a
    // drag further than dragThreshold in either direction is taken as a gesture for something
    // else.
    if (! popupShown && e.eventComponent == this)
    {
        if (noDragConflict && e.mouseWasDraggedSinceMouseDown()
            && (std::abs (e.getDistanceFromDragStartX()) > dragThreshold
                || std::abs (e.getDistanceFromDragStartY()) > dragThreshold))
            return;

        showPopup();
        return;
    }

    // Once open, a release inside the list is left to the rows, and a release anywhere else in the
    // parent closes it.
    if (isPartOfList (e.eventComponent))
        return;

    hidePopup();
}

void OrbCustomComboBox::parentHierarchyChanged()
{
    // A box taken out of the parent that holds its list takes the list with it at once.
    const auto* holder = viewport.getParentComponent();

    if ((holder != nullptr && holder != getParentComponent())
        || (listenedParent != nullptr && listenedParent != getParentComponent()))
        closeAtOnce();
}

void OrbCustomComboBox::visibilityChanged()
{
    // A hidden box could no longer close its list.
    if (! isVisible())
        closeAtOnce();
}

bool OrbCustomComboBox::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    const auto mods = key.getModifiers();

    // Only a plain Escape closes the list.
    if (popupShown && key.getKeyCode() == juce::KeyPress::escapeKey
        && ! mods.isShiftDown() && ! mods.isCtrlDown() && ! mods.isAltDown())
        hidePopup();

    // Every key that reaches the viewport is consumed, so none passes on from it.
    return true;
}

void OrbCustomComboBox::globalFocusChanged (juce::Component* focusedComponent)
{
    // Focus changes during any desktop animation are ignored, which covers the focus the viewport
    // takes while it opens.
    if (! isShowing() || ! popupShown || desktopAnimator().isAnimating())
        return;

    if (focusedComponent == this || isPartOfList (focusedComponent))
        return;

    hidePopup();
}
