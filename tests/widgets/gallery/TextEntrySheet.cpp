/*
 * Builds the text-entry gallery image. EntryScene places a MobileStyleTextEditor, hidden at first,
 * over an Interface background and colours it through Label::backgroundColourId. Each row calls
 * showEditor with a prompt, text and field size, then either ends the fade-in at once with settle
 * or captures timed frames of it. The last row shows TextFieldWithLabel on small pages of its own.
 * drawTextEntrySheet runs the helpers in turn and renders.
 */
#include "GalleryAnimation.h"
#include "GallerySheet.h"
#include "GallerySheets.h"
#include "MobileStyleTextEditor.h"
#include "TextFieldWithLabel.h"

namespace
{
// A stand-in for the interface under the overlay: panels and a few bright shapes.
struct Interface : juce::Component
{
    Interface (int w, int h) { setSize (w, h); }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colour (0xff31404f));
        g.setColour (juce::Colour (0xff5b7fa6));

        // Eight 40 x 40 circles (corner 20) at x = 30 + i · w / 8. For w = 1024 that is 30, 158, …
        // 926, at y = h · 2 / 3, which is 341 for 512.
        for (int i = 0; i < 8; ++i)
            g.fillRoundedRectangle ((float) (30 + i * getWidth() / 8), (float) (getHeight() * 2 / 3), 40.0f, 40.0f, 20.0f);

        g.setColour (juce::Colour (0xffe8c060));
        g.fillRect (0, getHeight() - 30, getWidth(), 30);
    }
};

// The overlay as the editor uses it: covering the interface in 0xf02a2a2a.
struct EntryScene
{
    EntryScene (int w, int h, int maxLength)
        : page (w, h), overlay (maxLength, {})
    {
        overlay.setBounds (0, 0, w, h);
        // Alpha 0xf0 lets a little of the interface show through the overlay.
        overlay.setColour (juce::Label::backgroundColourId, juce::Colour (0xf02a2a2a));
        page.addChildComponent (overlay);
    }

    // The fade-in's end, at once.
    void settle()
    {
        // With true, the desktop animator moves the overlay straight to its animation's final
        // bounds and alpha, so snapshots need no waiting.
        juce::Desktop::getInstance().getAnimator().cancelAnimation (&overlay, true);
    }

    Interface page;
    MobileStyleTextEditor overlay;
};

juce::Image scaled (const juce::Image& picture, float factor)
{
    return picture.rescaled (juce::roundToInt ((float) picture.getWidth() * factor),
                             juce::roundToInt ((float) picture.getHeight() * factor), juce::Graphics::highResamplingQuality);
}

void addSaveProgram (GallerySheet& sheet)
{
    sheet.startRow ("MobileStyleTextEditor: \"Save Program as:\" on a 1024 x 512 interface, field 480 x 36 (full size)");

    EntryScene scene (1024, 512, 32);
    scene.overlay.showEditor (true, "Save Program as:", "Soft Mallets", 480, 36);
    scene.overlay.setHintText ("Keep the same name to overwrite the current Program. Type a different name to create a new Program.");
    scene.settle();
    // Selection comes after settle, so it is applied to the field in its final, fully faded-in
    // state.
    scene.overlay.getTextField().selectAll();
    sheet.add ("prompt centred at (512, 26), field centred at (471, 82), \"OK\" 5 pixels right of it, hint centred at (512, 128);\n"
               "the whole text selected, as the field's focus after the fade-in does (here without focus: half-strength highlight)",
               scene.page);
}

void addSearchAndFade (GallerySheet& sheet)
{
    sheet.startRow ("MobileStyleTextEditor: \"Search in this page: \" with a 560 x 36 field, and the fade-in over 200 ms (half size)");

    {
        EntryScene scene (1024, 512, 0);
        scene.overlay.showEditor (true, "Search in this page: ", "vibrato", 560, 36);
        scene.settle();
        // The 1024 x 512 page is halved to 512 x 256.
        sheet.add ("search, no hint", scaled (scene.page.createComponentSnapshot (scene.page.getLocalBounds()), 0.5f));
    }

    sheet.startRow ("Fade-in over 200 ms (animation frames at a quarter size, times as measured)");

    EntryScene scene (1024, 512, 32);
    scene.overlay.showEditor (true, "Save Program as:", "Soft Mallets", 480, 36);
    // No settle here: the fade runs in real time, and the last capture at 220 ms falls after its
    // 200 ms.
    const auto frames = captureFrames (scene.page, { 0, 50, 100, 150, 220 },
                                       [&] { return "alpha " + juce::String (scene.overlay.getAlpha(), 2); });

    for (const auto& frame : frames)
        sheet.add (juce::String (juce::roundToInt (frame.milliseconds)) + " ms\n" + frame.note, scaled (frame.picture, 0.25f));
}

void addClearButton (GallerySheet& sheet)
{
    sheet.startRow ("TextEditorWithClearButton: circle (w - h + 6, 6, h - 12, h - 12) at alpha 0x59, cross inset 5, 1.5 thick; x 4");

    {
        EntryScene scene (640, 320, 0);
        scene.overlay.showEditor (true, "Enter: ", "Some text", 300, 36);
        scene.settle();
        auto& field = scene.overlay.getTextField();
        // The crop takes the right 70 pixels of the 300 x 36 field. By the row caption's formula
        // the circle sits at x = 300 − 36 + 6 = 270 and is 24 wide, so it ends at 294. The crop is
        // magnified to 280 x 144.
        sheet.addEnlarged ("default colours: the field's\nbackground is transparent", field, { 230, 0, 70, 36 }, 4);
    }
    {
        // A look-and-feel whose label background is opaque: the button stays on top of it.
        juce::LookAndFeel_V4 opaque;
        // opaque is declared before scene, so it outlives the overlay that points at it.
        opaque.setColour (juce::Label::backgroundColourId, juce::Colour (0xff1d3b5c));

        EntryScene scene (640, 320, 0);
        scene.overlay.setLookAndFeel (&opaque);
        scene.overlay.showEditor (true, "Enter: ", "Some text", 300, 36);
        scene.settle();
        auto& field = scene.overlay.getTextField();
        sheet.addEnlarged ("opaque field background 0xff1d3b5c:\nthe button is painted over it", field, { 230, 0, 70, 36 }, 4);
        // Detaches the look-and-feel before the block ends and opaque is destroyed.
        scene.overlay.setLookAndFeel (nullptr);
    }
}

void addHints (GallerySheet& sheet)
{
    sheet.startRow ("setHintText: italic, height 15, centred at 50 % / 25 %; a hint wider than the overlay is cut at both sides");

    EntryScene scene (640, 320, 0);
    // The text is empty and the field is 300 x 30 on a 640 x 320 overlay.
    scene.overlay.showEditor (true, "Name:", "", 300, 30);
    scene.overlay.setHintText ("A hint that is a good deal wider than this 640-pixel overlay is centred on it and cut off at both of its sides.");
    scene.settle();
    sheet.add ("640 x 320, field 300 x 30, empty text", scene.page);
}

void addTextFields (GallerySheet& sheet)
{
    sheet.startRow ("TextFieldWithLabel: label on the left, field black with outline 0xffadd8e6");

    struct Case
    {
        const char* label;
        const char* text;
        int labelWidth, editorWidth, height;
    };

    // Caption fonts are max(height − 6, 8): 22 for 28, 16 for 22, and exactly 8 for 14.
    const Case cases[] = { { "Name:", "Soft Mallets", 70, 220, 28 }, { "Author", "", 70, 160, 22 }, { "ID", "1234", 30, 80, 14 } };

    for (const auto& c : cases)
    {
        juce::Component page;
        // A 10-pixel margin all round: the first case gives a 310 x 48 page.
        page.setSize (c.labelWidth + c.editorWidth + 20, c.height + 20);
        TextFieldWithLabel field ("field", c.label, c.text, c.labelWidth, c.editorWidth, c.height);
        field.setTopLeftPosition (10, 10);
        page.addAndMakeVisible (field);

        // Fills the page dark. toBack puts it behind the field, which was added first, so the
        // field paints on top.
        struct Dark : juce::Component
        {
            void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff31404f)); }
        } dark;
        dark.setBounds (page.getLocalBounds());
        page.addAndMakeVisible (dark);
        dark.toBack();

        sheet.add (juce::String (c.labelWidth) + " + " + juce::String (c.editorWidth) + " by " + juce::String (c.height)
                       + "\nfont " + juce::String (juce::jmax (c.height - 6, 8)),
                   page);
    }
}
} // namespace

juce::Image drawTextEntrySheet()
{
    GallerySheet sheet ("Text entry");
    addSaveProgram (sheet);
    addSearchAndFade (sheet);
    addClearButton (sheet);
    addHints (sheet);
    addTextFields (sheet);
    return sheet.render();
}
