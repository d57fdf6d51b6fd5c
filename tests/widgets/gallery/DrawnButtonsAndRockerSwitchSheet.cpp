/*
 * Draws the gallery sheet for OrbSquareButton2, OrbSVGButton and OrbRockerSwitch: still states
 * first, then animation frames stepped by hand. For the SVG button's flash and the rocker's thumb,
 * a synthetic mouse event starts the effect. The component's timer is then stopped and
 * timerCallback called directly, so each frame is exactly one tick after the last, whatever the
 * real clock does. styled gives each rocker version one fixed colour set.
 */
#include "GallerySheet.h"
#include "GallerySheets.h"
#include "OrbRockerSwitch.h"
#include "OrbSquareButton2.h"
#include "OrbSVGButton.h"

namespace
{
juce::MouseEvent leftClickAt (juce::Component& c, juce::Point<float> at)
{
    // A single left-button click, pressed and released at the same place and time, so the event is
    // not a drag.
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys::leftButtonModifier,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, at, now, 1, false);
}

// Raw strings hold the SVG text, which each button's setSVG takes along with an opacity.
const char* const starSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24">
<path d="M12 2l2.9 6.9 7.1.6-5.4 4.7 1.6 7-6.2-3.8-6.2 3.8 1.6-7L2 9.5l7.1-.6z"/></svg>)";

const char* const speakerSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24">
<path d="M3 9v6h4l5 5V4L7 9H3z"/><path d="M16.5 12a4.5 4.5 0 0 0-2.5-4v8a4.5 4.5 0 0 0 2.5-4z"/>
<path d="M14 3.2v2.1a7 7 0 0 1 0 13.4v2.1a9 9 0 0 0 0-17.6z"/></svg>)";

const char* const roundSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 40 20">
<rect x="0" y="0" width="40" height="20" rx="10" ry="10"/></svg>)";

// The icon is drawn in fractions of size, in white on a cleared transparent image, so it scales to
// any size. At 64 the ellipse is 20.48 x 15.36 at (9.6, 39.68).
juce::Image makeNoteIcon (int size)
{
    juce::Image icon (juce::Image::ARGB, size, size, true);
    juce::Graphics g (icon);
    const auto s = (float) size;
    g.setColour (juce::Colours::white);
    g.fillEllipse (s * 0.15f, s * 0.62f, s * 0.32f, s * 0.24f);
    g.fillRect (s * 0.41f, s * 0.12f, s * 0.07f, s * 0.62f);
    g.fillRect (s * 0.41f, s * 0.12f, s * 0.36f, s * 0.1f);
    return icon;
}

void addSquareButtons (GallerySheet& sheet)
{
    sheet.startRow ("OrbSquareButton2 (80 x 30): latching, off and on; on is the hue at saturation 0.85, brightness 0.75");

    // Four colours, each off and on, make eight buttons in the row.
    const std::pair<juce::uint32, const char*> colours[] = {
        { 0xff3d8fd6, "blue" }, { 0xff2e8b57, "sea green" }, { 0xff606060, "grey (hue 0: red)" }, { 0xfff0d050, "pale yellow" }
    };

    for (const auto& [argb, name] : colours)
    {
        for (const auto on : { false, true })
        {
            // Each button lives for one pass of the loop; setTexts takes the off text first, then
            // the on text.
            OrbSquareButton2 button ("LATCH", false, false);
            button.setSize (80, 30);
            button.setColour (juce::TextButton::buttonColourId, juce::Colour (argb));
            button.setTexts ("OFF", "ON");
            button.setToggleState (on, juce::dontSendNotification);
            sheet.add (juce::String (name) + (on ? "\non" : "\noff"), button);
        }
    }

    sheet.startRow ("OrbSquareButton2: momentary, disabled, round, texts, pictures");

    // Both flags are true here, whereas the latching buttons above pass false for both.
    OrbSquareButton2 momentary ("PLAY", true, true);
    momentary.setSize (80, 30);
    momentary.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff3d8fd6));
    momentary.setToggleState (true, juce::dontSendNotification);
    sheet.add ("momentary, state on:\nno lit look", momentary);

    OrbSquareButton2 disabled ("SAVE", true, false);
    disabled.setSize (80, 30);
    disabled.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff3d8fd6));
    disabled.setEnabled (false);
    sheet.add ("disabled: 0xff808080,\ntext its contrast", disabled);

    OrbSquareButton2 round ("GO", false, false);
    round.setSize (40, 40);
    round.setRound (true);
    round.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff2e8b57));
    round.setToggleState (true, juce::dontSendNotification);
    sheet.add ("round, latching, on", round);

    OrbSquareButton2 sameText ("MUTE", false, false);
    sameText.setSize (80, 30);
    sameText.setColour (juce::TextButton::buttonColourId, juce::Colour (0xffc04040));
    // The on text is left empty.
    sameText.setTexts ("MUTE", {});
    sameText.setToggleState (true, juce::dontSendNotification);
    sheet.add ("empty on text: the off\ntext in both states", sameText);

    OrbSquareButton2 tall ("BIG", true, false);
    tall.setSize (120, 50);
    tall.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff505a66));
    sheet.add ("120 x 50: font 30", tall);

    // One 64-pixel icon serves both picture buttons and is drawn larger than either of them.
    const auto note = makeNoteIcon (64);

    OrbSquareButton2 fitted ("", true, false);
    fitted.setSize (60, 40);
    fitted.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff505a66));
    // Width and height are 0 here, against 24 x 24 below; this is the case the caption calls
    // fitted.
    fitted.setImage (note, 1.0f, 0, 0);
    sheet.add ("picture fitted", fitted);

    OrbSquareButton2 sized ("", false, false);
    sized.setSize (60, 40);
    sized.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff505a66));
    sized.setImage (note, 0.5f, 24, 24);
    sized.setToggleState (true, juce::dontSendNotification);
    sheet.add ("picture 24 x 24,\nopacity 0.5, on", sized);
}

void addSvgButtons (GallerySheet& sheet)
{
    sheet.startRow ("OrbSVGButton: the silhouette fitted to the button; latching off and on, disabled, opacity, texts");

    for (const auto on : { false, true })
    {
        // These buttons pass true and 250; the flash row below passes false, and its title calls
        // 250 the fade time.
        OrbSVGButton star (true, 250.0f);
        star.setSize (48, 48);
        star.setColours (juce::Colour (0xff404040), juce::Colour (0xffffc83d));
        star.setSVG (starSvg, 1.0f);
        star.setToggleState (on, juce::dontSendNotification);
        sheet.add (on ? "star, on" : "star, off", star);
    }

    OrbSVGButton speaker (true, 250.0f);
    speaker.setSize (64, 40);
    speaker.setSVG (speakerSvg, 1.0f);
    speaker.setToggleState (true, juce::dontSendNotification);
    sheet.add ("64 x 40: centred,\ndefault colours", speaker);

    OrbSVGButton faint (true, 250.0f);
    faint.setSize (48, 48);
    faint.setSVG (starSvg, 0.5f);
    faint.setToggleState (true, juce::dontSendNotification);
    sheet.add ("opacity 0.5", faint);

    OrbSVGButton disabled (true, 250.0f);
    disabled.setSize (48, 48);
    disabled.setSVG (starSvg, 1.0f);
    disabled.setEnabled (false);
    sheet.add ("disabled: 0xff808080", disabled);

    for (const auto on : { false, true })
    {
        OrbSVGButton pill (true, 250.0f);
        pill.setSize (100, 40);
        pill.setColours (juce::Colour (0xff303840), juce::Colour (0xff58c2ff));
        pill.setSVG (roundSvg, 1.0f);
        pill.setTexts ("AUTO", "AUTO ON");
        pill.setToggleState (on, juce::dontSendNotification);
        // Each caption names the other state's colour, because the text is drawn in the contrast
        // of that colour.
        sheet.add (on ? "texts, on: contrast\nof the off colour" : "texts, off: contrast\nof the on colour", pill);
    }
}

void addSvgFlash (GallerySheet& sheet)
{
    sheet.startRow ("OrbSVGButton momentary, \"FadeOutMs\" 250: a press flashes, then 0.16 less per 40 ms tick (frames)");

    // The first argument is false, unlike the buttons in the row above.
    OrbSVGButton button (false, 250.0f);
    button.setSize (48, 48);
    button.setColours (juce::Colour (0xff404040), juce::Colour (0xff7ae0ff));
    button.setSVG (starSvg, 1.0f);

    // The press at the centre of the 48 x 48 button starts the flash and its timer.
    button.mouseDown (leftClickAt (button, { 24.0f, 24.0f }));
    button.stopTimer(); // the frames are stepped here, one tick at a time

    // Tick 0 shows the state just after the press. Ticks 1 to 7 each call timerCallback once and
    // are labelled 40 ms apart.
    for (int tick = 0; tick <= 7; ++tick)
    {
        if (tick > 0)
            button.timerCallback();

        // jmax keeps a fade that has dropped below zero from showing up as a negative number in
        // the caption.
        sheet.add ("tick " + juce::String (tick) + ", " + juce::String (tick * 40) + " ms\nfade "
                       + juce::String (juce::jmax (0.0f, button.getFade()), 2),
                   button);
    }
}

OrbRockerSwitch& styled (OrbRockerSwitch& rocker, int version, int style)
{
    // Version and style are set first, then the colour set chosen by version.
    rocker.setVersion (version);
    rocker.setStyle (style);

    // Any version other than 1 gets the second colour set; both calls pass five colours.
    if (version == 1)
        rocker.setColours (juce::Colour (0xff1e2226), juce::Colour (0xffb8bcc2), juce::Colours::black, juce::Colour (0xff3ad06b),
                           juce::Colours::transparentBlack);
    else
        rocker.setColours (juce::Colour (0xff3a3f46), juce::Colour (0xfff2f2f2), juce::Colour (0xffffffff),
                           juce::Colour (0xff2f8fe0), juce::Colour (0xff9aa4b0));

    // The switch is returned for chaining, though the callers here do not use the result.
    return rocker;
}

void addRockers (GallerySheet& sheet)
{
    // Indexed by the style numbers 0, 1 and 2 passed to setStyle below, in that order.
    const char* const styleNames[] = { "normal", "rounded", "oval" };

    // Each version's row holds three styles, each off and on, for six switches.
    for (const auto version : { 1, 2 })
    {
        sheet.startRow ("OrbRockerSwitch version " + juce::String (version) + ", 80 x 30: the thumb covers the half that is not current");

        for (int style = 0; style < 3; ++style)
        {
            for (const auto on : { false, true })
            {
                OrbRockerSwitch rocker ("rocker");
                rocker.setSize (80, 30);
                styled (rocker, version, style);
                rocker.setToggleState (on, juce::dontSendNotification);
                sheet.add (juce::String (styleNames[style]) + (on ? ", on" : ", off"), rocker);
            }
        }
    }

    sheet.startRow ("OrbRockerSwitch: full size, labels, disabled");

    for (const auto on : { false, true })
    {
        OrbRockerSwitch wide ("rocker");
        wide.setSize (120, 30);
        // Full size is set before the style and colours, so it applies to all of them.
        wide.setFullSize (true);
        styled (wide, 2, OrbRockerSwitch::rounded);
        wide.setLabels ("MALLET", "KEYS");
        wide.setToggleState (on, juce::dontSendNotification);
        sheet.add (juce::String ("full size 120: halves of 60\n") + (on ? "on" : "off"), wide);
    }

    OrbRockerSwitch narrow ("rocker");
    narrow.setSize (120, 30);
    // The same 120-pixel width as the full-size pair, but full size is left unset, for comparison.
    styled (narrow, 1, OrbRockerSwitch::normal);
    narrow.setToggleState (true, juce::dontSendNotification);
    sheet.add ("120 wide, not full size:\nbody 80", narrow);

    OrbRockerSwitch disabled ("rocker");
    disabled.setSize (80, 30);
    styled (disabled, 1, OrbRockerSwitch::oval);
    disabled.setToggleState (true, juce::dontSendNotification);
    // Disabled only after the state is set, so the switch is shown on as well as disabled.
    disabled.setEnabled (false);
    sheet.add ("disabled: half opacity", disabled);

    OrbRockerSwitch small ("rocker");
    small.setSize (80, 16);
    styled (small, 1, OrbRockerSwitch::normal);
    small.setToggleState (true, juce::dontSendNotification);
    sheet.add ("80 x 16: font 12", small);
}

void addRockerTicks (GallerySheet& sheet)
{
    for (const auto version : { 1, 2 })
    {
        sheet.startRow ("OrbRockerSwitch version " + juce::String (version)
                        + ": a click from off to on, five 33 ms ticks of 2/9 (animation frames)");

        OrbRockerSwitch rocker ("rocker");
        rocker.setSize (80, 30);
        styled (rocker, version, OrbRockerSwitch::rounded);
        rocker.setToggleState (false, juce::dontSendNotification);

        // Only mouseUp is sent, at the switch's centre (40, 15), starting the move from off toward
        // on.
        rocker.mouseUp (leftClickAt (rocker, { 40.0f, 15.0f }));
        // Tick 0 shows the thumb as the click left it. Five timerCallback calls follow, labelled
        // 33 ms apart, and the thumb position is printed to three decimals.
        rocker.stopTimer(); // the frames are stepped here, one tick at a time

        for (int tick = 0; tick <= 5; ++tick)
        {
            if (tick > 0)
                rocker.timerCallback();

            sheet.add ("tick " + juce::String (tick) + ", " + juce::String (tick * 33) + " ms\nthumb at "
                           + juce::String (rocker.getThumbPosition(), 3),
                       rocker);
        }
    }
}
} // namespace

juce::Image drawDrawnButtonsAndRockerSwitchSheet()
{
    // The rows appear on the sheet in the order they are added.
    GallerySheet sheet ("Drawn buttons and rocker switch");
    addSquareButtons (sheet);
    addSvgButtons (sheet);
    addSvgFlash (sheet);
    addRockers (sheet);
    addRockerTicks (sheet);
    return sheet.render();
}
