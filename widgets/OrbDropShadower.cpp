/*
 * Places one shadow component behind its owner at construction and afterwards only repaints it. It
 * listens to the owner for visibility changes and deletion, and paints the blurred path only while
 * the owner is alive and visible.
 */
#include "OrbDropShadower.h"

OrbDropShadower::OrbDropShadower (juce::Component* ownerComponent, juce::Colour colour, int radius,
                                  juce::Point<int> offset, juce::Path path)
    : owner (ownerComponent),
      // The blur needs a radius of at least one pixel.
      shadow (colour, juce::jmax (1, radius), offset)
{
    setInterceptsMouseClicks (false, false);

    if (ownerComponent == nullptr)
        return;

    const auto r = shadow.radius;
    const auto ownerBounds = ownerComponent->getBounds();

    // The bounds are the owner's, moved by the offset and grown by the radius on every side, so
    // the blur rim fits. An owner at (10, 10, 100, 50) with offset (3, 4) and radius 8 gives (5,
    // 6, 116, 66).
    setBounds (ownerBounds.getX() + offset.x - r, ownerBounds.getY() + offset.y - r,
               juce::jmax (0, ownerBounds.getWidth() + 2 * r), juce::jmax (0, ownerBounds.getHeight() + 2 * r));

    setVisible (true);

    if (auto* parent = ownerComponent->getParentComponent())
    {
        parent->addChildComponent (this);
        // The shadow comes to the front first and the owner over it, which leaves the shadow
        // directly behind its owner.
        toFront (false);
        ownerComponent->toFront (false);
    }

    const auto shift = juce::AffineTransform::translation ((float) (r - offset.x), (float) (r - offset.y));
    // The path is put where the owner lies in the shadower's coordinates, (r - offset.x, r -
    // offset.y), and drawForPath moves it by the offset. In the example, the rectangle falls at
    // (8, 8) to (108, 58), 8 pixels inside every edge.
    if (path.isEmpty())
        shadowPath.addRectangle ((float) (r - offset.x), (float) (r - offset.y),
                                 (float) ownerBounds.getWidth(), (float) ownerBounds.getHeight());
    else
    {
        shadowPath = std::move (path);
        shadowPath.applyTransform (shift);
    }

    ownerComponent->addComponentListener (this);
}

OrbDropShadower::~OrbDropShadower()
{
    if (owner != nullptr)
        owner->removeComponentListener (this);
}

void OrbDropShadower::paint (juce::Graphics& g)
{
    if (owner != nullptr && owner->isVisible() && ! shadowPath.isEmpty())
        shadow.drawForPath (g, shadowPath);
}

void OrbDropShadower::componentVisibilityChanged (juce::Component&)
{
    // The owner's own repaint does not reach the blurred rim around it.
    repaint();
}

void OrbDropShadower::componentBeingDeleted (juce::Component& component)
{
    component.removeComponentListener (this);
    // After deletion the owner pointer reads null, so this repaint clears the shadow for good.
    repaint();
}
