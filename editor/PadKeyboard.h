#pragma once

#include "VibraphoneBar.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>

// The on-screen vibraphone: 37 bars for MIDI notes 53 to 89, naturals in the lower row and
// accidentals hanging above them, each bar a little shorter than the one below it in pitch.
// A press plays its bar louder the lower it lands; dragging across bars plays a glissando.
// The keyboard is its own keyboard state: its listeners (the processor) hear every note.
class PadKeyboard : public juce::Component,
                    public juce::MidiKeyboardState
{
public:
    static constexpr int lowestNote = 53;
    static constexpr int numBars = 37;

    PadKeyboard();
    ~PadKeyboard() override;

    // Bar i plays lowestNote + i.
    VibraphoneBar& getBar (int index) const { return *bars.getUnchecked (index); }

    // Sets every bar's brightness from the model's envelope levels (levels[k] belongs to the
    // model's note vibraphone::firstNote + k) and repaints the bars that glow or have just
    // stopped glowing; a silent bar rests just below VibraphoneBar::restingBrightness.
    void showEnvelopeLevels (const float* levels);

    static bool isNatural (int note);

    // The velocity of a touch at y (from the top) on a bar of the given height: the touch
    // height's fraction raised to the exponent, kept within 0..1 wherever the touch lies.
    static float velocityForTouch (float y, float barHeight, float exponent);

    // The drop shadows of all bars, drawn once per layout.
    const juce::Image& getShadowImage() const { return shadowImage.getImage(); }

    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

private:
    juce::OwnedArray<VibraphoneBar> bars;
    juce::ImageComponent shadowImage;
    float barLengthStep = 1.0f / 37.0f;

    // The note played last by a press or a drag; none until the first one.
    int lastNote = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PadKeyboard)
};
