/*
 * Builds the screen vibraphone's bars and one shadow picture under them, and turns touches on the
 * bars into note-on and note-off events of the keyboard's own state, which its listeners then
 * hear. The constructor makes one bar per note and listens to the mouse on each bar and on the
 * shadow image. resized places the bars in two rows and redraws the shadows; mouseDown plays a
 * pressed bar, mouseDrag moves a glissando to the bar under the first finger, and mouseUp releases
 * notes. The three mouse handlers share lastNote, and showEnvelopeLevels lights the bars from the
 * model's levels on each editor tick.
 */
#include "PadKeyboard.h"

#include "dsp/VibraphoneModel.h"

#include <cmath>

namespace
{
// Velocity is the touch fraction raised to these powers, so a smaller exponent lifts soft touches:
// halfway down a bar a press gives 0.5^0.35 ≈ 0.78 and a drag 0.5^0.25 ≈ 0.84.
constexpr float pressExponent = 0.35f;
constexpr float dragExponent = 0.25f;
constexpr int midiChannel = 1;
} // namespace

PadKeyboard::PadKeyboard()
{
    shadowImage.setImagePlacement (juce::RectanglePlacement::centred);
    shadowImage.setBufferedToImage (true);
    shadowImage.setBounds (getLocalBounds());
    // The image fills the keyboard and is added before the bars, so it lies beneath them; presses
    // between bars land on it and reach this listener, but mouseDown plays nothing for them.
    shadowImage.addMouseListener (this, true);
    addAndMakeVisible (shadowImage);

    for (int i = 0; i < numBars; ++i)
    {
        auto* bar = bars.add (new VibraphoneBar());
        bar->setColour (juce::TextButton::buttonColourId, juce::Colour (0xff707070));
        bar->note = lowestNote + i;
        bar->addMouseListener (this, false);
        addAndMakeVisible (bar);
    }
}

// Members such as the bars and the image are destroyed only after this body, so this listener is
// unregistered from them first.
PadKeyboard::~PadKeyboard()
{
    for (auto* bar : bars)
        bar->removeMouseListener (this);

    shadowImage.removeMouseListener (this);
}

bool PadKeyboard::isNatural (int note)
{
    // The double modulo maps negative notes into 0..11 as well: -1 gives ((−1 % 12) + 12) % 12 =
    // 11, a natural; 1, 3, 6, 8 and 10 semitones above a C are the accidentals.
    switch (((note % 12) + 12) % 12)
    {
        case 1: case 3: case 6: case 8: case 10: return false;
        default: return true;
    }
}

float PadKeyboard::velocityForTouch (float y, float barHeight, float exponent)
{
    // Events may lie outside the bar (a touch that slid off it, a drag outside the window);
    // the fraction is limited first, so no power of a negative number or of infinity.
    const auto fraction = barHeight > 0.0f ? y / barHeight : 1.0f;

    // The negated test also catches NaN as well as zero and negative fractions. Example: y = 30 on
    // a 120-high bar with exponent 0.35 gives 0.25^0.35 ≈ 0.62; a zero-height bar counts as
    // fraction 1 and gives full velocity.
    if (! (fraction > 0.0f))
        return 0.0f;

    return std::pow (juce::jmin (fraction, 1.0f), exponent);
}

void PadKeyboard::showEnvelopeLevels (const float* levels)
{
    // The offset of this keyboard's lowest note within the model's level array; bar i then reads
    // levels[firstLevel + i].
    constexpr int firstLevel = lowestNote - vibraphone::firstNote;

    for (auto* bar : bars)
    {
        const auto level = levels[firstLevel + (bar->note - lowestNote)];
        const bool wasGlowing = bar->brightness > VibraphoneBar::restingBrightness;
        // Level 0 gives 0.6 − 0.01 = 0.59, and any level from 0.08 up reaches the cap, 1.0 − 0.01
        // = 0.99.
        bar->brightness = juce::jlimit (0.6f, 1.0f, 5.0f * level + 0.6f) - 0.01f;

        // Once more when it falls silent, or a bar damped between two ticks would keep its glow.
        if (wasGlowing || bar->brightness > VibraphoneBar::restingBrightness)
            bar->repaint();
    }
}

void PadKeyboard::resized()
{
    const int width = getWidth();
    const int height = getHeight();
    // With width 1024 the pitch is 46 and the half step 23; each bar is pitch − 3 = 43 wide.
    const int pitch = width / 22;
    const int half = pitch / 2;

    shadowImage.setBounds (getLocalBounds());
    // Kept at least 1 by 1 so that a keyboard not yet sized still gets an image.
    juce::Image shadows (juce::Image::ARGB, juce::jmax (1, width), juce::jmax (1, height), true);
    juce::Graphics g (shadows);
    const juce::DropShadow shadow (juce::Colour (0xc0000000), 10, { 1, 1 });

    int x = 6;

    for (int j = 0; j < numBars; ++j)
    {
        const int note = lowestNote + j;
        // barLengthStep is 1/37, so the last bar (j = 36) is about 87.6 shorter: length (int) (186
        // − 87.6) = 98, against 186 for the first.
        const float shortening = (float) j * barLengthStep * 90.0f;
        const int length = (int) (186.0f - shortening);
        int top;

        // Natural tops work out near length + 6 + shortening ≈ 192, so naturals hang from one
        // line; accidentals start at 3 + shortening and end near 189. Example: j = 1 (an
        // accidental) has length 183 and spans 5..188.
        if (isNatural (note))
        {
            // x moves half a pitch per bar, so naturals with an accidental between them end up one
            // pitch apart; two naturals in a row (E–F, B–C) get the extra half here to keep that
            // spacing.
            if (j > 0 && isNatural (note - 1))
                x += half;

            top = (int) ((float) (length + 6) + shortening);
        }
        else
        {
            top = (int) (3.0f + shortening);
        }

        auto& bar = *bars.getUnchecked (j);
        bar.setBounds (x, top, pitch - 3, length);

        juce::Path outline;
        outline.addRoundedRectangle (bar.getBounds().toFloat(), 3.0f);
        shadow.drawForPath (g, outline);

        x += half;
    }

    shadowImage.setImage (shadows);
}

void PadKeyboard::mouseDown (const juce::MouseEvent& e)
{
    // Only a press on a bar plays; e.position is relative to the bar, so lower on the bar is
    // louder.
    if (auto* bar = dynamic_cast<VibraphoneBar*> (e.eventComponent))
    {
        noteOn (midiChannel, bar->note, velocityForTouch (e.position.y, (float) bar->getHeight(), pressExponent));
        lastNote = bar->note;
    }
}

void PadKeyboard::mouseDrag (const juce::MouseEvent& e)
{
    // A glissando follows one finger only.
    if (e.source.getIndex() > 0)
        return;

    // A drag keeps reporting to the component it began on, so the point is taken in keyboard
    // coordinates and the bars are hit-tested here; the first bar in array order that contains it
    // wins.
    const auto p = e.getEventRelativeTo (this).position;
    VibraphoneBar* entered = nullptr;

    for (auto* bar : bars)
    {
        if (bar->getBounds().toFloat().contains (p))
        {
            entered = bar;
            break;
        }
    }

    // Over a gap, outside every bar or still on the same bar, nothing changes and the last note
    // keeps sounding.
    if (entered == nullptr || entered->note == lastNote)
        return;

    const auto velocity = velocityForTouch (p.y - (float) entered->getY(), (float) entered->getHeight(), dragExponent);

    // A drag that began on the shadow image has no previous note to release.
    if (lastNote >= 0)
        noteOff (midiChannel, lastNote, 0.0f);

    noteOn (midiChannel, entered->note, velocity);
    lastNote = entered->note;
}

void PadKeyboard::mouseUp (const juce::MouseEvent& e)
{
    // After a drag, the glissando's last note is released; then the bar that was pressed releases
    // its own note.
    if (e.mouseWasDraggedSinceMouseDown() && lastNote >= 0)
        noteOff (midiChannel, lastNote, 0.0f);

    if (auto* bar = dynamic_cast<VibraphoneBar*> (e.eventComponent))
        noteOff (midiChannel, bar->note, 0.0f);
}
