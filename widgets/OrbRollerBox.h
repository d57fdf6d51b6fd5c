#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

// A compact selector: the text of one item of a list beside a cycle icon. Each click shows
// the next item, wrapping to the first, and reports its ID.
class OrbRollerBox : public juce::Component
{
public:
    struct Item
    {
        juce::String text;
        int id = 0;
        juce::var value; // travels with the item; the box does not use it
    };

    OrbRollerBox();

    // Receives the ID of the item a click selected (0 when the box has no items).
    std::function<void (int)> onChange;

    // No repaint.
    void addItem (const juce::String& text, int id, const juce::var& value);
    // Shows the last item with the ID; an unknown ID keeps the item shown. No onChange.
    void setSelectedId (int id);
    void setBackgroundColour (juce::Colour colour);
    void setTextColour (juce::Colour colour);

    const std::vector<Item>& getItems() const noexcept { return items; }
    int getSelectedIndex() const noexcept { return selectedIndex; }
    // The ID of the item shown, 0 without items.
    int getSelectedId() const noexcept;

    // Two curved arrows forming a ring around (512, 512) in a 1024 by 1024 design box.
    static juce::Path createCycleIcon();

    int dragThreshold = 2;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

private:
    std::vector<Item> items;
    bool armed = false;
    juce::Path iconPath;
    int selectedIndex = 0;
    juce::Colour backgroundColour { 0xff000000 };
    juce::Colour textColour { 0xffffffff };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrbRollerBox)
};
