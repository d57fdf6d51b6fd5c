/*
 * Drives MidiKeyboardWithOverlays through a shared juce::MidiKeyboardState and checks what it
 * plays, paints and reports. applyStyle sets up each keyboard the way the layout builder's
 * "Keyboard" style does. MessageRecorder listens on the same state and notes every note-on and
 * note-off as hex bytes. The KeyboardInAWindow fixture puts a keyboard in a real desktop window,
 * so presses, drags and releases arrive as mouse events. Pixel checks compare snapshots against
 * the key colours the style implies, and the last test renders a gallery sheet that is written out
 * as a review picture.
 */
#include "GallerySheet.h"
#include "MidiKeyboardWithOverlays.h"
#include "ReviewPictures.h"
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace
{
using WidgetTest::coloursNear;
using WidgetTest::snapshot;

const juce::Colour defaultWhite (0xffd0d0d0);
// This is defaultWhite.darker (0.4f), the key-down overlay that applyStyle sets: darker divides
// each channel by 1.4, so 0xd0 (208) becomes 148, which is 0x94.
const juce::Colour keyDownColour (0xff949494);

// The "Keyboard" style settings as the layout builder applies them.
struct LayoutStyle
{
    // The channel is 1-based, 1 to 16, and applyStyle uses it both for playing and for the display
    // mask.
    int startNote = 60, endNote = 84, channel = 1;
    bool scroll = true;
    juce::Colour white = defaultWhite;
    // applyStyle divides the width by this to get the white key width, so 450 / 15 gives 30-pixel
    // keys.
    int visibleNotes = 15;
};

// It can be called again on a keyboard that is already styled, as the channel test does once per
// case to switch channel.
void applyStyle (MidiKeyboardWithOverlays& keyboard, int width, int height, const LayoutStyle& style = {})
{
    keyboard.setBounds (0, 0, width, height);
    keyboard.setAvailableRange (style.startNote, style.endNote);
    keyboard.setScrollButtonsVisible (style.scroll);
    keyboard.setColour (juce::MidiKeyboardComponent::whiteNoteColourId, style.white);
    // The hover overlay is fully transparent, so moving the mouse never changes a pixel that the
    // snapshot checks read.
    keyboard.setColour (juce::MidiKeyboardComponent::mouseOverKeyOverlayColourId, juce::Colour (0x00ffffff));
    keyboard.setColour (juce::MidiKeyboardComponent::keyDownOverlayColourId, style.white.darker (0.4f));
    keyboard.setColour (juce::KeyboardComponentBase::upDownButtonBackgroundColourId, style.white.darker (0.4f).withAlpha (0.75f));
    keyboard.setMidiChannel (style.channel);
    // The mask has one bit per channel: channel 1 gives 1, channel 3 gives 4 and channel 16 gives
    // 0x8000. So only notes of the keyboard's own channel are drawn down.
    keyboard.setMidiChannelsToDisplay (1 << (style.channel - 1));
    const auto keyWidth = (float) width / (float) style.visibleNotes;
    keyboard.setKeyWidth (keyWidth);
    // Scroll buttons are half a key wide, so 30-pixel keys give 15-pixel buttons.
    keyboard.setScrollButtonWidth ((int) (keyWidth * 0.5f));
    keyboard.setBlackNoteLengthProportion (0.61f);
    // The view always starts at 60, and the keyboard limits it to the range, so a range starting
    // at 65 shows 65 first.
    keyboard.setLowestVisibleKey (60);
}

// The messages the keyboards put into the shared state, as "90 3e 6f" words, in the form the
// state queues them for the audio thread. They are noted as they happen: the queue itself
// drops what is older than half a second, which a busy machine can reach within a test.
class MessageRecorder : private juce::MidiKeyboardState::Listener
{
public:
    // The listener is registered for the recorder's whole lifetime and removed in the destructor,
    // so the state must outlive the recorder. The fixture's member order gives that.
    explicit MessageRecorder (juce::MidiKeyboardState& s) : state (s) { state.addListener (this); }
    ~MessageRecorder() override { state.removeListener (this); }

    // The messages since the last call.
    std::vector<juce::String> take() { return std::exchange (messages, {}); }

private:
    // The note-on is rebuilt from the callback's arguments, so the status byte carries the
    // channel: channel 3 gives 0x92.
    void handleNoteOn (juce::MidiKeyboardState*, int channel, int note, float velocity) override
    {
        add (juce::MidiMessage::noteOn (channel, note, velocity));
    }

    // The velocity is dropped, and noteOff without one writes a zero third byte, as in "80 3e 00".
    void handleNoteOff (juce::MidiKeyboardState*, int channel, int note, float) override
    {
        add (juce::MidiMessage::noteOff (channel, note));
    }

    void add (const juce::MidiMessage& m)
    {
        // toHexString writes lowercase bytes separated by spaces, the form the expected strings
        // use.
        messages.push_back (juce::String::toHexString (m.getRawData(), m.getRawDataSize()));
    }

    juce::MidiKeyboardState& state;
    std::vector<juce::String> messages;
};

// Gives a point on the key's centre line at the given fraction of its height. 0.875 falls on a
// white key below where black keys end (0.61 of the height), and 0.3 falls high enough to hit a
// black key.
juce::Point<float> lowerPartOf (juce::Rectangle<float> key, float fraction = 0.875f)
{
    return { key.getCentreX(), key.getY() + key.getHeight() * fraction };
}

// A 450 by 80 keyboard with the layout defaults in a window of its own.
struct KeyboardInAWindow : testing::Test
{
    KeyboardInAWindow() { applyStyle (keyboard, 450, 80); }

    // A key counts as down when the pixel at its centre, 70 rows into the 80-pixel keyboard, is
    // exactly the opaque key-down colour. That row lies below the black keys, so only the white
    // key is read.
    bool drawnDown (int note)
    {
        const auto key = keyboard.getRectangleForKey (note);
        return snapshot (keyboard).getPixelAt ((int) key.getCentreX(), 70) == keyDownColour;
    }

    // Members are built in order: the state first so the recorder and keyboard can hold it, then
    // the window last, around the keyboard already styled by the constructor.
    juce::MidiKeyboardState state;
    MessageRecorder recorder { state };
    MidiKeyboardWithOverlays keyboard { state };
    std::unique_ptr<WidgetTest::DesktopWindow> window = std::make_unique<WidgetTest::DesktopWindow> (keyboard);
};

TEST_F (KeyboardInAWindow, PlaysAndShowsTheNotesOfItsOwnChannel)
{
    ASSERT_TRUE (window->isOpen());

    struct Case
    {
        int channel;
        const char* noteOn;
        const char* noteOff;
    };

    // A press at seven eighths of a white key: velocity 0.875, byte 111 (0x6f).
    for (const auto c : { Case { 1, "90 3e 6f", "80 3e 00" }, Case { 3, "92 3e 6f", "82 3e 00" }, Case { 16, "9f 3e 6f", "8f 3e 00" } })
    {
        SCOPED_TRACE (c.channel);
        LayoutStyle style;
        style.channel = c.channel;
        applyStyle (keyboard, 450, 80, style);
        // Discards the messages left from the previous case, so the count below covers this case
        // only.
        recorder.take();

        const auto d = lowerPartOf (keyboard.getRectangleForKey (62));
        window->press (d);
        EXPECT_TRUE (drawnDown (62));

        // Notes of other channels on the shared state leave the keys up; its own channel's
        // light them wherever they come from.
        const int otherChannel = c.channel % 16 + 1;
        // otherChannel wraps within 1 to 16: 1 gives 2, 3 gives 4, and 16 gives 1.
        state.noteOn (otherChannel, 64, 0.5f);
        state.noteOn (c.channel, 65, 0.5f);
        EXPECT_FALSE (drawnDown (64));
        EXPECT_TRUE (drawnDown (65));
        state.noteOff (otherChannel, 64, 0.0f);
        state.noteOff (c.channel, 65, 0.0f);

        window->release (d);
        EXPECT_FALSE (drawnDown (62));

        const auto messages = recorder.take();
        // There are six messages: the press, both note-ons, both note-offs, then the release. The
        // recorder hears every channel; only the drawing is filtered by channel.
        ASSERT_EQ (messages.size(), 6u);
        EXPECT_EQ (messages[0], c.noteOn);
        EXPECT_EQ (messages[5], c.noteOff);
    }
}

TEST_F (KeyboardInAWindow, RightClickPlaysNothingAndReportsTheKey)
{
    ASSERT_TRUE (window->isOpen());
    std::vector<int> popupNotes;
    // Right presses do not sound. The callback receives the note under the mouse at release, or -1
    // when released off the keys.
    keyboard.onKeyPopupClick = [&] (int note) { popupNotes.push_back (note); };
    recorder.take();

    const auto e = lowerPartOf (keyboard.getRectangleForKey (64));
    const auto fSharp = lowerPartOf (keyboard.getRectangleForKey (66), 0.3f);
    // Pressed on E and dragged to F#, so the expected 66 shows the note is taken at release, not
    // at press.
    window->press (e, juce::ModifierKeys::rightButtonModifier);
    window->dragTo (fSharp);
    EXPECT_FALSE (state.isNoteOn (1, 64));
    EXPECT_FALSE (state.isNoteOn (1, 66));
    window->release (fSharp);

    window->press (e, juce::ModifierKeys::rightButtonModifier);
    window->release ({ 200.0f, 130.0f }); // below the keyboard

    EXPECT_EQ (popupNotes, (std::vector<int> { 66, -1 }));
    EXPECT_TRUE (recorder.take().empty());

    // The left button still plays.
    window->press (e);
    window->release (e);
    EXPECT_EQ (recorder.take().size(), 2u);
    // The left click does not call the popup callback, so the count stays at two.
    EXPECT_EQ (popupNotes.size(), 2u);
}

TEST_F (KeyboardInAWindow, VelocityBubbleShowsOverTheKeyUnderTheMouse)
{
    ASSERT_TRUE (window->isOpen());
    const auto c = keyboard.getRectangleForKey (60);

    // The bubble is off by default, so moving the mouse over the key shows nothing yet.
    window->dragTo ({ c.getX() + 3.0f, 60.0f });
    EXPECT_FALSE (keyboard.getVelocityBubble().isVisible());

    keyboard.setVelocityBubbleShown (true);
    window->dragTo ({ c.getX() + 4.0f, 60.0f });
    EXPECT_TRUE (keyboard.getVelocityBubble().isVisible());
    EXPECT_TRUE (keyboard.getVelocityBubble().getBounds().intersects (c.toNearestInt()));

    struct Case
    {
        int y;
        float keyHeight;
        const char* text;
    };

    // Expected bubble text for a y within a key of a given height: y 0 of 121 gives 0, y 60 gives
    // 63, y 120 gives 127. Keys under two pixels high give no text at all.
    for (const auto t : { Case { 60, 121.0f, "63" }, Case { 0, 121.0f, "0" }, Case { 120, 121.0f, "127" },
                          Case { 50, 80.5f, "80" }, Case { 1, 1.9f, "" }, Case { 1, 1.0f, "" } })
        EXPECT_EQ (MidiKeyboardWithOverlays::velocityBubbleText (t.y, t.keyHeight), t.text) << t.y << " over " << t.keyHeight;
}

// Counts only visible child buttons, so whether the keyboard scrolls is read from visibility
// rather than from the children present.
int visibleButtons (juce::Component& keyboard)
{
    int count = 0;

    for (auto* child : keyboard.getChildren())
        if (dynamic_cast<juce::Button*> (child) != nullptr && child->isVisible())
            ++count;

    return count;
}

TEST (MidiKeyboardWithOverlays, KeyWidthRangeAndScrollButtonsFollowTheStyle)
{
    struct Case
    {
        const char* name;
        int width, startNote, endNote, visibleNotes;
        float keyWidth;
        int scrollButtonWidth, lowestVisible;
        bool scrolls;
    };

    // Notes 60 to 84 hold exactly 15 white keys, so 15 keys of 30 pixels fill 450 and need no
    // scrolling. Notes 36 to 96 hold 36 white keys: at 30 pixels they scroll, but at 432 / 36 = 12
    // they fit, with 6-pixel buttons and the view at the range's start.
    const Case cases[] = {
        { "defaults", 450, 60, 84, 15, 30.0f, 15, 60, false },
        { "start above 60", 450, 65, 84, 15, 30.0f, 15, 65, false },
        { "five octaves in view of 15 notes", 450, 36, 96, 15, 30.0f, 15, 60, true },
        { "the whole range in view", 432, 36, 96, 36, 12.0f, 6, 36, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::MidiKeyboardState state;
        // The recorder catches any note that a press on the scroll button might play.
        MessageRecorder recorder (state);
        MidiKeyboardWithOverlays keyboard (state);
        LayoutStyle style;
        style.startNote = c.startNote;
        style.endNote = c.endNote;
        style.visibleNotes = c.visibleNotes;
        applyStyle (keyboard, c.width, 80, style);

        EXPECT_FLOAT_EQ (keyboard.getKeyWidth(), c.keyWidth);
        EXPECT_EQ (keyboard.getScrollButtonWidth(), c.scrollButtonWidth);
        EXPECT_EQ (keyboard.getLowestVisibleKey(), c.lowestVisible);
        EXPECT_EQ (visibleButtons (keyboard), c.scrolls ? 2 : 0);

        if (c.scrolls)
        {
            // The right-hand button moves the view up an octave and plays nothing.
            WidgetTest::DesktopWindow window (keyboard);
            ASSERT_TRUE (window.isOpen());
            // Three pixels in from the right edge and halfway down lands on the right-hand scroll
            // button.
            const juce::Point<float> upButton ((float) c.width - 3.0f, 40.0f);
            window.press (upButton);
            window.release (upButton);
            EXPECT_EQ (keyboard.getLowestVisibleKey(), c.lowestVisible + 12);
            EXPECT_TRUE (recorder.take().empty());
        }
    }
}

TEST (MidiKeyboardWithOverlays, OverlaysFillTheirAreaOverTheirKey)
{
    struct Case
    {
        const char* name;
        int note;
        juce::Colour colour, shown;
    };

    // An empty colour lets the keyboard choose: translucent red on white keys and translucent
    // yellow on black ones.
    const Case cases[] = {
        { "white key, default colour", 60, {}, juce::Colour (0x80ff0000) },
        { "black key, default colour", 61, {}, juce::Colour (0x80ffff00) },
        { "own colour", 64, juce::Colour (0xff00a0ff), juce::Colour (0xff00a0ff) },
        { "own translucent colour on a black key", 70, juce::Colour (0x6000ff00), juce::Colour (0x6000ff00) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::MidiKeyboardState state;
        MidiKeyboardWithOverlays keyboard (state);
        applyStyle (keyboard, 450, 80);
        const auto key = keyboard.getRectangleForKey (c.note);
        // The overlay area is the key's lower half, inset 3 pixels left and right and 4 top and
        // bottom. The outside point is 3 pixels above it, still on the same key.
        const auto area = key.withTrimmedTop (key.getHeight() * 0.5f).reduced (3.0f, 4.0f);
        const juce::Point<int> inside ((int) area.getCentreX(), (int) area.getCentreY());
        const juce::Point<int> outside ((int) area.getCentreX(), (int) area.getY() - 3);
        const auto before = snapshot (keyboard);

        keyboard.addOverlay ({ c.note, area, c.colour });
        const auto after = snapshot (keyboard);

        // The expected colour is the shown colour composited over the pixel from before, so
        // translucent overlays must keep part of the key beneath.
        EXPECT_TRUE (coloursNear (after.getPixelAt (inside.x, inside.y), before.getPixelAt (inside.x, inside.y).overlaidWith (c.shown)));
        EXPECT_EQ (after.getPixelAt (outside.x, outside.y), before.getPixelAt (outside.x, outside.y));

        // Clearing the overlays must restore the pixel exactly.
        keyboard.clearOverlays();
        EXPECT_EQ (snapshot (keyboard).getPixelAt (inside.x, inside.y), before.getPixelAt (inside.x, inside.y));
    }
}

TEST (MidiKeyboardWithOverlays, CustomKeysAreShadedFromTheTop)
{
    juce::MidiKeyboardState state;
    MidiKeyboardWithOverlays keyboard (state);
    applyStyle (keyboard, 450, 80);
    const auto e = keyboard.getRectangleForKey (64);
    const auto x = (int) e.getCentreX();

    // Five sevenths of the key colour at the top, rising to the full colour at the bottom.
    auto image = snapshot (keyboard);
    // 208 × 5/7 ≈ 149 is within the tolerance of 4 of 0x94 at the top. 0xb2 (178) lies about
    // halfway down, and the style's own white is reached near the bottom.
    EXPECT_TRUE (coloursNear (image.getPixelAt (x, 3), juce::Colour (0xff949494), 4));
    EXPECT_TRUE (coloursNear (image.getPixelAt (x, 40), juce::Colour (0xffb2b2b2), 4));
    EXPECT_TRUE (coloursNear (image.getPixelAt (x, 76), defaultWhite, 4));

    // A black key's rounded corner lets the white ground show through.
    const auto black = keyboard.getRectangleForKey (63);
    // The black key's bottom-left pixel is rounded up onto the key, so only the corner rounding
    // decides its colour.
    const juce::Point<int> corner ((int) std::ceil (black.getX()), (int) black.getBottom() - 1);
    // A red value above 96 means white ground is mixed in, where a square black corner would read
    // 0.
    EXPECT_GT (image.getPixelAt (corner.x, corner.y).getRed(), 96);

    // With the custom look off, the keys are flat: white exactly at top and bottom, and a pure
    // black square corner.
    keyboard.setCustomKeyLook (false);
    image = snapshot (keyboard);
    EXPECT_EQ (image.getPixelAt (x, 10), defaultWhite);
    EXPECT_EQ (image.getPixelAt (x, 76), defaultWhite);
    EXPECT_EQ (image.getPixelAt (corner.x, corner.y), juce::Colour (0xff000000));
}

TEST (MidiKeyboardWithOverlaysPicture, LooksAndOverlays)
{
    GallerySheet sheet ("MidiKeyboardWithOverlays: the layout's \"Keyboard\" with its defaults (450 x 100, notes 60 to 84, 15 keys)");

    sheet.startRow ("Custom key look and JUCE's own");
    {
        juce::MidiKeyboardState state;
        MidiKeyboardWithOverlays keyboard (state);
        applyStyle (keyboard, 450, 100);
        sheet.add ("custom look (default)", keyboard);
        keyboard.setCustomKeyLook (false);
        sheet.add ("custom look off", keyboard);
    }

    sheet.startRow ("Pressed keys, overlays, note numbers, velocity bubble");
    {
        juce::MidiKeyboardState state;
        MidiKeyboardWithOverlays keyboard (state);
        applyStyle (keyboard, 450, 100);
        // Notes are put straight onto the state, not played with the mouse, and they still draw
        // down because they are on channel 1.
        state.noteOn (1, 64, 1.0f);
        state.noteOn (1, 66, 1.0f);
        state.noteOn (1, 67, 1.0f);
        sheet.add ("E, F# and G down", keyboard);

        // Overlays with no colour of their own near the bottom of C, G and C, then over most of
        // the black keys C# and A#.
        for (const auto note : { 60, 67, 72 })
            keyboard.addOverlay ({ note, keyboard.getRectangleForKey (note).withTrimmedTop (70.0f).reduced (3.0f, 2.0f), {} });

        for (const auto note : { 61, 70 })
            keyboard.addOverlay ({ note, keyboard.getRectangleForKey (note).reduced (3.0f, 8.0f), {} });

        keyboard.addOverlay ({ 76, keyboard.getRectangleForKey (76).reduced (6.0f, 30.0f), juce::Colour (0xc000a0ff) });
        keyboard.setNoteNumbersShown (true);
        sheet.add ("the same keys down; overlays: C, G, C (default red),\nC#, A# (default yellow), 76 in its own blue; note numbers on", keyboard);

        keyboard.clearOverlays();
        keyboard.setNoteNumbersShown (false);
        state.allNotesOff (1);
        keyboard.setVelocityBubbleShown (true);
        // The bubble only shows with the mouse over the keyboard, so the keyboard goes into a
        // window and the mouse moves over A (69).
        WidgetTest::DesktopWindow window (keyboard);
        window.dragTo ({ keyboard.getRectangleForKey (69).getCentreX(), 80.0f });
        EXPECT_TRUE (keyboard.getVelocityBubble().isVisible());
        sheet.add ("velocity bubble: the mouse over A at y 80", keyboard);
    }

    sheet.startRow ("Scroll buttons: notes 36 to 96 in 450 pixels, white colour 0xffe8e0c8, channel 3");
    {
        juce::MidiKeyboardState state;
        MidiKeyboardWithOverlays keyboard (state);
        LayoutStyle style;
        style.startNote = 36;
        style.endNote = 96;
        style.channel = 3;
        style.white = juce::Colour (0xffe8e0c8);
        applyStyle (keyboard, 450, 100, style);
        state.noteOn (3, 62, 1.0f);
        // Channel 3's display mask hides this channel-1 note.
        state.noteOn (1, 65, 1.0f);
        sheet.add ("D down on channel 3; F down on channel 1 is not shown", keyboard);
    }

    // The sheet is rendered and written once, after all rows are added.
    EXPECT_TRUE (writeReviewPicture ("editor/keyboard-with-overlays", sheet.render()));
}
} // namespace
