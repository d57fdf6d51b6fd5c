#include "HostedPlugin.h"
#include "ParameterEditLog.h"
#include "MessageLoop.h"
#include "ParameterTable.h"
#include "ReviewPictures.h"
#include "ScreenCapture.h"
#include "WindowInput.h"
#include "WindowPicture.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
const std::string windowTitle { "Glockwave VST3 Editor" };

bool deliverUntil (const std::function<bool()>& condition)
{
    return MessageLoop::runUntil (condition);
}

// The plug-in's window as the screen shows it, once it has been painted and has settled:
// on a busy machine a capture can fall between the repaints that follow a change.
std::optional<juce::Image> shownWindow()
{
    std::optional<WindowCapture> capture, previous;
    deliverUntil ([&] {
        previous = std::move (capture);
        capture = captureWindow (windowTitle);
        return capture.has_value() && capture->countColours() > 16
               && previous.has_value() && previous->rgb == capture->rgb;
    });

    return capture.has_value() ? std::optional<juce::Image> (toImage (*capture)) : std::nullopt;
}

double differingShare (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return 1.0;

    int differing = 0;

    for (int y = 0; y < a.getHeight(); y += 2)
        for (int x = 0; x < a.getWidth(); x += 2)
            differing += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;

    return differing / (double) ((a.getWidth() / 2) * (a.getHeight() / 2));
}

void clickAt (int x, int y)
{
    ASSERT_TRUE (clickInWindow (windowTitle, x, y));
}
} // namespace

// The built plug-in's editor in a host's window: the instrument's own interface at its
// design size, whose buttons lead to every tab and back.
TEST (HostEditor, OpensTheInstrumentsEditorAndShowsEveryTab)
{
    HostedGlockwave host (44100.0, 512);
    auto& plugin = host.plugin();
    ASSERT_TRUE (plugin.hasEditor());

    auto editor = openEditorWindow (plugin, windowTitle);
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getWidth(), 1024);
    EXPECT_EQ (editor->getHeight(), 512);
    EXPECT_FALSE (editor->isResizable());

    const auto main = shownWindow();
    ASSERT_TRUE (main.has_value()) << "the editor never painted";
    ASSERT_EQ (main->getBounds(), juce::Rectangle<int> (0, 0, 1024, 512));
    EXPECT_TRUE (writeReviewPicture ("editor-window/vst3-host-main", *main));

    // A bar of the screen vibraphone, in its resting grey.
    EXPECT_NEAR (main->getPixelAt (211, 400).getBrightness(), 0.59f, 0.02f);

    struct Step
    {
        const char* name;
        juce::Point<int> click;
    };

    // Each click lands on a button of the tab shown before it.
    const Step steps[] = {
        { "settings", { 990, 105 } },            // the gears on the main page
        { "settings-parameters", { 110, 250 } }, // "Show Parameters"
        { "main-again", { 998, 25 } },           // the settings page's close button
        { "help", { 940, 105 } },                // the manual's button on the main page
        { "main-from-help", { 998, 25 } },       // the help page's close button
    };

    std::vector<juce::Image> tabs { *main };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.name);
        const auto before = tabs.back();
        clickAt (step.click.x, step.click.y);

        std::optional<juce::Image> shown;
        EXPECT_TRUE (deliverUntil ([&] {
            shown = shownWindow();
            return shown.has_value() && differingShare (*shown, before) > 0.1;
        })) << "the click changed nothing";

        ASSERT_TRUE (shown.has_value());
        tabs.push_back (*shown);
        EXPECT_TRUE (writeReviewPicture (juce::String ("editor-window/vst3-host-") + step.name, *shown));
    }

    // The close buttons lead back to the main page as it was.
    EXPECT_LT (differingShare (tabs[3], *main), 0.01);
    EXPECT_LT (differingShare (tabs[5], *main), 0.01);
    EXPECT_GT (differingShare (tabs[1], tabs[4]), 0.1) << "settings and help look alike";

    editor->removeFromDesktop();
    editor = nullptr;
}

// Hosts record a plug-in's own edits in touch and latch modes only inside a gesture: a drag
// through the window is one, from the press to the release, and a click is one of its own.
TEST (HostEditor, DragsAndClicksInTheWindowReachTheHostAsEditGestures)
{
    HostedGlockwave host (44100.0, 512);
    auto& plugin = host.plugin();
    ParameterEditLog log (plugin, numParameters);

    auto editor = openEditorWindow (plugin, windowTitle);
    ASSERT_NE (editor, nullptr);
    ASSERT_TRUE (shownWindow().has_value()) << "the editor never painted";
    ASSERT_TRUE (log.entries().empty()) << "opening the editor edits nothing";

    struct Case
    {
        int index;
        const char* parameter;
        juce::Point<int> press; // in the window
        juce::Point<int> step;  // each move of the drag
        int steps;              // 0: a click
    };

    const Case cases[] = {
        { 0, "Volume", { 890, 103 }, { 0, 10 }, 4 },          // the VOL knob, dragged down
        { 1, "Mallet Hardness", { 740, 105 }, { 15, 0 }, 4 }, // its slider, dragged right
        { 2, "Decay Mode", { 580, 105 }, {}, 0 },             // the "Mode" switch, clicked
    };

    std::vector<juce::String> expected;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.parameter);
        const juce::String name (c.parameter);
        const auto entriesOf = [&] { return log.of (name).size(); };
        auto at = c.press;

        ASSERT_TRUE (pressInWindow (windowTitle, at.x, at.y));

        if (c.steps > 0)
        {
            ASSERT_TRUE (deliverUntil ([&] { return entriesOf() > 0; })) << "no gesture at the press";
        }

        for (int i = 0; i < c.steps; ++i)
        {
            const auto before = entriesOf();
            at += c.step;
            ASSERT_TRUE (moveInWindow (windowTitle, at.x, at.y));
            EXPECT_TRUE (deliverUntil ([&] { return entriesOf() > before; })) << "step " << i << " moved nothing";
        }

        ASSERT_TRUE (releaseInWindow (windowTitle, at.x, at.y));
        ASSERT_TRUE (deliverUntil ([&] { return ! log.of (name).empty() && log.of (name).back() == "end " + name; }))
            << "no gesture end";

        // One begin, a value for every step (one for a click), one end; the last value is
        // where the control stopped, as the host reads it now.
        const auto seen = log.of (name);
        EXPECT_TRUE (isGestureOf (seen, { name }, c.steps > 0 ? (size_t) c.steps : 1u, c.steps > 0 ? 1000u : 1u));
        ASSERT_GE (seen.size(), 3u);
        EXPECT_EQ (seen[seen.size() - 2], ParameterEditLog::value (name, plugin.getParameters()[c.index]->getValue()));

        expected.insert (expected.end(), seen.begin(), seen.end());
    }

    // Nothing else reached the host, for these parameters or any other, in the whole run.
    EXPECT_EQ (log.entries(), expected);

    editor->removeFromDesktop();
    editor = nullptr;
}
