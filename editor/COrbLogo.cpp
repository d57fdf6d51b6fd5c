#include "COrbLogo.h"

#include <cmath>

namespace
{
// A cog wheel of 16 teeth, one closed outline: straight flanks up to a tip about 10 degrees
// wide at radius 8.96, and the roots joined by arcs of the circle of radius 7.8.
juce::Path makeCog()
{
    constexpr int teeth = 16;
    constexpr float centre = 8.96f;
    constexpr float tipRadius = 8.96f;
    constexpr float rootRadius = 7.8f;
    constexpr float pitch = juce::MathConstants<float>::twoPi / (float) teeth;
    constexpr float tipHalfWidth = juce::MathConstants<float>::pi * 5.0f / 180.0f;
    constexpr float baseHalfWidth = juce::MathConstants<float>::pi * 7.5f / 180.0f;

    const auto at = [] (float radius, float angle) {
        return juce::Point<float> (centre + radius * std::sin (angle), centre - radius * std::cos (angle));
    };

    // A cubic follows a short arc closely when its handles are (4/3) tan (arc / 4) of the radius long.
    const auto gap = pitch - 2.0f * baseHalfWidth;
    const auto handle = rootRadius * 4.0f / 3.0f * std::tan (gap / 4.0f);

    juce::Path path;
    path.setUsingNonZeroWinding (true);
    path.startNewSubPath (at (rootRadius, -baseHalfWidth));

    for (int i = 0; i < teeth; ++i)
    {
        const auto angle = (float) i * pitch;
        path.lineTo (at (tipRadius, angle - tipHalfWidth));
        path.lineTo (at (tipRadius, angle + tipHalfWidth));

        const auto rootStart = angle + baseHalfWidth;
        const auto rootEnd = angle + pitch - baseHalfWidth;
        const auto start = at (rootRadius, rootStart);
        const auto end = at (rootRadius, rootEnd);
        const juce::Point<float> startTangent (std::cos (rootStart), std::sin (rootStart));
        const juce::Point<float> endTangent (std::cos (rootEnd), std::sin (rootEnd));

        path.lineTo (start);
        path.cubicTo (start + startTangent * handle, end - endTangent * handle, end);
    }

    path.closeSubPath();
    return path;
}
} // namespace

COrbLogo::COrbLogo()
    : cog (makeCog())
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

COrbLogo::~COrbLogo() = default;

juce::Colour COrbLogo::levelColour (float peak)
{
    const auto a = std::isfinite (peak) ? peak : 0.0f;
    return juce::Colour (juce::jlimit (0.35f, 1.0f, a), 0.35f, juce::jlimit (0.35f, 0.5f, std::sin (2.0f * a)), 1.0f);
}

// Below -80 dB the cog would turn by less than a hundredth of a pixel a second; the logo
// counts that as silence, and a silent logo whose colour stays is not repainted.
void COrbLogo::followOutputPeak (float peak)
{
    constexpr float silentPeak = 1.0e-4f;
    const auto newColour = levelColour (peak);
    const auto moves = std::isfinite (peak) && peak >= silentPeak;

    spinStep = moves ? peak * 0.05f : 0.0f;

    if (moves || newColour != colour)
    {
        colour = newColour;
        repaint();
    }
}

juce::Rectangle<float> COrbLogo::getSquare (int index) const noexcept
{
    return index == 0 ? square1 : (index == 1 ? square2 : square3);
}

void COrbLogo::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto c = w / 3.0f - 4.0f;

    square1 = { 2.0f, 2.0f, c, c };
    square2 = { c + 6.0f, 2.0f, c, c };
    square3 = { 2.0f * c + 10.0f, 2.0f, c, c };
    cogArea = { 2.0f * c + 10.0f + c / 2.0f, c / 2.0f + 2.0f, c / 2.0f - 2.0f, c / 2.0f - 2.0f };

    g.setColour (colour);

    const auto corner = w / 40.0f;
    const auto line = juce::jmax (w / 200.0f, 1.0f);
    g.setFont (juce::Font (c / 1.75f, juce::Font::bold));

    const std::pair<juce::Rectangle<float>, const char*> letters[] = { { square1, "O" }, { square2, "r" }, { square3, "b" } };

    for (const auto& [square, letter] : letters)
    {
        g.drawRoundedRectangle (square, corner, line);
        g.drawText (letter, square.reduced (2.0f, 0.0f), juce::Justification::topLeft, true);
    }

    cog.applyTransform (cog.getTransformToScaleToFit (cogArea, true));

    if (spinStep > 0.0f)
        cog.applyTransform (juce::AffineTransform::rotation (spinStep, cogArea.getCentreX(), cogArea.getCentreY()));

    g.fillPath (cog);
}

void COrbLogo::mouseUp (const juce::MouseEvent& e)
{
    if (onClick)
        onClick (e);
}
