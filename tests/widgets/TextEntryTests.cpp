/*
 * Tests the full-window text entry overlay and the labelled text field by building them off
 * screen, driving them with direct key, mouse and button calls, and checking their bounds,
 * colours, painted pixels and callbacks. EntryScene puts the overlay over a 1024 by 512 parent and
 * records each committed text along with whether the overlay was still visible, so the answer
 * tests can tell a commit from a cancel and order it against the hide. Calls that post messages
 * are followed by delivering or pumping them before any check. Tests that need real keyboard
 * focus, real clicks or the desktop animator open a DesktopWindow and assert that it opened.
 */
#include "MobileStyleTextEditor.h"
#include "TextFieldWithLabel.h"
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
using WidgetTest::alphaStep;
using WidgetTest::coloursNear;
using WidgetTest::FadeStep;
using WidgetTest::mouseEvent;
using WidgetTest::snapshot;

// The left-button modifier that every synthetic mouse event here carries.
constexpr auto left = juce::ModifierKeys::leftButtonModifier;

using WidgetTest::letTheDesktopAnimatorRest;

// The prompt and hint used by every save scene, so layout and hit tests share one set of sizes.
const juce::String savePrompt ("Save Program as:");
const juce::String saveHint ("Keep the same name to overwrite the current Program. Type a different name to create a new Program.");

// The overlay as the editor uses it: over a 1024 by 512 interface, in 0xf02a2a2a.
struct EntryScene
{
    // The defaults (a limit of 32 characters and no character filter) are what most tests want;
    // only the length test passes other values.
    explicit EntryScene (int maxLength = 32, const juce::String& allowed = {})
        : overlay (std::make_unique<MobileStyleTextEditor> (maxLength, allowed))
    {
        parent.setSize (1024, 512);
        overlay->setBounds (parent.getLocalBounds());
        overlay->setColour (juce::Label::backgroundColourId, juce::Colour (0xf02a2a2a));
        // Recording visibility at the moment of each commit lets the answer test check that the
        // commit arrives while the overlay is still shown, before it hides.
        overlay->onCommit = [this] (const juce::String& text) { commits.add (text); visibleAtCommit.push_back (overlay->isVisible()); };
        // The overlay is added hidden; showEditor is expected to make it visible.
        parent.addChildComponent (*overlay);
    }

    void showSave (const juce::String& text = "Soft Mallets")
    {
        // A 480 by 36 field, which puts it at (231, 64) to (711, 100) in the 1024 by 512 parent;
        // the tap and clear button tests rely on these numbers.
        overlay->showEditor (true, savePrompt, text, 480, 36);
    }

    MobileStyleTextEditor::TextEditorWithClearButton& field() { return overlay->getTextField(); }

    // Return and Escape reach the field's functions through a posted message.
    void pressInField (int keyCode)
    {
        field().keyPressed (juce::KeyPress (keyCode));
        WidgetTest::deliverPostedMessages();
    }

    juce::Component parent;
    std::unique_ptr<MobileStyleTextEditor> overlay;
    juce::StringArray commits;
    std::vector<bool> visibleAtCommit;
};

// The font the tests expect the overlay to use, built here so the prompt's width can be measured
// independently.
juce::Font fontOfHeight (float height)
{
    return juce::Font (juce::Font::getDefaultSansSerifFontName(), height, juce::Font::plain);
}

// MobileStyleTextEditor: layout ------------------------------------------------------------

TEST (MobileStyleTextEditor, PlacesPromptFieldAndOkByTheOverlaysProportions)
{
    // The expected centres are the same for every field size: the prompt sits at (512, 26) and the
    // field at (471, 82), so for a 36-high field the top is 82 − 18 = 64.
    struct Case
    {
        juce::String prompt;
        int fieldWidth, fieldHeight;
        juce::Point<int> promptCentre, fieldCentre;
    };

    const Case cases[] = {
        { savePrompt, 480, 36, { 512, 26 }, { 471, 82 } },
        { "Search in this page: ", 560, 36, { 512, 26 }, { 471, 82 } },
        { "Enter: ", 200, 20, { 512, 26 }, { 471, 82 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.prompt);
        EntryScene scene;
        scene.overlay->showEditor (true, c.prompt, "text", c.fieldWidth, c.fieldHeight);

        // The font height is 0.85 of the field height, so 30.6 for a 36-high field.
        const auto font = fontOfHeight (0.85f * (float) c.fieldHeight);
        const auto& prompt = scene.overlay->getPromptLabel();
        EXPECT_TRUE (prompt.isVisible());
        EXPECT_EQ (prompt.getText(), c.prompt);
        EXPECT_EQ (prompt.getWidth(), (int) std::ceil (font.getStringWidthFloat (c.prompt)));
        EXPECT_EQ (prompt.getHeight(), c.fieldHeight);
        EXPECT_EQ (prompt.getBounds().getCentre(), c.promptCentre);
        EXPECT_FLOAT_EQ (prompt.getFont().getHeight(), 0.85f * (float) c.fieldHeight);

        const auto& field = scene.field();
        EXPECT_TRUE (field.isVisible());
        EXPECT_EQ (field.getWidth(), c.fieldWidth);
        EXPECT_EQ (field.getHeight(), c.fieldHeight);
        EXPECT_EQ (field.getBounds().getCentre(), c.fieldCentre);
        EXPECT_FLOAT_EQ (field.getFont().getHeight(), 0.85f * (float) c.fieldHeight);
        EXPECT_FALSE (field.isMultiLine());

        const auto* ok = scene.overlay->getOkButton();
        ASSERT_NE (ok, nullptr);
        EXPECT_TRUE (ok->isVisible());
        EXPECT_EQ (ok->getButtonText(), "OK");
        // OK sits 5 pixels right of the field, 80 wide and as tall as the field: for the save case
        // it spans x 716 to 796.
        EXPECT_EQ (ok->getBounds(), juce::Rectangle<int> (field.getRight() + 5, field.getY(), 80, c.fieldHeight));
    }
}

TEST (MobileStyleTextEditor, TheFieldTakesItsColoursFromTheLookAndFeelsLabelBackground)
{
    struct Case
    {
        // Each case pairs a look-and-feel label background with the text colour the field is
        // expected to pick for it.
        juce::uint32 labelBackground, text;
    };

    // JUCE's default label background is transparent, which makes the text white.
    const Case cases[] = { { 0x00000000, 0xffffffff }, { 0xff1d3b5c, 0xffffffff }, { 0xffe8e8e8, 0xff000000 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << std::hex << c.labelBackground);
        juce::LookAndFeel_V4 lookAndFeel;
        lookAndFeel.setColour (juce::Label::backgroundColourId, juce::Colour (c.labelBackground));

        EntryScene scene;
        scene.overlay->setLookAndFeel (&lookAndFeel);
        scene.showSave();

        const auto& field = scene.field();
        EXPECT_EQ (field.findColour (juce::TextEditor::backgroundColourId), juce::Colour (c.labelBackground));
        // The cases expect white text on the dark and transparent backgrounds and black text on
        // the light one.
        EXPECT_EQ (field.findColour (juce::TextEditor::textColourId), juce::Colour (c.text));
        EXPECT_EQ (field.findColour (juce::TextEditor::highlightColourId), juce::Colour (0xff3399ff));
        EXPECT_EQ (scene.overlay->getOkButton()->findColour (juce::TextButton::buttonColourId), juce::Colour (c.labelBackground));

        // Not the overlay's own colour, which it paints itself with.
        EXPECT_TRUE (coloursNear (snapshot (*scene.overlay).getPixelAt (900, 400), juce::Colour (0xf02a2a2a)));
        // Detached before the loop body ends, so the overlay no longer refers to the local
        // look-and-feel.
        scene.overlay->setLookAndFeel (nullptr);
    }
}

TEST (MobileStyleTextEditor, PaintsItselfInItsLabelBackgroundColourBlackByDefault)
{
    // A length of 0 and an empty filter, as in the length test, where 0 means no limit.
    MobileStyleTextEditor overlay (0, {});
    overlay.setSize (100, 50);
    EXPECT_EQ (overlay.findColour (juce::Label::backgroundColourId), juce::Colour (0xff000000));
    EXPECT_EQ (snapshot (overlay).getPixelAt (50, 25), juce::Colour (0xff000000));
    EXPECT_FALSE (overlay.isVisible());
}

TEST (MobileStyleTextEditor, TheInitialTextIsSetWithoutAChangeMessage)
{
    EntryScene scene;
    int changes = 0;
    scene.field().onTextChange = [&] { ++changes; };
    // The change counter is attached before the show, so any change message from setting the
    // initial text would be counted.
    scene.showSave ("Soft Mallets");

    EXPECT_EQ (scene.field().getText(), "Soft Mallets");
    WidgetTest::deliverPostedMessages();
    EXPECT_EQ (changes, 0);
}

TEST (MobileStyleTextEditor, TheFieldKeepsToItsLengthAndCharacters)
{
    struct Case
    {
        int maxLength;
        juce::String allowed, typed, kept;
    };

    // 32 keeps the first 32 of 40 typed characters; 0 keeps all 100; a filter drops the characters
    // it does not list ("a1b2c3" keeps "123"); a filter and a limit together give "xxyyzz" →
    // "xxyy".
    const Case cases[] = {
        { 32, {}, juce::String::repeatedString ("abcd", 10), juce::String::repeatedString ("abcd", 8) },
        { 0, {}, juce::String::repeatedString ("abcd", 25), juce::String::repeatedString ("abcd", 25) },
        { 0, "0123456789", "a1b2c3", "123" },
        { 4, "xyz", "xxyyzz", "xxyy" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        EntryScene scene (c.maxLength, c.allowed);
        // Starting from an empty field, the kept text comes from the typed text alone.
        scene.showSave ({});
        scene.field().insertTextAtCaret (c.typed);
        EXPECT_EQ (scene.field().getText(), c.kept);
    }
}

TEST (MobileStyleTextEditor, TheHintSitsBelowTheFieldInItalicsAndAWideHintIsCutAtBothSides)
{
    EntryScene scene;
    scene.showSave();
    scene.overlay->setHintText (saveHint);

    const auto& hint = scene.overlay->getHintLabel();
    EXPECT_TRUE (hint.isVisible());
    EXPECT_EQ (hint.getText(), saveHint);
    // The hint is 160 high and centred at (512, 128), so its top is at 48. The check below, y >
    // 100 − 80, says the same thing as its text line at y 128 lying below the field's bottom at
    // 100.
    EXPECT_EQ (hint.getHeight(), 160);
    EXPECT_EQ (hint.getWidth(), (int) std::ceil (hint.getFont().getStringWidthFloat (saveHint)));
    EXPECT_EQ (hint.getBounds().getCentre(), juce::Point<int> (512, 128));
    EXPECT_FLOAT_EQ (hint.getFont().getHeight(), 15.0f);
    EXPECT_TRUE (hint.getFont().getTypefaceStyle() == "Italic" || hint.getFont().getTypefaceStyle() == "Oblique")
        << hint.getFont().getTypefaceStyle();
    EXPECT_GT (hint.getY(), scene.field().getBottom() - 80) << "the hint's text line lies below the field";

    const auto wide = juce::String::repeatedString ("A hint wider than the whole overlay. ", 6);
    scene.overlay->setHintText (wide);
    // A hint wider than 1024 keeps its measured width and stays centred at 512, so it runs past
    // both edges instead of being wrapped or shrunk.
    EXPECT_LT (hint.getX(), 0);
    EXPECT_GT (hint.getRight(), 1024);
    EXPECT_NEAR (hint.getBounds().getCentreX(), 512, 1);
}

// MobileStyleTextEditor: the clear button ----------------------------------------------------

TEST (MobileStyleTextEditor, TheClearButtonIsASquareInsetSixAtTheRightEnd)
{
    struct Case
    {
        int w, h;
        juce::Rectangle<float> bounds;
    };

    // The square's side is the height less 6 at the top and 6 at the bottom, and it ends 6 from
    // the right: 36 gives side 24 at x = 480 − 6 − 24 = 450; 20 gives side 8 at x 186. A 10-high
    // field leaves no room, so the expected square is empty at x 96.
    const Case cases[] = {
        { 480, 36, { 450.0f, 6.0f, 24.0f, 24.0f } },
        { 200, 20, { 186.0f, 6.0f, 8.0f, 8.0f } },
        { 100, 10, { 96.0f, 6.0f, 0.0f, 0.0f } },
    };

    for (const auto& c : cases)
    {
        MobileStyleTextEditor::TextEditorWithClearButton field;
        field.setSize (c.w, c.h);
        EXPECT_EQ (field.getClearButtonBounds(), c.bounds);
        // Each size is also painted, so even the empty square has to draw.
        snapshot (field);
    }
}

TEST (MobileStyleTextEditor, TheClearButtonIsPaintedOverTheFieldsBackground)
{
    struct Case
    {
        juce::uint32 labelBackground;
        juce::Colour cross;
    };

    // One dark and one light background, each with the cross colour expected on it.
    const Case cases[] = { { 0xff1d3b5c, juce::Colours::white }, { 0xffe0e4e8, juce::Colours::black } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << std::hex << c.labelBackground);
        juce::LookAndFeel_V4 lookAndFeel;
        lookAndFeel.setColour (juce::Label::backgroundColourId, juce::Colour (c.labelBackground));

        EntryScene scene;
        scene.overlay->setLookAndFeel (&lookAndFeel);
        scene.showSave ({});

        const juce::Colour background (c.labelBackground);
        const auto image = snapshot (scene.field());

        // The circle of radius 12 around (462, 18), its cross through the centre.
        EXPECT_TRUE (coloursNear (image.getPixelAt (462, 18), c.cross, 40)) << "the cross";
        // (462, 9) is 9 pixels above the centre, inside the circle but off the cross. (452, 7) is
        // about 14.9 from the centre, so it lies outside the radius of 12.
        EXPECT_TRUE (coloursNear (image.getPixelAt (462, 9), background.interpolatedWith (c.cross, 89.0f / 255.0f), 3))
            << "the circle at alpha 0x59 over the background";
        EXPECT_TRUE (coloursNear (image.getPixelAt (452, 7), background, 1)) << "outside the circle";
        EXPECT_TRUE (coloursNear (image.getPixelAt (200, 18), background, 1));
        scene.overlay->setLookAndFeel (nullptr);
    }
}

TEST (MobileStyleTextEditor, WithTheDefaultColoursTheClearButtonShowsWhiteOnTheOverlay)
{
    EntryScene scene;
    scene.showSave ({});
    const auto image = snapshot (scene.field());

    // With the default transparent label background, the circle's pixel is plain white at alpha
    // 0x59, with nothing underneath it.
    EXPECT_TRUE (coloursNear (image.getPixelAt (462, 9), juce::Colours::white.withAlpha ((juce::uint8) 0x59), 3));
    EXPECT_EQ (image.getPixelAt (200, 18).getAlpha(), 0) << "the field's own background is transparent";
}

TEST (MobileStyleTextEditor, AReleaseOnTheClearButtonEmptiesTheFieldWithoutAChangeMessage)
{
    struct Case
    {
        juce::Point<float> release;
        bool clears;
    };

    // The release point is rounded to whole pixels before the test.
    const Case cases[] = {
        { { 462.0f, 18.0f }, true }, { { 449.6f, 10.0f }, true }, { { 449.4f, 10.0f }, false },
        { { 473.4f, 29.4f }, true }, { { 473.6f, 20.0f }, false }, { { 100.0f, 18.0f }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.release.x << ", " << c.release.y);
        EntryScene scene;
        scene.showSave ("Soft Mallets");

        int changes = 0;
        // Attached after the show, so only a change caused by the release would be counted.
        scene.field().onTextChange = [&] { ++changes; };
        scene.field().mouseUp (mouseEvent (scene.field(), c.release, c.release, left));
        WidgetTest::deliverPostedMessages();

        EXPECT_EQ (scene.field().getText(), c.clears ? juce::String() : juce::String ("Soft Mallets"));
        EXPECT_EQ (changes, 0);
    }
}

TEST (MobileStyleTextEditor, ReturnAfterClearingCommitsTheEmptyText)
{
    EntryScene scene;
    scene.showSave ("Soft Mallets");
    const juce::Point<float> onClear (462.0f, 18.0f);
    scene.field().mouseUp (mouseEvent (scene.field(), onClear, onClear, left));

    scene.pressInField (juce::KeyPress::returnKey);
    // An empty text is committed like any other, as a list holding one empty string.
    EXPECT_EQ (scene.commits, juce::StringArray (juce::String()));
}

// MobileStyleTextEditor: answers -------------------------------------------------------------

TEST (MobileStyleTextEditor, ReturnAndOkCommitOnceBeforeTheFadeOutAndEscapeDoesNot)
{
    enum Way
    {
        returnKey,
        okButton,
        escapeKey
    };

    for (const auto way : { returnKey, okButton, escapeKey })
    {
        SCOPED_TRACE (way);
        EntryScene scene;
        scene.showSave ("Soft Mallets");
        // The text is edited before answering, so the commit must carry the current text, not the
        // text that was shown.
        scene.field().insertTextAtCaret (" 2");

        if (way == okButton)
        {
            scene.overlay->getOkButton()->triggerClick();
            WidgetTest::deliverPostedMessages();
        }
        else
        {
            scene.pressInField (way == returnKey ? juce::KeyPress::returnKey : juce::KeyPress::escapeKey);
        }

        // A second delivery lets any message posted while answering run before the checks.
        WidgetTest::deliverPostedMessages();
        EXPECT_FALSE (scene.overlay->isVisible());
        EXPECT_EQ (scene.field().getText(), "Soft Mallets 2") << "hiding leaves the text as it was";

        if (way == escapeKey)
        {
            EXPECT_TRUE (scene.commits.isEmpty());
        }
        else
        {
            EXPECT_EQ (scene.commits, juce::StringArray ("Soft Mallets 2"));
            // One commit, made while the overlay was still visible: the commit comes before the
            // hide.
            EXPECT_EQ (scene.visibleAtCommit, (std::vector<bool> { true }));
        }
    }
}

TEST (MobileStyleTextEditor, ATapCancelsUnlessItLandsInTheField)
{
    struct Case
    {
        const char* name;
        juce::Point<float> at;
        bool hides;
    };

    // The field spans (231, 64) to (711, 100); the prompt is around (512, 26).
    const Case cases[] = {
        { "prompt", { 512.0f, 26.0f }, true },     { "hint", { 512.0f, 128.0f }, true },
        { "empty area", { 100.0f, 400.0f }, true }, { "inside the field", { 300.0f, 80.0f }, false },
        { "field's left edge", { 231.0f, 64.0f }, false }, { "just left of it", { 230.0f, 80.0f }, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EntryScene scene;
        scene.showSave();
        scene.overlay->setHintText (saveHint);
        ASSERT_EQ (scene.field().getBounds(), juce::Rectangle<int> (231, 64, 480, 36));

        // The release goes straight to the overlay, so this tests its own hit check on the field's
        // bounds rather than the window's routing.
        scene.overlay->mouseUp (mouseEvent (*scene.overlay, c.at, c.at, left));
        EXPECT_EQ (scene.overlay->isVisible(), ! c.hides);
        EXPECT_TRUE (scene.commits.isEmpty());
    }
}

TEST (MobileStyleTextEditor, InAWindowTapsOnThePromptAndHintReachTheOverlayAndCancel)
{
    // Target 0 is the prompt, 1 the hint and 2 the field's centre. Only the field keeps the
    // overlay open.
    for (const auto target : { 0, 1, 2 })
    {
        SCOPED_TRACE (target);
        EntryScene scene;
        WidgetTest::DesktopWindow window (scene.parent);
        ASSERT_TRUE (window.isOpen()) << "needs a display";

        scene.showSave();
        scene.overlay->setHintText (saveHint);
        WidgetTest::deliverPostedMessages();

        // For target 2 this label is unused; the point comes from the field.
        const auto& label = target == 0 ? scene.overlay->getPromptLabel() : scene.overlay->getHintLabel();
        const auto at = target == 2 ? scene.field().getBounds().getCentre().toFloat() : label.getBounds().getCentre().toFloat();

        window.press (at);
        window.release (at);
        EXPECT_EQ (scene.overlay->isVisible(), target == 2);
        EXPECT_TRUE (scene.commits.isEmpty());
    }
}

TEST (MobileStyleTextEditor, InAWindowAClickOnOkCommits)
{
    EntryScene scene;
    WidgetTest::DesktopWindow window (scene.parent);
    ASSERT_TRUE (window.isOpen()) << "needs a display";

    scene.showSave ("Soft Mallets");
    // The test waits for the fade in to finish, so the click lands on a fully shown overlay.
    ASSERT_TRUE (WidgetTest::pumpMessagesUntil ([&] { return scene.overlay->getAlpha() == 1.0f; }));

    const auto ok = scene.overlay->getOkButton()->getBounds().getCentre().toFloat();
    window.press (ok);
    window.release (ok);
    EXPECT_EQ (scene.commits, juce::StringArray ("Soft Mallets"));
    EXPECT_FALSE (scene.overlay->isVisible());
}

TEST (MobileStyleTextEditor, AfterTheFadeInTheFieldHasTheFocusWithItsWholeTextSelected)
{
    EntryScene scene;
    juce::TextEditor elsewhere;
    elsewhere.setBounds (0, 480, 200, 24);
    scene.parent.addAndMakeVisible (elsewhere);

    WidgetTest::DesktopWindow window (scene.parent);
    ASSERT_TRUE (window.isOpen()) << "needs a display";

    // The desktop animator's steps come from a clock the test moves.
    letTheDesktopAnimatorRest();
    HeldClock clock;
    scene.showSave ("Soft Mallets");
    // Alpha is 0 right after the show, before any animator step.
    EXPECT_EQ (scene.overlay->getAlpha(), 0.0f);

    // Linear in alpha over 200 ms, and not opaque before they are up.
    for (const auto& step : { FadeStep { 50, 0.25f }, FadeStep { 100, 0.5f }, FadeStep { 199, 199.0f / 200.0f },
                              FadeStep { 200, 1.0f } })
    {
        SCOPED_TRACE (testing::Message() << step.milliseconds << " ms");
        const auto alpha = WidgetTest::stepTo (clock, step.milliseconds, [&] { return scene.overlay->getAlpha(); });
        EXPECT_NEAR (alpha, step.alpha, alphaStep);
        // Only the 200 ms step may give full opacity; at 199 ms the alpha is 199/200, just below
        // 1.
        EXPECT_EQ (alpha == 1.0f, step.milliseconds == 200);
    }

    ASSERT_TRUE (WidgetTest::pumpMessagesUntil ([&] { return scene.field().hasKeyboardFocus (false); }));
    // "Soft Mallets" is 12 characters, so (0, 12) is the whole text.
    EXPECT_EQ (scene.field().getHighlightedRegion(), juce::Range<int> (0, 12));

    // Another animation anywhere gives the field the focus back.
    elsewhere.grabKeyboardFocus();
    ASSERT_TRUE (elsewhere.hasKeyboardFocus (false));

    juce::Component moving;
    moving.setBounds (300, 300, 10, 10);
    scene.parent.addAndMakeVisible (moving);
    // An unrelated component moved by the shared desktop animator; the overlay is expected to
    // react to its reports too.
    juce::Desktop::getInstance().getAnimator().animateComponent (&moving, { 320, 300, 10, 10 }, 1.0f, 60, false, 1.0, 1.0);
    EXPECT_TRUE (WidgetTest::pumpMessagesUntil ([&] { return scene.field().hasKeyboardFocus (false); }));
    // Cancelled before `moving` goes out of scope, so the animator holds no animation for a
    // destroyed component.
    juce::Desktop::getInstance().getAnimator().cancelAnimation (&moving, false);
}

TEST (MobileStyleTextEditor, FadesOutOver200MsThroughAProxy)
{
    EntryScene scene;
    WidgetTest::DesktopWindow window (scene.parent);
    ASSERT_TRUE (window.isOpen()) << "needs a display";

    scene.showSave();
    ASSERT_TRUE (WidgetTest::pumpMessagesUntil ([&] { return scene.overlay->getAlpha() == 1.0f; }));

    const auto children = scene.parent.getNumChildComponents();
    letTheDesktopAnimatorRest();
    HeldClock clock;
    // Hiding ignores the prompt, text and sizes given, which the field's unchanged text then
    // confirms.
    scene.overlay->showEditor (false, "ignored", "ignored", 1, 1);
    EXPECT_FALSE (scene.overlay->isVisible());
    ASSERT_EQ (scene.parent.getNumChildComponents(), children + 1) << "no proxy fades out in its place";
    EXPECT_EQ (scene.field().getText(), "Soft Mallets");

    // The proxy is the child just below the overlay in the parent's order. The SafePointer turns
    // null once the proxy is deleted at the end of the fade.
    const juce::Component::SafePointer<juce::Component> proxy (
        scene.parent.getChildComponent (scene.parent.getIndexOfChildComponent (scene.overlay.get()) - 1));
    ASSERT_NE (proxy, nullptr);
    EXPECT_EQ (proxy->getBounds(), scene.overlay->getBounds());

    // The reverse of the fade in: 1 − t/200, so 50 ms gives 0.75 and 199 ms gives 1/200.
    for (const auto& step : { FadeStep { 50, 0.75f }, FadeStep { 100, 0.5f }, FadeStep { 199, 1.0f / 200.0f } })
    {
        SCOPED_TRACE (testing::Message() << step.milliseconds << " ms");
        EXPECT_NEAR (WidgetTest::stepTo (clock, step.milliseconds, [&] { return proxy->getAlpha(); }), step.alpha, alphaStep);
    }

    // At 200 ms the fade is over, and the proxy is expected to be removed, which brings the child
    // count back.
    clock.advanceTo (200);
    ASSERT_TRUE (WidgetTest::pumpMessagesUntil ([&] { return proxy == nullptr; }));
    EXPECT_EQ (scene.parent.getNumChildComponents(), children);
    EXPECT_FALSE (scene.overlay->isVisible());
}

TEST (MobileStyleTextEditor, TheOwnerMayDeleteOrReopenTheOverlayFromItsCommitFunction)
{
    {
        EntryScene scene;
        scene.showSave ("Soft Mallets");
        juce::String committed;
        scene.overlay->onCommit = [&] (const juce::String& text)
        {
            committed = text;
            // The overlay is destroyed inside its own commit call; the test passes only if nothing
            // touches it after the callback returns.
            scene.overlay.reset();
        };

        scene.field().keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        // Pumped rather than delivered once, because the commit runs from a posted message.
        ASSERT_TRUE (WidgetTest::pumpMessagesUntil ([&] { return committed.isNotEmpty(); }));
        EXPECT_EQ (scene.overlay, nullptr);
        EXPECT_EQ (committed, "Soft Mallets");
    }
    {
        // "OK" is replaced by the new show while its own click runs.
        EntryScene scene;
        scene.showSave ("First");
        auto* firstOk = scene.overlay->getOkButton();
        int commits = 0;
        scene.overlay->onCommit = [&] (const juce::String&)
        {
            // Only the first commit reopens the overlay, so a second commit from the same click
            // would show up as a count of 2.
            if (++commits == 1)
                scene.overlay->showEditor (true, "Name taken, try another:", "First (2)", 480, 36);
        };

        // The old button is clicked while the new show may replace it, and the count must stay at
        // 1.
        firstOk->triggerClick();
        WidgetTest::deliverPostedMessages();
        EXPECT_EQ (commits, 1);
        EXPECT_NE (scene.overlay->getOkButton(), nullptr);
        EXPECT_EQ (scene.field().getText(), "First (2)");
    }
}

TEST (MobileStyleTextEditor, UnregistersFromTheDesktopAnimatorWhenDestroyed)
{
    {
        EntryScene scene;
        // The show starts a fade in on the desktop animator, and leaving the scope destroys the
        // overlay with that fade still registered.
        scene.showSave();
    }

    // An animation after the overlay is gone reports to its listeners without reaching it.
    juce::Component parent, moving;
    parent.setSize (100, 100);
    moving.setBounds (0, 0, 10, 10);
    parent.addAndMakeVisible (moving);
    // Run to its end so the animator reports to every listener it still holds; a destroyed overlay
    // still among them would be reached.
    juce::Desktop::getInstance().getAnimator().animateComponent (&moving, { 20, 0, 10, 10 }, 1.0f, 40, false, 1.0, 1.0);
    EXPECT_TRUE (WidgetTest::pumpMessagesUntil ([&] { return ! juce::Desktop::getInstance().getAnimator().isAnimating (&moving); }));
}

// TextFieldWithLabel ----------------------------------------------------------------------

TEST (TextFieldWithLabel, LaysOutALabelAndAFieldWithTheirNamesFontsAndColours)
{
    struct Case
    {
        int labelWidth, editorWidth, height;
        float fontHeight;
    };

    // The cases fit a font height of the height less 6 with a floor of 8: 28 gives 22, 14 gives 8,
    // and 10 gives 8 rather than 4.
    const Case cases[] = { { 70, 200, 28, 22.0f }, { 30, 80, 14, 8.0f }, { 50, 100, 10, 8.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.height);
        TextFieldWithLabel field ("ProgramName", "Name:", "Soft Mallets", c.labelWidth, c.editorWidth, c.height);

        EXPECT_EQ (field.getComponentID(), "ProgramName");
        EXPECT_EQ (field.getWidth(), c.labelWidth + c.editorWidth);
        EXPECT_EQ (field.getHeight(), c.height);

        EXPECT_EQ (field.label->getName(), "lbl_ProgramName");
        EXPECT_EQ (field.label->getText(), "Name:");
        EXPECT_EQ (field.label->getBounds(), juce::Rectangle<int> (0, 0, c.labelWidth, c.height));
        EXPECT_FLOAT_EQ (field.label->getFont().getHeight(), c.fontHeight);
        EXPECT_TRUE (field.label->isVisible());

        EXPECT_EQ (field.editor->getName(), "txe_ProgramName");
        EXPECT_EQ (field.editor->getText(), "Soft Mallets");
        EXPECT_EQ (field.editor->getBounds(), juce::Rectangle<int> (c.labelWidth, 0, c.editorWidth, c.height));
        EXPECT_FLOAT_EQ (field.editor->getFont().getHeight(), c.fontHeight);
        EXPECT_FALSE (field.editor->areScrollbarsShown());
        EXPECT_EQ (field.editor->findColour (juce::TextEditor::backgroundColourId), juce::Colour (0xff000000));
        EXPECT_EQ (field.editor->findColour (juce::TextEditor::outlineColourId), juce::Colour (0xffadd8e6));
        EXPECT_EQ (field.editor->findColour (juce::TextEditor::focusedOutlineColourId), juce::Colour (0xffffffff));
        EXPECT_TRUE (field.editor->isVisible());

        const auto image = snapshot (field);
        // Three pixels in from the right edge is the editor's black background, while the last
        // column is the outline colour.
        EXPECT_EQ (image.getPixelAt (c.labelWidth + c.editorWidth - 3, c.height / 2), juce::Colour (0xff000000));
        EXPECT_TRUE (coloursNear (image.getPixelAt (c.labelWidth + c.editorWidth - 1, c.height / 2), juce::Colour (0xffadd8e6), 2));
    }
}

TEST (TextFieldWithLabel, TheInitialTextReachesOnTextChangeOnceAfterCreation)
{
    TextFieldWithLabel field ("Author", "Author", "Jo", 60, 120, 24);
    juce::StringArray texts;
    field.onTextChange = [&] (const juce::String& text) { texts.add (text); };

    // The initial text arrives through a posted message, so the handler set after construction
    // still sees "Jo", and sees it once.
    WidgetTest::deliverPostedMessages();
    EXPECT_EQ (texts, juce::StringArray ("Jo"));

    // The typed text is added to the initial text, and each change reports the full text.
    field.editor->insertTextAtCaret ("hn");
    WidgetTest::deliverPostedMessages();
    EXPECT_EQ (texts, juce::StringArray ("Jo", "John"));
}

TEST (TextFieldWithLabel, ForwardsReturnEscapeAndFocusLossOnlyWhenSet)
{
    TextFieldWithLabel field ("Search", "Find", "", 40, 120, 24);

    // Nothing is set yet: the events go nowhere.
    field.editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    field.editor->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    field.editor->focusLost (juce::Component::focusChangedDirectly);
    WidgetTest::deliverPostedMessages();

    juce::StringArray events;
    field.onReturnKey = [&] { events.add ("return"); };
    field.onEscapeKey = [&] { events.add ("escape"); };
    field.onFocusLost = [&] { events.add ("focus lost"); };

    // Messages are delivered after each event, so the recorded order is the order of the events.
    field.editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    WidgetTest::deliverPostedMessages();
    field.editor->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    WidgetTest::deliverPostedMessages();
    field.editor->focusLost (juce::Component::focusChangedDirectly);
    WidgetTest::deliverPostedMessages();

    EXPECT_EQ (events, juce::StringArray ("return", "escape", "focus lost"));
}
} // namespace
