#pragma once

#include "HeldClock.h"
#include "MessageLoop.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <functional>
#include <type_traits>
#include <vector>

namespace WidgetTest
{
// The component painted into an ARGB image of its own size, as a paint of the screen would.
juce::Image snapshot (juce::Component& component);

// Every channel, alpha included, within tolerance.
testing::AssertionResult coloursNear (juce::Colour actual, juce::Colour expected, int tolerance = 2);

// The marks that text in the colours `isInk` accepts leaves in an area of a picture: its groups
// of ink pixels touching at an edge or a corner, by their bounds, from left to right.
std::vector<juce::Rectangle<int>> inkMarks (const juce::Image& picture, juce::Rectangle<int> area,
                                            const std::function<bool (juce::Colour)>& isInk);

// Whether the marks of text in a font this high hold an ellipsis, as JUCE draws for text that
// does not fit: three dots side by side on one line, evenly spaced.
bool showsEllipsis (const std::vector<juce::Rectangle<int>>& marks, float fontHeight);

// A mouse event on a component, for calling its handlers directly.
juce::MouseEvent mouseEvent (juce::Component& component, juce::Point<float> position,
                             juce::Point<float> pressPosition, juce::ModifierKeys mods);

// Runs the message loop for a while, so that timers and asynchronous messages arrive.
void pumpMessages (int milliseconds);

// Runs the message loop until the condition holds or the time is up; true if it held.
// The limit only guards against a hang: a loaded machine may deliver timers late.
bool pumpMessagesUntil (const std::function<bool()>& condition, int maxMilliseconds = 60000);

using MessageLoop::deliverPostedMessages;
using MessageLoop::runTimersDueWithin;

// The timer of a widget that keeps juce::Timer as a private base, which a C-style cast
// still reaches.
template <typename Widget>
juce::Timer& timerOf (Widget& widget)
{
    static_assert (std::is_base_of_v<juce::Timer, std::remove_const_t<Widget>>);
    return (juce::Timer&) const_cast<std::remove_const_t<Widget>&> (widget);
}

// Moves a held clock on and runs the message loop until an animator's next tick has changed
// what `read` reads; returns what it reads then.
template <typename Read>
auto stepTo (HeldClock& clock, int milliseconds, Read&& read)
{
    const auto before = read();
    clock.advanceTo (milliseconds);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return read() != before; })) << "nothing moved at " << milliseconds << " ms";
    return read();
}

// A fade's alpha at a time after it began; a component keeps its alpha in 255 steps.
struct FadeStep
{
    int milliseconds;
    float alpha;
};

constexpr float alphaStep = 1.0f / 255.0f;

// The desktop animator times a new animation from its last tick while its timer runs, which
// it does for a tick after its last animation was cancelled. Waiting until the timer has
// stopped makes an animation started now timed from now.
void letTheDesktopAnimatorRest();

// Shows a component in a window of its own and feeds it mouse input through the window,
// the way the operating system does: mouse listeners, enclosing views and the component's
// own handlers all see the events. Needs a display.
class DesktopWindow
{
public:
    explicit DesktopWindow (juce::Component& content);
    ~DesktopWindow();

    bool isOpen() const;

    void press (juce::Point<float> position, juce::ModifierKeys button = juce::ModifierKeys::leftButtonModifier);
    void dragTo (juce::Point<float> position);
    void release (juce::Point<float> position);

private:
    void send (juce::Point<float> position, juce::ModifierKeys mods);

    juce::Component& content;
    juce::ModifierKeys heldButton;
    juce::int64 clock;
};
} // namespace WidgetTest
