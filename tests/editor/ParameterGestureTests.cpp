#include "EditorTestSupport.h"
#include "LayoutFixture.h"
#include "ParameterEditLog.h"

#include <gtest/gtest.h>

using WidgetTest::pumpMessagesUntil;

namespace
{
// Every kind of control that can carry a parameter's ID, each on a parameter of its own where
// the seventeen suffice. Values are reported as the controls give them.
const char* const gestureLayout = R"XML(<?xml version="1.0" encoding="utf-8"?>
<Product Name="Gestures" Width="1000" Height="520">
  <MainWindow>
    <Panel ID="panel_gestures" Name="GESTURES" Color="0xFF2A2A30">
      <Parameter ID="sld_Harmonic2" Type="ImgKnob" PosX="20" PosY="20" Width="64" Height="64" Default="0.5">
        <ImgKnob KnobImage="knob_strip.png" Frames="32"/>
      </Parameter>
      <Parameter ID="sld_Harmonic4" Type="ImgSlider" PosX="110" PosY="20" Width="40" Height="120" Default="0.5">
        <ImgSlider SliderImage="fader_thumb.png" SliderBackground="fader_track.png"/>
      </Parameter>
      <Parameter ID="sld_Harmonic9" Type="Slider" Label="Plain" PosX="180" PosY="20" Width="240" Height="24" Default="0.5">
        <Slider LabelWidth="50"/>
      </Parameter>
      <Parameter ID="sld_MalletHardness" Type="CustomSlider" PosX="180" PosY="70" Width="240" Height="30" Default="0.5">
        <CustomSlider Color="0xFFC8C8FA"/>
      </Parameter>
      <Parameter ID="sld_ShortDecay" Type="CustomSlider" PosX="180" PosY="120" Width="240" Height="30" Default="0.5">
        <CustomSlider Color="0xFFC8FAC8" MobileStyle="true"/>
      </Parameter>
      <Parameter ID="sld_Volume" Type="CustomKnob" PosX="460" PosY="20" Width="50" Height="50" Default="0.5">
        <CustomKnob BackgroundColor="0xFF888084" NotchColor="0xFF282020" InnerLabel="VOL"/>
      </Parameter>
      <Parameter ID="pad_XY" Type="PadXY" PosX="540" PosY="20" Width="100" Height="100">
        <PadXY BackgroundImage="pad_face.png" KnobImage="pad-handle.png" MarginX="10" MarginY="10" ParameterID_X="sld_HarmonicShift" ParameterID_Y="sld_MetallicHit"/>
      </Parameter>
      <Parameter ID="sld_LongDecay" Type="ComboBox" PosX="20" PosY="180" Width="120" Height="26" Default="0">
        <ComboBox>
          <Item ID="1" Text="One"/>
        </ComboBox>
      </Parameter>
      <Parameter ID="sld_DamperHardness" Type="CustomComboBox" PosX="180" PosY="180" Width="140" Height="28" Default="2">
        <CustomComboBox AnimationTime="0" ItemHeight="24">
          <Item ID="1" Text="Hard"/>
          <Item ID="2" Text="Soft"/>
        </CustomComboBox>
      </Parameter>
      <Parameter ID="sld_MicStereoSpread" Type="ImgSlideSelector" PosX="360" PosY="160" Width="120" Height="80">
        <ImgSlideSelector SlideImage="slides.png" Frames="3"/>
      </Parameter>
      <Parameter ID="sld_AmbienceLevel" Type="RollerBox" PosX="520" PosY="180" Width="140" Height="30" Default="0">
        <RollerBox>
          <Item ID="1" Text="One" Value="10"/>
        </RollerBox>
      </Parameter>
      <Parameter ID="sld_AmbienceSize" Type="ToggleButton" Label="Toggle" PosX="20" PosY="260" Width="100" Height="24" Default="1"/>
      <Parameter ID="btn_DecayMode" Type="RockerSwitch" Label="Mode" PosX="160" PosY="260" Width="100" Height="30" Default="1">
        <RockerSwitch OnLabel="MLT" OffLabel="KEY"/>
      </Parameter>
      <Parameter ID="btn_TremoloSwitch" Type="ImgButton" PosX="300" PosY="260" Width="60" Height="30">
        <ImgButton ButtonImage="button_strip.png" Frames="3" ButtonType="Latch"/>
      </Parameter>
      <Parameter ID="sld_TremoloSpeed" Type="SquareButton" PosX="400" PosY="260" Width="70" Height="30">
        <SquareButton TextOn="ON" TextOff="OFF" Color="0xFF405060"/>
      </Parameter>
      <Parameter ID="sld_MuteBelowVelocity" Type="SVGButton" PosX="500" PosY="255" Width="40" Height="40">
        <SVGButton SVGFile="icon.svg" ButtonType="Latch"/>
      </Parameter>
      <Parameter ID="sld_Harmonic4" Type="SquareButton" PosX="580" PosY="260" Width="70" Height="30">
        <SquareButton ButtonType="Momentary" TextOn="GO" TextOff="GO" Color="0xFF604050"/>
      </Parameter>
      <Parameter ID="sld_ShortDecay" Type="RadioButton" Label="A" PosX="20" PosY="330" Width="40" Height="24" Default="1">
        <RadioButton GroupID="7" Edge="Left"/>
      </Parameter>
      <Parameter ID="sld_LongDecay" Type="RadioButton" Label="B" PosX="60" PosY="330" Width="40" Height="24">
        <RadioButton GroupID="7" Edge="Right"/>
      </Parameter>
      <Parameter ID="inc_Nested" Type="Include" PosX="20" PosY="400" Width="260" Height="90">
        <Include File="gesture-nested.xml"/>
      </Parameter>
    </Panel>
  </MainWindow>
</Product>
)XML";

using namespace LayoutTest;

struct GestureCase
{
    const char* control;
    Operation operation;
    // A drag's parameters (by name) and how many rounds of values; or the exact entries.
    std::vector<juce::String> dragged {};
    size_t minRounds = 1, maxRounds = 1000;
    std::vector<juce::String> exact {};
};

// Four drag steps move the value four times at least.
GestureCase dragging (const char* control, Operation operation, std::vector<juce::String> names)
{
    return { control, operation, std::move (names), 4, 1000, {} };
}

GestureCase edit (const char* control, Operation operation, std::vector<juce::String> exact)
{
    return { control, operation, {}, 0, 0, std::move (exact) };
}

std::vector<juce::String> oneGesture (const char* name, double value)
{
    return { juce::String ("begin ") + name, ParameterEditLog::value (name, value), juce::String ("end ") + name };
}

template <typename... More>
std::vector<juce::String> oneGesture (const char* name, double value, More... more)
{
    auto first = oneGesture (name, value);
    const auto rest = oneGesture (more...);
    first.insert (first.end(), rest.begin(), rest.end());
    return first;
}

// The n-th control with the ID on the page (controls may share an ID).
juce::Component* nthWithId (PluginUI& ui, const juce::String& id, int n)
{
    for (auto* child : ui.panels[0]->getChildren())
        if (child->getComponentID() == id && n-- == 0)
            return child;

    return nullptr;
}
} // namespace

// Every control that sets a parameter, operated through a window and handled by the editor:
// a drag is one edit gesture from the press to the release, every other change one of its own.
TEST_F (EditorTest, EveryControlThatSetsAParameterEditsItAsGestures)
{
    // The fixture's included document, its slider on a parameter.
    LayoutTest::addDocument ("gesture-nested.xml", juce::String (LayoutTest::nestedLayout).replace ("\"shared_id\"", "\"sld_AmbienceSize\""));
    auto controls = LayoutTest::buildInterface (gestureLayout);
    controls->onControlEvent = [this] (const juce::String& code, const juce::String& id, double value) {
        editor->handleUiCommand (code, id, value);
    };
    juce::String gestureCode { "none" };
    controls->onControlGesture = [this, &gestureCode] (const juce::String& code, const juce::String& id, bool starting) {
        gestureCode = code;
        editor->handleUiGesture (code, id, starting);
    };

    ParameterEditLog log (*processor, numParameters);
    WidgetTest::DesktopWindow window (*controls);
    ASSERT_TRUE (window.isOpen());

    const auto padX = 10.0 / 60.0, padY = 50.0 / 60.0; // a click at (30, 70) in the pad

    const std::vector<GestureCase> cases {
        dragging ("sld_Harmonic2", drag (0, -40), { "Harmonic #2" }),        // image-strip knob
        dragging ("sld_Harmonic4", drag (0, -30), { "Harmonic #4" }),        // image fader
        dragging ("sld_Harmonic9", drag (40, 0), { "Harmonic #9" }),         // JUCE's own slider
        dragging ("sld_MalletHardness", drag (40, 0), { "Mallet Hardness" }),
        dragging ("sld_Volume", drag (0, 30), { "Volume" }),
        // A mobile-style slider leaves a drag across it to others: a gesture without a value.
        edit ("sld_ShortDecay", drag (0, 30), { "begin Short Decay Time", "end Short Decay Time" }),
        dragging ("sld_ShortDecay", drag (40, 0), { "Short Decay Time" }),
        // Both axes of the pad: one gesture each, X first.
        dragging ("pad_XY", drag (20, 20), { "Harmonic Shift", "Metallic Hit" }),
        edit ("pad_XY", clickAt (-20, 20),
          { "begin Harmonic Shift", "begin Metallic Hit",
            ParameterEditLog::value ("Harmonic Shift", padX), ParameterEditLog::value ("Metallic Hit", padY),
            ParameterEditLog::value ("Harmonic Shift", padX), ParameterEditLog::value ("Metallic Hit", padY),
            "end Harmonic Shift", "end Metallic Hit" }),
        // A wheel step on a knob is a gesture of its own.
        { "sld_Volume", wheelStep(), { "Volume" }, 1, 1, {} },
        edit ("sld_LongDecay", keyDown(), oneGesture ("Long Decay Time", 1.0)),
        edit ("sld_DamperHardness", pickRow (0), oneGesture ("Damper Hardness", 1.0)),
        edit ("sld_MicStereoSpread", tapRightEdge(), oneGesture ("Mic Stereo Spread", 0.5)),
        edit ("sld_AmbienceLevel", click(), oneGesture ("Ambience Level", 1.0)),
        edit ("sld_AmbienceSize", click(), oneGesture ("Ambience Size", 0.0)),
        edit ("btn_DecayMode", click(), oneGesture ("Decay Mode", 0.0)), // rocker switch
        edit ("btn_TremoloSwitch", click(), oneGesture ("Tremolo Switch", 1.0)),
        edit ("sld_TremoloSpeed", click(), oneGesture ("Tremolo Speed", 1.0)),
        edit ("sld_MuteBelowVelocity", click(), oneGesture ("Mute Below Velocity", 1.0)),
        // The second of the two radio buttons: the first goes off, then the second on.
        edit ("rad_B", click(), oneGesture ("Short Decay Time", 0.0, "Long Decay Time", 1.0)),
        // The momentary button (the second control with this ID).
        edit ("btn_Push", click(), oneGesture ("Harmonic #4", 0.0)),
        // A slider of an included interface: its drag comes through the include.
        dragging ("sld_AmbienceSize:nested", drag (40, 0), { "Ambience Size" }),
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.control);
        const juce::String name (c.control);
        juce::Component* target = nullptr;

        if (name == "rad_B")
            target = nthWithId (*controls, "sld_LongDecay", 1);
        else if (name == "btn_Push")
            target = nthWithId (*controls, "sld_Harmonic4", 1);
        else if (name.endsWith (":nested"))
            target = nthWithId (*controls->includedInterfaces[0], name.upToFirstOccurrenceOf (":", false, false), 0);
        else
            target = nthWithId (*controls, name, 0);

        ASSERT_NE (target, nullptr);
        log.take();
        gestureCode = "none";
        ASSERT_TRUE (perform (window, *controls, *target, c.operation));

        // The slide selector reports when its strip has snapped; everything else at once.
        const auto expectedSize = c.exact.empty() ? 2 * c.dragged.size() : c.exact.size();
        ASSERT_TRUE (pumpMessagesUntil ([&] { return log.size() >= expectedSize; }));
        const auto seen = log.take();

        if (c.exact.empty())
            EXPECT_TRUE (isGestureOf (seen, c.dragged, c.minRounds, c.maxRounds));
        else
            EXPECT_EQ (seen, c.exact);

        // Sliders and the pad report their drags, with the code of the document that built
        // them; clicks and choices report none.
        const auto kind = c.operation.kind;
        const auto drags = kind == Operation::drag || kind == Operation::wheel || name == "pad_XY";
        EXPECT_EQ (gestureCode, drags ? (name.endsWith (":nested") ? "NEST" : "") : "none");
    }
}

// The editor's own VOL knob: its drag is one gesture, however long, and a window closed in the
// middle of it leaves no gesture open.
TEST_F (EditorTest, ADragOnTheEditorsKnobIsOneGestureThatClosingTheEditorEnds)
{
    ParameterEditLog log (*processor, numParameters);
    auto& knob = dynamic_cast<juce::Slider&> (*find ("sld_Volume", "MAIN"));
    const auto at = [&] (float y) {
        return WidgetTest::mouseEvent (knob, { 25.0f, y }, { 25.0f, 25.0f }, juce::ModifierKeys::leftButtonModifier);
    };

    knob.mouseDown (at (25.0f));
    for (float y = 30.0f; y <= 60.0f; y += 10.0f)
        knob.mouseDrag (at (y));
    knob.mouseUp (at (60.0f));

    EXPECT_TRUE (isGestureOf (log.take(), { "Volume" }, 4));
    EXPECT_LT (parameter (*processor, "sld_Volume").getValue(), 1.0f) << "dragged down from the top";

    // Two overlapping drags of one ID make one gesture; a value inside it starts none.
    editor->handleUiGesture ({}, "sld_Harmonic2", true);
    editor->handleUiGesture ({}, "sld_Harmonic2", true);
    editor->handleUiCommand ({}, "sld_Harmonic2", 0.25);
    editor->handleUiGesture ({}, "sld_Harmonic2", false);
    EXPECT_EQ (log.take(), (std::vector<juce::String> { "begin Harmonic #2", "Harmonic #2=0.250" }));
    editor->handleUiGesture ({}, "sld_Harmonic2", false);
    editor->handleUiGesture ({}, "sld_Harmonic2", false); // an end without a start
    editor->handleUiGesture ({}, "btn_Help", true);       // no parameter
    EXPECT_EQ (log.take(), (std::vector<juce::String> { "end Harmonic #2" }));

    // Closed while the knob is held.
    knob.mouseDown (at (25.0f));
    knob.mouseDrag (at (15.0f));
    editor = nullptr;
    EXPECT_TRUE (isGestureOf (log.take(), { "Volume" }, 1));
}
