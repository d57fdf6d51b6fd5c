#pragma once

#include "AnimationEnder.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

// The about screen: a black overlay on which a card with the product's name, the maker's web
// address, the version and the build date zooms in, lingers and spins away, while fifteen
// balls swing below one pivot as a pendulum wave. A click anywhere fades it out.
class OrbAnimatedAboutScreen : public juce::Component
{
public:
    // The card's state in one animation frame; keyframes use the same record.
    struct AboutFrame
    {
        int frame = 0;
        float translateX = 0.0f, translateY = 0.0f, alpha = 0.0f, scale = 0.0f, angle = 0.0f;
        float shearX = 0.0f, shearY = 0.0f;
        int ease = 0; // 1: sine ease-out towards this keyframe, 0: linear
    };

    struct Pendulum
    {
        float pivotX = 512.0f;
        float phase = 0.75f;      // position in the swing cycle, 0..1
        float amplitude = 0.8f;   // radians at the peak of the swing
        float decay = 0.999f;     // applied to the amplitude at each step
        float phaseStep = 0.0f;
        float lengthFactor = 0.0f; // string length in half screen heights
        float length = 0.0f;
        float radius = 0.0f;
        float bobX = 0.0f, bobY = 0.0f;
        juce::Colour colour;
        juce::Image ballImage;
    };

    // The extra text is appended to the card's last line.
    explicit OrbAnimatedAboutScreen (const juce::String& extraText);
    ~OrbAnimatedAboutScreen() override;

    // Replaces the screen held in `screen` by a new one covering `parent`, shows its first
    // frame and brings it to the front. A screen that is still running is deleted.
    static void open (std::unique_ptr<OrbAnimatedAboutScreen>& screen, juce::Component& parent);

    // One step of the animation: the card's next frame, and a repaint that swings the balls
    // one step on (also after the card's last frame).
    void advanceAnimation();

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;

    // The card's text, line by line; the build date reads like "2 Feb 2025".
    static juce::String cardText (const juce::String& extraText);
    // "Feb  2 2025", as the compiler writes its date, becomes "2 Feb 2025".
    static juce::String formatBuildDate (const juce::String& compilerDate);

    static const std::vector<AboutFrame>& getKeyframes();
    const std::vector<AboutFrame>& getFrames() const noexcept { return frames; }
    int getFrameIndex() const noexcept { return frameIndex; }
    int getFrameCount() const noexcept { return frameCount; }
    const std::vector<Pendulum>& getPendulums() const noexcept { return pendulums; }
    const juce::ImageComponent& getCardView() const noexcept { return cardView; }
    const juce::Image& getCardImage() const noexcept { return cardImage; }

private:
    void buildCard();
    void buildFrames();
    void buildPendulums();

    juce::String extraText;
    int frameIndex = 0;
    juce::Image cardImage { juce::Image::ARGB, 512, 256, true };
    juce::ImageComponent cardView;
    std::vector<AboutFrame> frames;
    int frameCount = 0;
    std::vector<Pendulum> pendulums;
    AnimationEnder fades { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrbAnimatedAboutScreen)
};
