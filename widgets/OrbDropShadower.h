#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A soft drop shadow behind another component: a sibling placed once, directly behind its
// owner, that blurs the owner's outline (or a given path) by the radius and moves it by the
// offset. It shows only while the owner is visible and never takes mouse clicks.
class OrbDropShadower : public juce::Component,
                        private juce::ComponentListener
{
public:
    // path is in the owner's coordinates; an empty path shadows the owner's rectangle. The
    // owner should already have its parent and bounds: the shadower does not follow it.
    OrbDropShadower (juce::Component* owner, juce::Colour colour, int radius, juce::Point<int> offset, juce::Path path);
    ~OrbDropShadower() override;

    // The outline in the shadower's own coordinates.
    const juce::Path& getShadowPath() const noexcept { return shadowPath; }
    const juce::DropShadow& getShadow() const noexcept { return shadow; }

    void paint (juce::Graphics& g) override;

private:
    void componentVisibilityChanged (juce::Component& component) override;
    void componentBeingDeleted (juce::Component& component) override;

    juce::Component::SafePointer<juce::Component> owner;
    juce::DropShadow shadow;
    juce::Path shadowPath;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrbDropShadower)
};
