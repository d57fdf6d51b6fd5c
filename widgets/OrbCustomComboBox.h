#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// A flat drop-down choice: a box showing the selected item's text and, optionally, an arrow.
// A click on the box grows its list out of the box's lower or upper edge into the box's
// parent; a click on a row selects it, closes the list and calls onChange. A click anywhere
// else in the parent, Escape or the keyboard focus moving elsewhere closes the list.
// In menu mode the box paints nothing and the list shows no tick: an invisible hot spot over
// a symbol drawn beneath it, whose rows act as commands.
class OrbCustomComboBox : public juce::Component,
                          public juce::KeyListener,
                          public juce::FocusChangeListener
{
public:
    // One item of the list. The text "-" makes a separator, which draws a line and ignores clicks.
    class ClickableLabel : public juce::Label
    {
    public:
        ClickableLabel (const juce::String& text, int itemId);

        int itemId;
        bool isSelected = false;
        bool isSeparator;
        std::function<void (int)> onClick;

        void mouseEnter (const juce::MouseEvent& e) override;
        void mouseExit (const juce::MouseEvent& e) override;
        void mouseUp (const juce::MouseEvent& e) override;
        void paint (juce::Graphics& g) override;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ClickableLabel)
    };

    // Holds the rows and draws the tick beside the selected one.
    class ListContainerComponent : public juce::Component
    {
    public:
        ListContainerComponent();

        int tickY = 0; // top of the tick; no tick when below 1
        juce::Path tickPath;

        void paint (juce::Graphics& g) override;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ListContainerComponent)
    };

    // The visible frame of the list, with its outline and the arrows that hint at more rows.
    class ViewportWithOverlay : public juce::Viewport
    {
    public:
        ViewportWithOverlay() = default;

        void paintOverChildren (juce::Graphics& g) override;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ViewportWithOverlay)
    };

    OrbCustomComboBox (int animationTime, bool drawArrow, bool menuMode, bool noDragConflict);
    ~OrbCustomComboBox() override;

    // A textColour of 0x00000000 gives the row the box's current text colour.
    void addItem (const juce::String& text, int itemId, juce::Colour textColour);
    // Closes the list and deletes the rows; selectedId keeps its value.
    void clear();
    // Marks the rows with the id and shows their text; never calls onChange. An id that no
    // row has keeps the text shown.
    void setSelectedId (int itemId);
    // Shows a text of the owner's choice in the box; the selection stays as it is.
    void setText (const juce::String& newText);
    // Values of 0 or less are ignored.
    void setItemHeight (int height);
    void setItemWidth (int width);
    void setForceOpenBelow (bool shouldForce);
    // The list width at which every row shows its whole text, in the font the rows are drawn in.
    int getWidthForRows() const;
    void setFont (const juce::Font& newFont);

    void showPopup();
    void hidePopup();

    bool isPopupShown() const noexcept { return popupShown; }
    bool isOpenedAbove() const noexcept { return openedAbove; }
    const juce::String& getText() const noexcept { return text; }
    const juce::Font& getFont() const noexcept { return font; }
    const juce::OwnedArray<ClickableLabel>& getRows() const noexcept { return rows; }
    ListContainerComponent& getListContainer() noexcept { return listContainer; }
    ViewportWithOverlay& getViewport() noexcept { return viewport; }

    // Pixels of movement beyond which a press that turned into a drag does not open the list
    // (only with noDragConflict).
    int dragThreshold = 5;
    // Called after a row click has selected an item.
    std::function<void()> onChange;
    // The current selection's item id.
    int selectedId = 0;
    // Row height and list width; 0 or less means the box's height and width.
    int itemHeight = 0;
    int itemWidth = 0;

    void paint (juce::Graphics& g) override;
    void colourChanged() override;
    void mouseUp (const juce::MouseEvent& e) override;
    void parentHierarchyChanged() override;
    void visibilityChanged() override;

    using juce::Component::keyPressed;
    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;
    void globalFocusChanged (juce::Component* focusedComponent) override;

private:
    void rowClicked (int itemId);
    void finishOpening (juce::Component* parent);
    void finishClosing();
    void closeAtOnce();
    void stopListening();
    bool isPartOfList (const juce::Component* component) const;
    juce::Font rowFont() const;

    bool popupShown = false;
    bool openedAbove = false;
    bool forceOpenBelow = false;
    bool noDragConflict;
    ListContainerComponent listContainer;
    ViewportWithOverlay viewport;
    juce::OwnedArray<ClickableLabel> rows;
    juce::Font font;
    int animationTime;
    bool drawArrow;
    bool menuMode;
    juce::String text;

    // The parent the box listens to while the list is open.
    juce::Component::SafePointer<juce::Component> listenedParent;
    // Counts the openings, so that a closing step scheduled before a reopening leaves the new
    // list alone.
    int openings = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrbCustomComboBox)
};
