#pragma once

#include "PluginUI.h"
#include "StandaloneFilterWindow.h"
#include "WidgetTestSupport.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace LayoutTest
{
// One report of onControlEvent.
struct ControlEvent
{
    juce::String layoutCode, componentID;
    double value = 0.0;

    bool operator== (const ControlEvent& other) const
    {
        return layoutCode == other.layoutCode && componentID == other.componentID && value == other.value;
    }
};

std::ostream& operator<< (std::ostream& out, const ControlEvent& event);

// Records every control event of an interface.
struct EventLog
{
    explicit EventLog (PluginUI& ui);

    std::vector<ControlEvent> events;
};

// What a user does to a control in a window, in the interface's coordinates.
struct Operation
{
    enum Kind
    {
        click,        // at the centre moved by the offset
        drag,         // from the centre by the offset, in four steps
        tapRightEdge, // 10 pixels inside the right edge
        pickRow,      // opens the list and clicks the row with the index
        keyDown,      // the down-arrow key with the control focused
        wheel         // one step of the mouse wheel over the centre
    };

    Kind kind = click;
    juce::Point<float> offset;
    int row = 0;
};

inline Operation click() { return {}; }
inline Operation clickAt (float dx, float dy) { return { Operation::click, { dx, dy }, 0 }; }
inline Operation drag (float dx, float dy) { return { Operation::drag, { dx, dy }, 0 }; }
inline Operation tapRightEdge() { return { Operation::tapRightEdge, {}, 0 }; }
inline Operation pickRow (int index) { return { Operation::pickRow, {}, index }; }
inline Operation keyDown() { return { Operation::keyDown, {}, 0 }; }
inline Operation wheelStep() { return { Operation::wheel, {}, 0 }; }

juce::Point<float> centreOf (juce::Component& ui, juce::Component& control);

// Does it to the control of the interface shown in the window; false when a list or the
// focus never came.
testing::AssertionResult perform (WidgetTest::DesktopWindow& window, PluginUI& ui, juce::Component& control, Operation operation);

// The embedded resources plus the documents and pictures the tests build with: film strips
// ("knob_strip.png", "button_strip.png", "fader_thumb.png", "fader_track.png",
// "needle_face.png", "needle_strip.png", "ring_strip.png", "slides.png" of three pictures side
// by side), the XY pad's "pad_face.png" (100 by 100) and "pad-handle.png" (20 by 20),
// "icon.svg", the font "serif-font.ttf" and any documents added with addDocument. Pages of
// HTML views and web views always come from the embedded resources.
LayoutResources testResources();
// Adds or replaces a test document, found by its file name.
void addDocument (const juce::String& fileName, const juce::String& text);

// The program type that layouts are built for, for the life of the object.
class ScopedProgramType
{
public:
    explicit ScopedProgramType (bool standalone);
    ~ScopedProgramType();

private:
    juce::AudioProcessor::WrapperType previous;
};

// The standalone program's main window on a fake audio device, so that a settings page finds
// its device settings. Its settings file lives in a folder of its own.
class StandaloneProgramWindow
{
public:
    StandaloneProgramWindow();
    ~StandaloneProgramWindow();

    OrbStandalone::StandaloneFilterWindow& getWindow() const { return *window; }

private:
    juce::File folder;
    std::unique_ptr<juce::PropertiesFile> settings;
    std::unique_ptr<OrbStandalone::StandaloneFilterWindow> window;
};

// The embedded "MainUI.xml" as the editor reads it.
juce::String shippedLayoutText();

// An interface built from a document with the test resources, for the plug-in or the
// standalone program, once its web views have loaded their pages.
std::unique_ptr<PluginUI> buildInterface (const juce::String& layoutText, bool standalone = false);

// Runs the message loop until every web view of the interface (nested ones too) has loaded
// its page; false when one did not in time. JUCE's Linux view hangs when it is destroyed
// while a load still reports to it.
bool waitForWebViews (PluginUI& ui);

// The component painted into an ARGB image of its size, as the screen would show it.
juce::Image snapshot (juce::Component& component);

// Every component with the ID anywhere below the parent, side labels aside.
std::vector<juce::Component*> componentsWithId (juce::Component& parent, const juce::String& id);

template <typename ControlType>
ControlType* findAs (PluginUI& ui, const juce::String& componentID)
{
    for (auto* panel : ui.panels)
        if (auto* found = dynamic_cast<ControlType*> (ui.findComponent (componentID, panel, 0)))
            return found;

    return nullptr;
}
} // namespace LayoutTest
