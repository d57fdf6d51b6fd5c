/*
 * Tests that fades run on JUCE's desktop ComponentAnimator end cleanly when the faded widget goes
 * away in the middle of a fade. Each Fader makes one kind of widget and fades it in or out.
 * FadeScene puts the widget, hidden, into a 500 by 400 parent that a DesktopWindow shows. Every
 * test loops over both faders, and the first one also loops over three ways of ending. The tests
 * check that no animation is left running, no picture component stays in the parent and no extra
 * desktop window remains. Each test waits until the animator is idle before it starts.
 */
#include "AnimationEnder.h"
#include "MobileStyleTextEditor.h"
#include "OrbDialogWindow.h"
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
juce::ComponentAnimator& desktopAnimator()
{
    return juce::Desktop::getInstance().getAnimator();
}

// A widget that fades itself in and out on the desktop's animator.
struct Fader
{
    const char* name;
    std::function<std::unique_ptr<juce::Component>()> make;
    std::function<void (juce::Component&, bool show)> fade;
};

const Fader faders[] = {
    { "dialog",
      [] {
          auto dialog = std::make_unique<OrbDialogWindow>();
          dialog->isModal = false;
          return std::unique_ptr<juce::Component> (std::move (dialog));
      },
      [] (juce::Component& c, bool show) {
          auto& dialog = dynamic_cast<OrbDialogWindow&> (c);
          show ? dialog.show (OrbDialogWindow::questionType, "Title", "Message", nullptr) : dialog.close();
      } },
    { "text overlay",
      [] {
          auto overlay = std::make_unique<MobileStyleTextEditor> (0, juce::String());
          overlay->setSize (400, 300);
          return std::unique_ptr<juce::Component> (std::move (overlay));
      },
      [] (juce::Component& c, bool show) { dynamic_cast<MobileStyleTextEditor&> (c).showEditor (show, "Enter: ", {}, 200, 36); } },
};

// The widget in a parent that is shown in a window.
struct FadeScene
{
    // Members are built in declaration order, so parent exists before the widget is added to it
    // and before the window that shows it.
    explicit FadeScene (const Fader& f) : fader (f), widget (f.make())
    {
        parent->setSize (500, 400);
        // The widget starts hidden; only fade (true) shows it.
        parent->addChildComponent (*widget);
        window = std::make_unique<WidgetTest::DesktopWindow> (*parent);
    }

    void fade (bool show) { fader.fade (*widget, show); }

    const Fader& fader;
    std::unique_ptr<juce::Component> parent = std::make_unique<juce::Component>();
    std::unique_ptr<juce::Component> widget;
    // This is the last member, so it is destroyed first, then the widget while the parent still
    // exists, then the parent.
    std::unique_ptr<WidgetTest::DesktopWindow> window;
};
} // namespace

TEST (AnimationEnder, AWidgetFadingOutLeavesNoPictureBehindWhenItGoesOrLeavesItsWindow)
{
    enum class Ending { destroyed, takenFromItsParent, windowDeleted };
    // In the last ending, the window and the parent are deleted while the widget object lives on,
    // so scene.widget stays non-null.
    const std::pair<Ending, const char*> endings[] = {
        { Ending::destroyed, "destroyed" },
        { Ending::takenFromItsParent, "taken from its parent" },
        { Ending::windowDeleted, "its window closed and deleted" },
    };

    for (const auto& fader : faders)
    {
        for (const auto& [ending, what] : endings)
        {
            SCOPED_TRACE (std::string (fader.name) + ", " + what);
            // Other tests' fades share this animator, and isAnimating () with no argument would
            // see them.
            WidgetTest::letTheDesktopAnimatorRest();
            FadeScene scene (fader);
            ASSERT_TRUE (scene.window->isOpen()) << "needs a display";

            scene.fade (true);
            // The fade-out must start from a widget that is fully shown, not from a fade-in still
            // running.
            ASSERT_TRUE (WidgetTest::pumpMessagesUntil ([&] { return ! desktopAnimator().isAnimating(); }));

            // The fade's picture of the widget stands in the parent beside it.
            scene.fade (false);
            ASSERT_TRUE (desktopAnimator().isAnimating (scene.widget.get()));
            ASSERT_EQ (scene.parent->getNumChildComponents(), 2);

            if (ending == Ending::destroyed)
                scene.widget = nullptr;
            else if (ending == Ending::takenFromItsParent)
                scene.parent->removeChildComponent (scene.widget.get());
            else
            {
                // The window is deleted before the parent it shows.
                scene.window = nullptr;
                scene.parent = nullptr;
            }

            // The picture goes with the fade; left running, it would outlive the window.
            EXPECT_FALSE (desktopAnimator().isAnimating());

            // The parent is null only in the window ending.
            if (scene.parent != nullptr)
            {
                EXPECT_EQ (scene.parent->getNumChildComponents(), 0) << "a picture left behind";
            }

            // Null only in the destroyed ending. Otherwise the widget must be left as a finished
            // fade-out leaves it: hidden and fully transparent.
            if (scene.widget != nullptr)
            {
                EXPECT_FALSE (scene.widget->isVisible());
                EXPECT_EQ (scene.widget->getAlpha(), 0.0f);
            }
        }
    }
}

TEST (AnimationEnder, AWidgetThatIsAWindowOfItsOwnTakesItsFadesPictureWindowWithIt)
{
    for (const auto& fader : faders)
    {
        SCOPED_TRACE (fader.name);
        WidgetTest::letTheDesktopAnimatorRest();
        // Counted first because other windows, such as the test program's own, may already be on
        // the desktop.
        const auto windowsBefore = juce::Desktop::getInstance().getNumComponents();

        // Its window goes with it, so no helper that outlives it may hold it.
        auto widget = fader.make();
        // Here the widget has no parent, so it becomes a desktop window of its own.
        widget->addToDesktop (0);
        fader.fade (*widget, true);
        ASSERT_TRUE (WidgetTest::pumpMessagesUntil ([&] { return widget->isShowing() && ! desktopAnimator().isAnimating(); }))
            << "needs a display";

        fader.fade (*widget, false);
        ASSERT_TRUE (desktopAnimator().isAnimating (widget.get()));
        // With no parent to hold it, the fade's picture becomes one more desktop window.
        EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), windowsBefore + 2) << "the widget's window and its picture's";

        // Deleting the widget must end its fade and remove both windows at once, with no messages
        // pumped in between.
        widget = nullptr;
        EXPECT_FALSE (desktopAnimator().isAnimating());
        EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), windowsBefore);
    }
}

TEST (AnimationEnder, AWidgetTakenFromItsWindowWhileFadingInIsLeftShown)
{
    for (const auto& fader : faders)
    {
        SCOPED_TRACE (fader.name);
        WidgetTest::letTheDesktopAnimatorRest();
        FadeScene scene (fader);
        ASSERT_TRUE (scene.window->isOpen()) << "needs a display";

        scene.fade (true);
        ASSERT_TRUE (desktopAnimator().isAnimating (scene.widget.get()));
        // The widget is removed in the middle of its fade-in.
        scene.parent->removeChildComponent (scene.widget.get());

        // The fade ends, and the widget is left as a finished fade-in leaves it: visible and
        // opaque.
        EXPECT_FALSE (desktopAnimator().isAnimating());
        EXPECT_TRUE (scene.widget->isVisible());
        EXPECT_EQ (scene.widget->getAlpha(), 1.0f);
    }
}
