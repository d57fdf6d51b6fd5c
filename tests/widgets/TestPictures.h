#pragma once

#include <juce_graphics/juce_graphics.h>

// Pictures for the image-strip controls, made in code: plain coded strips that pixel tests
// can read back, and drawn ones that show the controls as a user would see them.
namespace TestPictures
{
// The colour of frame k of a coded strip: red carries k, green and blue are fixed.
juce::Colour codedFrameColour (int frameIndex);

// The frame index a coded colour carries, or -1 when the colour is no frame colour.
int frameIndexOf (juce::Colour colour);

// Frames of frameWidth by frameHeight, each filled with its coded colour, plus extraRows of
// magenta at the bottom (rows that belong to no frame).
juce::Image makeCodedStrip (int frames, int frameWidth, int frameHeight, int extraRows = 0);

// A solid picture.
juce::Image makeSolid (int width, int height, juce::Colour colour);

// A knob turning from -135 to +135 degrees over its frames.
juce::Image makeKnobStrip (int frames, int size);

// Three frames of a push button: off, pressed, on (a lit lamp).
juce::Image makeButtonStrip (int width, int height);

// A fader groove and a fader cap.
juce::Image makeFaderTrack (int width, int height);
juce::Image makeFaderThumb (int width, int height);

// A meter face with its scale, and a needle swinging over the scale through the frames.
juce::Image makeNeedleFace (int width, int height);
juce::Image makeNeedleStrip (int frames, int width, int height);

// A ring that fills up over the frames.
juce::Image makeRingStrip (int frames, int size);

// A gear-like icon on transparent ground.
juce::Image makeIcon (int size);
} // namespace TestPictures
