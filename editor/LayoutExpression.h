#pragma once

#include <juce_graphics/juce_graphics.h>

// The position and size expressions of a layout document ("right-60", "center", "last+50",
// "50%", "width-20"), evaluated against the interface being built.
class LayoutExpression
{
public:
    // What the keywords stand for: the interface, which stands at (0, 0) while it is built,
    // and the position and size of the control built before it.
    struct Frame
    {
        int width = 0, height = 0;
        juce::Point<int> lastPosition;
        juce::Point<int> lastSize;
    };

    // Axis 0 reads x or width, axis 1 y or height.

    // Read from the start of the text: an optional word of letters, blanks, an optional sign,
    // blanks, an optional number. A word containing "bottom", "center", "last" or "right"
    // (later ones win, any case) gives the base; the sign adds the number to it or takes it
    // away. Without a keyword the number alone is the result, and a bare sign applies it to 0.
    static int evaluatePosition (const juce::String& expression, int axis, const Frame& frame);

    // The first place in the text that holds a number, with the word, blanks and sign before
    // it and an optional "%" after it. "%" takes that share of the interface's width or
    // height; otherwise as for positions, with the keywords "height", "last" and "width".
    // No number reads as 0.
    static int evaluateSize (const juce::String& expression, int axis, const Frame& frame);
};
