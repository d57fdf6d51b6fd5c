#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Ends what a component runs on an animator that outlives it, such as the desktop's, when
// the component is destroyed or leaves its window. A fade-out animates a picture of the
// component in its place, added to its parent or, with no parent, as a window of its own;
// left to run, that picture outlives the component, and a window that outlives JUCE's
// windowing is destroyed with the desktop after the display connection has closed.
//
// Usually a member of the component it watches. One kept elsewhere (for a component that
// JUCE makes, such as a drag image) also ends the animation when the component is deleted
// first, and then leaves it alone.
class AnimationEnder : private juce::ComponentListener
{
public:
    explicit AnimationEnder (juce::Component& animated);
    AnimationEnder (juce::Component& animated, juce::ComponentAnimator& animator);

    // Ends the animation where it stands, its picture with it.
    ~AnimationEnder() override;

private:
    void componentParentHierarchyChanged (juce::Component&) override;
    void componentBeingDeleted (juce::Component&) override;

    juce::Component* component; // null once deleted
    juce::ComponentAnimator& animator;

    // Compared only, never used: the window and the peer that the component was last in.
    const juce::Component* window = nullptr;
    const juce::ComponentPeer* peer = nullptr;

    JUCE_DECLARE_NON_COPYABLE (AnimationEnder)
};

// Ends every animation that the desktop's animator runs on root or on a component inside it,
// pictures included: for a window that closes.
void endAnimationsWithin (juce::Component& root);
