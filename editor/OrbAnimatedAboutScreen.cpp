/*
 * Runs the about screen. At construction it draws the card once into an image, precomputes one
 * AboutFrame per animation step by tweening between keyframes, and sets up fifteen pendulums with
 * pre-rendered balls. Each advanceAnimation call applies the next precomputed frame to the card's
 * transform and alpha, then repaints. paint itself moves every pendulum one step, so the swing
 * runs at the repaint rate. After the last frame the card keeps its final state while repaints
 * keep the balls moving. A click fades the screen out through the desktop animator.
 */
#include "OrbAnimatedAboutScreen.h"

#include "OrbColours.h"

#include <array>
#include <cmath>

namespace
{
constexpr auto pi = juce::MathConstants<float>::pi;

// The screen the card's motion is laid out for; it turns and zooms about this screen's centre.
constexpr float designCentreX = 512.0f;
constexpr float designCentreY = 256.0f;

constexpr int pendulumCount = 15;

// One value moving from one keyframe to the next, one step per frame.
class Tween
{
public:
    Tween() = default;

    // A segment of 0 or fewer frames is treated as 1, so its first step already returns the end
    // value.
    Tween (float startValue, float endValue, int frames, bool easeOut)
        : start (startValue), end (endValue), duration (juce::jmax (1, frames)), sineEaseOut (easeOut)
    {
    }

    float step()
    {
        // The step count is capped at the duration, so every later call keeps returning the end.
        steps = juce::jmin (steps + 1, duration);

        // Once the phase has reached pi/2 (or t 1) the value stays at the end.
        if (steps == duration)
            return end;

        // With a duration of 90, step 45 gives 0.5 of the way when linear and sin(pi/4), about
        // 0.707, with the sine ease-out.
        const auto progress = sineEaseOut ? std::sin ((float) steps * (pi / 2.0f) / (float) duration)
                                          : (float) steps / (float) duration;
        return start + (end - start) * progress;
    }

private:
    float start = 0.0f, end = 0.0f;
    int duration = 1;
    int steps = 0;
    bool sineEaseOut = false;
};

using FrameValue = float OrbAnimatedAboutScreen::AboutFrame::*;

// Member pointers let buildFrames tween all seven float fields in one loop. "frame" and "ease" are
// not tweened.
constexpr std::array<FrameValue, 7> frameValues {
    &OrbAnimatedAboutScreen::AboutFrame::translateX, &OrbAnimatedAboutScreen::AboutFrame::translateY,
    &OrbAnimatedAboutScreen::AboutFrame::alpha,      &OrbAnimatedAboutScreen::AboutFrame::scale,
    &OrbAnimatedAboutScreen::AboutFrame::angle,      &OrbAnimatedAboutScreen::AboutFrame::shearX,
    &OrbAnimatedAboutScreen::AboutFrame::shearY,
};

juce::Image renderBall (juce::Colour colour, float radius)
{
    // The image is twice the radius on each side, with the ball a centred circle 0.6 of that wide.
    // A radius of 20 gives a 40-pixel image and a 24-pixel ball starting at 8, leaving room for
    // the shadow.
    const auto a = 2.0f * radius;
    juce::Image image (juce::Image::ARGB, juce::roundToInt (a), juce::roundToInt (a), true);
    juce::Graphics g (image);

    juce::Path ball;
    ball.addEllipse (0.2f * a, 0.2f * a, 0.6f * a, 0.6f * a);

    juce::DropShadow (OrbColours::darkenedToFiveSevenths (colour), (int) (a / 4.0f), {}).drawForPath (g, ball);

    g.setColour (colour);
    g.fillPath (ball);

    // A soft light spot up and left of the centre.
    juce::Path spot (ball);
    // Scaling by 0.4 about the origin and shifting by a/4 moves the ball's span from 0.2a to 0.8a
    // onto 0.33a to 0.57a. That centres the spot at 0.45a, up and left of the centre at 0.5a.
    spot.applyTransform (juce::AffineTransform::scale (0.4f).translated (a / 4.0f, a / 4.0f));
    juce::DropShadow (OrbColours::threeSeventhsTowardsWhite (colour), 1, {}).drawForPath (g, spot);

    return image;
}
} // namespace

OrbAnimatedAboutScreen::OrbAnimatedAboutScreen (const juce::String& text)
    : extraText (text)
{
    // paint fills the whole area with black, so nothing behind the screen needs drawing.
    setOpaque (true);
    setBufferedToImage (true);
    // Listening to the card and its children as well means a click on the card also reaches
    // mouseDown and fades the screen.
    cardView.addMouseListener (this, true);

    buildCard();
    buildFrames();
    buildPendulums();
}

OrbAnimatedAboutScreen::~OrbAnimatedAboutScreen()
{
    // The listener is removed before cardView is destroyed with the other members.
    cardView.removeMouseListener (this);
}

void OrbAnimatedAboutScreen::open (std::unique_ptr<OrbAnimatedAboutScreen>& screen, juce::Component& parent)
{
    // The screen opens with an empty extra text, and assigning it deletes whatever screen the
    // pointer held before.
    screen = std::make_unique<OrbAnimatedAboutScreen> (juce::String());
    screen->setBounds (0, 0, parent.getWidth(), parent.getHeight());
    parent.addChildComponent (*screen);
    // The first frame is applied before the screen is shown, so the card starts faded out and
    // shrunk rather than at its untransformed size.
    screen->advanceAnimation();
    screen->toFront (true);
    screen->setVisible (true);
}

juce::String OrbAnimatedAboutScreen::formatBuildDate (const juce::String& compilerDate)
{
    // Splitting on single blanks leaves an empty token where the compiler pads a one-digit day
    // with a second blank; removing empty tokens leaves month, day and year. Any other shape of
    // text is returned unchanged.
    auto parts = juce::StringArray::fromTokens (compilerDate, " ", {});
    parts.removeEmptyStrings();
    return parts.size() == 3 ? juce::String (parts[1].getIntValue()) + " " + parts[0] + " " + parts[2] : compilerDate;
}

juce::String OrbAnimatedAboutScreen::cardText (const juce::String& extraText)
{
    // Empty strings become blank lines once the parts are joined with line breaks; the extra text
    // follows the build date after a blank.
    return juce::StringArray { "",
                               "Orb GLOCK WAVE",
                               "",
                               "www.orbenfield.example",
                               "",
                               "Version: " JucePlugin_VersionString " - build date: " + formatBuildDate (__DATE__) + " "
                                   + extraText }
        .joinIntoString ("\n");
}

const std::vector<OrbAnimatedAboutScreen::AboutFrame>& OrbAnimatedAboutScreen::getKeyframes()
{
    // frame, translateX, translateY, alpha, scale, angle, shearX, shearY, ease
    static const std::vector<AboutFrame> keyframes {
        { 0, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1 },
        { 90, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1 },
        { 270, 0.0f, 0.0f, 1.0f, 1.1f, 0.0f, 0.0f, 0.0f, 0 },
        { 360, 0.0f, -200.0f, 0.0f, 0.0f, 3.14f, 0.0f, 0.0f, 1 },
    };
    return keyframes;
}

void OrbAnimatedAboutScreen::buildCard()
{
    {
        juce::Graphics g (cardImage);
        g.setColour (juce::Colour (0xf0505056));
        g.fillRoundedRectangle (0.0f, 0.0f, 512.0f, 256.0f, 10.0f);
        g.setFont (20.0f);
        g.setColour (juce::Colour (0xfff0f0fa));
        const auto text = cardText (extraText);
        // Allowing as many lines as the text has keeps drawFittedText from squeezing the
        // blank-separated lines into fewer.
        g.drawFittedText (text, 0, 0, 512, 256, juce::Justification::centred, juce::StringArray::fromLines (text).size());
    }

    cardView.setImage (cardImage, juce::RectanglePlacement::centred);
    addAndMakeVisible (cardView);
}

void OrbAnimatedAboutScreen::buildFrames()
{
    const auto& keyframes = getKeyframes();
    const auto lastFrame = keyframes.back().frame;
    std::array<Tween, frameValues.size()> tweens;

    frames.clear();

    // When a keyframe starts at frame i, fresh tweens to the next keyframe replace the old ones;
    // between keyframes the running tweens just step. Every frame is therefore one step past its
    // start: frame 0 already holds sin(pi/180) of the fade-in. The final frame, 360, equals the
    // last keyframe exactly.
    for (int i = 0; i <= lastFrame; ++i)
    {
        for (size_t k = 0; k + 1 < keyframes.size(); ++k)
        {
            if (keyframes[k].frame != i)
                continue;

            const auto& from = keyframes[k];
            const auto& to = keyframes[k + 1];

            for (size_t v = 0; v < frameValues.size(); ++v)
                tweens[v] = Tween (from.*frameValues[v], to.*frameValues[v], to.frame - from.frame, to.ease == 1);
        }

        AboutFrame frame;
        frame.frame = i;

        for (size_t v = 0; v < frameValues.size(); ++v)
            frame.*frameValues[v] = tweens[v].step();

        frames.push_back (frame);
    }

    // With a last keyframe at 360 this gives 361 frames, indices 0 to 360.
    frameCount = lastFrame + 1;
}

void OrbAnimatedAboutScreen::buildPendulums()
{
    pendulums.clear();

    for (int count = 0; count < pendulumCount; ++count)
    {
        // n runs from 65 for the first ball down to 51 for the last.
        const auto n = (float) (65 - count);

        Pendulum p;
        // The phase advances n/3600 of a cycle per step. Over 3600 steps the first ball swings 65
        // times and the last 51, which keeps the row drifting in and out of line.
        p.phaseStep = n / 60.0f * (1.0f / 60.0f);
        // n of 65 gives a factor of 1.2 and a radius of 24. n of 51 gives about 1.853 and about
        // 30.5, so the slower balls hang longer and are drawn larger.
        p.lengthFactor = 1.9f - (n - 50.0f) * 0.7f / 15.0f;
        // The length is based on the 256-pixel half height of the design screen; resized()
        // replaces it with the real one.
        p.length = 256.0f * p.lengthFactor;
        p.radius = p.lengthFactor * 10.0f + 12.0f;
        // The hue moves 0.05 per ball and the brightness rises from 0.6 to 0.88 across the fifteen
        // balls.
        p.colour = juce::Colour (0xffff0000).withBrightness (0.6f + 0.02f * (float) count).withHue (0.05f * (float) count);
        p.ballImage = renderBall (p.colour, p.radius);
        pendulums.push_back (p);
    }
}

void OrbAnimatedAboutScreen::advanceAnimation()
{
    if (frameIndex < frameCount)
    {
        const auto& f = frames[(size_t) frameIndex++];
        // A keyframe scale of 0 is raised to 0.001, so the transform never collapses the card to
        // nothing.
        const auto s = juce::jmax (0.001f, f.scale);

        // The card is rotated and scaled about the design centre, then moved, and finally sheared
        // about the origin; changing this order changes the motion.
        cardView.setTransform (juce::AffineTransform::rotation (f.angle, designCentreX, designCentreY)
                                   .scaled (s, s, designCentreX, designCentreY)
                                   .translated (f.translateX, f.translateY)
                                   .sheared (f.shearX, f.shearY));
        cardView.setAlpha (f.alpha);
    }

    repaint();
}

void OrbAnimatedAboutScreen::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff000000));

    for (auto& p : pendulums)
    {
        // Each step multiplies the amplitude by decay, and decay itself drops by 1e-8, so the
        // damping slowly strengthens.
        if (p.amplitude > 0.0f)
        {
            p.amplitude *= p.decay;
            p.decay -= 1.0e-8f;
            p.phase += p.phaseStep;

            // The phase wraps back into 0 to 1.
            if (p.phase > 1.0f)
                p.phase -= 1.0f;

            // A starting phase of 0.75 gives a sine of -1, so every ball starts at full amplitude
            // on the same side.
            const auto a = std::sin (2.0f * pi * p.phase) * p.amplitude;
            // The pivot sits on the top edge, so the ball is sin(angle) * length to the side of it
            // and cos(angle) * length below it.
            p.bobX = p.pivotX + std::sin (a) * p.length;
            p.bobY = std::cos (a) * p.length;
        }

        const auto stringShade = OrbColours::darkenedToFiveSevenths (p.colour).getBrightness();
        // The string is a grey with no hue, as bright as the darkened ball colour and as opaque as
        // the ball colour.
        g.setColour (juce::Colour (0.0f, 0.0f, stringShade, p.colour.getFloatAlpha()));
        g.drawLine (p.pivotX, 0.0f, p.bobX, p.bobY, 1.5f);

        // The pre-rendered ball image is centred on the bob.
        g.drawImage (p.ballImage, { p.bobX - p.radius, p.bobY - p.radius, 2.0f * p.radius, 2.0f * p.radius });
    }
}

void OrbAnimatedAboutScreen::resized()
{
    for (auto& p : pendulums)
    {
        // All balls share one pivot at the middle of the width. Lengths follow the real half
        // height: a screen 512 high gives the first ball 256 * 1.2 = 307.2.
        p.pivotX = (float) getWidth() / 2.0f;
        p.length = (float) getHeight() / 2.0f * p.lengthFactor;
    }

    // Set directly rather than centred: centring would undo the card's current transform.
    cardView.setBounds (getLocalBounds().withSizeKeepingCentre (512, 256));
}

void OrbAnimatedAboutScreen::mouseDown (const juce::MouseEvent&)
{
    // The animator fades a picture of the screen only when it is showing; it hides the screen in any case.
    juce::Desktop::getInstance().getAnimator().fadeOut (this, 250);
}
