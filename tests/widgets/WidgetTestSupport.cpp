/*
 * Gives widget tests ways to look at and drive components. snapshot renders a component to an ARGB
 * image, and coloursNear compares colours channel by channel. inkMarks groups the pixels a
 * predicate accepts into bounding boxes, and showsEllipsis looks for three evenly spaced dots
 * among them. mouseEvent, the message-pump wrappers and DesktopWindow deliver input and let timers
 * run. DesktopWindow routes press, drag and release through the component's peer with a clock of
 * its own, so its calls go press, any number of dragTo, then release.
 */
#include "WidgetTestSupport.h"

#include <algorithm>
#include <cstdlib>

namespace WidgetTest
{
juce::Image snapshot (juce::Component& component)
{
    // Converting the snapshot lets callers read every picture's pixels as ARGB, whatever format
    // the snapshot itself comes back in.
    return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f)
        .convertedToFormat (juce::Image::ARGB);
}

testing::AssertionResult coloursNear (juce::Colour actual, juce::Colour expected, int tolerance)
{
    // Each channel is compared on its own on the 0 to 255 scale; a tolerance of 0 asks for an
    // exact match.
    const auto near = [tolerance] (int a, int b) { return std::abs (a - b) <= tolerance; };

    if (near (actual.getRed(), expected.getRed()) && near (actual.getGreen(), expected.getGreen())
        && near (actual.getBlue(), expected.getBlue()) && near (actual.getAlpha(), expected.getAlpha()))
        return testing::AssertionSuccess();

    // Both colours are printed with alpha, so a failure shows which channel is off.
    return testing::AssertionFailure() << "colour 0x" << actual.toDisplayString (true) << " is not within "
                                       << tolerance << " of 0x" << expected.toDisplayString (true);
}

std::vector<juce::Rectangle<int>> inkMarks (const juce::Image& picture, juce::Rectangle<int> area,
                                            const std::function<bool (juce::Colour)>& isInk)
{
    // Clipping first keeps every index into seen and every pixel read inside the picture. An area
    // wholly outside the picture clips to an empty rectangle, so both loops do nothing and no
    // marks come back.
    area = area.getIntersection (picture.getBounds());
    const juce::Image::BitmapData pixels (picture, juce::Image::BitmapData::readOnly);
    // One flag per pixel of the clipped area, set to 1 once the pixel has joined a mark, so no
    // pixel is counted in two marks.
    std::vector<char> seen ((size_t) (area.getWidth() * area.getHeight()), 0);
    // Maps picture coordinates to a flag, row by row from the area's top left. For an area at (10,
    // 20) that is 30 wide, pixel (12, 21) is flag 1 * 30 + 2 = 32.
    const auto at = [&] (int x, int y) -> char& { return seen[(size_t) ((y - area.getY()) * area.getWidth() + x - area.getX())]; };

    std::vector<juce::Rectangle<int>> marks;
    std::vector<juce::Point<int>> pending;

    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            // Each unseen ink pixel starts a new mark, and the fill below takes in all the ink
            // joined to it.
            if (at (x, y) != 0 || ! isInk (pixels.getPixelColour (x, y)))
                continue;

            at (x, y) = 1;
            pending.push_back ({ x, y });
            juce::Rectangle<int> mark (x, y, 1, 1);

            // A depth-first fill with an explicit stack, so a large blob cannot run the call stack
            // out.
            while (! pending.empty())
            {
                const auto p = pending.back();
                pending.pop_back();
                mark = mark.getUnion ({ p.x, p.y, 1, 1 });

                // All eight neighbours count, so pixels that touch only at a corner land in one
                // mark. The centre pixel is already flagged, so the at check skips it.
                for (int ny = p.y - 1; ny <= p.y + 1; ++ny)
                    for (int nx = p.x - 1; nx <= p.x + 1; ++nx)
                        if (area.contains (nx, ny) && at (nx, ny) == 0 && isInk (pixels.getPixelColour (nx, ny)))
                        {
                            at (nx, ny) = 1;
                            pending.push_back ({ nx, ny });
                        }
            }

            marks.push_back (mark);
        }
    }

    // Marks are found in scan order, top to bottom, and sorting by left edge gives the
    // left-to-right order that showsEllipsis relies on. std::sort is not stable, so marks with the
    // same left edge keep no set order.
    std::sort (marks.begin(), marks.end(), [] (const auto& a, const auto& b) { return a.getX() < b.getX(); });
    return marks;
}

bool showsEllipsis (const std::vector<juce::Rectangle<int>>& marks, float fontHeight)
{
    // A dot is a mark no more than a quarter of the font height in either direction; with
    // fontHeight 16 that is at most 4 x 4 pixels.
    const auto isDot = [fontHeight] (const juce::Rectangle<int>& m) {
        return (float) m.getHeight() <= fontHeight / 4.0f && (float) m.getWidth() <= fontHeight / 4.0f;
    };

    // Only neighbouring triples in left-to-right order are tried. With fewer than three marks the
    // loop body never runs, and the function returns false.
    for (size_t i = 0; i + 2 < marks.size(); ++i)
    {
        const auto& a = marks[i];
        const auto& b = marks[i + 1];
        const auto& c = marks[i + 2];

        // The three dots must have bottoms within a pixel of each other, and their two gaps may
        // differ by at most a pixel. Left edges at 10, 15 and 21 give gaps of 5 and 6, which pass.
        if (isDot (a) && isDot (b) && isDot (c)
            && std::abs (a.getBottom() - b.getBottom()) <= 1 && std::abs (b.getBottom() - c.getBottom()) <= 1
            && std::abs ((b.getX() - a.getX()) - (c.getX() - b.getX())) <= 1)
            return true;
    }

    return false;
}

juce::MouseEvent mouseEvent (juce::Component& component, juce::Point<float> position,
                             juce::Point<float> pressPosition, juce::ModifierKeys mods)
{
    const auto now = juce::Time::getCurrentTime();
    // The event time and the press time are both now, with one click. The event counts as a drag
    // only when position differs from pressPosition.
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                             &component, &component, now, pressPosition, now, 1, position != pressPosition);
}

void pumpMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

bool pumpMessagesUntil (const std::function<bool()>& condition, int maxMilliseconds)
{
    return MessageLoop::runUntil (condition, maxMilliseconds);
}

DesktopWindow::DesktopWindow (juce::Component& c)
    : content (c), clock (juce::Time::currentTimeMillis())
{
    // A fixed spot keeps screen positions the same from run to run. The 50 ms pump lets the window
    // come up before any input is sent.
    content.setTopLeftPosition (100, 100);
    content.addToDesktop (0);
    content.setVisible (true);
    pumpMessages (50);
}

DesktopWindow::~DesktopWindow()
{
    content.removeFromDesktop();
}

bool DesktopWindow::isOpen() const
{
    // A peer alone is not enough; the component must also be showing.
    return content.getPeer() != nullptr && content.isShowing();
}

void DesktopWindow::press (juce::Point<float> position, juce::ModifierKeys button)
{
    // Presses lie a second apart so that two of them never make a double click.
    clock += 1000;
    heldButton = button;
    // A move with no button first brings the pointer to the spot; the same spot with the button
    // held then makes the press.
    send (position, {});
    send (position, heldButton);
}

void DesktopWindow::dragTo (juce::Point<float> position)
{
    send (position, heldButton);
}

void DesktopWindow::release (juce::Point<float> position)
{
    // An event with no button while one was held is what the peer takes as the release.
    send (position, {});
    heldButton = {};
}

void DesktopWindow::send (juce::Point<float> position, juce::ModifierKeys mods)
{
    // With no peer, the event is dropped without any error.
    if (auto* peer = content.getPeer())
    {
        // Each event is 10 ms after the last one, so timestamps keep rising through a press, its
        // drags and its release.
        clock += 10;
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, mods,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                clock);
    }
}

void letTheDesktopAnimatorRest()
{
    auto& animator = juce::Desktop::getInstance().getAnimator();
    // timerOf reaches the animator's private timer, so the wait also covers the tick it still runs
    // after its last animation.
    const auto& timer = timerOf (animator);
    // Records a test failure, rather than hanging, if the animator has not come to rest within the
    // default limit.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return ! animator.isAnimating() && ! timer.isTimerRunning(); }));
}
} // namespace WidgetTest
