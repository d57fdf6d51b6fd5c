/*
 * Tests for a dialog window, the square buttons it uses, a drop shadower and a path toggle button,
 * most of them checking drawn pixels from snapshots. Most dialog tests build a DialogScene, where
 * the dialog is a hidden child of a 600 by 400 parent and every answer reaches a shared vector.
 * Each test shows the dialog, then sends keys or mouse events and checks the answers, visibility,
 * modal state and pixels. The tests that need a real window open one on the desktop and fail at
 * once without a display. The fade test also drives the desktop animator from a held clock.
 */
#include "OrbDialogWindow.h"
#include "OrbDropShadower.h"
#include "PathToggleButton.h"
#include "SquareButton.h"
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace
{
// juce::Button keeps its mouse handlers protected; through juce::Component they are public.
juce::Component& asComponent (juce::Component& c) { return c; }

using WidgetTest::alphaStep;
using WidgetTest::coloursNear;
using WidgetTest::FadeStep;
using WidgetTest::mouseEvent;
using WidgetTest::snapshot;

// Every synthetic press and release is sent with this modifier, so the buttons see a left-button
// click.
constexpr auto left = juce::ModifierKeys::leftButtonModifier;

using WidgetTest::letTheDesktopAnimatorRest;

// Expected colours for the pixel checks; the editor's panel colour is set on the dialog by
// DialogScene, while an alert is expected to ignore it and use the alert colour.
const juce::Colour editorPanelColour (0xfa1a1010);
const juce::Colour alertPanelColour (0xfac02020);
const juce::Colour titleBarColour (0xffa0a0a0);
const juce::Colour buttonFaceColour (0xff404244);
const juce::Colour dialogTextColour (0xfffafafa);

// The dialog as the editor holds it: a child of the interface, panel colour set on it.
struct DialogScene
{
    // A 600 by 400 parent centres the 400 by 200 dialog at (100, 100), and addChildComponent
    // leaves the dialog hidden until a show.
    DialogScene()
    {
        parent.setSize (600, 400);
        // Set before any show, because show reads the panel colour afresh each time.
        dialog.setColour (juce::AlertWindow::backgroundColourId, editorPanelColour);
        parent.addChildComponent (dialog);
    }

    ~DialogScene()
    {
        // A modal component left behind would block every button of the later tests.
        if (dialog.isCurrentlyModal (false))
            dialog.exitModalState (0);
    }

    // Shows a question whose answers are collected.
    void ask (int type = OrbDialogWindow::questionType)
    {
        // One push per callback call, so the size of answers counts answers and its order keeps
        // them.
        dialog.show (type, "Delete Program", "Are you sure?", [this] (bool answer) { answers.push_back (answer); });
    }

    // Calls keyPressed directly, without a window or focus, and returns its result so that tests
    // can check whether the key was consumed.
    bool press (int keyCode, juce::ModifierKeys mods = {})
    {
        return dialog.keyPressed (juce::KeyPress (keyCode, mods, 0), &dialog);
    }

    // Declared before the dialog, so the parent outlives it and the dialog can leave it while the
    // parent still exists.
    juce::Component parent;
    OrbDialogWindow dialog;
    std::vector<bool> answers;
};

// The brightest pixel of an area, for finding drawn text.
juce::Colour brightestIn (const juce::Image& image, juce::Rectangle<int> area)
{
    // Starts transparent, so any pixel brighter than zero replaces it; an empty area returns this
    // transparent colour.
    juce::Colour brightest (0x00000000);

    // The strict comparison keeps the first of several equally bright pixels, scanning row by row.
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y).getPerceivedBrightness() > brightest.getPerceivedBrightness())
                brightest = image.getPixelAt (x, y);

    return brightest;
}

// Whether any pixel of an area is lighter than the given brightness.
bool anyBrighterIn (const juce::Image& image, juce::Rectangle<int> area, float brightness)
{
    // Stops at the first pixel above the threshold; an empty area returns false.
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y).getPerceivedBrightness() > brightness)
                return true;

    return false;
}

// OrbDialogWindow: layout and drawing ------------------------------------------------------

TEST (OrbDialogWindow, StartsHiddenAt400By200WithOkAndAHiddenCancel)
{
    OrbDialogWindow dialog;

    EXPECT_FALSE (dialog.isVisible());
    EXPECT_EQ (dialog.getBounds().getWidth(), 400);
    EXPECT_EQ (dialog.getBounds().getHeight(), 200);
    EXPECT_TRUE (dialog.getWantsKeyboardFocus());
    EXPECT_EQ (dialog.getOkButton().getButtonText(), "OK");
    EXPECT_EQ (dialog.getCancelButton().getButtonText(), "Cancel");
    EXPECT_FALSE (dialog.getCancelButton().isVisible());
    // The Cancel bounds are already laid out while it is hidden: x 240 plus 120 ends 40 short of
    // the 400 width, and y 160 is 40 above the bottom.
    EXPECT_EQ (dialog.getCancelButton().getBounds(), juce::Rectangle<int> (240, 160, 120, 30));
    EXPECT_EQ (dialog.getOkButton().getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
}

TEST (OrbDialogWindow, AnAlertShowsOkAloneOnTheRedPanelAndAQuestionBothButtonsOnItsOwn)
{
    // The expected panel colour, OK bounds and Cancel visibility for one dialog type.
    struct Case
    {
        int type;
        juce::Colour panel;
        juce::Rectangle<int> ok;
        bool cancelShown;
    };

    // A lone OK is centred at x 140, which is (400 - 120) / 2; a question places OK at 40 and
    // Cancel at 240, leaving 40 px margins on both sides.
    const Case cases[] = {
        { OrbDialogWindow::alertType, alertPanelColour, { 140, 160, 120, 30 }, false },
        { OrbDialogWindow::questionType, editorPanelColour, { 40, 160, 120, 30 }, true },
        // Types the dialog does not know still offer a way out, on the usual panel.
        { 0, editorPanelColour, { 140, 160, 120, 30 }, false },
        { 1, editorPanelColour, { 140, 160, 120, 30 }, false },
        { 7, editorPanelColour, { 140, 160, 120, 30 }, false },
        { -2, editorPanelColour, { 140, 160, 120, 30 }, false },
    };

    DialogScene scene;

    // Each show replaces the previous one's buttons and panel; the cases run in a row on
    // one dialog, as the editor reuses its dialog.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.type);
        scene.ask (c.type);

        EXPECT_TRUE (scene.dialog.isVisible());
        EXPECT_EQ (scene.dialog.getPanelColour(), c.panel);
        EXPECT_TRUE (scene.dialog.getOkButton().isVisible());
        EXPECT_EQ (scene.dialog.getOkButton().getBounds(), c.ok);
        EXPECT_EQ (scene.dialog.getCancelButton().isVisible(), c.cancelShown);

        const auto image = snapshot (scene.dialog);
        // The points (20, 100), left of the buttons, and (200, 1), on the top row, must both show
        // the panel, and (390, 16) the title bar.
        EXPECT_TRUE (coloursNear (image.getPixelAt (20, 100), c.panel));
        EXPECT_TRUE (coloursNear (image.getPixelAt (200, 1), c.panel));
        EXPECT_EQ (image.getPixelAt (390, 16), titleBarColour);
        // Three pixels inside the OK button's top-left corner lies its face; three pixels to the
        // left of it lies the panel.
        EXPECT_EQ (image.getPixelAt (c.ok.getX() + 3, c.ok.getY() + 3), buttonFaceColour);
        EXPECT_TRUE (coloursNear (image.getPixelAt (c.ok.getX() - 3, c.ok.getY() + 3), c.panel));

        const auto cancelProbe = image.getPixelAt (355, 175); // in "Cancel", clear of a centred "OK"

        // The Cancel face must show only when a question shows it; otherwise the panel is there.
        if (c.cancelShown)
        {
            EXPECT_EQ (cancelProbe, buttonFaceColour);
        }
        else
        {
            EXPECT_TRUE (coloursNear (cancelProbe, c.panel));
        }
    }
}

TEST (OrbDialogWindow, ThePanelColourIsTakenAnewAtEveryShow)
{
    DialogScene scene;
    scene.ask();
    EXPECT_EQ (scene.dialog.getPanelColour(), editorPanelColour);

    // The colour is changed between two shows, and only the next show picks it up.
    scene.dialog.setColour (juce::AlertWindow::backgroundColourId, juce::Colour (0xff102030));
    scene.ask();
    EXPECT_EQ (scene.dialog.getPanelColour(), juce::Colour (0xff102030));

    // An alert replaces whatever colour was set with the alert colour.
    scene.ask (OrbDialogWindow::alertType);
    EXPECT_EQ (scene.dialog.getPanelColour(), alertPanelColour);
}

TEST (OrbDialogWindow, TitleAndMessageAreDrawnInTheirAreasAndLongTextsStayInside)
{
    DialogScene scene;
    // A null callback is accepted for a dialog that needs no answer.
    scene.dialog.show (OrbDialogWindow::alertType,
                       "A title far too long for the title bar of a dialog four hundred pixels wide",
                       "A message long enough to need several lines: it wraps at three hundred and eighty pixels "
                       "and keeps to the left margin of ten pixels, line after line.",
                       nullptr);

    const auto image = snapshot (scene.dialog);

    // The title area runs from x 6 to 394; the 0.85 brightness threshold separates the text from
    // the darker panel and title bar.
    EXPECT_TRUE (coloursNear (brightestIn (image, { 6, 4, 388, 28 }), dialogTextColour, 3)) << "the title";
    // The strip from x 394 to 398 lies just right of the title area and must stay dark even for a
    // title far wider than the bar.
    EXPECT_FALSE (anyBrighterIn (image, { 394, 2, 4, 30 }, 0.85f)) << "the title ran past its rectangle";
    EXPECT_TRUE (coloursNear (brightestIn (image, { 10, 44, 380, 20 }), dialogTextColour, 3)) << "the first line";
    // A bright pixel in the row starting at y 66 proves that the message wrapped onto a second
    // line.
    EXPECT_TRUE (anyBrighterIn (image, { 10, 66, 380, 20 }, 0.85f)) << "no second line";
    // Text must keep between x 10 and 390 over the message rows, leaving the 10 px margins on both
    // sides empty.
    EXPECT_FALSE (anyBrighterIn (image, { 0, 40, 9, 110 }, 0.85f)) << "text left of the margin";
    EXPECT_FALSE (anyBrighterIn (image, { 391, 40, 9, 110 }, 0.85f)) << "text right of the wrap width";
}

TEST (OrbDialogWindow, TheAccessibilityDescriptionJoinsTitleAndMessage)
{
    DialogScene scene;
    scene.dialog.show (OrbDialogWindow::alertType, "ERROR!", "There was an error trying to save the Program Bank file.", nullptr);

    // The description is "Alert window: " plus the title, then "Text: " plus the message, with
    // nothing between the title and "Text".
    EXPECT_EQ (scene.dialog.getDescription(),
               "Alert window: ERROR!Text: There was an error trying to save the Program Bank file.");
    EXPECT_EQ (scene.dialog.getTitle(), "ERROR!");
    EXPECT_EQ (scene.dialog.getMessage(), "There was an error trying to save the Program Bank file.");
}

TEST (OrbDialogWindow, ShowCentresTheDialogInItsParent)
{
    DialogScene scene;
    // The position set here is overwritten: show centres the dialog at ((600 - 400) / 2, (400 -
    // 200) / 2) = (100, 100).
    scene.dialog.setTopLeftPosition (3, 5);
    scene.ask();
    EXPECT_EQ (scene.dialog.getBounds(), juce::Rectangle<int> (100, 100, 400, 200));
}

// OrbDialogWindow: modal state and answers --------------------------------------------------

TEST (OrbDialogWindow, ShowingMakesItModalOnceAndCloseEndsItWithoutAnswering)
{
    DialogScene scene;
    scene.ask();
    // Passing true asks whether this is the topmost modal component, not just any modal one.
    EXPECT_TRUE (scene.dialog.isCurrentlyModal (true));
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 1);

    // A second show while already modal must not enter the modal state again, so the count stays
    // at 1.
    scene.ask (OrbDialogWindow::alertType);
    EXPECT_TRUE (scene.dialog.isCurrentlyModal (true));
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 1);

    // close ends the modal state without calling the callback; posted messages are delivered
    // before the check so that a deferred answer would also be seen.
    scene.dialog.close();
    EXPECT_FALSE (scene.dialog.isCurrentlyModal (false));
    EXPECT_FALSE (scene.dialog.isVisible());
    WidgetTest::deliverPostedMessages();
    EXPECT_TRUE (scene.answers.empty());
}

TEST (OrbDialogWindow, WithoutIsModalItShowsButStaysOutOfTheModalState)
{
    DialogScene scene;
    // A public flag read by show; cleared, the dialog becomes visible without entering the modal
    // state.
    scene.dialog.isModal = false;
    scene.ask();
    EXPECT_TRUE (scene.dialog.isVisible());
    EXPECT_FALSE (scene.dialog.isCurrentlyModal (false));
}

TEST (OrbDialogWindow, ShowAndCloseMayBeCalledFromAnotherThread)
{
    DialogScene scene;
    // The handshake between threads: 1 once the worker's show has returned, 2 once the main thread
    // allows the close, 3 once close has returned.
    std::atomic<int> step { 0 };

    std::thread worker ([&]
    {
        scene.dialog.show (OrbDialogWindow::alertType, "ERROR!", "From a worker.", nullptr);
        step = 1;

        while (step != 2)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));

        scene.dialog.close();
        step = 3;
    });

    // The main thread keeps pumping messages while it waits, so a show or close that needs the
    // message thread can complete.
    ASSERT_TRUE (WidgetTest::pumpMessagesUntil ([&] { return step == 1; }));
    EXPECT_TRUE (scene.dialog.isVisible());
    EXPECT_TRUE (scene.dialog.isCurrentlyModal (true));
    EXPECT_EQ (scene.dialog.getTitle(), "ERROR!");

    step = 2;
    // The result is kept and checked only after join, because returning early from a failed ASSERT
    // with the thread still joinable would call std::terminate.
    const auto closed = WidgetTest::pumpMessagesUntil ([&] { return step == 3; });
    worker.join();
    ASSERT_TRUE (closed);
    EXPECT_FALSE (scene.dialog.isVisible());
    EXPECT_FALSE (scene.dialog.isCurrentlyModal (false));
}

TEST (OrbDialogWindow, ReturnAnswersTrueAndEscapeFalseOnlyWithoutShiftCtrlOrAlt)
{
    // An empty answer means the key must be ignored, leaving the dialog open and modal.
    struct Case
    {
        const char* name;
        int keyCode;
        juce::ModifierKeys mods;
        std::optional<bool> answer;
    };

    const Case cases[] = {
        { "Return", juce::KeyPress::returnKey, {}, true },
        { "Escape", juce::KeyPress::escapeKey, {}, false },
        { "Shift+Return", juce::KeyPress::returnKey, juce::ModifierKeys::shiftModifier, std::nullopt },
        { "Ctrl+Return", juce::KeyPress::returnKey, juce::ModifierKeys::ctrlModifier, std::nullopt },
        { "Alt+Return", juce::KeyPress::returnKey, juce::ModifierKeys::altModifier, std::nullopt },
        { "Shift+Escape", juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, std::nullopt },
        { "Ctrl+Escape", juce::KeyPress::escapeKey, juce::ModifierKeys::ctrlModifier, std::nullopt },
        { "Alt+Escape", juce::KeyPress::escapeKey, juce::ModifierKeys::altModifier, std::nullopt },
        { "Ctrl+Alt+Return", juce::KeyPress::returnKey, juce::ModifierKeys::ctrlAltCommandModifiers, std::nullopt },
        { "Space", juce::KeyPress::spaceKey, {}, std::nullopt },
        { "Tab", juce::KeyPress::tabKey, {}, std::nullopt },
        { "y", 'y', {}, std::nullopt },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A fresh scene for each case, so a key that closes the dialog cannot affect the next
        // case.
        DialogScene scene;
        scene.ask();

        // Even Return and Escape, which answer, report the key as unused.
        EXPECT_FALSE (scene.press (c.keyCode, c.mods)) << "keys always travel on";

        if (c.answer.has_value())
        {
            ASSERT_EQ (scene.answers.size(), 1u);
            EXPECT_EQ (scene.answers[0], *c.answer);
            EXPECT_FALSE (scene.dialog.isVisible());
            EXPECT_FALSE (scene.dialog.isCurrentlyModal (false));
        }
        else
        {
            EXPECT_TRUE (scene.answers.empty());
            EXPECT_TRUE (scene.dialog.isVisible());
            EXPECT_TRUE (scene.dialog.isCurrentlyModal (true));
        }
    }
}

TEST (OrbDialogWindow, TheButtonsAnswerOnReleaseUnlessDraggedOrDisabled)
{
    // Which button is pressed, how far the release moves from the press, whether the button is
    // disabled, and the expected answer.
    struct Case
    {
        const char* name;
        bool cancel;
        juce::Point<float> releaseOffset;
        bool disabled;
        std::optional<bool> answer;
    };

    const Case cases[] = {
        { "OK", false, {}, false, true },
        { "Cancel", true, {}, false, false },
        { "OK dragged", false, { 12.0f, 0.0f }, false, std::nullopt },
        { "Cancel dragged", true, { 0.0f, -9.0f }, false, std::nullopt },
        { "OK disabled", false, {}, true, std::nullopt },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        DialogScene scene;
        scene.ask();

        auto& button = c.cancel ? scene.dialog.getCancelButton() : scene.dialog.getOkButton();
        button.setEnabled (! c.disabled);

        // Near the middle of a 120 by 30 button.
        const juce::Point<float> at (60.0f, 15.0f);
        asComponent (button).mouseDown (mouseEvent (button, at, at, left));
        EXPECT_TRUE (scene.answers.empty()) << "a press alone answers nothing";
        // The release lands at the press point plus the offset; moves of 12 px across or 9 px up
        // count as a drag and must answer nothing.
        button.mouseUp (mouseEvent (button, at + c.releaseOffset, at, left));

        if (c.answer.has_value())
        {
            ASSERT_EQ (scene.answers.size(), 1u);
            EXPECT_EQ (scene.answers[0], *c.answer);
            EXPECT_FALSE (scene.dialog.isVisible());
        }
        else
        {
            EXPECT_TRUE (scene.answers.empty());
            EXPECT_TRUE (scene.dialog.isVisible());
        }
    }
}

TEST (OrbDialogWindow, TheCallbackRunsAfterTheDialogIsHiddenAndOutOfTheModalState)
{
    DialogScene scene;
    // Both flags start at the opposite of the expected values, so a callback that never runs fails
    // both checks.
    bool hiddenWhenCalled = false, modalWhenCalled = true;

    scene.dialog.show (OrbDialogWindow::questionType, "Restore", "Restore the factory bank?", [&] (bool)
    {
        hiddenWhenCalled = ! scene.dialog.isVisible();
        modalWhenCalled = scene.dialog.isCurrentlyModal (false);
    });

    scene.press (juce::KeyPress::returnKey);
    EXPECT_TRUE (hiddenWhenCalled);
    EXPECT_FALSE (modalWhenCalled);
}

// The first callback's own captures, watched from outside it.
std::weak_ptr<int> firstCallbackToken;
// Written from inside the first callback after its nested show, then checked by the test once the
// key press has returned.
bool firstCallbackAliveAfterShow = false;

TEST (OrbDialogWindow, ACallbackMayShowTheDialogAgainWithoutLosingItselfWhileItRuns)
{
    DialogScene scene;
    std::vector<std::string> log;

    // Once the local token is reset, the copy captured by the first callback is its only owner, so
    // firstCallbackToken expires just when that callback object is destroyed.
    auto token = std::make_shared<int> (0);
    firstCallbackToken = token;

    // The long text lives on the heap with the callback, so that a callback destroyed while
    // it runs is a use after free that the address sanitiser reports.
    scene.dialog.show (OrbDialogWindow::questionType, "Delete Program", "Are you sure?",
                       [&scene, &log, token, text = std::string (64, 'x')] (bool answer)
                       {
                           // This show replaces the stored callback with a new one while the first
                           // is still running.
                           scene.dialog.show (OrbDialogWindow::alertType, "ERROR!", "The program could not be deleted.",
                                              [&log] (bool second) { log.push_back (second ? "second: OK" : "second: Cancel"); });

                           // Read after the nested show: had that show destroyed the running
                           // callback, the token would already have expired here.
                           firstCallbackAliveAfterShow = ! firstCallbackToken.expired();
                           // Reading text.size() uses the heap string captured with the callback,
                           // giving "64 first: OK" for Return.
                           log.push_back (std::to_string (text.size()) + (answer ? " first: OK" : " first: Cancel"));
                       });
    token.reset();

    scene.press (juce::KeyPress::returnKey);

    EXPECT_TRUE (firstCallbackAliveAfterShow) << "the running callback was destroyed by the new show";
    // Once its call has returned, the replaced first callback must have been released.
    EXPECT_TRUE (firstCallbackToken.expired()) << "the replaced callback outlived its call";
    EXPECT_EQ (log, (std::vector<std::string> { "64 first: OK" }));

    EXPECT_TRUE (scene.dialog.isVisible());
    EXPECT_TRUE (scene.dialog.isCurrentlyModal (true));
    EXPECT_EQ (scene.dialog.getTitle(), "ERROR!");
    EXPECT_EQ (scene.dialog.getPanelColour(), alertPanelColour);
    // The alert shown from inside the callback has no Cancel, and Escape still answers it false,
    // as the log then shows.
    EXPECT_FALSE (scene.dialog.getCancelButton().isVisible());

    scene.press (juce::KeyPress::escapeKey);
    EXPECT_EQ (log, (std::vector<std::string> { "64 first: OK", "second: Cancel" }));
}

TEST (OrbDialogWindow, ACallbackMayDeleteTheDialog)
{
    juce::Component parent;
    parent.setSize (600, 400);
    // Held in a unique_ptr so that the callback can destroy the dialog through reset while the
    // answer is being delivered.
    auto dialog = std::make_unique<OrbDialogWindow>();
    parent.addChildComponent (*dialog);

    bool answered = false;
    dialog->show (OrbDialogWindow::questionType, "Quit", "Quit now?", [&] (bool)
    {
        answered = true;
        dialog.reset();
    });

    // The click goes through the OK button; during mouseUp the callback destroys the dialog, so
    // the test afterwards checks only the pointer and the modal count.
    auto& ok = dialog->getOkButton();
    const juce::Point<float> at (10.0f, 10.0f);
    asComponent (ok).mouseDown (mouseEvent (ok, at, at, left));
    ok.mouseUp (mouseEvent (ok, at, at, left));

    EXPECT_TRUE (answered);
    EXPECT_EQ (dialog, nullptr);
    // Deleting the dialog from its callback must leave no modal component behind.
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
}

// OrbDialogWindow in a window: focus, keys, fades -------------------------------------------

TEST (OrbDialogWindow, InAWindowItTakesTheFocusAndAnswersKeysFromThePeer)
{
    DialogScene scene;
    // Puts the parent on the desktop in a real window; isOpen is false when no display is
    // available.
    WidgetTest::DesktopWindow window (scene.parent);
    ASSERT_TRUE (window.isOpen()) << "needs a display";

    scene.ask();
    // Focus arrives by the message loop, so messages are pumped until the dialog or one of its
    // children has it.
    ASSERT_TRUE (WidgetTest::pumpMessagesUntil ([&] { return scene.dialog.hasKeyboardFocus (true); }));

    // Keys now enter through the window's peer and reach the focused dialog; Ctrl+Return is
    // expected to do nothing.
    scene.parent.getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey,
                                                            juce::ModifierKeys::ctrlModifier, 0));
    EXPECT_TRUE (scene.answers.empty());

    scene.parent.getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_EQ (scene.answers, (std::vector<bool> { false }));
}

TEST (OrbDialogWindow, InAWindowAClickOnOkAnswersAndADraggedReleaseDoesNot)
{
    DialogScene scene;
    WidgetTest::DesktopWindow window (scene.parent);
    ASSERT_TRUE (window.isOpen()) << "needs a display";

    scene.ask();
    // The dialog's top-left plus (100, 175) lies inside OK, which spans 40 to 160 across and 160
    // to 190 down; 200 px further right lies inside Cancel, which spans 240 to 360.
    const auto ok = scene.dialog.getBoundsInParent().getPosition().toFloat() + juce::Point<float> (100.0f, 175.0f);
    const auto cancel = ok + juce::Point<float> (200.0f, 0.0f);

    window.press (cancel);
    // The drag ends at 330 across, still inside Cancel, yet the moved release must not answer.
    window.dragTo (cancel + juce::Point<float> (30.0f, 0.0f));
    window.release (cancel + juce::Point<float> (30.0f, 0.0f));
    EXPECT_TRUE (scene.answers.empty());
    EXPECT_TRUE (scene.dialog.isVisible());

    window.press (ok);
    window.release (ok);
    EXPECT_EQ (scene.answers, (std::vector<bool> { true }));
}

TEST (OrbDialogWindow, FadesInOver150MsAndOutThroughAProxyOver150Ms)
{
    DialogScene scene;
    WidgetTest::DesktopWindow window (scene.parent);
    ASSERT_TRUE (window.isOpen()) << "needs a display";

    // The desktop animator's steps come from a clock the test moves, so each step below is
    // taken by whichever tick comes first, however late.
    letTheDesktopAnimatorRest();
    HeldClock clock;
    auto& animator = juce::Desktop::getInstance().getAnimator();

    // Linear in alpha, and not opaque before the 150 ms are up.
    const FadeStep fadeIn[] = { { 30, 0.2f }, { 75, 0.5f }, { 120, 0.8f }, { 149, 149.0f / 150.0f }, { 150, 1.0f } };

    scene.ask();
    EXPECT_TRUE (scene.dialog.isVisible());
    // Right after show the dialog is visible but fully transparent.
    EXPECT_EQ (scene.dialog.getAlpha(), 0.0f);

    for (const auto& step : fadeIn)
    {
        SCOPED_TRACE (testing::Message() << "fade-in at " << step.milliseconds << " ms");
        // Moves the held clock to the step's time and reads the dialog's alpha once the animator
        // has ticked.
        const auto alpha = WidgetTest::stepTo (clock, step.milliseconds, [&] { return scene.dialog.getAlpha(); });
        EXPECT_NEAR (alpha, step.alpha, alphaStep);
        // Exactly 1 is expected only at 150 ms.
        EXPECT_EQ (alpha == 1.0f, step.milliseconds == 150);
    }

    EXPECT_FALSE (animator.isAnimating (&scene.dialog));

    // Shown again while opaque, it does not fade in again.
    scene.ask();
    // Already opaque, the dialog keeps alpha 1 and no new animation starts.
    EXPECT_EQ (scene.dialog.getAlpha(), 1.0f);
    EXPECT_FALSE (animator.isAnimating (&scene.dialog));

    // The fade-out shows a picture of the dialog in its place, behind the hidden dialog.
    const auto children = scene.parent.getNumChildComponents();
    const auto centre = scene.dialog.getBounds().getCentre();
    const auto panelAlpha = (float) editorPanelColour.getAlpha();
    scene.dialog.close();
    EXPECT_FALSE (scene.dialog.isVisible());
    ASSERT_EQ (scene.parent.getNumChildComponents(), children + 1) << "no proxy fades out in its place";

    const juce::Component::SafePointer<juce::Component> proxy (
        scene.parent.getChildComponent (scene.parent.getIndexOfChildComponent (&scene.dialog) - 1));
    ASSERT_NE (proxy, nullptr);
    EXPECT_EQ (proxy->getBounds(), scene.dialog.getBounds());
    EXPECT_EQ (proxy->getAlpha(), 1.0f);

    // Alpha is expected to fall as 1 - t / 150, measured from the fade-out's start; the clock goes
    // on from 150, where the fade-in ended.
    const FadeStep fadeOut[] = { { 30, 0.8f }, { 75, 0.5f }, { 149, 1.0f / 150.0f } };

    for (const auto& step : fadeOut)
    {
        SCOPED_TRACE (testing::Message() << "fade-out at " << step.milliseconds << " ms");
        EXPECT_NEAR (WidgetTest::stepTo (clock, 150 + step.milliseconds, [&] { return proxy->getAlpha(); }), step.alpha, alphaStep);

        // What the screen shows at the panel's centre: the panel's colour, fading.
        const auto shown = snapshot (scene.parent).getPixelAt (centre.x, centre.y);
        // The parent's snapshot at the panel centre shows the panel colour's alpha scaled by the
        // proxy's alpha, within 2 on the 0 to 255 scale.
        EXPECT_NEAR ((float) shown.getAlpha(), panelAlpha * step.alpha, 2.0f);
    }

    // 300 ms is the fade-in's 150 plus the fade-out's 150.
    clock.advanceTo (300);
    ASSERT_TRUE (WidgetTest::pumpMessagesUntil ([&] { return proxy == nullptr; }));
    EXPECT_EQ (scene.parent.getNumChildComponents(), children);
    EXPECT_FALSE (scene.dialog.isVisible());
    EXPECT_FALSE (animator.isAnimating());
}

TEST (OrbDialogWindow, APressOnThePanelBringsItToTheFrontWithTheFocus)
{
    DialogScene scene;
    // A text editor somewhere else takes the focus; the dialog is made non-modal so that the
    // editor can get it at all.
    juce::TextEditor elsewhere;
    elsewhere.setBounds (0, 0, 100, 24);
    scene.parent.addAndMakeVisible (elsewhere);
    scene.dialog.isModal = false;

    WidgetTest::DesktopWindow window (scene.parent);
    ASSERT_TRUE (window.isOpen()) << "needs a display";

    scene.ask();
    // Brings the editor above the dialog and gives it the focus, so the dialog is no longer
    // topmost.
    elsewhere.toFront (true);
    ASSERT_TRUE (WidgetTest::pumpMessagesUntil ([&] { return elsewhere.hasKeyboardFocus (false); }));
    EXPECT_NE (scene.parent.getIndexOfChildComponent (&scene.dialog), scene.parent.getNumChildComponents() - 1);

    // (200, 100) in the dialog is the panel's middle, above the buttons, which start at y 160.
    window.press (scene.dialog.getBoundsInParent().getPosition().toFloat() + juce::Point<float> (200.0f, 100.0f));
    EXPECT_TRUE (scene.dialog.hasKeyboardFocus (true));
    EXPECT_EQ (scene.parent.getIndexOfChildComponent (&scene.dialog), scene.parent.getNumChildComponents() - 1);
    // Completes the press so that no mouse button is left down in the window.
    window.release (scene.dialog.getBoundsInParent().getPosition().toFloat() + juce::Point<float> (200.0f, 100.0f));
}

// SquareButton ----------------------------------------------------------------------------

TEST (SquareButton, DrawsAFlatFaceWithWhiteTextOrGreyWhenDisabled)
{
    struct Case
    {
        bool enabled, parentEnabled;
        juce::Colour text;
    };

    const Case cases[] = {
        { true, true, juce::Colour (0xffffffff) },
        { false, true, juce::Colour (0xff808080) },
        { true, false, juce::Colour (0xff808080) },
    };

    for (const auto& c : cases)
    {
        juce::Component parent;
        SquareButton button ("OK");
        parent.addAndMakeVisible (button);
        button.setSize (120, 30);
        button.setEnabled (c.enabled);
        // Disabling the parent disables the button in effect, without changing its own flag.
        parent.setEnabled (c.parentEnabled);

        const auto image = snapshot (button);
        // (3, 3) and (116, 26) lie just inside opposite corners of the 120 by 30 face.
        EXPECT_EQ (image.getPixelAt (3, 3), buttonFaceColour);
        EXPECT_EQ (image.getPixelAt (116, 26), buttonFaceColour);
        EXPECT_LT (image.getPixelAt (0, 0).getAlpha(), 0xff) << "the corners are rounded";
        // The rectangle from (40, 5) to (80, 25) covers the middle of the button, where the label
        // is drawn.
        EXPECT_TRUE (coloursNear (brightestIn (image, { 40, 5, 40, 20 }), c.text, 3));
    }
}

TEST (SquareButton, ReleasesCallOnClickWithTheEventAndNeverTakeTheFocus)
{
    SquareButton button ("OK");
    button.setSize (120, 30);
    EXPECT_FALSE (button.getWantsKeyboardFocus());

    std::vector<juce::Point<float>> clicks;
    // onClick receives the mouse event itself, so the test can check the release position.
    button.onClick = [&] (const juce::MouseEvent& e) { clicks.push_back (e.position); };

    const juce::Point<float> at (30.0f, 12.0f);
    asComponent (button).mouseDown (mouseEvent (button, at, at, left));
    button.mouseUp (mouseEvent (button, at, at, left));
    ASSERT_EQ (clicks.size(), 1u);
    EXPECT_EQ (clicks[0], at);

    // With no handler left, a release must do nothing, and the count stays at one.
    button.onClick = nullptr;
    button.mouseUp (mouseEvent (button, at, at, left));
    EXPECT_EQ (clicks.size(), 1u);
}

// OrbDropShadower -------------------------------------------------------------------------

struct ShadowScene
{
    // later is added after owner, so owner starts below it; the first shadower test expects the
    // shadower to leave owner topmost, with the shadow directly behind it.
    ShadowScene()
    {
        parent.setSize (200, 200);
        owner.setBounds (50, 60, 40, 30);
        parent.addAndMakeVisible (owner);
        parent.addAndMakeVisible (later);
    }

    juce::Component parent, owner, later;
};

TEST (OrbDropShadower, SitsDirectlyBehindItsOwnerGrownByTheRadiusAndMovedByTheOffset)
{
    ShadowScene scene;
    // Radius 6, offset (3, 4) and an empty path, which makes the shadow take the owner's
    // rectangle.
    OrbDropShadower shadower (&scene.owner, juce::Colour (0xc0000000), 6, { 3, 4 }, {});

    EXPECT_EQ (shadower.getParentComponent(), &scene.parent);
    EXPECT_TRUE (shadower.isVisible());
    // The owner's (50, 60, 40, 30) grown by 6 on each side gives (44, 54, 52, 42); moved by (3,
    // 4), that gives (47, 58, 52, 42).
    EXPECT_EQ (shadower.getBounds(), juce::Rectangle<int> (47, 58, 52, 42));
    EXPECT_EQ (scene.parent.getIndexOfChildComponent (&scene.owner), scene.parent.getNumChildComponents() - 1);
    EXPECT_EQ (scene.parent.getIndexOfChildComponent (&shadower), scene.parent.getNumChildComponents() - 2);
    bool clicksOnItself = true, clicksOnChildren = true;
    shadower.getInterceptsMouseClicks (clicksOnItself, clicksOnChildren);
    EXPECT_FALSE (clicksOnItself) << "the shadow takes mouse clicks";

    // The path is the owner's rectangle in shadower coordinates: 50 - 47 = 3 and 60 - 58 = 2,
    // still 40 by 30.
    EXPECT_EQ (shadower.getShadowPath().getBounds(), juce::Rectangle<float> (3.0f, 2.0f, 40.0f, 30.0f));
    EXPECT_EQ (shadower.getShadow().radius, 6);
    EXPECT_EQ (shadower.getShadow().offset, juce::Point<int> (3, 4));
}

TEST (OrbDropShadower, AGivenPathIsMovedIntoTheShadowersCoordinates)
{
    ShadowScene scene;
    juce::Path ring;
    // Given in the owner's coordinates.
    ring.addEllipse (5.0f, 2.0f, 30.0f, 26.0f);

    OrbDropShadower shadower (&scene.owner, juce::Colour (0xc0000000), 6, { -2, 5 }, ring);
    // 50 - 6 - 2 = 42 and 60 - 6 + 5 = 59.
    EXPECT_EQ (shadower.getBounds(), juce::Rectangle<int> (42, 59, 52, 42));
    // The ellipse's 5 plus the owner's 50 minus the shadower's 42 gives 13; its 2 plus 60 minus 59
    // gives 3.
    EXPECT_EQ (shadower.getShadowPath().getBounds(), juce::Rectangle<float> (13.0f, 3.0f, 30.0f, 26.0f));
}

TEST (OrbDropShadower, PaintsABlurredShadowWhereTheOwnerIsMovedToAndNothingWhileTheOwnerIsHidden)
{
    ShadowScene scene;
    // With radius 4 and offset (6, 6), the shadower sits at (52, 62) and is 68 by 48.
    scene.owner.setBounds (50, 60, 60, 40);
    OrbDropShadower shadower (&scene.owner, juce::Colour (0xc0000000), 4, { 6, 6 }, {});

    // The owner lies at (4 - 6, 4 - 6) in the shadower; its shadow at (4, 4, 60, 40).
    auto image = snapshot (shadower);
    // (34, 24) is the middle of the shadow at (4, 4, 60, 40): 4 + 30 and 4 + 20.
    EXPECT_TRUE (coloursNear (image.getPixelAt (34, 24), juce::Colour (0xc0000000), 4)) << "the shadow's middle";
    // (4, 24) lies on the shadow's left edge, where the blur leaves a partial alpha.
    EXPECT_LT (image.getPixelAt (4, 24).getAlpha(), 0xc0) << "the edge is blurred";
    EXPECT_GT (image.getPixelAt (4, 24).getAlpha(), 0x20);
    EXPECT_LT (image.getPixelAt (0, 0).getAlpha(), 0x10);

    // While the owner is hidden, every pixel of the shadower must be clear.
    scene.owner.setVisible (false);
    image = snapshot (shadower);

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0) << x << ", " << y;
}

TEST (OrbDropShadower, StaysSafeWithoutOwnerParentOrRadiusAndAfterItsOwnerIsGone)
{
    // Without an owner there are no bounds and no parent, and painting must still work.
    OrbDropShadower withoutOwner (nullptr, juce::Colours::black, 4, {}, {});
    EXPECT_TRUE (withoutOwner.getBounds().isEmpty());
    EXPECT_EQ (withoutOwner.getParentComponent(), nullptr);
    snapshot (withoutOwner);

    juce::Component orphan;
    orphan.setBounds (10, 10, 20, 20);
    OrbDropShadower orphanShadow (&orphan, juce::Colours::black, 4, {}, {});
    EXPECT_EQ (orphanShadow.getParentComponent(), nullptr);
    // The shadower stays unparented, yet its bounds still follow the owner: 10 - 4 = 6, and 20 + 2
    // * 4 = 28.
    EXPECT_EQ (orphanShadow.getBounds(), juce::Rectangle<int> (6, 6, 28, 28));

    ShadowScene scene;
    OrbDropShadower noRadius (&scene.owner, juce::Colours::black, 0, { 1, 1 }, {});
    // A radius of 0 is raised to 1.
    EXPECT_EQ (noRadius.getShadow().radius, 1) << "a blur needs a radius";
    snapshot (noRadius);

    auto owner = std::make_unique<juce::Component>();
    owner->setBounds (20, 20, 30, 30);
    scene.parent.addAndMakeVisible (*owner);
    OrbDropShadower outlived (owner.get(), juce::Colours::black, 4, {}, {});
    // The owner is destroyed before the shadower; painting afterwards must leave (20, 20) clear.
    owner.reset();

    const auto image = snapshot (outlived);
    EXPECT_EQ (image.getPixelAt (20, 20).getAlpha(), 0);
}

// PathToggleButton ------------------------------------------------------------------------

TEST (PathToggleButton, FitsItsShapeKeepingProportionsAndFillsItAtBrightness08OnOr05Off)
{
    struct Case
    {
        juce::uint32 colour;
        bool on;
    };

    // The colours include one at half alpha and one grey.
    const Case cases[] = { { 0xff2f7fd0, true }, { 0xff2f7fd0, false }, { 0x80e0a030, true }, { 0xff808080, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << std::hex << c.colour << (c.on ? " on" : " off"));
        PathToggleButton button;
        // A 10 by 20 rectangle far outside the 60 by 60 bounds, given in its own coordinates.
        button.shape.addRectangle (100.0f, 100.0f, 10.0f, 20.0f);
        button.setBounds (0, 0, 60, 60);
        button.setColour (juce::TextButton::buttonColourId, juce::Colour (c.colour));
        button.setToggleState (c.on, juce::dontSendNotification);

        // Fitted to 60 by 60 with the 1:2 ratio kept, it becomes 30 wide and 60 high, centred at x
        // (60 - 30) / 2 = 15.
        EXPECT_EQ (button.shape.getBounds(), juce::Rectangle<float> (15.0f, 0.0f, 30.0f, 60.0f));

        // The fill is the button colour set to brightness 0.8 when on and 0.5 when off.
        const auto expected = juce::Colour (c.colour).withBrightness (c.on ? 0.8f : 0.5f);
        const auto image = snapshot (button);
        EXPECT_TRUE (coloursNear (image.getPixelAt (30, 30), expected, 1));
        EXPECT_NEAR (image.getPixelAt (30, 30).getBrightness(), c.on ? 0.8f : 0.5f, 0.01f);
        // x 5 lies left of the fitted shape, which spans 15 to 45.
        EXPECT_EQ (image.getPixelAt (5, 30).getAlpha(), 0) << "outside the shape";
    }
}

TEST (PathToggleButton, AnEmptyOrFlatShapeStaysSafe)
{
    // An empty shape must paint without trouble.
    PathToggleButton empty;
    empty.setBounds (0, 0, 40, 40);
    snapshot (empty);

    PathToggleButton flat;
    // A line of zero height; fitting it must still leave finite coordinates.
    flat.shape.startNewSubPath (0.0f, 5.0f);
    flat.shape.lineTo (10.0f, 5.0f);
    flat.setBounds (0, 0, 40, 40);
    EXPECT_TRUE (std::isfinite (flat.shape.getBounds().getX()));
    snapshot (flat);
}
} // namespace
