/*
 * Builds the "Drawn slider and knob" gallery sheet from fresh OrbCustomSlider and OrbCustomKnob
 * instances. Each one is configured, set to a value without notifying listeners and snapshotted
 * into the sheet straight away. GallerySheet::add copies a picture at once, so every widget can be
 * a local that dies at the end of its loop pass or function. The sheet is filled in three steps
 * (sliders, knobs, then enlarged details) and is rendered to one image only after all its rows
 * exist.
 */
#include "GallerySheet.h"
#include "GallerySheets.h"
#include "OrbCustomKnob.h"
#include "OrbCustomSlider.h"

namespace
{
void addSliders (GallerySheet& sheet)
{
    sheet.startRow ("OrbCustomSlider: 200 x 20, thumb 2 pixels inside the track");

    // Each pass builds a new slider, so no state carries from one value to the next, and the
    // snapshot taken by add outlives the slider.
    for (const auto value : { 0.0, 0.5, 1.0 })
    {
        OrbCustomSlider slider (200, 20, false);
        // An interval of 0 keeps the range continuous, so values such as 0.3 and 0.7 stay exact
        // instead of being snapped to steps.
        slider.setRange (0.0, 1.0, 0.0);
        slider.setValue (value, juce::dontSendNotification);
        sheet.add ("value " + juce::String (value, 2), slider);
    }

    sheet.startRow ("OrbCustomSlider: colours, corners and sizes");

    const std::pair<juce::uint32, const char*> colours[] = { { 0xffff8c1a, "orange" }, { 0xff4fc3f7, "light blue" } };

    for (const auto& [argb, name] : colours)
    {
        OrbCustomSlider slider (200, 20, false);
        slider.setRange (0.0, 1.0, 0.0);
        slider.setSliderColour (juce::Colour (argb));
        slider.setValue (0.3, juce::dontSendNotification);
        sheet.add (juce::String (name) + ", 0.30", slider);
    }

    OrbCustomSlider square (200, 20, false);
    square.setRange (0.0, 1.0, 0.0);
    square.setCornerSize (2.0f);
    square.setValue (0.7, juce::dontSendNotification);
    sheet.add ("corner size 2, 0.70", square);

    OrbCustomSlider tall (160, 32, false);
    tall.setRange (0.0, 1.0, 0.0);
    tall.setValue (0.5, juce::dontSendNotification);
    sheet.add ("160 x 32, 0.50", tall);

    OrbCustomSlider thin (160, 4, false);
    thin.setRange (0.0, 1.0, 0.0);
    thin.setValue (0.5, juce::dontSendNotification);
    sheet.add ("160 x 4: no thumb", thin);
}

void addKnobs (GallerySheet& sheet)
{
    sheet.startRow ("OrbCustomKnob: 60 x 60, radius reduction 4, JUCE's default angles");

    for (const auto value : { 0.0, 0.25, 0.5, 0.75, 1.0 })
    {
        OrbCustomKnob knob ("knob", 4.0f, false);
        knob.setSize (60, 60);
        knob.setRange (0.0, 1.0, 0.0);
        knob.setValue (value, juce::dontSendNotification);
        sheet.add ("value " + juce::String (value, 2), knob);
    }

    sheet.startRow ("OrbCustomKnob: labels, colours, shapes and the shadow path");

    OrbCustomKnob labelled ("knob", 4.0f, false);
    labelled.setSize (60, 60);
    labelled.setRange (0.0, 1.0, 0.0);
    labelled.setValue (0.6, juce::dontSendNotification);
    labelled.setInnerLabel ("VOL");
    sheet.add ("inner label \"VOL\"", labelled);

    OrbCustomKnob coloured ("knob", 4.0f, false);
    coloured.setSize (60, 60);
    coloured.setRange (0.0, 1.0, 0.0);
    coloured.setValue (0.4, juce::dontSendNotification);
    coloured.setKnobColour (juce::Slider::backgroundColourId, juce::Colour (0xff1f3a5f));
    coloured.setKnobColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0xff6fa8dc));
    coloured.setKnobColour (juce::Slider::thumbColourId, juce::Colour (0xffffffff));
    sheet.add ("own colours", coloured);

    OrbCustomKnob wide ("knob", 4.0f, false);
    wide.setSize (60, 40);
    wide.setRange (0.0, 1.0, 0.0);
    wide.setValue (0.5, juce::dontSendNotification);
    // The caption's radius 16 is half the shorter side, 40 / 2 = 20, less the radius reduction of
    // 4.
    sheet.add ("60 x 40: radius 16", wide);

    OrbCustomKnob small ("knob", 12.0f, false);
    small.setSize (60, 60);
    small.setRange (0.0, 1.0, 0.0);
    small.setValue (0.8, juce::dontSendNotification);
    sheet.add ("radius reduction 12", small);

    // The shadow path drawn as a drop shadow beneath the knob, as a shadower would.
    juce::Image shadowed (juce::Image::ARGB, 76, 76, true);
    {
        // The 76 x 76 image above leaves an 8-pixel border around the 60 x 60 knob, so the drop
        // shadow's blur and offset can spread past the knob's edges.
        OrbCustomKnob knob ("knob", 4.0f, false);
        knob.setSize (60, 60);
        knob.setRange (0.0, 1.0, 0.0);
        knob.setValue (0.3, juce::dontSendNotification);

        auto outline = knob.getShadowPath();
        // The path is in knob coordinates, so it is moved by the same 8 pixels as the snapshot
        // drawn at (8, 8) below, which keeps shadow and knob aligned.
        outline.applyTransform (juce::AffineTransform::translation (8.0f, 8.0f));

        // The Graphics lives only inside this block, so it is done with the image before the image
        // is added to the sheet.
        juce::Graphics g (shadowed);
        // The shadow goes down first and the knob's cleared-background snapshot is drawn on top of
        // it, so the shadow shows only around the knob.
        juce::DropShadow (juce::Colour (0xc0000000), 6, { 2, 3 }).drawForPath (g, outline);
        g.drawImageAt (knob.createComponentSnapshot (knob.getLocalBounds(), true, 1.0f), 8, 8);
    }
    sheet.add ("shadow path", shadowed);
}
void addDetails (GallerySheet& sheet)
{
    sheet.startRow ("Details, enlarged with square pixels");

    OrbCustomSlider atMaximum (200, 20, false);
    atMaximum.setRange (0.0, 1.0, 0.0);
    atMaximum.setValue (1.0, juce::dontSendNotification);
    // The area is the slider's rightmost 30 x 20 pixels, x 170 to 200, which holds the thumb span
    // named in the caption; times 6 it becomes a 180 x 120 picture.
    sheet.addEnlarged ("slider at 1.00, right end, x 6:\nthumb from x 182.5 to 197.5", atMaximum, { 170, 0, 30, 20 }, 6);

    OrbCustomKnob knob ("knob", 4.0f, false);
    knob.setSize (60, 60);
    knob.setRange (0.0, 1.0, 0.0);
    knob.setValue (0.0, juce::dontSendNotification);
    // The whole 60 x 60 knob times 4 gives a 240 x 240 picture.
    sheet.addEnlarged ("knob at 0.00, x 4: ring, notch\n1.2 pi clockwise from up", knob, { 0, 0, 60, 60 }, 4);
}
} // namespace

juce::Image drawDrawnSliderAndKnobSheet()
{
    GallerySheet sheet ("Drawn slider and knob");
    addSliders (sheet);
    addKnobs (sheet);
    addDetails (sheet);
    return sheet.render();
}
