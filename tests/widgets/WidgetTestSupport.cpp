#include "WidgetTestSupport.h"

namespace WidgetTest
{
juce::Image snapshot (juce::Component& component)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f)
        .convertedToFormat (juce::Image::ARGB);
}

testing::AssertionResult coloursNear (juce::Colour actual, juce::Colour expected, int tolerance)
{
    const auto near = [tolerance] (int a, int b) { return std::abs (a - b) <= tolerance; };

    if (near (actual.getRed(), expected.getRed()) && near (actual.getGreen(), expected.getGreen())
        && near (actual.getBlue(), expected.getBlue()) && near (actual.getAlpha(), expected.getAlpha()))
        return testing::AssertionSuccess();

    return testing::AssertionFailure() << "colour 0x" << actual.toDisplayString (true) << " is not within "
                                       << tolerance << " of 0x" << expected.toDisplayString (true);
}

juce::MouseEvent mouseEvent (juce::Component& component, juce::Point<float> position,
                             juce::Point<float> pressPosition, juce::ModifierKeys mods)
{
    const auto now = juce::Time::getCurrentTime();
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
    return content.getPeer() != nullptr && content.isShowing();
}

void DesktopWindow::press (juce::Point<float> position, juce::ModifierKeys button)
{
    // Presses lie a second apart so that two of them never make a double click.
    clock += 1000;
    heldButton = button;
    send (position, {});
    send (position, heldButton);
}

void DesktopWindow::dragTo (juce::Point<float> position)
{
    send (position, heldButton);
}

void DesktopWindow::release (juce::Point<float> position)
{
    send (position, {});
    heldButton = {};
}

void DesktopWindow::send (juce::Point<float> position, juce::ModifierKeys mods)
{
    if (auto* peer = content.getPeer())
    {
        clock += 10;
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, mods,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                clock);
    }
}

void letTheDesktopAnimatorRest()
{
    auto& animator = juce::Desktop::getInstance().getAnimator();
    const auto& timer = timerOf (animator);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return ! animator.isAnimating() && ! timer.isTimerRunning(); }));
}
} // namespace WidgetTest
