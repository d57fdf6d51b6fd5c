// Google Test before X's macros (None), then JUCE's headers with its X11 window system: the
// test works on JUCE's own connection to the display.
#include <gtest/gtest.h>

#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "EditorOnScreen.h"
#include "EditorTestSupport.h"

namespace
{
// What JUCE's repaints and pointer queries do between two turns of its event loop: a round
// trip to the X server on JUCE's connection, which reads what has come in on it, events
// included, into Xlib's queue. The number of events queued then.
int readEventsIntoXlibsQueue()
{
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    auto& x = *juce::X11Symbols::getInstance();
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    x.xSync (display, False);
    return x.xEventsQueued (display, QueuedAlready);
}
} // namespace

// A press on a bar and its release, each read off the display connection before JUCE's
// event loop looked at it, with nothing else coming from the X server (the editor's timer,
// which paints, stopped): the bar sounds at the press and stops at the release, without
// waiting for another event.
TEST_F (EditorTest, APressAndAReleaseReadIntoXlibsQueueAreHandledWithoutAnotherEvent)
{
    EditorOnScreen screen (*editor);
    ASSERT_TRUE (screen.isOpen());
    editor->stopTimer();
    WidgetTest::pumpMessages (200);

    auto& keyboard = editor->getPadKeyboard();
    auto& bar = keyboard.getBar (60 - PadKeyboard::lowestNote);
    const auto onBar = bar.getLocalBounds().getCentre();

    const struct
    {
        const char* step;
        bool (EditorOnScreen::*send) (juce::Component&, juce::Point<int>);
        bool sounding;
    } steps[] = { { "press", &EditorOnScreen::press, true }, { "release", &EditorOnScreen::release, false } };

    for (const auto& [step, send, sounding] : steps)
    {
        SCOPED_TRACE (step);
        ASSERT_TRUE ((screen.*send) (bar, onBar));
        ASSERT_GT (readEventsIntoXlibsQueue(), 0) << "the event waits in Xlib's queue";
        EXPECT_TRUE (WidgetTest::pumpMessagesUntil ([&] { return keyboard.isNoteOn (1, 60) == sounding; }));
    }
}
