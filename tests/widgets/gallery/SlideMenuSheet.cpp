/*
 * Builds the slide-menu gallery image. MenuScene pairs an Interface painted underneath with an
 * OrbSlideMenu child holding a fixed item list. It can show the menu and pump the message loop
 * until the menu's animator stops. The rows show the menu hidden, shown, blurred, hovered and
 * spaced, then timed frames of the slide-in and of a click that closes it, then enlarged crops of
 * the panel. drawSlideMenuSheet runs the helpers in turn and renders.
 */
#include "GalleryAnimation.h"
#include "GallerySheet.h"
#include "GallerySheets.h"
#include "OrbSlideMenu.h"

#include <memory>

namespace
{
// A stand-in for the interface under the menu: panels, knobs and a line of text, so that the
// dimming and the blur show.
struct Interface : juce::Component
{
    // The size is set in the constructor so paint has real dimensions before the scene snapshots
    // it.
    Interface (int w, int h) { setSize (w, h); }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colour (0xff31404f));

        g.setColour (juce::Colour (0xff5b7fa6));
        g.fillRoundedRectangle (12.0f, 12.0f, (float) getWidth() - 24.0f, 60.0f, 6.0f);

        for (int i = 0; i < 6; ++i)
        {
            // Six knobs spread over width − 60. For 480 the step is 70, so x = 30, 100, 170, 240,
            // 310 and 380, and the last knob ends at 424.
            const auto x = 30.0f + (float) i * ((float) getWidth() - 60.0f) / 6.0f;
            g.setColour (juce::Colour (0xffe8c060));
            g.fillEllipse (x, 110.0f, 44.0f, 44.0f);
            g.setColour (juce::Colour (0xff202830));
            // A pointer from each knob's centre (x + 22, 132) straight up to y 114.
            g.drawLine (x + 22.0f, 132.0f, x + 22.0f, 114.0f, 3.0f);
        }

        g.setColour (juce::Colours::white);
        g.setFont (juce::Font (22.0f, juce::Font::bold));
        g.drawText ("GLOCKWAVE  VIBRAPHONE", 24, 26, getWidth() - 48, 32, juce::Justification::centredLeft);

        g.setColour (juce::Colour (0xffc04848));
        g.fillRect (0, getHeight() - 40, getWidth(), 40);
    }
};

struct MenuScene
{
    // page is declared before menu, so it is built first and outlives the menu it holds as a
    // child.
    explicit MenuScene (bool useBlur = false, int animationMs = 250, int spacingPercent = 0)
        : page (480, 300), menu (480, 300, "Glockwave", useBlur)
    {
        menu.setAnimationTime (animationMs);
        menu.setMenuColour (juce::Colour (0xff2d5d8a));
        menu.setItemHeight (30, spacingPercent);
        menu.setPanelSize (220, 300);
        menu.addItem ("Open Program", 1, "Ctrl+O");
        menu.addItem ("Save Program", 2, "Ctrl+S");
        // The entries with ID 0 start with "-"; the caption of the shown row calls them plain and
        // titled separators.
        menu.addItem ("-", 0, {});
        menu.addItem ("-Settings", 0, {});
        menu.addItem ("MIDI Channel", 3, {});
        menu.addItem ("Tuning", 4, {});
        menu.addItem ("-", 0, {});
        menu.addItem ("About", 5, "F1");
        // addChildComponent adds the menu hidden, so the first row pictures the interface alone
        // until showMenu is called.
        page.addChildComponent (menu);
    }

    void showAndSettle()
    {
        menu.showMenu();
        // A 60-second limit keeps a stuck animator from hanging the sheet; each pass gives
        // runMessageLoop 10 ms so the animation can advance.
        const auto end = juce::Time::getMillisecondCounter() + 60000;

        while (menu.getAnimator().isAnimating() && juce::Time::getMillisecondCounter() < end)
            runMessageLoop (10);
    }

    juce::MouseEvent eventOn (juce::Component& c) const
    {
        // A button-less event at (5, 5) inside c with zeroed times, used for hover and release.
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { 5.0f, 5.0f }, {}, 0.0f, 0.0f, 0.0f,
                                 0.0f, 0.0f, &c, &c, juce::Time(), { 5.0f, 5.0f }, juce::Time(), 1, false);
    }

    Interface page;
    OrbSlideMenu menu;
};

juce::String describePanel (OrbSlideMenu& menu)
{
    // A hidden cover reports alpha 0, so a hidden cover and a fully transparent one read the same
    // in the notes.
    return "panel x " + juce::String (menu.getPanel().getX()) + ", cover alpha "
           + juce::String (menu.getCover().isVisible() ? menu.getCover().getAlpha() : 0.0f, 2);
}

juce::Image scaled (const juce::Image& picture, float factor)
{
    // Sizes are rounded, so a 480 x 300 frame at 0.4 becomes 192 x 120.
    return picture.rescaled (juce::roundToInt ((float) picture.getWidth() * factor),
                             juce::roundToInt ((float) picture.getHeight() * factor), juce::Graphics::highResamplingQuality);
}

void addMenus (GallerySheet& sheet)
{
    sheet.startRow ("OrbSlideMenu: panel 220 x 300 in 0xff2d5d8a, items 30 high under a title band of 35, cover 0xa0000000");

    {
        MenuScene scene;
        sheet.add ("the interface beneath", scene.page);
    }
    {
        MenuScene scene;
        scene.showAndSettle();
        sheet.add ("shown: titled and plain separators,\nshortcuts right-aligned", scene.page);
    }
    {
        MenuScene scene (true);
        scene.showAndSettle();
        sheet.add ("useBlur: the cover dims a blurred\npicture of the interface", scene.page);
    }

    sheet.startRow ("OrbSlideMenu: hover and item spacing");

    {
        MenuScene scene;
        scene.showAndSettle();
        // Separators count as entries: index 4 is "MIDI Channel" (0 Open, 1 Save, 2 "-", 3
        // "-Settings").
        scene.menu.mouseMove (scene.eventOn (*scene.menu.getItems()[4]));
        sheet.add ("the pointer over \"MIDI Channel\":\nmenu colour 2/7 towards white", scene.page);
    }
    {
        MenuScene scene (false, 250, 20);
        scene.showAndSettle();
        // Spacing is a percentage of the 30-pixel item height: 20 % of 30 gives 6 pixels.
        sheet.add ("item spacing 20 % of 30: 6 pixels", scene.page);
    }
}

void addFrames (GallerySheet& sheet)
{
    sheet.startRow ("showMenu: the panel slides in from the left over 250 ms, eased; the cover fades in, linear (frames, times as measured)");

    {
        MenuScene scene;
        runMessageLoop (50);
        // The menu is shown only after 50 ms of message loop, just before capture starts at 0 ms.
        // The last time, 270, falls past the 250 ms animation.
        scene.menu.showMenu();
        const auto frames = captureFrames (scene.page, { 0, 50, 100, 150, 200, 270 }, [&] { return describePanel (scene.menu); });

        for (const auto& frame : frames)
            sheet.add (juce::String (juce::roundToInt (frame.milliseconds)) + " ms\n" + frame.note, scaled (frame.picture, 0.4f));
    }

    sheet.startRow ("A click on \"Tuning\": the panel slides out, then the menu hides and reports 4 (off screen the cover goes at once; on screen it fades)");

    {
        MenuScene scene;
        scene.showAndSettle();
        runMessageLoop (50);

        // Stays −1 unless onChoice fires, so the note shows whether a choice was reported.
        int reported = -1;
        scene.menu.onChoice = [&] (int id) { reported = id; };
        // Index 5 is "Tuning", added with ID 4, which the notes expect to see reported.
        scene.menu.mouseUp (scene.eventOn (*scene.menu.getItems()[5]));

        const auto frames = captureFrames (scene.page, { 0, 50, 100, 150, 200, 300 }, [&]
        {
            // The note gains the reported ID only once the menu is no longer visible.
            return describePanel (scene.menu) + (scene.menu.isVisible() ? juce::String() : "\nhidden, reported " + juce::String (reported));
        });

        for (const auto& frame : frames)
            sheet.add (juce::String (juce::roundToInt (frame.milliseconds)) + " ms\n" + frame.note, scaled (frame.picture, 0.4f));
    }
}

void addDetails (GallerySheet& sheet)
{
    sheet.startRow ("Details, enlarged with square pixels");

    MenuScene scene;
    scene.showAndSettle();
    auto& panel = scene.menu.getPanel();
    // All three crops come from the 220 x 300 panel; the first takes its left half across the top
    // 40 rows.
    sheet.addEnlarged ("title band x 3: colour x 5/7,\ntitle 0.9 x 30 high", panel, { 0, 0, 110, 40 }, 3);
    sheet.addEnlarged ("separators x 3: plain, line 0.1 h thick\nthrough the middle; titled, along the bottom",
                       panel, { 40, 90, 140, 56 }, 3);
    sheet.addEnlarged ("shortcut x 3: white, 0.65 h,\nright-aligned, one space in", panel, { 130, 34, 90, 32 }, 3);
}
} // namespace

juce::Image drawSlideMenuSheet()
{
    GallerySheet sheet ("Slide menu");
    addMenus (sheet);
    addFrames (sheet);
    addDetails (sheet);
    return sheet.render();
}
