#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// A full-window menu: a dimming cover over the whole parent and a panel that slides in from
// the left edge, with a title band and a column of items (texts with optional shortcut hints,
// and separators). Choosing an item, clicking anywhere else on the menu or pressing Escape
// slides the panel out; once the slide has ended the menu hides and reports the chosen item.
// Created hidden; showMenu brings it in.
class OrbSlideMenu : public juce::Component,
                     public juce::KeyListener,
                     public juce::ChangeListener
{
public:
    // The sliding panel: its colour, a darker title band and the title.
    class MenuPanel : public juce::Component
    {
    public:
        MenuPanel() = default;

        int headerHeight = 30;
        juce::Colour colour { 0x00000000 };
        juce::String title;

        void paint (juce::Graphics& g) override;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MenuPanel)
    };

    // Dims what lies beneath the menu, over a blurred picture of it when the menu blurs.
    class BackgroundCover : public juce::Component
    {
    public:
        BackgroundCover() = default;

        // The picture drawn beneath the dimming fill; an invalid image draws nothing.
        void setBackgroundPicture (const juce::Image& picture);
        const juce::Image& getBackgroundPicture() const noexcept { return backgroundPicture; }

        void paint (juce::Graphics& g) override;

    private:
        juce::Image backgroundPicture;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BackgroundCover)
    };

    // An item: its text, with the shortcut hint right-aligned over it. The component ID is the
    // item ID in decimal.
    class MenuLabel : public juce::Label
    {
    public:
        MenuLabel (const juce::String& text, int id, const juce::String& shortcut);

        juce::String shortcut;

        void paintOverChildren (juce::Graphics& g) override;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MenuLabel)
    };

    // A line through the middle, or, with a title, the title centred above a line along the
    // bottom edge.
    class MenuSeparator : public juce::Label
    {
    public:
        MenuSeparator (const juce::String& title, juce::Colour lineColour);

        juce::Colour lineColour;

        void paintOverChildren (juce::Graphics& g) override;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MenuSeparator)
    };

    // useBlur: while shown, the cover dims a blurred picture of what lies beneath the menu.
    OrbSlideMenu (int width, int height, const juce::String& title, bool useBlur);
    ~OrbSlideMenu() override;

    // Receives the chosen item's ID once the panel has slid out.
    std::function<void (int)> onChoice;

    // Hides the menu.
    void setPanelSize (int width, int height);
    // spacingPercent: the gap between items as a percentage of the item height, 0 to 50.
    void setItemHeight (int height, int spacingPercent);
    void setAnimationTime (int milliseconds);
    void setMenuColour (juce::Colour colour);
    // A text starting with "-" adds a separator; its title is the text without the dashes.
    void addItem (const juce::String& text, int id, const juce::String& shortcut);

    // Lays out the items, shows the menu in front of its siblings with the keyboard focus,
    // fades the cover in and slides the panel in from the left.
    void showMenu();
    // Slides the panel out and fades the cover; the menu hides when the slide has ended.
    void hideMenu();

    MenuPanel& getPanel() noexcept { return panel; }
    BackgroundCover& getCover() noexcept { return cover; }
    const juce::OwnedArray<juce::Label>& getItems() const noexcept { return items; }
    juce::ComponentAnimator& getAnimator() noexcept { return animator; }
    juce::Colour getMenuColour() const noexcept { return menuColour; }
    juce::Rectangle<int> getHiddenBounds() const noexcept { return hiddenBounds; }
    juce::Rectangle<int> getShownBounds() const noexcept { return shownBounds; }
    int getItemHeight() const noexcept { return itemHeight; }
    int getItemSpacing() const noexcept { return itemSpacing; }
    int getAnimationTime() const noexcept { return animationTime; }
    bool isUsingBlur() const noexcept { return useBlur; }
    // The last gesture's result: an item ID, -1 for none yet, -2 for closed without a choice.
    int getChosen() const noexcept { return chosen; }

    void resized() override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    using juce::Component::keyPressed;
    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

private:
    void layOutItems();
    juce::Image pictureOfWhatLiesBeneath() const;

    MenuPanel panel;
    BackgroundCover cover;
    juce::OwnedArray<juce::Label> items;
    juce::Colour menuColour { 0x00000000 };
    juce::Rectangle<int> hiddenBounds;
    juce::Rectangle<int> shownBounds;
    int itemHeight = 30;
    int panelWidth = 200;
    int panelHeight = 0;
    int itemSpacing = 0;
    int animationTime = 250;
    bool useBlur;
    int chosen = -1;
    // From hideMenu until the menu has hidden: further clicks and keys must not replace a choice.
    bool closing = false;
    juce::ComponentAnimator animator;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrbSlideMenu)
};
