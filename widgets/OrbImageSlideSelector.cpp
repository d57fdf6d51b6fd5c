/*
 * Shows one picture at a time from a horizontal strip of equally wide pictures, inside a viewport
 * the size of one picture. The strip can be dragged, left to glide, or stepped by taps near the
 * edges. visibleAreaChanged() tracks which picture is in view, and a one-shot timer waits for the
 * strip to settle, then animates it to rest exactly on that picture. userMoved marks movement by
 * the pointer, and changeAtRest marks a report left for the timer. setValue() moves the strip
 * without reporting.
 */
#include "OrbImageSlideSelector.h"

#include <cmath>

namespace
{
constexpr int edgeWidth = 20;
constexpr int stepDelayMilliseconds = 50;
constexpr int restDelayMilliseconds = 300;
constexpr int snapMilliseconds = 500;
} // namespace

OrbImageSlideSelector::OrbImageSlideSelector (const juce::Image& strip, int frames)
{
    imageComponent.setImagePlacement (juce::RectanglePlacement::centred);
    setImage (strip, frames);
}

OrbImageSlideSelector::~OrbImageSlideSelector()
{
    snapAnimator.cancelAllAnimations (false);
    removeMouseListener (this);
    setViewedComponent (nullptr);
}

void OrbImageSlideSelector::setImage (const juce::Image& strip, int frames)
{
    // At least one picture, so the division below never uses zero.
    frameCount = juce::jmax (1, frames);

    if (strip.isNull())
        return;

    frameWidth = strip.getWidth() / frameCount;
    frameHeight = strip.getHeight();
    setSize (frameWidth, frameHeight);

    imageComponent.setImage (strip, juce::RectanglePlacement::centred);
    imageComponent.setSize (strip.getWidth(), strip.getHeight());
    setViewedComponent (&imageComponent, false);

    setScrollBarsShown (false, false, true, true);
    setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::all);
    // Listening to the children too lets presses on the picture reach mouseDown, mouseDrag and
    // mouseUp here.
    addMouseListener (this, true);

    // A new strip with fewer pictures keeps the selection inside it.
    if (currentIndex >= frameCount)
    {
        currentIndex = frameCount - 1;
        setViewPosition (currentIndex * frameWidth, 0);
    }
}

void OrbImageSlideSelector::setRange (double min, double max)
{
    rangeMin = min;
    rangeMax = max;
}

void OrbImageSlideSelector::setShowArrows (juce::Colour colour)
{
    showArrows = true;
    arrowColour = colour;
    repaint();
}

int OrbImageSlideSelector::indexForValue (double value) const noexcept
{
    const auto span = rangeMax - rangeMin;

    if (span == 0.0 || ! std::isfinite (span))
        return 0;

    // Truncates rather than rounds. With 5 pictures and range 0 to 1, 0.6 gives 2.4 and picture 2;
    // only a value of 1 reaches picture 4. Values outside the range clamp to the ends.
    const auto position = (double) (frameCount - 1) * (value - rangeMin) / span;

    // NaN lands on the first picture, and an infinite position on the end it points to.
    if (! std::isfinite (position))
        return position > 0.0 ? frameCount - 1 : 0;

    return (int) juce::jlimit (0.0, (double) (frameCount - 1), std::trunc (position));
}

void OrbImageSlideSelector::setValue (double value)
{
    const auto index = indexForValue (value);

    if (index == currentIndex)
        return;

    currentIndex = index;
    // Clearing both flags keeps the coming scroll from being reported back to the owner as a user
    // change.
    userMoved = false;
    changeAtRest = false;
    snapOffset = index * getWidth();
    startTimer (stepDelayMilliseconds);
}

void OrbImageSlideSelector::paintOverChildren (juce::Graphics& g)
{
    if (! showArrows)
        return;

    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    g.setColour (arrowColour);

    // Only arrow heads are drawn, 20 pixels long to match the tap zones, each only when there is a
    // picture on its side.
    if (currentIndex < frameCount - 1)
        g.drawArrow ({ w - (float) edgeWidth, h / 2.0f, w, h / 2.0f }, 0.0f, h * 0.25f, (float) edgeWidth);

    if (currentIndex >= 1)
        g.drawArrow ({ (float) edgeWidth, h / 2.0f, 0.0f, h / 2.0f }, 0.0f, h * 0.25f, (float) edgeWidth);
}

void OrbImageSlideSelector::resized()
{
    juce::Viewport::resized();
    imageComponent.setComponentID (getComponentID());
}

void OrbImageSlideSelector::visibleAreaChanged (const juce::Rectangle<int>&)
{
    if (getWidth() <= 0)
        return;

    // Rounds to the nearest picture: at width 100, a view x of 149 is picture 1 and 150 is picture
    // 2.
    const auto index = juce::jlimit (0, frameCount - 1, juce::roundToInt ((double) getViewPositionX() / getWidth()));

    if (index != currentIndex)
    {
        currentIndex = index;
        repaint();

        if (userMoved && onChange)
        {
            // While the pointer drags, each picture is reported as it comes. Let go, the strip
            // may glide on over several pictures: the one it comes to rest on is reported then,
            // once, so that the owner's value matches the picture shown.
            if (! isCurrentlyScrollingOnDrag())
            {
                changeAtRest = true;
            }
            else
            {
                userMoved = false;
                changeAtRest = false;

                juce::Component::SafePointer<OrbImageSlideSelector> alive (this);

                if (auto report = onChange)
                    report (index);

                // The callback may delete this selector, so no member may be touched after that.
                if (alive == nullptr)
                    return;
            }
        }
    }

    // Each movement pushes the timer back, so the rest step runs 300 ms after the strip last
    // moved; during a drag it waits for the release.
    stopTimer();

    if (! isCurrentlyScrollingOnDrag())
        startTimer (restDelayMilliseconds);
}

void OrbImageSlideSelector::mouseDown (const juce::MouseEvent&)
{
    // A press stops any snap where it is, so the strip stays under the pointer.
    snapAnimator.cancelAllAnimations (false);
}

void OrbImageSlideSelector::mouseDrag (const juce::MouseEvent&)
{
    userMoved = true;
}

void OrbImageSlideSelector::mouseUp (const juce::MouseEvent& event)
{
    // Events from the strip arrive in its coordinates; the tap zones need the selector's.
    const auto e = event.getEventRelativeTo (this);
    const auto x = e.position.x;
    const auto w = getWidth();
    const auto doubleTap = e.getNumberOfClicks() == 2;

    // A drag is settled by the rest timer, which snaps the strip to the nearest picture.
    if (e.mouseWasDraggedSinceMouseDown())
    {
        userMoved = true;
        startTimer (restDelayMilliseconds);
        return;
    }

    if (x < (float) edgeWidth && currentIndex > 0)
    {
        userMoved = false;
        changeAtRest = false;

        // A double tap in the left zone jumps straight to the first picture.
        if (doubleTap)
        {
            currentIndex = 0;
            snapOffset = 0;
            startTimer (stepDelayMilliseconds);
            return;
        }

        currentIndex -= 1;
        snapOffset = currentIndex * w;
        startTimer (stepDelayMilliseconds);

        // A single step is reported at once; its snap follows after the short delay.
        if (auto report = onChange)
            report (currentIndex);

        return;
    }

    if (x > (float) (w - edgeWidth) && currentIndex < frameCount - 1)
    {
        userMoved = false;
        changeAtRest = false;

        if (doubleTap)
        {
            currentIndex = frameCount - 1;
            snapOffset = w * (frameCount - 1);
            startTimer (stepDelayMilliseconds);
            return;
        }

        currentIndex += 1;
        snapOffset = w * currentIndex;
        startTimer (stepDelayMilliseconds);

        if (auto report = onChange)
            report (currentIndex);

        return;
    }

    if (auto report = onClick)
    {
        report (currentIndex);
        return;
    }

    // With no onClick, a middle tap is treated like a release after movement and snaps the strip
    // to rest.
    userMoved = true;
    startTimer (restDelayMilliseconds);
}

void OrbImageSlideSelector::timerCallback()
{
    stopTimer();

    // A snap still running is left to finish, with no second one started over it.
    if (snapAnimator.isAnimating())
        return;

    if (changeAtRest)
    {
        changeAtRest = false;
        userMoved = false;

        juce::Component::SafePointer<OrbImageSlideSelector> alive (this);

        if (auto report = onChange)
            report (currentIndex);

        if (alive == nullptr)
            return;
    }

    // Taken from the current width and index: at width 80 and picture 3, the strip moves to x =
    // -240.
    snapOffset = getWidth() * currentIndex;
    // The snap keeps full opacity, uses no proxy, and starts at twice normal speed before easing
    // to a stop over 500 ms.
    snapAnimator.animateComponent (&imageComponent,
                                   { -snapOffset, 0, imageComponent.getWidth(), imageComponent.getHeight() },
                                   1.0f, snapMilliseconds, false, 2.0, 0.0);
}
