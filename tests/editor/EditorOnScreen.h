#pragma once

#include "PluginProjectAudioProcessorEditor.h"
#include "ReviewPictures.h"
#include "WidgetTestSupport.h"
#include "WindowInput.h"
#include "WindowPicture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

// The editor in a window of its own on the virtual display, clicked, scrolled and pictured
// as the X server shows it.
class EditorOnScreen
{
public:
    // Each window has a title of its own, so that a capture never finds an earlier one that
    // the X server has yet to take away.
    explicit EditorOnScreen (PluginProjectAudioProcessorEditor& e)
        : title ("Glockwave editor on the screen " + std::to_string (++windowsOpened)), editor (e)
    {
        editor.setName (title);
        window = std::make_unique<WidgetTest::DesktopWindow> (editor);
    }

    bool isOpen() const { return window != nullptr && window->isOpen(); }
    void close() { window = nullptr; }

    // Presses and releases the mouse over the component's point, through the X server.
    void click (juce::Component& component, juce::Point<int> where)
    {
        const auto at = editor.getLocalPoint (&component, where);
        ASSERT_TRUE (clickInWindow (title, at.x, at.y));
        WidgetTest::pumpMessages (60);
    }

    void clickCentre (juce::Component& component) { click (component, component.getLocalBounds().getCentre()); }

    // Presses or lets go the mouse over the component's point, through the X server; the
    // message loop has yet to take the event.
    bool press (juce::Component& component, juce::Point<int> where)
    {
        const auto at = editor.getLocalPoint (&component, where);
        return pressInWindow (title, at.x, at.y);
    }

    bool release (juce::Component& component, juce::Point<int> where)
    {
        const auto at = editor.getLocalPoint (&component, where);
        return releaseInWindow (title, at.x, at.y);
    }

    // Presses the mouse over one point of the component and lets it go over another.
    void drag (juce::Component& component, juce::Point<int> from, juce::Point<int> to)
    {
        ASSERT_TRUE (press (component, from));
        WidgetTest::pumpMessages (60);
        ASSERT_TRUE (release (component, to));
        WidgetTest::pumpMessages (60);
    }

    // Turns the wheel over the component's point, through the X server.
    void turnWheel (juce::Component& component, juce::Point<int> where, int notches)
    {
        const auto at = editor.getLocalPoint (&component, where);
        ASSERT_TRUE (turnWheelInWindow (title, at.x, at.y, notches));
    }

    // The window as the screen shows it, once it shows what `shown` looks for.
    juce::Image pictureOnceShown (const std::function<bool (const juce::Image&)>& shown)
    {
        juce::Image picture;
        const auto seen = WidgetTest::pumpMessagesUntil ([&] {
            if (const auto capture = captureWindow (title))
                picture = toImage (*capture);

            return picture.isValid() && shown (picture);
        });

        if (! seen)
            writeReviewPicture ("editor-window/not-shown", picture);

        EXPECT_TRUE (seen) << "the screen never showed it; its last picture is editor-window/not-shown.png";
        return picture;
    }

    juce::Point<int> inWindow (juce::Component& component, juce::Point<int> where) const
    {
        return editor.getLocalPoint (&component, where);
    }

    juce::Rectangle<int> areaInWindow (juce::Component& component) const
    {
        return editor.getLocalArea (&component, component.getLocalBounds());
    }

private:
    static inline int windowsOpened = 0;
    const std::string title;
    PluginProjectAudioProcessorEditor& editor;
    std::unique_ptr<WidgetTest::DesktopWindow> window;
};
