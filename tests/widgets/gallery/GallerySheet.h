#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// One sheet of the widget gallery: a title and rows of captioned pictures, each row under
// a heading. Components are painted the way the screen would paint them.
class GallerySheet
{
public:
    explicit GallerySheet (juce::String title);

    // Starts a new row under a heading.
    void startRow (juce::String heading);

    void add (juce::String caption, const juce::Image& picture);
    void add (juce::String caption, juce::Component& component);

    // A part of the component enlarged with square pixels, to show its drawing in detail.
    void addEnlarged (juce::String caption, juce::Component& component, juce::Rectangle<int> area, int factor);

    juce::Image render() const;

private:
    struct Cell
    {
        juce::String caption;
        juce::Image picture;
    };

    struct Row
    {
        juce::String heading;
        std::vector<Cell> cells;
    };

    juce::String title;
    std::vector<Row> rows;
};
