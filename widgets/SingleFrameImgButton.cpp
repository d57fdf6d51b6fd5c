/*
 * Draws the picture stretched across the whole component at the given opacity and calls
 * onMouseClick on a release that followed no drag.
 */
#include "SingleFrameImgButton.h"

SingleFrameImgButton::SingleFrameImgButton (juce::Image picture, float opacity)
    : image (std::move (picture))
{
    setAlpha (opacity);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void SingleFrameImgButton::paint (juce::Graphics& g)
{
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

    // An invalid picture leaves the component unpainted.
    if (image.isValid())
        g.drawImage (image, 0, 0, getWidth(), getHeight(), 0, 0, image.getWidth(), image.getHeight());
}

void SingleFrameImgButton::mouseUp (const juce::MouseEvent& e)
{
    if (! e.mouseWasDraggedSinceMouseDown() && onMouseClick)
        onMouseClick (e);
}
