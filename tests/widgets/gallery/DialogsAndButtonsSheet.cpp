/*
 * Draws the gallery sheet for the dialog window and several drawn buttons. Its rows show dialogs
 * of each type on a grid backdrop, frames of the dialog's fade-in, SquareButton sizes and states,
 * OrbDropShadower behind various owners, and PathToggleButton in two colours. DialogScene keeps
 * the dialog as a hidden child of its backdrop and takes it out of modal state before it is
 * destroyed. Each shadow scene declares the page, then the owner, then the shadower, so the
 * shadower is destroyed before its owner.
 */
#include "GalleryAnimation.h"
#include "GallerySheet.h"
#include "GallerySheets.h"
#include "OrbCustomKnob.h"
#include "OrbDialogWindow.h"
#include "OrbDropShadower.h"
#include "OrbRockerSwitch.h"
#include "OrbSquareButton2.h"
#include "PathToggleButton.h"
#include "SquareButton.h"

namespace
{
// A stand-in for the interface behind the dialog: a dark grid, or a light one that shows
// shadows well.
struct Backdrop : juce::Component
{
    // The light variant makes dark shadows easy to see; both variants draw a 24-pixel grid.
    Backdrop (int w, int h, bool light = false)
        : fill (light ? 0xffc4cad2 : 0xff2c3036), lines (light ? 0xffb4bac2 : 0xff3a3f47)
    {
        setSize (w, h);
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (fill);
        g.setColour (lines);

        for (int x = 0; x < getWidth(); x += 24)
            g.drawVerticalLine (x, 0.0f, (float) getHeight());

        for (int y = 0; y < getHeight(); y += 24)
            g.drawHorizontalLine (y, 0.0f, (float) getWidth());
    }

    juce::Colour fill, lines;
};

// A plain light rectangle to cast a shadow.
struct Plate : juce::Component
{
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xfff4f6f8)); }
};

// The dialog as the editor sets it up, inside a backdrop.
struct DialogScene
{
    DialogScene()
    {
        dialog.setColour (juce::AlertWindow::backgroundColourId, juce::Colour (0xfa1a1010));
        // The dialog is added hidden; its show call is what brings it up.
        backdrop.addChildComponent (dialog);
    }

    ~DialogScene()
    {
        // Ending modal state before the dialog is destroyed. Passing false asks whether the dialog
        // is modal at all, not only whether it is the foremost modal component.
        if (dialog.isCurrentlyModal (false))
            dialog.exitModalState (0);
    }

    void showAndSettle (int type, const juce::String& title, const juce::String& message)
    {
        dialog.show (type, title, message, nullptr);

        // The fade-in's end, at once.
        juce::Desktop::getInstance().getAnimator().cancelAnimation (&dialog, true);
    }

    // A 440 x 240 backdrop leaves a 20-pixel margin on every side of a 400 x 200 dialog centred in
    // it.
    Backdrop backdrop { 440, 240 };
    OrbDialogWindow dialog;
};

void addDialogs (GallerySheet& sheet)
{
    sheet.startRow ("OrbDialogWindow: 400 x 200, centred in its parent; the editor's panel colour 0xfa1a1010");

    {
        DialogScene scene;
        scene.showAndSettle (OrbDialogWindow::alertType, "ERROR!", "There was an error trying to save the Program Bank file.");
        sheet.add ("alert (type 2): \"OK\" alone at (140, 160)\non the red panel 0xfac02020", scene.backdrop);
    }
    {
        DialogScene scene;
        scene.showAndSettle (OrbDialogWindow::questionType, "Delete Program",
                             "Are you sure you want to delete the Program \"Soft Mallets\"? This cannot be undone.");
        sheet.add ("question (type 3): \"OK\" at (40, 160),\n\"Cancel\" at (240, 160)", scene.backdrop);
    }

    sheet.startRow ("OrbDialogWindow: long texts and an unknown type");

    {
        DialogScene scene;
        scene.showAndSettle (OrbDialogWindow::questionType,
                             "Restore the factory bank and lose every program you have saved since",
                             "The title is cut with an ellipsis. The message wraps at 380 pixels with its first "
                             "baseline at y 60; nothing keeps a very long message from running on under the buttons.");
        sheet.add ("ellipsis in the title, wrapped message", scene.backdrop);
    }
    {
        DialogScene scene;
        // Type 7 is none of the named types, so this case shows how the dialog handles an unknown
        // value.
        scene.showAndSettle (7, "Notice", "An unknown type shows \"OK\" alone on the usual panel, so the dialog can always be answered.");
        sheet.add ("unknown type 7: \"OK\" alone,\nno red panel", scene.backdrop);
    }
}

void addFadeIn (GallerySheet& sheet)
{
    sheet.startRow ("OrbDialogWindow fade-in: 150 ms, linear in alpha (animation frames, times as measured)");

    DialogScene scene;
    // show is called directly, not through showAndSettle, so the fade-in keeps running for the
    // frames to catch.
    scene.dialog.show (OrbDialogWindow::alertType, "ERROR!", "There was an error trying to save the Program Bank file.", nullptr);

    // The last time, 170 ms, lies past the 150 ms fade named in the row title, so the final frame
    // shows the dialog fully faded in.
    const auto frames = captureFrames (scene.backdrop, { 0, 40, 80, 120, 170 },
                                       [&] { return "alpha " + juce::String (scene.dialog.getAlpha(), 2); });

    for (const auto& frame : frames)
        sheet.add (juce::String (juce::roundToInt (frame.milliseconds)) + " ms\n" + frame.note,
                   frame.picture.rescaled (220, 120, juce::Graphics::highResamplingQuality));
}

void addSquareButtons (GallerySheet& sheet)
{
    sheet.startRow ("SquareButton: face 0xff404244 with radius 2, font min(0.6 h, 14)");

    // Each entry of this local table makes one button, which is destroyed at the end of its pass
    // through the loop.
    const struct
    {
        const char* text;
        int w, h;
        bool enabled;
        const char* caption;
    } buttons[] = {
        { "OK", 120, 30, true, "120 x 30" },
        { "Cancel", 120, 30, true, "120 x 30" },
        { "OK", 120, 30, false, "disabled: text 0xff808080" },
        { "Wide and tall", 200, 60, true, "200 x 60: font 14" },
        { "Small", 60, 16, true, "60 x 16: font 9.6" },
    };

    for (const auto& b : buttons)
    {
        SquareButton button (b.text);
        button.setSize (b.w, b.h);
        button.setEnabled (b.enabled);
        sheet.add (b.caption, button);
    }
}

void addShadows (GallerySheet& sheet)
{
    sheet.startRow ("OrbDropShadower: a sibling directly behind its owner; colour, radius, offset and path");

    {
        Backdrop page (160, 110, true);
        Plate owner;
        owner.setBounds (40, 30, 80, 50);
        page.addAndMakeVisible (owner);
        // An empty path is passed here, in contrast with the owners below that supply shapes of
        // their own. The owner is already added and visible when the shadower is made.
        OrbDropShadower shadower (&owner, juce::Colour (0xc0000000), 8, { 4, 5 }, {});
        sheet.add ("empty path: the owner's\nrectangle, radius 8, offset (4, 5)", page);
    }
    {
        Backdrop page (160, 110, true);
        OrbSquareButton2 button ("GO", true, false);
        button.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff3d8fd6));
        button.setRound (true);
        button.setBounds (50, 25, 60, 60);
        page.addAndMakeVisible (button);
        // The button supplies its own shadow path, so the shadow follows its shape.
        OrbDropShadower shadower (&button, juce::Colour (0xd0000000), 6, { 3, 4 }, button.getShadowPath());
        sheet.add ("a round OrbSquareButton2's\nshadow path", page);
    }
    {
        Backdrop page (160, 110, true);
        OrbCustomKnob knob ("knob", 4.0f, false);
        knob.setRange (0.0, 1.0, 0.0);
        knob.setValue (0.35, juce::dontSendNotification);
        knob.setBounds (50, 25, 60, 60);
        page.addAndMakeVisible (knob);
        OrbDropShadower shadower (&knob, juce::Colour (0xe0000000), 5, { 2, 3 }, knob.getShadowPath());
        sheet.add ("an OrbCustomKnob's\nshadow path", page);
    }
    {
        Backdrop page (160, 110, true);
        OrbRockerSwitch rocker ("rocker");
        rocker.setColours (juce::Colour (0xff202428), juce::Colour (0xffc8c8c8), juce::Colours::black, juce::Colour (0xff3ad06b),
                           juce::Colours::transparentBlack);
        rocker.setStyle (OrbRockerSwitch::oval);
        rocker.setBounds (40, 40, 80, 30);
        page.addAndMakeVisible (rocker);
        OrbDropShadower shadower (&rocker, juce::Colour (0xe0000000), 6, { 0, 4 }, rocker.getShadowPath());
        sheet.add ("an oval OrbRockerSwitch's\nshadow path", page);
    }
    {
        Backdrop page (160, 110, true);
        Plate owner;
        owner.setBounds (40, 30, 80, 50);
        // addChildComponent leaves the owner invisible, the only difference from the first shadow
        // scene.
        page.addChildComponent (owner);
        OrbDropShadower shadower (&owner, juce::Colour (0xc0000000), 8, { 4, 5 }, {});
        sheet.add ("owner hidden:\nno shadow", page);
    }
}

juce::Path pedalShape()
{
    // A piano pedal seen from above: a rounded plate on a stem.
    juce::Path p;
    // The plate is 60 x 28 at x 20. The stem starts at y 24, overlapping the plate by 4, and the
    // foot ellipse starts at y 76, overlapping the stem by 8. The whole path spans x 20 to 80 and
    // y 0 to 100.
    p.addRoundedRectangle (20.0f, 0.0f, 60.0f, 28.0f, 10.0f);
    p.addRectangle (40.0f, 24.0f, 20.0f, 60.0f);
    p.addEllipse (30.0f, 76.0f, 40.0f, 24.0f);
    return p;
}

void addPathToggles (GallerySheet& sheet)
{
    sheet.startRow ("PathToggleButton: the shape fitted to the bounds; brightness 0.8 on, 0.5 off");

    // Two colours, each off and on, give four buttons; a fifth, wide button follows.
    const std::pair<juce::uint32, const char*> colours[] = { { 0xff2f7fd0, "blue" }, { 0xffe0a030, "amber" } };

    for (const auto& [argb, name] : colours)
    {
        for (const auto on : { false, true })
        {
            PathToggleButton button;
            button.shape = pedalShape();
            button.setColour (juce::TextButton::buttonColourId, juce::Colour (argb));
            button.setBounds (0, 0, 60, 60);
            button.setToggleState (on, juce::dontSendNotification);
            sheet.add (juce::String (name) + (on ? ", on" : ", off"), button);
        }
    }

    PathToggleButton wide;
    wide.shape = pedalShape();
    wide.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff2f7fd0));
    // At 120 x 40 the bounds have a different aspect from the 60 x 100 shape, which shows how the
    // shape is fitted to bounds of another proportion.
    wide.setBounds (0, 0, 120, 40);
    wide.setToggleState (true, juce::dontSendNotification);
    sheet.add ("120 x 40: centred,\nproportions kept", wide);
}
} // namespace

juce::Image drawDialogsAndButtonsSheet()
{
    GallerySheet sheet ("Dialog window and buttons");
    addDialogs (sheet);
    addFadeIn (sheet);
    addSquareButtons (sheet);
    addShadows (sheet);
    addPathToggles (sheet);
    return sheet.render();
}
