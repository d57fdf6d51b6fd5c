/*
 * Builds the cycle icon for each box and steps through a list of items on clicks. createCycleIcon
 * traces one arrow from fixed points in a 1024-unit design box with addArcTo, then adds a copy
 * turned half a turn about the centre. A press arms the box, and a drag beyond dragThreshold on
 * either axis disarms it. A release while armed advances selectedIndex, calls onChange with the
 * new ID and repaints. paint scales the icon into a square at the left and fits the item's text
 * beside it.
 */
#include "OrbRollerBox.h"

#include "OrbColours.h"

#include <cmath>

namespace
{
// The icon's arcs are polygons with a vertex every 0.05 radian, from the start point's
// angle towards the end point, which closes the arc exactly.
constexpr double arcStep = 0.05;
const juce::Point<double> iconCentre (512.0, 512.0);

// Measured in path coordinates, where y grows downwards, so increasing angles turn clockwise on
// screen.
double angleOf (juce::Point<double> p)
{
    return std::atan2 (p.y - iconCentre.y, p.x - iconCentre.x);
}

// The arc keeps the radius of from. The final straight segment reaches to even if it lies at
// another radius, as on the outer edge here.
void addArcTo (juce::Path& path, juce::Point<double> from, juce::Point<double> to, bool increasing)
{
    const auto radius = from.getDistanceFrom (iconCentre);
    const auto end = angleOf (to);
    const auto direction = increasing ? 1.0 : -1.0;

    // Stops before an angle would pass end in the chosen direction. For example, increasing from
    // 1.00 to 1.12 adds vertices at 1.05 and 1.10, then the exact end point.
    for (auto angle = angleOf (from) + direction * arcStep; (end - angle) * direction > 0.0; angle += direction * arcStep)
        path.lineTo ((float) (iconCentre.x + radius * std::cos (angle)), (float) (iconCentre.y + radius * std::sin (angle)));

    path.lineTo ((float) to.x, (float) to.y);
}
} // namespace

juce::Path OrbRollerBox::createCycleIcon()
{
    // One arrow: the inner edge of the ring backwards, out to the outer edge, the outer edge
    // forwards, then the arrowhead, a right-angled triangle whose long side the ring meets.
    const juce::Point<double> innerStart (293.376, 645.291), innerEnd (753.408, 597.333);
    const juce::Point<double> outerStart (842.581, 597.333), outerEnd (231.765, 706.901);

    juce::Path arrow;
    arrow.startNewSubPath ((float) innerStart.x, (float) innerStart.y);
    addArcTo (arrow, innerStart, innerEnd, false);
    arrow.lineTo ((float) outerStart.x, (float) outerStart.y);
    addArcTo (arrow, outerStart, outerEnd, true);
    arrow.lineTo (128.0f, 810.667f);
    arrow.lineTo (128.0f, 554.667f);
    arrow.lineTo (384.0f, 554.667f);
    arrow.closeSubPath();

    juce::Path icon;
    icon.setUsingNonZeroWinding (true);
    icon.addPath (arrow);
    // Half a turn about the centre puts the second arrow opposite the first. Non-zero winding
    // fills any place where the two overlap.
    icon.addPath (arrow, juce::AffineTransform::rotation (juce::MathConstants<float>::pi, 512.0f, 512.0f));
    return icon;
}

OrbRollerBox::OrbRollerBox()
    : iconPath (createCycleIcon())
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void OrbRollerBox::addItem (const juce::String& text, int id, const juce::var& value)
{
    items.push_back ({ text, id, value });
}

void OrbRollerBox::setSelectedId (int id)
{
    for (int i = (int) items.size(); --i >= 0;)
    {
        if (items[(size_t) i].id == id)
        {
            selectedIndex = i;
            break;
        }
    }

    repaint();
}

int OrbRollerBox::getSelectedId() const noexcept
{
    // selectedIndex stays 0 even with no items, so the bounds check turns that case into ID 0.
    return juce::isPositiveAndBelow (selectedIndex, (int) items.size()) ? items[(size_t) selectedIndex].id : 0;
}

void OrbRollerBox::setBackgroundColour (juce::Colour colour)
{
    backgroundColour = colour;
    repaint();
}

void OrbRollerBox::setTextColour (juce::Colour colour)
{
    textColour = colour;
    repaint();
}

void OrbRollerBox::mouseDown (const juce::MouseEvent&)
{
    armed = true;
}

void OrbRollerBox::mouseDrag (const juce::MouseEvent& e)
{
    // Either axis beyond the threshold makes the gesture a drag. With the default 2, a 3-pixel
    // move in either direction cancels the click.
    if (std::abs (e.getDistanceFromDragStartX()) > dragThreshold || std::abs (e.getDistanceFromDragStartY()) > dragThreshold)
        armed = false;
}

void OrbRollerBox::mouseUp (const juce::MouseEvent&)
{
    if (! armed)
        return;

    armed = false;

    // An empty box stays at index 0 and reports 0.
    if (++selectedIndex >= (int) items.size())
        selectedIndex = 0;

    juce::Component::SafePointer<OrbRollerBox> alive (this);

    // A copy is called so the callback may replace onChange. The SafePointer skips the repaint if
    // the callback deleted the box.
    if (auto report = onChange)
        report (getSelectedId());

    if (alive != nullptr)
        repaint();
}

void OrbRollerBox::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    // For a 24-pixel-high box, the icon fills an 18-pixel square at x 4 and y 3, and the text uses
    // an 18-pixel font.
    const auto s = 0.75f * h;

    g.fillAll (backgroundColour);

    if (s > 0.0f)
    {
        auto icon = iconPath;
        icon.applyTransform (icon.getTransformToScaleToFit ({ 4.0f, (h - s) / 2.0f, s, s }, true));
        g.setColour (OrbColours::darkenedToFiveSevenths (textColour));
        g.fillPath (icon);
    }

    const auto text = juce::isPositiveAndBelow (selectedIndex, (int) items.size()) ? items[(size_t) selectedIndex].text
                                                                                   : juce::String();
    g.setColour (textColour);
    g.setFont (juce::Font (s, juce::Font::plain));
    // The text area starts one height from the left, past the icon. Its width is clamped at 0 for
    // a box narrower than it is high.
    g.drawFittedText (text, juce::Rectangle<float> (h, 0.0f, juce::jmax (w - h, 0.0f), h).toNearestInt(),
                      juce::Justification::centred, 1, 0.0f);
}
