/*
 * Checks PadKeyboard's 37 bars: their layout at several widths, press and drag velocities, glow
 * and repaints from envelope levels, glissandi played through a real desktop window, sample-exact
 * sound through a processor, and a review picture of the keyboard on the main page's background.
 * NoteLog listens to the keyboard's note state and records each note-on and note-off.
 * PadKeyboardAt1024 gives the keyboard the editor's 1024 x 380 size and keeps the log attached for
 * its whole life. PadKeyboardInAWindow adds a window, so mouse input reaches the keyboard through
 * its bars. Tests clear the log between cases, then compare its sequence string or its recorded
 * velocities.
 */
#include "EmbeddedResources.h"
#include "GallerySheet.h"
#include "PadKeyboard.h"
#include "ProcessorTestSupport.h"
#include "RepaintLog.h"
#include "ReviewPictures.h"
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using WidgetTest::coloursNear;
using WidgetTest::snapshot;

// Every note the keyboard sends to its listeners, in order.
struct NoteLog : juce::MidiKeyboardState::Listener
{
    // One recorded callback; a note-off keeps whatever velocity the state passed, which the tests
    // expect to be 0.
    struct Event
    {
        bool on = false;
        int channel = 0;
        int note = 0;
        float velocity = 0.0f;
    };

    // The state pointer is ignored, so the log behaves the same on any keyboard state it is
    // attached to; events are appended in arrival order.
    void handleNoteOn (juce::MidiKeyboardState*, int channel, int note, float velocity) override
    {
        events.push_back ({ true, channel, note, velocity });
    }

    void handleNoteOff (juce::MidiKeyboardState*, int channel, int note, float velocity) override
    {
        events.push_back ({ false, channel, note, velocity });
    }

    // "+60 -60": note-ons and note-offs in order, for comparing sequences at a glance.
    juce::String sequence() const
    {
        juce::StringArray words;

        // An empty log gives an empty string, which is what the cases that play no note compare
        // against.
        for (const auto& e : events)
            words.add ((e.on ? "+" : "-") + juce::String (e.note));

        return words.joinIntoString (" ");
    }

    // Tests clear this between cases and read events[0] as the note-on and events[1] as its
    // note-off.
    std::vector<Event> events;
};

struct PadKeyboardAt1024 : testing::Test
{
    PadKeyboardAt1024()
    {
        // Sizing first lays the bars out, so bar() and on() return the editor's geometry from the
        // first line of each test.
        keyboard.setSize (1024, 380);
        keyboard.addListener (&log);
    }

    // The log member is destroyed before the keyboard (members go in reverse order), so it is
    // detached here; otherwise the keyboard would keep a pointer to it.
    ~PadKeyboardAt1024() override { keyboard.removeListener (&log); }

    // Bars are indexed from the lowest note, and the layout test shows bar i holds note 53 + i, so
    // bar (60) is index 7.
    VibraphoneBar& bar (int note) { return keyboard.getBar (note - PadKeyboard::lowestNote); }

    // A point on the bar of a note, as a fraction of its width and length, in keyboard
    // coordinates.
    juce::Point<float> on (int note, float alongLength = 0.5f)
    {
        const auto b = bar (note).getBounds().toFloat();
        // For bar 53 at 1024 wide, bounds (6, 192, 43, 186): on (53) is (27.5, 285) and on (53,
        // 0.9f) is (27.5, 359.4).
        return { b.getCentreX(), b.getY() + alongLength * b.getHeight() };
    }

    PadKeyboard keyboard;
    NoteLog log;
};

// Lays the keyboard out at three widths and checks every bar: notes 53 to 89 in order, one width
// for all, lengths shrinking up the keyboard, naturals on the bottom row and accidentals centred
// between their neighbours on the top row.
TEST (PadKeyboard, LaysOutTwoRowsOfShorteningBars)
{
    struct Case
    {
        int width;
        int naturalSpacing, barWidth;
    };

    // Naturals stand two half pitches apart: with an odd pitch that is one pixel less.
    for (const auto c : { Case { 1024, 46, 43 }, Case { 704, 32, 29 }, Case { 1000, 44, 42 } })
    {
        SCOPED_TRACE (c.width);
        PadKeyboard keyboard;
        keyboard.setSize (c.width, 380);

        std::vector<int> naturalX;

        for (int i = 0; i < PadKeyboard::numBars; ++i)
        {
            const auto& bar = keyboard.getBar (i);
            // Grows by 90/37 pixels a bar; index 36 (note 89) loses 87.6, leaving 98.4 of 186, the
            // 98 the geometry test checks.
            const auto shortening = (float) i / 37.0f * 90.0f;
            ASSERT_EQ (bar.note, 53 + i);
            EXPECT_EQ (bar.getWidth(), c.barWidth);
            EXPECT_NEAR (bar.getHeight(), 186.0f - shortening, 1.0f) << bar.note;

            if (PadKeyboard::isNatural (bar.note))
            {
                naturalX.push_back (bar.getX());
                // Naturals hang up from the bottom edge, so their bottom also rises with the
                // shortening while their top stays at 378 - 186 = 192.
                EXPECT_NEAR (bar.getBottom(), 378.0f - shortening, 2.0f) << bar.note;
            }
            else
            {
                // Halfway between its neighbours, hanging from the top row.
                EXPECT_EQ (bar.getX() * 2, keyboard.getBar (i - 1).getX() + keyboard.getBar (i + 1).getX()) << bar.note;
                // Top-row bars start 3 pixels down plus the shortening, truncated: bar 54 gets 3 +
                // 2.43, which is 5.
                EXPECT_EQ (bar.getY(), (int) (3.0f + shortening)) << bar.note;
                // With naturals starting at 192, this leaves a strip around y = 190 between the
                // rows, the strip gapBelow presses in.
                EXPECT_LE (bar.getBottom(), 190) << bar.note;
            }
        }

        // 22 of the 37 notes are naturals.
        ASSERT_EQ (naturalX.size(), 22u);
        EXPECT_EQ (naturalX.front(), 6);

        // At 1024 the last natural's left edge is 6 + 21 × 46 = 972; with width 43 its right edge
        // is 1015, as the geometry test checks for bar 89.
        for (size_t k = 1; k < naturalX.size(); ++k)
            EXPECT_EQ (naturalX[k] - naturalX[k - 1], c.naturalSpacing) << k;
    }
}

TEST_F (PadKeyboardAt1024, HasTheEditorsGeometry)
{
    EXPECT_EQ (bar (53).getBounds(), juce::Rectangle<int> (6, 192, 43, 186));
    // Bar 54's x of 29 is halfway between 6 (bar 53) and 52 (bar 55); its length 183 is 186 - 2.43
    // truncated.
    EXPECT_EQ (bar (54).getBounds(), juce::Rectangle<int> (29, 5, 43, 183));
    EXPECT_EQ (bar (55).getX() - bar (53).getX(), 46);
    EXPECT_EQ (bar (89).getHeight(), 98);
    EXPECT_EQ (bar (89).getRight(), 1015);

    // The shadows lie in one picture of the keyboard's size, behind the bars: dark just
    // beside a bar, clear far from every bar.
    const auto& shadows = keyboard.getShadowImage();
    ASSERT_EQ (shadows.getBounds(), keyboard.getLocalBounds());
    // Two pixels right of bar 53, at a height inside the bar, the shadow picture has visible
    // alpha.
    EXPECT_GT (shadows.getPixelAt (bar (53).getRight() + 2, 300).getAlpha(), 40);
    EXPECT_EQ (shadows.getPixelAt (1021, 20).getAlpha(), 0);
    // Bar 53 is not the back-most child; index 0 holds another child behind it.
    EXPECT_EQ (keyboard.getIndexOfChildComponent (&bar (53)), 1);
}

TEST_F (PadKeyboardAt1024, PressVelocityGrowsDownTheBarAndStaysWithinRange)
{
    struct Case
    {
        float y; // relative to bar 53, 186 pixels long
        float velocity;
    };

    // These follow (y / length)^0.35, clipped to 0..1: 46.5 / 186 = 0.25, and 0.25^0.35 = 0.6156;
    // 185 / 186 gives 0.9981.
    const Case cases[] = {
        { 46.5f, 0.6156f },   // 25 %
        { 93.0f, 0.7846f },   // half way
        { 185.0f, 0.9981f },  // bottom row
        { 0.0f, 0.0f },       // top row
        { -20.0f, 0.0f },     // above the bar (a touch that slid off it)
        { 400.0f, 1.0f },     // below it
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.y);
        log.events.clear();
        // The event is built relative to bar 53 and handed straight to the keyboard's handlers,
        // with no window involved.
        const auto e = WidgetTest::mouseEvent (bar (53), { 20.0f, c.y }, { 20.0f, c.y }, juce::ModifierKeys::leftButtonModifier);
        keyboard.mouseDown (e);
        keyboard.mouseUp (e);

        ASSERT_EQ (log.sequence(), "+53 -53");
        EXPECT_EQ (log.events[0].channel, 1);
        EXPECT_NEAR (log.events[0].velocity, c.velocity, 0.0005f);
        // The release sends its note-off with velocity 0, whatever the press gave.
        EXPECT_EQ (log.events[1].velocity, 0.0f);
    }

    // Dragging uses the flatter curve: 25 % of a bar gives 0.71.
    EXPECT_NEAR (PadKeyboard::velocityForTouch (46.5f, 186.0f, 0.25f), 0.7071f, 0.0005f);
    // A NaN position plays nothing, and a bar of zero length gives full velocity.
    EXPECT_EQ (PadKeyboard::velocityForTouch (std::nanf (""), 186.0f, 0.35f), 0.0f);
    EXPECT_EQ (PadKeyboard::velocityForTouch (10.0f, 0.0f, 0.35f), 1.0f);
}

TEST_F (PadKeyboardAt1024, BarsGlowWithTheModelsEnvelope)
{
    struct Case
    {
        float level, brightness;
    };

    for (const auto c : { Case { 0.0f, 0.59f }, Case { 0.02f, 0.69f }, Case { 1.0f, 0.99f } })
    {
        SCOPED_TRACE (c.level);
        // Levels are indexed by note - 48, so 49 entries cover notes 48 to 96 and note 60 is entry
        // 12.
        float levels[49] {};
        levels[60 - 48] = c.level;
        keyboard.showEnvelopeLevels (levels);
        EXPECT_NEAR (bar (60).brightness, c.brightness, 1.0e-6f);
        // The neighbouring bar, whose level stays 0, keeps the resting brightness 0.59.
        EXPECT_NEAR (bar (59).brightness, 0.59f, 1.0e-6f);

        // Painted in the bar colour's hue at that brightness.
        const auto grey = (int) std::lround (c.brightness * 255.0f);
        // The default bar colour is grey, so each channel is brightness × 255 rounded: 0.59 gives
        // 150, and 0.99 gives 252.
        EXPECT_TRUE (coloursNear (snapshot (bar (60)).getPixelAt (20, 50), juce::Colour::fromRGB ((juce::uint8) grey, (juce::uint8) grey, (juce::uint8) grey), 1));
    }

    // A bar takes its parent's colour when it has none of its own.
    VibraphoneBar tinted;
    juce::Component parent;
    parent.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff2050c0));
    parent.addAndMakeVisible (tinted);
    tinted.setBounds (0, 0, 20, 60);
    // Called by hand after the bar is added to its parent, so it reads the colour it now inherits.
    tinted.colourChanged();
    tinted.brightness = 0.99f;
    const auto painted = snapshot (tinted).getPixelAt (10, 30);
    EXPECT_NEAR (painted.getHue(), juce::Colour (0xff2050c0).getHue(), 0.01f);
    EXPECT_NEAR (painted.getBrightness(), 0.99f, 0.01f);
}

TEST_F (PadKeyboardAt1024, RepaintsBarsWhileTheyGlowAndOnceWhenTheyFallSilent)
{
    // The keyboard takes ownership of this cached image and deletes it when it is replaced by
    // nullptr at the end.
    auto* repaints = new RepaintLog();
    keyboard.setCachedComponentImage (repaints);
    // Repaint requests are passed on only for a visible component.
    keyboard.setVisible (true);

    struct Step
    {
        float level;
        bool repainted;
    };

    // Each change of level here repaints the bar except the fall from 0.001 to 0: 0 to 0.5, 0.5 to
    // 0.001, 0 to 0.3 and 0.3 to 0 repaint. A level that stays at 0 repaints nothing.
    const Step steps[] = { { 0.0f, false }, { 0.5f, true }, { 0.001f, true }, { 0.0f, false }, { 0.3f, true }, { 0.0f, true }, { 0.0f, false } };

    for (const auto& step : steps)
    {
        float levels[49] {};
        levels[60 - 48] = step.level;
        // Cleared before each step, so only that step's repaint areas are compared.
        repaints->areas.clear();
        keyboard.showEnvelopeLevels (levels);

        // A repaint covers bar 60's bounds alone, not the whole keyboard.
        if (step.repainted)
            EXPECT_EQ (repaints->areas, (std::vector<juce::Rectangle<int>> { bar (60).getBounds() })) << step.level;
        else
            EXPECT_TRUE (repaints->areas.empty()) << step.level;
    }

    // Hands back and deletes the repaint log before the fixture goes.
    keyboard.setCachedComponentImage (nullptr);
}

// Presses and drags go through a real window, so the bars and the shadow picture pass their
// mouse events to the keyboard as they would on screen.
struct PadKeyboardInAWindow : PadKeyboardAt1024
{
    // At the note's centre x, y = 190 lies between the rows: top-row bars end at 190 or above, and
    // bottom-row bars start at 192.
    juce::Point<float> gapBelow (int note) { return { on (note).x, 190.0f }; }

    // Presses at the first point, drags through the rest and releases at the last; a one-point
    // path is a press and release in place.
    void play (const std::vector<juce::Point<float>>& path)
    {
        window.press (path.front());

        for (size_t i = 1; i < path.size(); ++i)
            window.dragTo (path[i]);

        window.release (path.back());
    }

    WidgetTest::DesktopWindow window { keyboard };
};

TEST_F (PadKeyboardInAWindow, GlissandoSendsOneNoteOffAndOneNoteOnPerBarEntered)
{
    ASSERT_TRUE (window.isOpen());

    struct Case
    {
        const char* name;
        std::vector<juce::Point<float>> path;
        const char* sequence;
    };

    // Dragging into a bar stops the held note and starts the new one, and moving along a bar plays
    // nothing new. A gap stops the note, and nothing sounds until a bar is entered. A press in a
    // gap, or left of the first natural at x 6, plays nothing.
    const Case cases[] = {
        { "A -> B -> C", { on (60), on (62), on (64) }, "+60 -60 +62 -62 +64 -64" },
        { "A -> C -> A", { on (60), on (64), on (60, 0.9f) }, "+60 -60 +64 -64 +60 -60" },
        { "along one bar", { on (60, 0.2f), on (60, 0.5f), on (60, 0.9f) }, "+60 -60" },
        { "A, a gap, then B", { on (72), gapBelow (72), on (74) }, "+72 -72 +74 -74" },
        { "A, released over a gap", { on (72), gapBelow (72), gapBelow (74) }, "+72 -72" },
        { "from a gap into a bar", { gapBelow (79), on (79), on (81) }, "+79 -79 +81 -81" },
        { "accidentals", { on (61), on (63), on (66) }, "+61 -61 +63 -63 +66 -66" },
        { "a press in a gap", { gapBelow (65) }, "" },
        { "a press left of the bars", { { 2.0f, 300.0f } }, "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        log.events.clear();
        play (c.path);
        EXPECT_EQ (log.sequence(), c.sequence);

        for (const auto& e : log.events)
        {
            EXPECT_EQ (e.channel, 1);
            // Note-ons have a velocity in (0, 1] and note-offs exactly 0, all on channel 1.
            EXPECT_TRUE (e.on ? e.velocity > 0.0f && e.velocity <= 1.0f : e.velocity == 0.0f);
        }
    }
}

TEST_F (PadKeyboardInAWindow, DragVelocityUsesTheFlatterCurve)
{
    ASSERT_TRUE (window.isOpen());
    play ({ on (60, 0.5f), on (62, 0.25f) });

    ASSERT_EQ (log.sequence(), "+60 -60 +62 -62");
    // The pressed note uses exponent 0.35 at half way (0.785); the bar entered by dragging uses
    // 0.25 at a quarter (0.707).
    EXPECT_NEAR (log.events[0].velocity, std::pow (0.5f, 0.35f), 0.01f);
    EXPECT_NEAR (log.events[2].velocity, std::pow (0.25f, 0.25f), 0.01f);
}

TEST_F (PadKeyboardInAWindow, AFreshKeyboardDraggedFromAGapStopsNoNoteItNeverPlayed)
{
    ASSERT_TRUE (window.isOpen());

    // Someone else holds a note on the same state: the keyboard's first drag must not stop it.
    keyboard.noteOn (1, 70, 0.8f);
    // Drops the +70 that the direct noteOn logged, so only the drag's notes are compared.
    log.events.clear();
    play ({ gapBelow (69), on (69), on (71) });

    EXPECT_EQ (log.sequence(), "+69 -69 +71 -71");
    // Note 70, which the drag never played, is still held after it.
    EXPECT_TRUE (keyboard.isNoteOn (1, 70));
}

// The screen's notes reach a real processor through its keyboard-state listener and sound
// exactly as the same notes sent as MIDI.
struct PadKeyboardPlaysTheProcessor : ProcessorTest
{
    PadKeyboard keyboard;
};

TEST_F (PadKeyboardPlaysTheProcessor, AClickedBarSoundsAsItsMidiNote)
{
    auto played = makeProcessor();
    // Two processors made the same way: one is fed by the keyboard's listener, the other by MIDI,
    // so their output can be compared sample by sample.
    auto reference = makeProcessor();
    keyboard.setSize (1024, 380);
    keyboard.addListener (played.get());
    WidgetTest::DesktopWindow window (keyboard);
    ASSERT_TRUE (window.isOpen());

    // Before any press, the played processor is silent.
    EXPECT_LT (render (*played, 1024).getMagnitude (0, 1024), 1.0e-5f);

    // Half way down bar 53 (186 pixels long): velocity 0.5^0.35 = 0.785, MIDI velocity 99.
    const auto& bar = keyboard.getBar (0);
    const juce::Point<float> halfway (bar.getBounds().toFloat().getCentreX(), (float) bar.getY() + 93.0f);
    window.press (halfway);

    juce::MidiBuffer noteOn;
    noteOn.addEvent (juce::MidiMessage (0x90, 53, 99), 0);
    // Renders the reference for the same 1024 samples the played one has already produced, so both
    // have the same history before the note.
    render (*reference, 1024);
    const auto heard = render (*played, 8192);
    const auto expected = render (*reference, 8192, 512, noteOn);

    EXPECT_GT (heard.getMagnitude (0, 8192), 0.01f);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 8192; ++i)
            ASSERT_EQ (heard.getSample (ch, i), expected.getSample (ch, i)) << "channel " << ch << ", sample " << i;

    // The editor's timer makes the struck bar glow from the model's envelope.
    float levels[49] {};
    played->getModel()->getNoteLevels (levels);
    keyboard.showEnvelopeLevels (levels);
    EXPECT_GT (keyboard.getBar (0).brightness, 0.6f);
    // Bar 1 (note 54) was not struck and keeps the resting brightness.
    EXPECT_FLOAT_EQ (keyboard.getBar (1).brightness, 0.59f);

    window.release (halfway);
    juce::MidiBuffer noteOff;
    noteOff.addEvent (juce::MidiMessage (0x80, 53, 0), 0);
    const auto released = render (*played, 8192);
    // The release must sound exactly like a MIDI note-off with velocity 0.
    const auto releasedExpected = render (*reference, 8192, 512, noteOff);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 8192; ++i)
            ASSERT_EQ (released.getSample (ch, i), releasedExpected.getSample (ch, i)) << "channel " << ch << ", sample " << i;

    // played is destroyed at the end of this test while the keyboard lives on in the fixture, so
    // it is detached here.
    keyboard.removeListener (played.get());
}

// The keyboard on the main page's background, as the editor places it at (0, 130).
juce::Image onMainPage (PadKeyboard& keyboard)
{
    int size = 0;
    const auto* data = getResourceByName ("background_png", size);
    // Crops the 1024 × 380 strip at y 130 that the keyboard covers; createCopy gives the picture
    // its own pixels, so drawing on it leaves the loaded image alone.
    auto picture = juce::ImageFileFormat::loadFrom (data, (size_t) size).getClippedImage ({ 0, 130, 1024, 380 }).createCopy();
    juce::Graphics g (picture);
    // Paints the keyboard with its children, bars included, over the background.
    keyboard.paintEntireComponent (g, true);
    return picture;
}

TEST (PadKeyboardPicture, RestingAndGlowing)
{
    PadKeyboard keyboard;
    keyboard.setSize (1024, 380);
    GallerySheet sheet ("PadKeyboard: 37 bars, notes 53 to 89, at the editor's 1024 x 380");

    sheet.startRow ("At rest (brightness 0.59), on the main page's background");
    float levels[49] {};
    keyboard.showEnvelopeLevels (levels);
    sheet.add ("no bar sounding", onMainPage (keyboard));

    sheet.startRow ("Every bar glowing, brighter up the keyboard, three bars just struck");

    for (int note = 53; note <= 89; ++note)
        levels[note - 48] = 0.01f + 0.06f * (float) (note - 53) / 36.0f;

    for (const auto struck : { 60, 64, 67 })
        levels[struck - 48] = 1.0f;

    keyboard.showEnvelopeLevels (levels);
    const auto glowing = onMainPage (keyboard);
    sheet.add ("levels 0.01 (note 53) to 0.07 (note 89); 60, 64 and 67 at full", glowing);

    sheet.startRow ("Detail, enlarged 3 times: rounded corners and drop shadows");
    juce::ImageComponent detail;
    detail.setImage (glowing);
    detail.setSize (glowing.getWidth(), glowing.getHeight());
    // The region (0, 150, 160, 110) of the glowing picture, enlarged three times.
    sheet.addEnlarged ("bars 53 to 57, where the rows meet", detail, { 0, 150, 160, 110 }, 3);

    // Writes the sheet under editor/pad-keyboard; the check fails if it could not be written.
    EXPECT_TRUE (writeReviewPicture ("editor/pad-keyboard", sheet.render()));
}
} // namespace
