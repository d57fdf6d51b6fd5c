/*
 * Draws the "Image-strip controls" sheet from widgets built on generated test pictures. It shows
 * rotary knobs at several values, vertical faders with and without a thumb shadow, toggle buttons
 * driven by synthetic mouse presses, and single-picture buttons at several sizes and opacities.
 * Most states come from a separate local widget that is set up and snapshotted at once. The
 * latching button is the exception: one instance is snapshotted before, during and after a click,
 * so the order of those calls decides what each caption shows.
 */
#include "GallerySheet.h"
#include "GallerySheets.h"
#include "ImgRotaryKnob.h"
#include "ImgToggleButton.h"
#include "ImgVerticalSlider.h"
#include "SingleFrameImgButton.h"
#include "TestPictures.h"

namespace
{
// Builds a left-button event at the given local point, with the component as both source and
// target. The press position equals the event position and the click count is 1, so the same event
// serves for both down and up without reading as a drag.
juce::MouseEvent pressAt (juce::Component& c, juce::Point<float> at)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys::leftButtonModifier,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, at, now, 1, false);
}

void addKnobs (GallerySheet& sheet)
{
    const auto strip = TestPictures::makeKnobStrip (64, 64);

    sheet.startRow ("ImgRotaryKnob: a 64-frame strip, the value picks the frame");

    for (const auto value : { 0.0, 0.25, 0.5, 0.75, 1.0 })
    {
        ImgRotaryKnob knob (strip, 64, false, false);
        knob.setSize (64, 64);
        knob.setValue (value, juce::dontSendNotification);
        // The caption's frame number truncates value x 63, the last index of 64 frames; 0.25 gives
        // 15.75, shown as 15.
        sheet.add ("value " + juce::String (value, 2) + "\nframe " + juce::String ((int) (value * 63)), knob);
    }

    for (const auto value : { 0.0, 1.0 })
    {
        ImgRotaryKnob knob (strip, 64, true, false);
        knob.setSize (64, 64);
        knob.setValue (value, juce::dontSendNotification);
        sheet.add ("reversed, value " + juce::String (value, 2), knob);
    }

    ImgRotaryKnob disabled (strip, 64, false, false);
    disabled.setSize (64, 64);
    disabled.setValue (0.6, juce::dontSendNotification);
    disabled.setEnabled (false);
    sheet.add ("disabled, value 0.60\n(opacity 0.2)", disabled);
}

void addFaders (GallerySheet& sheet)
{
    const auto track = TestPictures::makeFaderTrack (40, 200);
    const auto thumb = TestPictures::makeFaderThumb (40, 24);

    // The heading's travel of 176 pixels is the 200-pixel track less the 24-pixel thumb.
    sheet.startRow ("ImgVerticalSlider: track and thumb pictures, travel 176 pixels");

    for (const auto value : { 0.0, 0.5, 1.0 })
    {
        ImgVerticalSlider fader (false);
        fader.setSize (40, 200);
        fader.setBackgroundImage (track);
        fader.setThumbImage (thumb);
        fader.setValue (value, juce::dontSendNotification);
        sheet.add ("value " + juce::String (value, 2), fader);
    }

    for (const auto value : { 0.3, 0.8 })
    {
        ImgVerticalSlider fader (false);
        fader.setSize (40, 200);
        fader.setBackgroundImage (track);
        fader.setThumbImage (thumb);
        fader.setThumbShadow (juce::DropShadow (juce::Colour (0x40000000), 4, { 0, 4 }));
        fader.setValue (value, juce::dontSendNotification);
        sheet.add ("thumb shadow\n(0x40 given, drawn opaque), " + juce::String (value, 2), fader);
    }
}

void addButtons (GallerySheet& sheet)
{
    const auto threeFrames = TestPictures::makeButtonStrip (96, 32);
    // The source strip stacks its three 32-pixel-high frames one above another, so frame 2 starts
    // at y 64.
    const auto twoFrames = [&threeFrames]
    {
        // Off and on only: frames 0 and 2 of the three-frame strip.
        juce::Image strip (juce::Image::ARGB, 96, 64, true);
        juce::Graphics g (strip);
        g.drawImage (threeFrames, 0, 0, 96, 32, 0, 0, 96, 32);
        g.drawImage (threeFrames, 0, 32, 96, 32, 0, 64, 96, 32);
        return strip;
    }();

    sheet.startRow ("ImgToggleButton: frames off, pressed, on; a latching click step by step");

    ImgToggleButton latching (threeFrames, 3, true, false);
    const juce::Point<float> at (20.0f, 16.0f);
    sheet.add ("1: off", latching);
    // The handlers are called directly with synthetic events, so no real mouse or on-screen window
    // is needed, and a snapshot between them catches the held state.
    latching.mouseDown (pressAt (latching, at));
    sheet.add ("2: held (frame 1)", latching);
    latching.mouseUp (pressAt (latching, at));
    sheet.add ("3: released, on (frame 2)", latching);

    ImgToggleButton momentary (threeFrames, 3, false, false);
    momentary.mouseDown (pressAt (momentary, at));
    sheet.add ("momentary, held", momentary);
    momentary.mouseUp (pressAt (momentary, at));
    sheet.add ("momentary, released (off)", momentary);

    ImgToggleButton twoFrameButton (twoFrames, 2, true, false);
    twoFrameButton.setToggleState (true, juce::dontSendNotification);
    sheet.add ("2 frames, on", twoFrameButton);

    ImgToggleButton reversed (threeFrames, 3, true, true);
    sheet.add ("reversed, off\n(shows the last frame)", reversed);

    ImgToggleButton scaled (threeFrames, 3, true, false);
    // 144 x 48 is one 96 x 32 frame scaled by 1.5.
    scaled.setSize (144, 48);
    scaled.setToggleState (true, juce::dontSendNotification);
    sheet.add ("scaled to 144 x 48, on", scaled);
}

void addSingleFrameButtons (GallerySheet& sheet)
{
    const auto icon = TestPictures::makeIcon (64);

    sheet.startRow ("SingleFrameImgButton: one picture scaled to the bounds, with its opacity");

    for (const auto& [size, opacity] : { std::pair<int, float> { 64, 1.0f }, { 64, 0.5f }, { 32, 1.0f }, { 96, 0.8f } })
    {
        SingleFrameImgButton button (icon, opacity);
        button.setSize (size, size);

        // The opacity is the component's alpha, which a parent applies when it paints it.
        juce::Component holder;
        holder.setSize (size, size);
        // The button has to be a visible child for the holder's snapshot to paint it.
        holder.addAndMakeVisible (button);
        sheet.add (juce::String (size) + " x " + juce::String (size) + ", opacity " + juce::String (opacity, 1), holder);
    }
}
} // namespace

juce::Image drawImageStripControlsSheet()
{
    GallerySheet sheet ("Image-strip controls");
    addKnobs (sheet);
    addFaders (sheet);
    addButtons (sheet);
    addSingleFrameButtons (sheet);
    return sheet.render();
}
