#include "COrbLogo.h"
#include "GallerySheet.h"
#include "OrbColours.h"
#include "OrbAnimatedAboutScreen.h"
#include "ReviewPictures.h"
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using WidgetTest::coloursNear;
using WidgetTest::snapshot;

constexpr double pi = 3.14159265358979323846;

// The card's fill 0xf0505056 over black.
const juce::Colour cardOverBlack (0xff4b4b51);

// What frame i of the card holds, from the keyframes: a sine ease-out to full size over 90
// steps, a linear zoom to 1.1 over 180, then a sine ease-out to nothing over 90.
OrbAnimatedAboutScreen::AboutFrame expectedFrame (int i)
{
    OrbAnimatedAboutScreen::AboutFrame f;
    f.frame = i;

    if (i < 90)
    {
        const auto e = (float) std::sin ((i + 1) * (pi / 2.0) / 90.0);
        f.alpha = e;
        f.scale = e;
    }
    else if (i < 270)
    {
        f.alpha = 1.0f;
        f.scale = (float) (1.0 + 0.1 * (i - 89) / 180.0);
    }
    else
    {
        const auto e = (float) std::sin (std::min (i - 269, 90) * (pi / 2.0) / 90.0);
        f.alpha = 1.0f - e;
        f.scale = 1.1f - 1.1f * e;
        f.angle = 3.14f * e;
        f.translateY = -200.0f * e;
    }

    return f;
}

// A screen of the interface's size, with its card at frame `frame` and its balls swung once
// per frame, the way the display timer drives it. The last paint is the returned picture.
juce::Image showFrame (OrbAnimatedAboutScreen& screen, int frame)
{
    juce::Image scratch (juce::Image::RGB, 1024, 512, false);
    juce::Graphics g (scratch);

    while (screen.getFrameIndex() < frame)
    {
        screen.advanceAnimation();
        screen.paint (g);
    }

    screen.advanceAnimation();
    return snapshot (screen);
}

float distanceToSegment (juce::Point<float> p, juce::Point<float> a, juce::Point<float> b)
{
    juce::Point<float> nearest;
    return juce::Line<float> (a, b).getDistanceFromPoint (p, nearest);
}

TEST (OrbAnimatedAboutScreen, FramesFollowTheFourKeyframes)
{
    OrbAnimatedAboutScreen screen ({});
    const auto& frames = screen.getFrames();

    ASSERT_EQ (screen.getFrameCount(), 361);
    ASSERT_EQ (frames.size(), 361u);
    EXPECT_EQ (screen.getPendulums().size(), 15u);

    for (const auto i : { 0, 1, 45, 89, 90, 180, 269, 270, 300, 330, 359, 360 })
    {
        SCOPED_TRACE (testing::Message() << "frame " << i);
        const auto& f = frames[(size_t) i];
        const auto e = expectedFrame (i);

        EXPECT_EQ (f.frame, i);
        EXPECT_NEAR (f.alpha, e.alpha, 1.0e-5);
        EXPECT_NEAR (f.scale, e.scale, 1.0e-5);
        EXPECT_NEAR (f.angle, e.angle, 1.0e-5);
        EXPECT_NEAR (f.translateY, e.translateY, 1.0e-4);
        EXPECT_EQ (f.translateX, 0.0f);
        EXPECT_EQ (f.shearX, 0.0f);
        EXPECT_EQ (f.shearY, 0.0f);
    }

    // The ends exactly: frame 89 holds the second keyframe, the last frame the end state.
    EXPECT_EQ (frames[89].scale, 1.0f);
    EXPECT_EQ (frames[89].alpha, 1.0f);
    EXPECT_EQ (frames[269].scale, 1.1f);
    EXPECT_EQ (frames[360].scale, 0.0f);
    EXPECT_EQ (frames[360].alpha, 0.0f);
    EXPECT_EQ (frames[360].angle, 3.14f);
    EXPECT_EQ (frames[360].translateY, -200.0f);
}

TEST (OrbAnimatedAboutScreen, CardTurnsAndZoomsAboutTheScreenCentre)
{
    struct Case
    {
        int frame;
        bool cardShows; // opaque and at least full size
    };

    const Case cases[] = { { 0, false }, { 89, true }, { 269, true }, { 300, false }, { 360, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "frame " << c.frame);
        OrbAnimatedAboutScreen screen ({});
        screen.setBounds (0, 0, 1024, 512);
        const auto picture = showFrame (screen, c.frame);
        const auto e = expectedFrame (c.frame);
        const auto& card = screen.getCardView();

        EXPECT_EQ (screen.getFrameIndex(), c.frame + 1);
        EXPECT_EQ (card.getBounds(), juce::Rectangle<int> (256, 128, 512, 256));
        EXPECT_NEAR (card.getAlpha(), e.alpha, 1.0e-2); // components keep alpha in 8 bits

        // Every corner of the card lands where turning and scaling about (512, 256) and then
        // moving by the translation put it; the scale never reaches zero.
        const auto s = std::max (0.001f, e.scale);

        for (const auto corner : { juce::Point<float> (256, 128), juce::Point<float> (768, 128),
                                   juce::Point<float> (256, 384), juce::Point<float> (768, 384) })
        {
            const auto d = (corner - juce::Point<float> (512, 256)) * s;
            const auto expected = juce::Point<float> (512.0f + d.x * std::cos (e.angle) - d.y * std::sin (e.angle),
                                                      256.0f + d.x * std::sin (e.angle) + d.y * std::cos (e.angle) + e.translateY);
            const auto actual = corner.transformedBy (card.getTransform());
            EXPECT_NEAR (actual.x, expected.x, 0.01f);
            EXPECT_NEAR (actual.y, expected.y, 0.01f);
        }

        // Just inside the card's edges, halfway along: the card's fill when it shows.
        const auto half = juce::Point<float> (256.0f * s, 128.0f * s);
        const juce::Point<int> insideEdges[] = { { juce::roundToInt (512 - half.x + 3), 256 },
                                                 { juce::roundToInt (512 + half.x - 4), 256 },
                                                 { 512, juce::roundToInt (256 - half.y + 3) },
                                                 { 512, juce::roundToInt (256 + half.y - 4) } };

        for (const auto p : insideEdges)
        {
            const auto pixel = picture.getPixelAt (p.x, p.y);

            if (c.cardShows)
                EXPECT_TRUE (coloursNear (pixel, cardOverBlack, 3)) << p.toString();
            else
                EXPECT_FALSE (coloursNear (pixel, cardOverBlack, 3)) << p.toString();
        }

        if (c.cardShows)
        {
            // And just outside the left edge, the black screen.
            EXPECT_TRUE (coloursNear (picture.getPixelAt (juce::roundToInt (512 - half.x - 3), 256), juce::Colours::black, 0));
        }
    }
}

TEST (OrbAnimatedAboutScreen, PendulumsSwingOneStepPerFrame)
{
    for (const auto frame : { 0, 89, 360 })
    {
        SCOPED_TRACE (testing::Message() << "frame " << frame);
        OrbAnimatedAboutScreen screen ({});
        screen.setBounds (0, 0, 1024, 512);
        const auto picture = showFrame (screen, frame);
        const auto& pendulums = screen.getPendulums();
        const auto card = screen.getCardView().getBoundsInParent().toFloat().expanded (2.0f);
        const auto steps = frame + 1;
        int ballsSeen = 0;

        for (size_t i = 0; i < pendulums.size(); ++i)
        {
            SCOPED_TRACE (testing::Message() << "pendulum " << i);
            const auto n = 65 - (int) i;
            const auto lengthFactor = 1.9 - (n - 50) * 0.7 / 15.0;
            const auto length = 256.0 * lengthFactor;
            const auto radius = (float) (lengthFactor * 10.0 + 12.0);

            double amplitude = 0.8, decay = 0.999, phase = 0.75;

            for (int k = 0; k < steps; ++k)
            {
                amplitude *= decay;
                decay -= 1.0e-8;
                phase += n / 3600.0;

                if (phase > 1.0)
                    phase -= 1.0;
            }

            const auto a = std::sin (2.0 * pi * phase) * amplitude;
            const juce::Point<float> bob ((float) (512.0 + std::sin (a) * length), (float) (std::cos (a) * length));

            const auto& p = pendulums[i];
            EXPECT_NEAR (p.radius, radius, 1.0e-4);
            EXPECT_NEAR (p.bobX, bob.x, 0.5f);
            EXPECT_NEAR (p.bobY, bob.y, 0.5f);

            // Inside the ball, away from its light spot: the ball's colour, unless a ball or
            // string painted later, or the card, lies over that point. Balls hang close
            // together at first, so a few points around the middle are tried.
            const auto isCovered = [&] (juce::Point<float> point) {
                if (card.contains (point) || point.y >= 511.0f || point.x < 0.0f || point.x >= 1023.0f)
                    return true;

                for (size_t j = i + 1; j < pendulums.size(); ++j)
                {
                    const auto& later = pendulums[j];
                    const juce::Point<float> laterBob (later.bobX, later.bobY);

                    // The ball with its dark halo, and the string.
                    if (point.getDistanceFrom (laterBob) < 1.1f * later.radius + 2.0f
                        || distanceToSegment (point, { later.pivotX, 0.0f }, laterBob) < 3.0f)
                        return true;
                }

                return false;
            };

            for (int k = 0; k < 8; ++k)
            {
                const auto angle = (float) k * juce::MathConstants<float>::pi / 4.0f;
                const auto point = bob + juce::Point<float> (std::cos (angle), std::sin (angle)) * (0.4f * radius);

                // The light spot and its soft edge lie up and left of the middle.
                if ((k >= 4 && k <= 6) || isCovered (point))
                    continue;

                ++ballsSeen;
                EXPECT_TRUE (coloursNear (picture.getPixelAt ((int) point.x, (int) point.y), p.colour, 3)) << point.toString();
                break;
            }
        }

        // At first the balls hang nearly in one line, each hiding most of the one before.
        EXPECT_GE (ballsSeen, frame == 0 ? 1 : 4);

        // The last string, where no other string runs close: the grey of its ball's colour
        // darkened to five sevenths, at the line's brightest pixel.
        const auto& last = pendulums.back();
        const juce::Point<float> pivot (last.pivotX, 0.0f), lastBob (last.bobX, last.bobY);
        juce::Point<float> middle;
        bool alone = false;

        for (float t = 0.3f; t < 0.9f && ! alone; t += 0.05f)
        {
            middle = pivot + (lastBob - pivot) * t;
            alone = ! card.contains (middle);

            for (size_t j = 0; j + 1 < pendulums.size(); ++j)
            {
                const juce::Point<float> otherBob (pendulums[j].bobX, pendulums[j].bobY);
                alone = alone && distanceToSegment (middle, pivot, otherBob) > 5.0f
                        && middle.getDistanceFrom (otherBob) > 1.1f * pendulums[j].radius + 4.0f;
            }
        }

        // At first the last string runs through every other ball.
        EXPECT_TRUE (alone || frame == 0);

        if (alone)
        {
            const auto grey = (int) std::lround (255.0 * OrbColours::darkenedToFiveSevenths (last.colour).getBrightness());
            int brightest = 0;

            for (int dy = -2; dy <= 2; ++dy)
            {
                for (int dx = -2; dx <= 2; ++dx)
                {
                    const auto pixel = picture.getPixelAt ((int) middle.x + dx, (int) middle.y + dy);
                    EXPECT_NEAR (pixel.getRed(), pixel.getBlue(), 1);
                    EXPECT_NEAR (pixel.getGreen(), pixel.getBlue(), 1);
                    brightest = std::max (brightest, (int) pixel.getGreen());
                }
            }

            EXPECT_LE (brightest, grey + 2);
            EXPECT_GE (brightest, grey * 8 / 10);
        }
    }
}

TEST (OrbAnimatedAboutScreen, BallsTakeTheirColoursFromTheRedScale)
{
    OrbAnimatedAboutScreen screen ({});
    const auto& pendulums = screen.getPendulums();

    for (size_t count = 0; count < pendulums.size(); ++count)
    {
        SCOPED_TRACE (testing::Message() << "pendulum " << count);
        const auto& p = pendulums[count];
        EXPECT_NEAR (p.colour.getHue(), std::fmod (0.05f * (float) count, 1.0f), 0.01f);
        EXPECT_NEAR (p.colour.getSaturation(), 1.0f, 0.01f);
        EXPECT_NEAR (p.colour.getBrightness(), 0.6f + 0.02f * (float) count, 0.005f);
        EXPECT_EQ (p.ballImage.getWidth(), juce::roundToInt (2.0f * p.radius));

        // The ball's middle right of the light spot is its colour; its corners stay clear.
        const auto r = p.radius;
        EXPECT_TRUE (coloursNear (p.ballImage.getPixelAt ((int) (1.35f * r), (int) (1.35f * r)), p.colour, 2));
        EXPECT_EQ (p.ballImage.getPixelAt (0, 0).getAlpha(), 0);
    }
}

TEST (OrbAnimatedAboutScreen, CardNamesTheProductTheMakerAndTheBuild)
{
    const auto lines = juce::StringArray::fromLines (OrbAnimatedAboutScreen::cardText ("extra"));

    ASSERT_EQ (lines.size(), 6);
    EXPECT_EQ (lines[0], "");
    EXPECT_EQ (lines[1], "Orb GLOCK WAVE");
    EXPECT_EQ (lines[3], "www.orbenfield.example");
    EXPECT_EQ (lines[5], "Version: 1.1.1 - build date: " + OrbAnimatedAboutScreen::formatBuildDate (__DATE__) + " extra");

    const std::pair<const char*, const char*> dates[] = {
        { "Feb  2 2025", "2 Feb 2025" }, { "Dec 25 2024", "25 Dec 2024" }, { "Jan 10 2026", "10 Jan 2026" }
    };

    for (const auto& [compiler, shown] : dates)
        EXPECT_EQ (OrbAnimatedAboutScreen::formatBuildDate (compiler), shown);
}

// A page of the interface's size with the logo where the editor puts it; a click on the logo
// opens the about screen the way the editor does.
struct PageWithLogo : juce::Component
{
    PageWithLogo()
    {
        setSize (1024, 512);
        logo.setBounds (getWidth() - 162, 15, 150, 50);
        logo.onClick = [this] (const juce::MouseEvent&) { OrbAnimatedAboutScreen::open (aboutScreen, *this); };
        addAndMakeVisible (logo);
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff26282c)); }

    COrbLogo logo;
    std::unique_ptr<OrbAnimatedAboutScreen> aboutScreen;
};

TEST (OrbAnimatedAboutScreen, LogoClickOpensItAndAClickOnItFadesItOut)
{
    PageWithLogo page;
    WidgetTest::DesktopWindow window (page);
    ASSERT_TRUE (window.isOpen());

    const juce::Point<float> onLogo (page.logo.getBounds().getCentre().toFloat());
    window.press (onLogo);
    window.release (onLogo);

    ASSERT_NE (page.aboutScreen, nullptr);
    auto* first = page.aboutScreen.get();
    EXPECT_TRUE (first->isVisible());
    EXPECT_EQ (first->getBounds(), page.getLocalBounds());
    EXPECT_EQ (page.getChildComponent (page.getNumChildComponents() - 1), first);
    EXPECT_EQ (first->getFrameIndex(), 1);

    // A click in the first frames, on the black: gone at once, a picture of it fading.
    WidgetTest::letTheDesktopAnimatorRest();
    window.press ({ 100.0f, 450.0f });
    EXPECT_FALSE (first->isVisible());
    EXPECT_TRUE (juce::Desktop::getInstance().getAnimator().isAnimating());
    window.release ({ 100.0f, 450.0f });

    // The logo again: a fresh screen from its first frame.
    window.press (onLogo);
    window.release (onLogo);
    ASSERT_NE (page.aboutScreen, nullptr);
    EXPECT_TRUE (page.aboutScreen->isVisible());
    EXPECT_EQ (page.aboutScreen->getFrameIndex(), 1);

    // A click on the card fades the screen out as well.
    while (page.aboutScreen->getFrameIndex() < 90)
        page.aboutScreen->advanceAnimation();

    const juce::Point<float> onCard (512.0f, 256.0f);
    ASSERT_EQ (page.aboutScreen->getComponentAt (onCard.toInt()), &page.aboutScreen->getCardView());
    window.press (onCard);
    window.release (onCard);
    EXPECT_FALSE (page.aboutScreen->isVisible());

    WidgetTest::letTheDesktopAnimatorRest();
}

// COrbLogo ---------------------------------------------------------------------------------

// The colour of a hue, saturation and brightness, worked out by hand.
juce::Colour hsb (double h, double s, double v)
{
    h = std::fmod (h, 1.0) * 6.0;
    const auto sector = (int) h;
    const auto f = h - sector;
    const auto p = v * (1.0 - s), q = v * (1.0 - s * f), t = v * (1.0 - s * (1.0 - f));
    const double rgb[6][3] = { { v, t, p }, { q, v, p }, { p, v, t }, { p, q, v }, { t, p, v }, { v, p, q } };
    const auto& c = rgb[sector];
    return juce::Colour ((juce::uint8) std::lround (c[0] * 255), (juce::uint8) std::lround (c[1] * 255),
                         (juce::uint8) std::lround (c[2] * 255));
}

TEST (COrbLogo, ColourAndSpinFollowTheOutputPeak)
{
    struct Case
    {
        float peak;
        double hue, brightness;
    };

    // Hue clamp (peak, 0.35, 1), saturation 0.35, brightness clamp (sin (2 peak), 0.35, 0.5).
    const Case cases[] = {
        { 0.0f, 0.35, 0.35 },  { 0.1f, 0.35, 0.35 },           { 0.2f, 0.35, std::sin (0.4) },
        { 0.5f, 0.5, 0.5 },    { 0.75f, 0.75, 0.5 },           { 1.0f, 1.0, 0.5 },
        { 1.4f, 1.0, 0.35 }, // sin (2.8) is below 0.35
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "peak " << c.peak);
        COrbLogo logo;
        logo.setSize (150, 50);
        logo.followOutputPeak (c.peak);

        EXPECT_FLOAT_EQ (logo.spinStep, c.peak * 0.05f);
        EXPECT_TRUE (coloursNear (logo.colour, hsb (c.hue, 0.35, c.brightness), 1));
        EXPECT_EQ (COrbLogo::levelColour (c.peak), logo.colour);

        // The cog's middle is filled in that colour.
        const auto picture = snapshot (logo);
        EXPECT_TRUE (coloursNear (picture.getPixelAt (135, 35), logo.colour, 1));
    }

    // A meter value that is not a number leaves the cog still and the logo quiet.
    COrbLogo logo;
    logo.followOutputPeak (std::nanf (""));
    EXPECT_EQ (logo.spinStep, 0.0f);
    EXPECT_EQ (logo.colour, COrbLogo::levelColour (0.0f));
}

TEST (COrbLogo, SquaresAndCogScaleWithTheWidth)
{
    struct Case
    {
        int width;
        float side, lineWidth;
        juce::Rectangle<float> cogArea;
    };

    const Case cases[] = {
        { 150, 46.0f, 1.0f, { 125.0f, 25.0f, 21.0f, 21.0f } },
        { 300, 96.0f, 1.5f, { 250.0f, 50.0f, 46.0f, 46.0f } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "width " << c.width);
        COrbLogo logo;
        logo.setSize (c.width, c.width / 3);
        const auto picture = snapshot (logo);

        EXPECT_EQ (logo.getSquare (0), juce::Rectangle<float> (2.0f, 2.0f, c.side, c.side));
        EXPECT_EQ (logo.getSquare (1), juce::Rectangle<float> (c.side + 6.0f, 2.0f, c.side, c.side));
        EXPECT_EQ (logo.getSquare (2), juce::Rectangle<float> (2.0f * c.side + 10.0f, 2.0f, c.side, c.side));
        EXPECT_EQ (logo.getCogArea(), c.cogArea);

        // The cog fills its box, centred.
        const auto cog = logo.getCogPath().getBounds();
        EXPECT_NEAR (cog.getCentreX(), c.cogArea.getCentreX(), 0.01f);
        EXPECT_NEAR (cog.getCentreY(), c.cogArea.getCentreY(), 0.01f);
        EXPECT_NEAR (juce::jmax (cog.getWidth(), cog.getHeight()), c.cogArea.getWidth(), 0.01f);

        // Across the first square's left edge, halfway down, the line's coverage adds up to its width.
        const auto y = (int) (2.0f + c.side / 2.0f);
        float coverage = 0.0f;

        for (int x = 0; x < 5; ++x)
            coverage += picture.getPixelAt (x, y).getFloatAlpha();

        EXPECT_NEAR (coverage, c.lineWidth, 0.1f);
    }
}

// The cog's box of a picture, as grey levels.
std::vector<float> cogPixels (COrbLogo& logo)
{
    const auto picture = snapshot (logo);
    const auto area = logo.getCogArea().getSmallestIntegerContainer();
    std::vector<float> alphas;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            alphas.push_back (picture.getPixelAt (x, y).getFloatAlpha());

    return alphas;
}

float largestDifference (const std::vector<float>& a, const std::vector<float>& b)
{
    float largest = 0.0f;

    for (size_t i = 0; i < a.size(); ++i)
        largest = std::max (largest, std::abs (a[i] - b[i]));

    return largest;
}

TEST (COrbLogo, CogTurnsBySpinStepAtEachPaint)
{
    // Large enough that the 16 teeth are several pixels wide.
    COrbLogo logo;
    logo.setSize (600, 200);
    const auto atRest = cogPixels (logo);

    // No output, no turn.
    EXPECT_EQ (cogPixels (logo), atRest);

    // Half a tooth's pitch per paint: teeth where the gaps were, then back in line.
    logo.spinStep = (float) (pi / 16.0);
    const auto halfTurned = cogPixels (logo);
    const auto wholeTurned = cogPixels (logo);
    EXPECT_GT (largestDifference (halfTurned, atRest), 0.5f);
    // Fitted into its box at each paint, the turned cog may differ by a fraction of a pixel.
    EXPECT_LT (largestDifference (wholeTurned, atRest), 0.25f);

    // However long it spins, the cog stays centred in its box.
    logo.spinStep = 0.37f;

    for (int i = 0; i < 200; ++i)
        snapshot (logo);

    // It is fitted before it turns, so its bounds may grow by the teeth's corners.
    const auto cog = logo.getCogPath().getBounds();
    const auto area = logo.getCogArea();
    EXPECT_NEAR (cog.getCentreX(), area.getCentreX(), 0.01f);
    EXPECT_NEAR (cog.getCentreY(), area.getCentreY(), 0.01f);
    EXPECT_NEAR (cog.getWidth(), area.getWidth(), 0.01f * area.getWidth());
    EXPECT_NEAR (cog.getHeight(), area.getHeight(), 0.01f * area.getHeight());
}

// Pictures for a reviewer -----------------------------------------------------------------

TEST (AboutScreenAndLogoPictures, WrittenForReview)
{
    {
        OrbAnimatedAboutScreen screen ({});
        screen.setBounds (0, 0, 1024, 512);

        for (const auto frame : { 0, 30, 60, 89, 180, 290, 315, 340, 360 })
            EXPECT_TRUE (writeReviewPicture ("editor/about-screen-frame-" + juce::String (frame).paddedLeft ('0', 3),
                                             showFrame (screen, frame)));
    }

    GallerySheet sheet ("COrbLogo: 150 x 50 as the editor places it, on a dark page");
    PageWithLogo page;
    const auto logoArea = page.logo.getBounds().expanded (6);

    const auto addLogo = [&] (const juce::String& caption) {
        sheet.add (caption, page.createComponentSnapshot (logoArea, true, 1.0f));
    };

    sheet.startRow ("At rest: white (editor's first colour 0x40ffffff), then the level colours with the output silent");
    addLogo ("0xffffffff");
    page.logo.colour = juce::Colour (0x40ffffff);
    addLogo ("0x40ffffff");
    page.logo.followOutputPeak (0.0f);
    addLogo ("peak 0");

    sheet.startRow ("Glowing with the output peak (the cog turns by peak x 0.05 per paint)");

    for (const auto peak : { 0.2f, 0.4f, 0.6f, 0.8f, 1.0f })
    {
        page.logo.followOutputPeak (peak);
        addLogo ("peak " + juce::String (peak, 1));
    }

    sheet.startRow ("Enlarged x4: at rest and at peak 0.8");
    page.logo.followOutputPeak (0.0f);
    sheet.addEnlarged ("peak 0", page, page.logo.getBounds(), 4);
    page.logo.followOutputPeak (0.8f);
    sheet.addEnlarged ("peak 0.8", page, page.logo.getBounds(), 4);

    sheet.startRow ("300 x 100: squares of 96, corner 7.5, line 1.5; the cog turned by a quarter tooth at peak 0.6");
    COrbLogo large;
    large.setSize (300, 100);
    sheet.add ("white", large);
    large.followOutputPeak (0.6f);
    large.spinStep = (float) (pi / 32.0);
    sheet.add ("peak 0.6, turned", large);

    EXPECT_TRUE (writeReviewPicture ("editor/logo", sheet.render()));
}
} // namespace
