#pragma once

#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <functional>
#include <vector>

// The layout's on-screen MIDI keyboard: JUCE's horizontal keyboard with shaded keys, coloured
// overlay rectangles that mark keys, a function for right-clicks on a key (which play
// nothing), and two optional displays: note numbers on the white keys and a bubble with the
// velocity that a click at the mouse height would give.
class MidiKeyboardWithOverlays : public juce::MidiKeyboardComponent
{
public:
    // The state is shared with the other keyboards of the interface and not owned.
    explicit MidiKeyboardWithOverlays (juce::MidiKeyboardState& state);

    // Called with the note under the mouse (-1 beside the keys) when a right-click is released.
    std::function<void (int note)> onKeyPopupClick;

    // A rectangle in keyboard coordinates filled over the key of its note; a colour of 0
    // takes the default of the key's kind.
    struct Overlay
    {
        int note = -1;
        juce::Rectangle<float> area;
        juce::Colour colour;
    };

    static constexpr juce::uint32 defaultWhiteKeyOverlayColour = 0x80ff0000;
    static constexpr juce::uint32 defaultBlackKeyOverlayColour = 0x80ffff00;

    void addOverlay (Overlay overlay);
    void clearOverlays();

    // False leaves the keys to JUCE's own drawing.
    void setCustomKeyLook (bool shouldUseCustomLook);
    void setNoteNumbersShown (bool shouldShowNoteNumbers);
    void setVelocityBubbleShown (bool shouldShowVelocityBubble);

    // The velocity bubble's text for a mouse at y over a key of that height; empty for keys
    // too short to divide.
    static juce::String velocityBubbleText (int mouseY, float keyHeight);
    const juce::BubbleMessageComponent& getVelocityBubble() const noexcept { return bubble; }

    void drawWhiteNote (int midiNoteNumber, juce::Graphics& g, juce::Rectangle<float> area,
                        bool isDown, bool isOver, juce::Colour lineColour, juce::Colour textColour) override;
    void drawBlackNote (int midiNoteNumber, juce::Graphics& g, juce::Rectangle<float> area,
                        bool isDown, bool isOver, juce::Colour noteFillColour) override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseMove (const juce::MouseEvent& e) override;

private:
    void drawOverlay (juce::Graphics& g, int note, juce::Colour defaultColour) const;
    void pressKeyUnderMouse (const juce::MouseEvent& e);

    bool customKeyLook = true;
    std::vector<Overlay> overlays;
    juce::Colour whiteKeyOverlayColour { defaultWhiteKeyOverlayColour };
    juce::Colour blackKeyOverlayColour { defaultBlackKeyOverlayColour };
    bool noteNumbersShown = false;
    bool velocityBubbleShown = false;
    juce::BubbleMessageComponent bubble { 150 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiKeyboardWithOverlays)
};
