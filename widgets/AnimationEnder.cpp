#include "AnimationEnder.h"

AnimationEnder::AnimationEnder (juce::Component& animated)
    : AnimationEnder (animated, juce::Desktop::getInstance().getAnimator())
{
}

AnimationEnder::AnimationEnder (juce::Component& animated, juce::ComponentAnimator& animatorToWatch)
    : component (&animated),
      animator (animatorToWatch),
      window (animated.getTopLevelComponent()),
      peer (animated.getPeer())
{
    component->addComponentListener (this);
}

AnimationEnder::~AnimationEnder()
{
    if (component == nullptr)
        return;

    component->removeComponentListener (this);
    animator.cancelAnimation (component, false);
}

void AnimationEnder::componentBeingDeleted (juce::Component& deleted)
{
    // Called from the component's base destructor, before its weak references clear, so the
    // animator still finds the animation by it.
    deleted.removeComponentListener (this);
    animator.cancelAnimation (&deleted, false);
    component = nullptr;
}

void AnimationEnder::componentParentHierarchyChanged (juce::Component&)
{
    const auto* newWindow = component->getTopLevelComponent();
    const auto* newPeer = component->getPeer();

    if (newWindow == window && newPeer == peer)
        return;

    window = newWindow;
    peer = newPeer;

    // Finished rather than stopped: a component that fades in is left shown, one that fades
    // out hidden.
    animator.cancelAnimation (component, true);
}

namespace
{
void collectAnimated (juce::Component& component, const juce::ComponentAnimator& animator,
                      juce::Array<juce::Component*>& animated)
{
    if (animator.isAnimating (&component))
        animated.add (&component);

    for (auto* child : component.getChildren())
        collectAnimated (*child, animator, animated);
}
} // namespace

void endAnimationsWithin (juce::Component& root)
{
    auto& animator = juce::Desktop::getInstance().getAnimator();

    if (! animator.isAnimating())
        return;

    // Collected first: ending an animation deletes its picture, a child of the tree walked.
    juce::Array<juce::Component*> animated;
    collectAnimated (root, animator, animated);

    for (auto* component : animated)
        animator.cancelAnimation (component, false);
}
