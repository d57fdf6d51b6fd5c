/*
 * Serves the layout tests: it records control events, plays mouse, key and wheel input onto
 * controls through a desktop window, and hands out layout resources from an in-memory store before
 * falling back to the embedded ones. The store is a function-local static, filled once with
 * generated pictures, an SVG and a font, and extended by addDocument. buildInterface ties these
 * together. It sets the program type for the duration of the build, gives the interface the test
 * resources, loads the layout and then waits until every web view has loaded. The file also
 * provides a standalone main window with its own settings folder, snapshots and a recursive search
 * by component ID.
 */
#include "LayoutTestSupport.h"

#include "EmbeddedResources.h"
#include "StandaloneFilterWindow.h"
#include "TestPictures.h"
#include "WidgetTestSupport.h"
#include "shell/FakeAudioDevice.h"

#include <map>
#include <string>

namespace LayoutTest
{
std::ostream& operator<< (std::ostream& out, const ControlEvent& event)
{
    // Prints an event as ("code", "id", value), the same shape tests use for expected events, so
    // gtest failures read like the expectation.
    return out << "(\"" << event.layoutCode << "\", \"" << event.componentID << "\", " << event.value << ")";
}

EventLog::EventLog (PluginUI& ui)
{
    // Replaces any handler already set; the lambda captures this, so the log has to stay alive as
    // long as the interface may report events.
    ui.onControlEvent = [this] (const juce::String& code, const juce::String& id, double value)
    {
        events.push_back ({ code, id, value });
    };
}

juce::Point<float> centreOf (juce::Component& ui, juce::Component& control)
{
    // getLocalPoint walks up the parent chain, so controls inside panels or included interfaces
    // also map correctly; a 40 by 40 control directly at (330, 40) gives (350, 60).
    return ui.getLocalPoint (&control, control.getLocalBounds().getCentre()).toFloat();
}

testing::AssertionResult perform (WidgetTest::DesktopWindow& window, PluginUI& ui, juce::Component& control, Operation operation)
{
    // Press, drag and release go through the window; keyDown and wheel go straight to the
    // interface's peer, so the interface must be on screen.
    const auto centre = centreOf (ui, control);

    switch (operation.kind)
    {
        case Operation::click:
            window.press (centre + operation.offset);
            window.release (centre + operation.offset);
            break;

        case Operation::drag:
            // Presses at the centre, moves in four steps to a quarter, half, three quarters and
            // all of the offset, then releases there; an offset of (0, -40) passes -10, -20, -30
            // and -40.
            window.press (centre);
            for (int step = 1; step <= 4; ++step)
                window.dragTo (centre + operation.offset * (float) step / 4.0f);
            window.release (centre + operation.offset);
            break;

        case Operation::tapRightEdge:
        {
            // Ten pixels left of the right edge at half height; for a 140-wide control that is
            // local x = 130.
            const auto edge = ui.getLocalPoint (&control, juce::Point<int> (control.getWidth() - 10, control.getHeight() / 2)).toFloat();
            window.press (edge);
            window.release (edge);
            break;
        }

        case Operation::pickRow:
        {
            // Only custom combo boxes can take this operation; dynamic_cast on a reference throws
            // std::bad_cast for any other control.
            auto& box = dynamic_cast<OrbCustomComboBox&> (control);
            window.press (centre);
            window.release (centre);
            auto* row = box.getRows()[operation.row];

            // The list has grown far enough for the click to land on the row.
            if (! WidgetTest::pumpMessagesUntil ([&] { return box.isPopupShown() && ui.getComponentAt (centreOf (ui, *row).toInt()) == row; }))
                return testing::AssertionFailure() << "the list never showed the row";

            const auto rowCentre = centreOf (ui, *row);
            window.press (rowCentre);
            window.release (rowCentre);
            break;
        }

        case Operation::keyDown:
            // Focus can arrive after a message round, so the loop waits for it; the down key goes
            // to the peer, which delivers it to the focused component.
            control.grabKeyboardFocus();

            if (! WidgetTest::pumpMessagesUntil ([&] { return control.hasKeyboardFocus (false); }))
                return testing::AssertionFailure() << "the control never took the focus";

            ui.getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::downKey));
            break;

        case Operation::wheel:
            // The details are deltaX 0, deltaY 0.5, not reversed, not smooth, not inertial: one
            // step upwards.
            ui.getPeer()->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, centre, juce::Time::currentTimeMillis(),
                                            { 0.0f, 0.5f, false, false, false });
            break;
    }

    return testing::AssertionSuccess();
}

namespace
{
// Resources live as long as the program: the image cache keys pictures by their address.
std::map<std::string, juce::MemoryBlock>& store()
{
    static std::map<std::string, juce::MemoryBlock> resources;
    return resources;
}

void add (const juce::String& fileName, const void* data, size_t size)
{
    juce::MemoryBlock block (data, size);
    // Appends a zero byte so documents read as terminated text; findTestResource subtracts it
    // again, so a 10-byte file is stored in 11 bytes and reported as 10.
    block.append ("", 1);
    // Keyed by resource name ("a.b-c.d" becomes "a_bc_d"); a second add with the same name
    // replaces the earlier block.
    store()[LayoutResources::resourceNameFor (fileName).toStdString()] = std::move (block);
}

void addPicture (const juce::String& fileName, const juce::Image& picture)
{
    juce::MemoryOutputStream out;
    // Stores the picture as PNG bytes, like any picture file among the resources.
    juce::PNGImageFormat().writeImageToStream (picture, out);
    add (fileName, out.getData(), out.getDataSize());
}

juce::Image makeSlides()
{
    const juce::Colour colours[] = { juce::Colour (0xff3a6ea5), juce::Colour (0xffa53a6e), juce::Colour (0xff6ea53a) };
    // Three frames of 120 by 80 side by side in a 360 by 80 strip, one colour and its number 1 to
    // 3 per frame, matching Frames="3" and the size of sel_Slides.
    juce::Image strip (juce::Image::RGB, 3 * 120, 80, true);
    juce::Graphics g (strip);

    for (int i = 0; i < 3; ++i)
    {
        g.setColour (colours[i]);
        g.fillRect (i * 120, 0, 120, 80);
        g.setColour (juce::Colours::white);
        g.setFont (40.0f);
        g.drawText (juce::String (i + 1), i * 120, 0, 120, 80, juce::Justification::centred);
    }

    return strip;
}

// A dark square with a grid and a cross through its middle, and a round handle.
juce::Image makePadFace (int size)
{
    juce::Image face (juce::Image::ARGB, size, size, true);
    juce::Graphics g (face);
    g.setColour (juce::Colour (0xff1c2430));
    g.fillRoundedRectangle (face.getBounds().toFloat(), 6.0f);
    g.setColour (juce::Colour (0xff34465c));

    // Grid lines every size / 8 pixels; for 100 the step is 12, giving lines at 12, 24 up to 96.
    // The size must be at least 8, or the step is zero.
    for (int i = size / 8; i < size; i += size / 8)
    {
        g.drawHorizontalLine (i, 2.0f, (float) size - 2.0f);
        g.drawVerticalLine (i, 2.0f, (float) size - 2.0f);
    }

    g.setColour (juce::Colour (0xff5a7898));
    // The centre cross in a lighter colour over the grid, at 50 for a size of 100.
    g.drawHorizontalLine (size / 2, 2.0f, (float) size - 2.0f);
    g.drawVerticalLine (size / 2, 2.0f, (float) size - 2.0f);
    return face;
}

juce::Image makePadHandle (int size)
{
    juce::Image handle (juce::Image::ARGB, size, size, true);
    juce::Graphics g (handle);
    g.setColour (juce::Colour (0xffe8a030));
    // A filled circle inset by 1 pixel, with a ring inset by 2.
    g.fillEllipse (1.0f, 1.0f, (float) size - 2.0f, (float) size - 2.0f);
    g.setColour (juce::Colour (0xfffff0c0));
    g.drawEllipse (2.0f, 2.0f, (float) size - 4.0f, (float) size - 4.0f, 1.5f);
    return handle;
}

void fillStore()
{
    // Any entry means the store was already filled; because addDocument calls this before adding,
    // a document alone never makes the store look filled.
    if (! store().empty())
        return;

    // The arguments match the Frames counts and sizes the fixture gives these controls, e.g. 32
    // frames of 64 for knb_Img.
    addPicture ("knob_strip.png", TestPictures::makeKnobStrip (32, 64));
    addPicture ("button_strip.png", TestPictures::makeButtonStrip (60, 30));
    addPicture ("fader_thumb.png", TestPictures::makeFaderThumb (40, 24));
    addPicture ("fader_track.png", TestPictures::makeFaderTrack (40, 120));
    addPicture ("needle_face.png", TestPictures::makeNeedleFace (120, 70));
    addPicture ("needle_strip.png", TestPictures::makeNeedleStrip (16, 120, 70));
    addPicture ("ring_strip.png", TestPictures::makeRingStrip (16, 48));
    addPicture ("slides.png", makeSlides());
    addPicture ("pad_face.png", makePadFace (100));
    addPicture ("pad-handle.png", makePadHandle (20));

    const juce::String svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 100\">"
                             "<path d=\"M50 5 L95 95 L5 95 Z\" fill=\"#000000\"/></svg>";
    // getNumBytesAsUTF8 leaves out the terminator; add supplies it.
    add ("icon.svg", svg.toRawUTF8(), svg.getNumBytesAsUTF8());

    juce::MemoryBlock font;
    // Reads the font from the system font folder at run time; the resource holds whatever bytes
    // that read produced.
    juce::File ("/usr/share/fonts/truetype/dejavu/DejaVuSerif-Italic.ttf").loadFileAsData (font);
    add ("serif-font.ttf", font.getData(), font.getSize());
}

// Same shape as the embedded getter (name in, size out), so LayoutResources can use it in its
// place; store entries shadow embedded ones of the same name, and every other name falls through
// to getResourceByName.
const char* findTestResource (const char* resourceName, int& size)
{
    fillStore();
    const auto found = store().find (resourceName);

    if (found == store().end())
        return getResourceByName (resourceName, size);

    // Reports the size without the appended zero.
    size = (int) found->second.getSize() - 1;
    return static_cast<const char*> (found->second.getData());
}
} // namespace

LayoutResources testResources()
{
    return LayoutResources (findTestResource);
}

void addDocument (const juce::String& fileName, const juce::String& text)
{
    fillStore();
    // Fills first so that the once-only check in fillStore still finds the store empty on the very
    // first call.
    add (fileName, text.toRawUTF8(), text.getNumBytesAsUTF8());
}

ScopedProgramType::ScopedProgramType (bool standalone)
    : previous (juce::PluginHostType::jucePlugInClientCurrentWrapperType)
{
    // Sets JUCE's global wrapper type, with VST3 standing for the plug-in; the destructor restores
    // the earlier value, so nested scopes unwind in reverse order.
    juce::PluginHostType::jucePlugInClientCurrentWrapperType = standalone ? juce::AudioProcessor::wrapperType_Standalone
                                                                          : juce::AudioProcessor::wrapperType_VST3;
}

ScopedProgramType::~ScopedProgramType()
{
    juce::PluginHostType::jucePlugInClientCurrentWrapperType = previous;
}

StandaloneProgramWindow::StandaloneProgramWindow()
    : folder (juce::File::createTempFile ("glockwave-layout"))
{
    juce::PropertiesFile::Options options;
    options.applicationName = "Glockwave";
    options.filenameSuffix = ".settings";
    options.folderName = folder.getFullPathName();
    settings = std::make_unique<juce::PropertiesFile> (options);
    // One bus layout of 0 inputs and 2 outputs, and a fake device type with a single stereo output
    // device.
    window = std::make_unique<OrbStandalone::StandaloneFilterWindow> (
        "Glockwave", juce::Colours::black, settings.get(), juce::String(),
        juce::Array<OrbStandalone::PluginInOuts> { OrbStandalone::PluginInOuts { 0, 2 } }, makeDeviceTypes ({ { "Fake", { { "Stereo Out", 0, 2 } } } }));
}

StandaloneProgramWindow::~StandaloneProgramWindow()
{
    // The window goes first because it holds a raw pointer to the settings; the folder is deleted
    // only after both are gone.
    window = nullptr;
    settings = nullptr;
    folder.deleteRecursively();
}

juce::String shippedLayoutText()
{
    int size = 0;
    const auto* data = getResourceByName ("MainUI_xml", size);
    return LayoutResources::textOfBytes (data, size);
}

std::unique_ptr<PluginUI> buildInterface (const juce::String& layoutText, bool standalone)
{
    // The program type holds only while the layout loads and reverts when the function returns.
    const ScopedProgramType programType (standalone);
    auto ui = std::make_unique<PluginUI>();
    // Resources are set before loadLayout so that pictures, fonts and includes resolve during the
    // build.
    ui->setLayoutResources (testResources());
    ui->loadLayout (layoutText);
    // EXPECT, not ASSERT: a failed wait is reported, but the interface is still returned.
    EXPECT_TRUE (waitForWebViews (*ui)) << "a web view did not load its page";
    return ui;
}

namespace
{
bool allWebViewsLoaded (const PluginUI& ui)
{
    for (const auto* view : ui.webBrowsers)
        if (! view->hasFinishedLoading())
            return false;

    // Recurses into included interfaces, so web views of nested layouts count too.
    for (const auto* nested : ui.includedInterfaces)
        if (! allWebViewsLoaded (*nested))
            return false;

    return true;
}
} // namespace

bool waitForWebViews (PluginUI& ui)
{
    // WebKit starts in processes of its own, slowly on a small machine.
    return WidgetTest::pumpMessagesUntil ([&] { return allWebViewsLoaded (ui); });
}

juce::Image snapshot (juce::Component& component)
{
    // Includes children at scale 1, converted to ARGB so comparisons see a single pixel format.
    return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f).convertedToFormat (juce::Image::ARGB);
}
// Depth-first in child order, with each match listed before its own descendants; the parent's own
// ID is never checked.
std::vector<juce::Component*> componentsWithId (juce::Component& parent, const juce::String& id)
{
    std::vector<juce::Component*> found;

    for (auto* child : parent.getChildren())
    {
        if (child->getComponentID() == id)
            found.push_back (child);

        const auto below = componentsWithId (*child, id);
        found.insert (found.end(), below.begin(), below.end());
    }

    return found;
}
} // namespace LayoutTest
