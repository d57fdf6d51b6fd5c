/*
 * Exercises the editor that the EditorTest fixture opens on a new processor: which pieces it adds
 * to the layout and where they go, how it scales to its window, how parameter and program messages
 * from the processor move its controls, how its timer shows the output and the bar envelopes, and
 * how UI commands switch tabs, store global settings and show value bubbles or errors. Most tests
 * call actionListenerCallback, handleUiCommand, timerCallback or mouseDown on the editor directly
 * instead of going through a window. They then run MessageLog::deliver so that queued messages
 * arrive before the checks.
 */
#include "EditorTestSupport.h"
#include "OrbRockerSwitch.h"
#include "RepaintLog.h"
#include "ReviewPictures.h"

#include "OrbNotificationSystem.h"
#include "dsp/VibraphoneModel.h"

#include <gtest/gtest.h>

#include <cmath>

using LayoutTest::componentsWithId;

namespace
{
// Renders the component and its children at scale 1 into an image the size of its local bounds, so
// pixel coordinates match the component's own.
juce::Image editorPicture (juce::Component& component)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
}

// Alpha is ignored; only the three colour channels must be zero.
bool isBlack (juce::Colour c)
{
    return c.getRed() == 0 && c.getGreen() == 0 && c.getBlue() == 0;
}

// Every control with the ID on every page, shown or not.
std::vector<juce::Component*> controlsWithId (PluginUI& ui, const juce::String& id)
{
    std::vector<juce::Component*> found;

    // Walks every panel, hidden ones included, so a parameter with a control on both MAIN and
    // SETTINGS yields two entries.
    for (auto* panel : ui.panels)
        for (auto* control : componentsWithId (*panel, id))
            found.push_back (control);

    return found;
}

float levelOf (PluginProjectAudioProcessor& p, int note)
{
    // getNoteLevels fills one entry per bar, counted from vibraphone::firstNote, so `note` must
    // lie within the model's range or the index leaves the array.
    float levels[vibraphone::numBars] {};
    p.getModel()->getNoteLevels (levels);
    return levels[note - vibraphone::firstNote];
}
} // namespace

TEST_F (EditorTest, ProcessorsMakeTheInstrumentsEditorAndOnlyTheNewestOneListens)
{
    // getActiveEditor stays null because the editor was made with createEditor directly, not
    // through the processor's own editor-opening path.
    EXPECT_EQ (processor->getActiveEditor(), nullptr) << "the test owns the editor, not the host";
    EXPECT_TRUE (processor->hasEditor());
    EXPECT_FALSE (editor->isResizable());

    // A second editor makes the first deaf.
    fillBank (3);
    // fillBank (3) first, so program index 1 exists for setCurrentProgram below.
    auto second = openEditor (*processor);
    auto& volume = *processor->getParameters()[0];
    auto& firstKnob = dynamic_cast<juce::Slider&> (*find ("sld_Volume", "MAIN"));
    auto& secondKnob = dynamic_cast<juce::Slider&> (*second->getPluginUI().findComponent ("sld_Volume", second->getPluginUI().findPanel ("MAIN"), 0));
    const auto before = firstKnob.getValue();

    // Both changes only queue messages; deliver hands them to whichever editor is listening, which
    // must be the second.
    volume.setValueNotifyingHost (0.25f);
    processor->setCurrentProgram (1);
    MessageLog::deliver();

    EXPECT_EQ (firstKnob.getValue(), before);
    EXPECT_FLOAT_EQ ((float) secondKnob.getValue(), volume.getValue());
    // Combo item IDs are program index plus one, so program 1 shows as ID 2.
    EXPECT_EQ (second->getProgramCombo()->selectedId, 2);
    EXPECT_NE (editor->getProgramCombo()->selectedId, 2);

    auto& news = *processor->getNotificationSystem();
    // One unread entry plus the availability call puts the bell on the newest editor's MAIN page,
    // not the first editor's.
    news.notifications.push_back ({ 4, "2025-01-01", "News", "https://news.example/4" });
    news.onNotificationsAvailable (1);
    MessageLog::deliver();
    EXPECT_EQ (news.getParentComponent(), second->getPluginUI().findPanel ("MAIN"));

    // Destroying the second editor does not hand the listening back to the first.
    second = nullptr;
    volume.setValueNotifyingHost (0.75f);
    MessageLog::deliver();
    EXPECT_EQ (firstKnob.getValue(), before) << "the processor speaks to no editor until it makes one";
}

// Every piece the layout document does not describe, where the editor puts it.
TEST_F (EditorTest, AddsItsOwnPiecesToTheInterface)
{
    auto* main = ui().findPanel ("MAIN");
    ASSERT_NE (main, nullptr);
    // A tab bar depth of zero means the tabs are switched only by commands.
    EXPECT_EQ (ui().tabs->getTabBarDepth(), 0);
    EXPECT_EQ (ui().getBounds(), juce::Rectangle<int> (0, 0, 1024, 512));

    auto& keyboard = editor->getPadKeyboard();
    auto& pedal = editor->getPedalButton();
    auto& shadow = editor->getPedalShadow();

    const struct
    {
        const char* what;
        juce::Component* piece;
        juce::Component* parent;
        juce::Rectangle<int> bounds;
        bool visible;
    } pieces[] = {
        { "logo", &editor->getLogo(), main, { 862, 15, 150, 50 }, true },
        { "pad keyboard", &keyboard, main, { 0, 130, 1024, 380 }, true },
        { "pedal button", &pedal, main, { 945, 450, 55, 40 }, true },
        { "pedal shadow", &shadow, main, { 945 + 1 - 10, 450 + 1 - 10, 55 + 20, 40 + 20 }, true },
        { "dialog", &editor->getDialog(), &ui(), { 0, 0, 400, 200 }, false },
        { "value bubble", &editor->getValueBubble(), &ui(), editor->getValueBubble().getBounds(), false },
    };

    for (const auto& p : pieces)
    {
        SCOPED_TRACE (p.what);
        EXPECT_EQ (p.piece->getParentComponent(), p.parent);
        EXPECT_EQ (p.piece->getBounds(), p.bounds);
        EXPECT_EQ (p.piece->isVisible(), p.visible);
    }

    // The shadow lies directly behind the pedal, and the pedal over the keyboard.
    EXPECT_EQ (main->getIndexOfChildComponent (&shadow) + 1, main->getIndexOfChildComponent (&pedal));
    // Child order is paint order, so the shadow is painted just under the pedal and both come
    // after the keyboard.
    EXPECT_GT (main->getIndexOfChildComponent (&shadow), main->getIndexOfChildComponent (&keyboard));
    EXPECT_FLOAT_EQ (pedal.shape.getBounds().getHeight(), 40.0f) << "fitted to the button";
    // 27.5 is half of the button's 55-pixel width.
    EXPECT_FLOAT_EQ (pedal.shape.getBounds().getCentreX(), 27.5f);
    // The shadow path is the pedal's shape moved by 9 in each direction.
    EXPECT_EQ (shadow.getShadowPath().getBounds(), pedal.shape.getBounds().translated (9.0f, 9.0f));

    EXPECT_EQ (editor->getDialog().getTransform(), juce::AffineTransform::scale (1.25f));
    EXPECT_EQ (editor->getDialog().findColour (juce::AlertWindow::backgroundColourId), juce::Colour (0xfa1a1010));
    EXPECT_EQ (ui().findLabel ("lbl_VersionInfo")->getText(), "v.1.1.1");

    // Only direct children of MAIN are checked; sliders nested deeper are not.
    for (auto* child : main->getChildren())
    {
        if (auto* slider = dynamic_cast<juce::Slider*> (child))
        {
            EXPECT_EQ (slider->getMouseDragSensitivity(), 200) << slider->getComponentID();
        }
    }

    // The settings page opens on its button that shows the parameters; without a server
    // (as built) it never shows the catalogue.
    const char* const parameterPage[] = { "cmb_SelectProgram", "btn_Write", "cmb_FileMenu", "grpExtraParameters", "sld_Harmonic2", "sld_MuteBelowVelocity" };

    // The first pass checks the opening state, then the command toggles the page. After the second
    // pass the page is toggled once more, and that state goes unchecked.
    for (const bool parametersShown : { false, true })
    {
        SCOPED_TRACE (parametersShown);

        for (const auto* id : parameterPage)
            EXPECT_EQ (find (id, "SETTINGS")->isVisible(), parametersShown) << id;

        EXPECT_EQ (find ("btn_WindowsShowParameters", "SETTINGS")->isVisible(), ! parametersShown);

        for (const auto* id : { "lblOrbCatalogL1", "selOrbCatalog", "lblOrbCatalogL2" })
            EXPECT_FALSE (find (id, "SETTINGS")->isVisible()) << id;

        editor->handleUiCommand ({}, "btn_WindowsShowParameters", 0.0);
    }

    // The logo is dim until the first tick shows the output's colour.
    EXPECT_EQ (openEditor (*processor)->getLogo().colour, juce::Colour (0x40ffffff));
}

// The scale is the smaller of width / 1024 and height / 512, and the spare space is split evenly.
// For 1024x1024 the scale is min (1, 2) = 1 and top = (1024 - 512) / 2 = 256. For 3072x1024 the
// scale is min (3, 2) = 2 and left = (3072 - 2048) / 2 = 512.
TEST_F (EditorTest, ScalesTheInterfaceUniformlyAndCentresItOnBlack)
{
    const struct
    {
        int width, height;
        float scale;
        juce::Point<float> topLeft;
    } cases[] = {
        { 1024, 512, 1.0f, { 0.0f, 0.0f } },
        { 2048, 1024, 2.0f, { 0.0f, 0.0f } },
        { 1024, 1024, 1.0f, { 0.0f, 256.0f } },
        { 3072, 1024, 2.0f, { 512.0f, 0.0f } },
        { 512, 512, 0.5f, { 0.0f, 128.0f } },
    };

    auto& bar = editor->getPadKeyboard().getBar (0);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + "x" + juce::String (c.height));
        editor->setSize (c.width, c.height);

        EXPECT_EQ (ui().getTransform(), juce::AffineTransform::scale (c.scale));
        // getLocalArea maps the interface's bounds through its transform into editor coordinates.
        EXPECT_EQ (editor->getLocalArea (&ui(), ui().getLocalBounds().toFloat()),
                   juce::Rectangle<float> (c.topLeft.x, c.topLeft.y, 1024.0f * c.scale, 512.0f * c.scale));

        const auto picture = editorPicture (*editor);
        const auto barCentre = editor->getLocalPoint (&bar, bar.getLocalBounds().getCentre());
        // A bright bar centre shows the interface was drawn where the mapping says, not just the
        // black background.
        EXPECT_GT (picture.getPixelAt (barCentre.x, barCentre.y).getBrightness(), 0.5f);

        // Black bands on both sides of the interface, where there are any.
        const auto top = (int) c.topLeft.y, left = (int) c.topLeft.x;

        // Samples two pixels inside the first band and one past the mirrored edge. For 1024x1024
        // these are rows 254 and 1024 - 256 + 1 = 769, both outside the interface's rows 256 to
        // 767.
        if (top > 0)
        {
            EXPECT_TRUE (isBlack (picture.getPixelAt (c.width / 2, top - 2)));
            EXPECT_TRUE (isBlack (picture.getPixelAt (c.width / 2, c.height - top + 1)));
        }

        if (left > 0)
        {
            EXPECT_TRUE (isBlack (picture.getPixelAt (left - 2, c.height / 2)));
            EXPECT_TRUE (isBlack (picture.getPixelAt (c.width - left + 1, c.height / 2)));
        }

        if (c.width == 2048)
        {
            // Only the 2x case is kept as a review picture.
            EXPECT_TRUE (writeReviewPicture ("editor-window/interface-2048x1024", picture));
        }
    }
}

TEST_F (EditorTest, ParameterMessagesMoveEveryControlWithTheIdAndSendNothingBack)
{
    // Every control change from here on is recorded and still passes to the real handler. The
    // check at the end requires that moving controls from parameter messages sends no command
    // back.
    const CommandLog log (ui());

    const struct
    {
        int index;
        float value;
    } cases[] = { { 3, 0.0f }, { 3, 1.0f }, { 0, 0.25f }, { 2, 0.0f }, { 4, 0.8f }, { 16, 0.5f } };

    for (const auto& c : cases)
    {
        const auto& id = parameterTable[(size_t) c.index].id;
        SCOPED_TRACE (id + " " + juce::String (c.value));
        auto& parameter = *processor->getParameters()[c.index];
        // setValue does not notify the host, so only the explicit UpdateParameter message below
        // moves the controls.
        parameter.setValue (c.value);

        editor->actionListenerCallback ("UpdateParameter=" + juce::String (c.index));

        const auto controls = controlsWithId (ui(), id);
        ASSERT_FALSE (controls.empty());

        for (auto* control : controls)
        {
            if (auto* slider = dynamic_cast<juce::Slider*> (control))
                EXPECT_FLOAT_EQ ((float) slider->getValue(), c.value);
            else if (auto* button = dynamic_cast<juce::Button*> (control))
                EXPECT_EQ (button->getToggleState(), c.value > 0.0f);
            else
                ADD_FAILURE() << "a parameter control that takes no value";
        }

        // The parameter still holds the set value, so updating the controls did not write back to
        // it.
        EXPECT_EQ (parameter.getValue(), c.value);
    }

    // Indices that name no parameter change nothing.
    for (const auto* message : { "UpdateParameter=17", "UpdateParameter=-1", "UpdateParameter=", "UpdateParameter=x" })
        editor->actionListenerCallback (message);

    // And through the processor's own message.
    processor->getParameters()[3]->setValueNotifyingHost (0.0f);
    MessageLog::deliver();
    EXPECT_FALSE (dynamic_cast<juce::Button&> (*find ("btn_TremoloSwitch", "SETTINGS")).getToggleState());

    // A second delivery flushes anything the updates themselves queued, so a late echo is still
    // caught. The streamed front() is evaluated only when the expectation fails, which means the
    // log is not empty.
    MessageLog::deliver();
    EXPECT_TRUE (log.events.empty()) << log.events.front();
}

TEST_F (EditorTest, TheProgramListShowsTheCurrentProgramOrEmptyProgram)
{
    // This leaves five programs, with program 1 marked as a favourite by fillBank.
    fillBank (5);
    auto& combo = *editor->getProgramCombo();
    auto& bank = processor->getProgramManager();
    const int count = bank.getNumPrograms();
    ASSERT_TRUE (bank.getPrograms()[1].favourite);

    // Every program, favourites in yellow, the others in the box's colour.
    ASSERT_EQ (combo.getRows().size(), count);

    for (int i = 0; i < count; ++i)
    {
        const auto& program = bank.getPrograms()[(size_t) i];
        EXPECT_EQ (combo.getRows()[i]->getText(), program.name);
        EXPECT_EQ (combo.getRows()[i]->itemId, i + 1);
        // The yellow test must equal the favourite flag, so a non-favourite row must not use that
        // colour.
        EXPECT_EQ (combo.getRows()[i]->findColour (juce::Label::textColourId) == juce::Colour (0xfffdfb30), program.favourite) << program.name;
    }

    struct Case
    {
        int current;
        int bankSize;
        juce::String shown;
    };

    // The last two cases keep index 3 current while the bank shrinks to 3 or 2 programs, leaving
    // no program at that index.
    const Case cases[] = {
        { 2, count, bank.getProgramName (2) },
        { 0, count, bank.getProgramName (0) },
        { 3, 3, "Empty Program" },
        { 3, 2, "Empty Program" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.current);
        processor->setCurrentProgram (c.current);

        // Another instance left fewer programs in the file, and this bank read it again.
        if (c.bankSize < count)
        {
            // Stands in for another instance writing a shorter bank: the file is cut to bankSize
            // children and reloaded under the program lock. The assertion shows that loading keeps
            // the current index even past the end.
            auto document = juce::parseXML (bank.getFile());
            ASSERT_NE (document, nullptr);

            while (document->getNumChildElements() > c.bankSize)
                document->removeChildElement (document->getChildElement (c.bankSize), true);

            ASSERT_TRUE (document->writeTo (bank.getFile()));
            const juce::ScopedLock lock (processor->getProgramLock());
            bank.loadPrograms();
            ASSERT_EQ (bank.getNumPrograms(), c.bankSize);
            ASSERT_EQ (bank.getCurrentProgramIndex(), c.current);
        }

        // The combo reads the current program only when this message arrives.
        editor->actionListenerCallback ("ProgramChanged");
        EXPECT_EQ (combo.getText(), c.shown);

        // There is no row to select for a missing program, so the ID is checked only when the
        // index exists.
        if (c.current < c.bankSize)
        {
            EXPECT_EQ (combo.selectedId, c.current + 1);
        }
    }
}

TEST_F (EditorTest, TheTimerShowsTheOutputOnTheLogoAndTheEnvelopesOnTheBars)
{
    auto& keyboard = editor->getPadKeyboard();
    auto& logo = editor->getLogo();
    // The keyboard owns this cached image and deletes it when it is replaced; setting it to
    // nullptr later frees it. It records the areas that are repainted.
    auto* repaints = new RepaintLog();
    keyboard.setCachedComponentImage (repaints);

    // Clearing first means each check sees only that tick's repaints.
    const auto tick = [&] {
        repaints->areas.clear();
        editor->timerCallback();
    };

    // Silent: every bar rests just below the glow, and none is repainted.
    tick();
    EXPECT_TRUE (repaints->areas.empty());
    EXPECT_EQ (logo.spinStep, 0.0f);
    EXPECT_EQ (logo.colour, COrbLogo::levelColour (0.0f));

    for (int i = 0; i < PadKeyboard::numBars; ++i)
        EXPECT_FLOAT_EQ (keyboard.getBar (i).brightness, 0.59f) << i;

    // A struck bar glows with its envelope; the logo turns with the output.
    parameter (*processor, "btn_DecayMode").setValueNotifyingHost (0.0f);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 110), 0);
    render (*processor, 2048, 512, midi);
    tick();

    auto& sounding = keyboard.getBar (60 - PadKeyboard::lowestNote);
    const auto level = levelOf (*processor, 60);
    // The brightness is 5 * level + 0.6 clamped to 0.6 .. 1, minus 0.01. A level of 0.05 gives
    // 0.85, shown as 0.84; silence gives the 0.59 seen above.
    EXPECT_FLOAT_EQ (sounding.brightness, juce::jlimit (0.6f, 1.0f, 5.0f * level + 0.6f) - 0.01f);
    EXPECT_GT (sounding.brightness, 0.6f);
    // Only the sounding bar is repainted, not the whole keyboard.
    EXPECT_EQ (repaints->areas, (std::vector<juce::Rectangle<int>> { sounding.getBounds() }));
    EXPECT_FLOAT_EQ (keyboard.getBar (59 - PadKeyboard::lowestNote).brightness, 0.59f);

    const auto peak = processor->getPublishedPeak();
    EXPECT_GT (peak, 0.0f);
    // The cog's step per tick is the published peak times 0.05.
    EXPECT_FLOAT_EQ (logo.spinStep, peak * 0.05f);
    EXPECT_EQ (logo.colour, COrbLogo::levelColour (peak));

    // Released without the pedal, the bar is damped; once it falls back it is repainted once
    // more, so its last bright frame does not stay on the screen, and then no more.
    midi.addEvent (juce::MidiMessage::noteOff (1, 60), 0);
    render (*processor, 512, 512, midi);

    // Renders up to 400 blocks of 512 samples until the note's level is at most 0.001; the
    // assertion after the loop reports if it never got there.
    for (int block = 0; block < 400 && levelOf (*processor, 60) > 0.001f; ++block)
        render (*processor, 512);

    ASSERT_LE (levelOf (*processor, 60), 0.001f);
    tick();
    EXPECT_LT (sounding.brightness, 0.6f);
    // The tick on which the bar falls below the glow still repaints it once; the next tick
    // repaints nothing.
    EXPECT_EQ (repaints->areas, (std::vector<juce::Rectangle<int>> { sounding.getBounds() }));
    tick();
    EXPECT_TRUE (repaints->areas.empty());

    // Replacing the image with nullptr deletes the RepaintLog.
    keyboard.setCachedComponentImage (nullptr);

    // Once the output has died away (below -80 dB the cog would not visibly turn), a tick
    // repaints nothing anywhere in the window.
    auto* window = new RepaintLog();
    editor->setCachedComponentImage (window);

    // Renders until the published peak drops below 1.0e-4, with the loop capped at 2000 blocks.
    for (int block = 0; block < 2000 && processor->getPublishedPeak() >= 1.0e-4f; ++block)
        render (*processor, 512);

    ASSERT_LT (processor->getPublishedPeak(), 1.0e-4f);
    // The first tick after the silence may still repaint while it settles, so its areas are
    // discarded before the five that are checked.
    editor->timerCallback();
    window->areas.clear();

    for (int i = 0; i < 5; ++i)
        editor->timerCallback();

    // The streamed front() runs only on failure, when the list has at least one entry.
    EXPECT_TRUE (window->areas.empty()) << window->areas.size() << " repaints, the first " << window->areas.front().toString();
    EXPECT_EQ (logo.spinStep, 0.0f);
    editor->setCachedComponentImage (nullptr);
}

// The pedal button hands its state to the model through the audio thread; controller 64
// shows on the button at the next tick.
TEST_F (EditorTest, PedalButtonAndControllerSixtyFourFollowEachOther)
{
    auto& pedal = editor->getPedalButton();
    auto& model = *processor->getModel();

    const auto clickPedal = [&] {
        // The click only queues the button's handling; the deliver that follows runs it.
        pedal.triggerClick();
        MessageLog::deliver();
    };

    const auto controller64 = [&] (int value) {
        // The controller passes through one processed block, and the following tick copies the
        // processor's pedal state onto the button.
        process (*processor, juce::MidiMessage::controllerEvent (1, 64, value));
        editor->timerCallback();
    };

    clickPedal();
    EXPECT_TRUE (pedal.getToggleState());
    EXPECT_TRUE (processor->isSustainPedalDown());
    EXPECT_FALSE (model.isPedalDown()) << "the model belongs to the audio thread until its next block";
    // flush runs a block, which is when the model takes the pedal state from the processor.
    flush (*processor);
    EXPECT_TRUE (model.isPedalDown());

    controller64 (0);
    EXPECT_FALSE (pedal.getToggleState());
    EXPECT_FALSE (model.isPedalDown());

    controller64 (127);
    EXPECT_TRUE (pedal.getToggleState());
    EXPECT_TRUE (model.isPedalDown());

    clickPedal();
    EXPECT_FALSE (pedal.getToggleState());
    EXPECT_FALSE (processor->isSustainPedalDown());
    flush (*processor);
    EXPECT_FALSE (model.isPedalDown());

    // The button's look: brighter when down.
    const auto centre = pedal.getLocalBounds().getCentre();
    // Sampled 12 pixels below the centre, and read before and after the controller turns the pedal
    // on.
    const auto up = editorPicture (pedal).getPixelAt (centre.x, centre.y + 12).getBrightness();
    controller64 (127);
    const auto down = editorPicture (pedal).getPixelAt (centre.x, centre.y + 12).getBrightness();
    EXPECT_NEAR (up, 0.5f, 0.01f);
    EXPECT_NEAR (down, 0.8f, 0.01f);
}

// A static function with no fixture. Percentages are cut, not rounded: 0.289 gives "28%", not
// "29%". An ID that is not a known control still gets a percentage, while the switches and the
// combo get no text.
TEST (EditorValueBubble, TextsFollowTheControl)
{
    const struct
    {
        const char* id;
        double value;
        const char* text;
    } cases[] = {
        { "sld_Volume", 0.5, "50%" },
        { "sld_MalletHardness", 0.289, "28%" },
        { "SLD_Other", 1.0, "100%" },
        { "sld_TremoloSpeed", 0.5, "4.8 Hz" },
        { "sld_TremoloSpeed", 0.0, "1.5 Hz" },
        { "sld_ShortDecay", 0.5, "Approx. 1.8 Sec" },
        { "sld_LongDecay", 0.5, "Approx. 13.5 Sec" },
        { "sld_LongDecay", 1.0, "Approx. 18.0 Sec" },
        { "sld_MuteBelowVelocity", 0.5, "32" },
        { "sld_MuteBelowVelocity", 0.0, "0" },
        { "btn_DecayMode", 1.0, "" },
        { "btn_TremoloSwitch", 0.0, "" },
        { "cmb_GlobalTuning", 11.0, "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (PluginProjectAudioProcessorEditor::valueBubbleText (c.id, c.value), c.text) << c.id << " " << c.value;
}

TEST_F (EditorTest, PressesOnParameterControlsShowTheirValueAboveThem)
{
    auto& bubble = editor->getValueBubble();
    auto& volume = *find ("sld_Volume", "MAIN");
    auto& mode = *find ("btn_DecayMode", "MAIN");
    parameter (*processor, "sld_Volume").setValueNotifyingHost (0.5f);

    // Hiding the bubble first means its visibility afterwards reflects only this press.
    const auto press = [&] (juce::Component& c) {
        bubble.setVisible (false);
        // The event comes from the pressed component, but the editor's mouseDown handles it and
        // records that component's bounds as the bubble's anchor.
        editor->mouseDown (WidgetTest::mouseEvent (c, { 5.0f, 5.0f }, { 5.0f, 5.0f }, juce::ModifierKeys::leftButtonModifier));
    };

    press (volume);
    EXPECT_EQ (editor->getLastPressedBounds(), volume.getBoundsInParent());
    EXPECT_TRUE (bubble.isVisible());
    EXPECT_LT (bubble.getBounds().getCentreY(), volume.getY()) << "placed above the knob";

    // A switch has no bubble text; the press still moves the anchor.
    press (mode);
    EXPECT_EQ (editor->getLastPressedBounds(), mode.getBoundsInParent());
    EXPECT_FALSE (bubble.isVisible());

    // A change through the handler sets the parameter and shows its bubble.
    editor->handleUiCommand ({}, "sld_MalletHardness", 0.75);
    // A command value goes straight to the parameter as its normalised value.
    EXPECT_FLOAT_EQ (parameter (*processor, "sld_MalletHardness").getValue(), 0.75f);
    EXPECT_TRUE (bubble.isVisible());
}

TEST_F (EditorTest, CommandsSwitchTabsAndStoreTheGlobalSettings)
{
    // The steps build on each other: each expected tab follows from the one before. File menu item
    // 10 opens HELP and item 7 leaves MAIN. An ID that only begins with "btn_Help" also opens
    // HELP.
    const struct
    {
        const char* id;
        double value;
        const char* tab;
    } navigation[] = {
        { "btn_Settings", 0.0, "SETTINGS" },
        { "btn_Settings_close", 0.0, "MAIN" },
        { "btn_Help", 0.0, "HELP" },
        { "btn_Help_close", 0.0, "MAIN" },
        { "cmb_FileMenu", 10.0, "HELP" },
        { "btn_CloseAudioMidiSettingsPanel", 0.0, "MAIN" },
        { "btn_OpenDeviceSettings", 0.0, "MAIN" }, // the plug-in has no such tab
        { "btn_OpenMenu", 0.0, "MAIN" },
        { "cmb_FileMenu", 7.0, "MAIN" },
        { "btn_Help_anything", 0.0, "HELP" },
    };

    for (const auto& c : navigation)
    {
        editor->handleUiCommand ({}, c.id, c.value);
        EXPECT_EQ (currentTab(), c.tab) << c.id;
    }

    // Tuning item 15 is stored as "15" and sets a concert pitch of 444 Hz; channel 3 is stored and
    // applied as given.
    editor->handleUiCommand ({}, "cmb_GlobalTuning", 15.0);
    editor->handleUiCommand ({}, "cmb_MidiChannel", 3.0);
    EXPECT_EQ (processor->getGlobalSetting ("GlobalTuning", {}), "15");
    EXPECT_EQ (processor->getGlobalSetting ("MidiChannel", {}), "3");
    EXPECT_FLOAT_EQ (processor->getConcertPitch(), 444.0f);
    EXPECT_EQ (processor->getMidiChannel(), 3);

    // A later editor shows them.
    auto another = openEditor (*processor);
    // A new editor reads the stored settings into its combos when it is built.
    auto& settings = *another->getPluginUI().findPanel ("SETTINGS");
    EXPECT_EQ (dynamic_cast<OrbCustomComboBox&> (*another->getPluginUI().findComponent ("cmb_GlobalTuning", &settings, 0)).getText(), "A = 444 Hz");
    EXPECT_EQ (dynamic_cast<OrbCustomComboBox&> (*another->getPluginUI().findComponent ("cmb_MidiChannel", &settings, 0)).getText(), "Channel 3");
}

// A global setting that cannot be saved still applies, and the failed save is shown.
TEST_F (EditorTest, AGlobalSettingThatCannotBeSavedShowsTheError)
{
    // Putting a directory where the globals file was makes the next save fail.
    const auto globals = dataFolder().getChildFile ("Glockwave.globals");
    ASSERT_TRUE (globals.deleteFile());
    ASSERT_TRUE (globals.createDirectory());

    editor->handleUiCommand ({}, "btn_Settings", 0.0);
    editor->handleUiCommand ({}, "cmb_MidiChannel", 3.0);
    EXPECT_EQ (processor->getMidiChannel(), 3);

    auto& dialog = editor->getDialog();
    // The error dialog appears asynchronously, so the message loop is run until it shows or
    // runUntil gives up.
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return dialog.isVisible(); }));
    EXPECT_EQ (dialog.getTitle(), "ERROR!");
    EXPECT_EQ (dialog.getMessage(), "There was an error trying to save the settings file.");
}

// The notification bell goes to the first page on the processor's message.
TEST_F (EditorTest, ShowsTheBellOnTheFirstPageWhenThereIsNews)
{
    // The bell belongs to the processor, and editors only give it a parent.
    auto& bell = *processor->getNotificationSystem();
    auto* main = ui().findPanel ("MAIN");

    // With no unread entries, the message does not place the bell.
    editor->actionListenerCallback ("ShowNotifications");
    EXPECT_EQ (bell.getParentComponent(), nullptr) << "no unread news";

    bell.notifications.push_back ({ 4, "2025-01-01", "News", "https://news.example/4" });
    editor->actionListenerCallback ("ShowNotifications");
    EXPECT_EQ (bell.getParentComponent(), main);
    EXPECT_EQ (bell.getBounds(), juce::Rectangle<int> (5, 5, 32, 32));
    EXPECT_EQ (bell.notificationList->getParentComponent(), main);
    // A newly placed bell starts shaking at full amplitude.
    EXPECT_EQ (bell.shakeAmplitude, 1.0f);

    // The page goes with the editor; the bell stays with the processor.
    editor = nullptr;
    // Destroying the editor takes the bell off its page, but the bell itself remains with the
    // processor.
    EXPECT_EQ (bell.getParentComponent(), nullptr);
}
