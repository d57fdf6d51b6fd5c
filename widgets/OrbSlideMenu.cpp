/*
 * Builds a menu whose panel slides in from the left over a dimming cover, and reports the chosen
 * item once the panel has slid out again. showMenu can photograph and blur what lies beneath the
 * menu into the cover, then one ComponentAnimator fades the cover in and slides the panel to
 * shownBounds; hideMenu reverses both. A release or Escape starts hideMenu, and mouseUp records
 * the label's ID in chosen. changeListenerCallback waits until the animator is idle, then hides
 * the menu and calls onChoice when chosen is 0 or more. chosen is -1 while open and -2 when the
 * menu closes without a choice.
 */
#include "OrbSlideMenu.h"

#include "OrbColours.h"

#include <vector>

namespace
{
// The picture beneath a blurring menu is shrunk by this factor, blurred and stretched back:
// cheap, and soft enough that nothing beneath stays readable.
constexpr int blurReduction = 4;
// A 400 by 300 menu is blurred as a 100 by 75 image with a five-pixel window, three times over.
constexpr int blurRadius = 2;
constexpr int blurPasses = 3;

// Box blurs along rows and columns, repeated: close to a Gaussian. The outermost pixels
// repeat beyond the edges, so the edges do not darken.
void blurInPlace (juce::Image& image, int radius, int passes)
{
    const auto w = image.getWidth();
    const auto h = image.getHeight();
    // Four floats per pixel, alpha, red, green, blue, row after row. Floats keep the repeated
    // averaging from losing precision to rounding.
    std::vector<float> channels ((size_t) (w * h * 4));

    {
        const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);

        for (int y = 0; y < h; ++y)
        {
            for (int x = 0; x < w; ++x)
            {
                // Read as PixelARGB, so the image must already be in ARGB format, which
                // pictureOfWhatLiesBeneath ensures.
                const auto* p = reinterpret_cast<const juce::PixelARGB*> (data.getPixelPointer (x, y));
                auto* c = &channels[(size_t) ((y * w + x) * 4)];
                c[0] = p->getAlpha();
                c[1] = p->getRed();
                c[2] = p->getGreen();
                c[3] = p->getBlue();
            }
        }
    }

    // Large enough for the longer of a row or a column.
    std::vector<float> line ((size_t) (juce::jmax (w, h) * 4));
    const auto taps = (float) (2 * radius + 1);

    // start is the float offset of a line's first pixel, and stride is the distance between its
    // pixels: 4 along a row, w * 4 down a column. at clamps to the line's ends. With radius 2, the
    // first output averages pixel 0 three times plus pixels 1 and 2.
    const auto blurLine = [&] (int count, int stride, int start)
    {
        const auto at = [&] (int i) { return (size_t) (start + juce::jlimit (0, count - 1, i) * stride); };

        for (int channel = 0; channel < 4; ++channel)
        {
            float sum = 0.0f;

            for (int k = -radius; k <= radius; ++k)
                sum += channels[at (k) + (size_t) channel];

            for (int i = 0; i < count; ++i)
            {
                line[(size_t) (i * 4 + channel)] = sum / taps;
                // Slides the window one pixel: the pixel at i + radius + 1 enters and the pixel at
                // i - radius leaves.
                sum += channels[at (i + radius + 1) + (size_t) channel] - channels[at (i - radius) + (size_t) channel];
            }
        }

        // Written back only after the whole line is done, because the running sums still read the
        // unblurred values.
        for (int i = 0; i < count; ++i)
            for (int channel = 0; channel < 4; ++channel)
                channels[(size_t) (start + i * stride + channel)] = line[(size_t) (i * 4 + channel)];
    };

    for (int pass = 0; pass < passes; ++pass)
    {
        // Each pass blurs the rows first, then the columns.
        for (int y = 0; y < h; ++y)
            blurLine (w, 4, y * w * 4);

        for (int x = 0; x < w; ++x)
            blurLine (h, w * 4, x * 4);
    }

    const juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);
    // Rounds to the nearest integer and clamps to 0..255 before the value is stored as a byte.
    const auto toByte = [] (float v) { return (juce::uint8) juce::jlimit (0, 255, juce::roundToInt (v)); };

    for (int y = 0; y < h; ++y)
    {
        for (int x = 0; x < w; ++x)
        {
            const auto* c = &channels[(size_t) ((y * w + x) * 4)];
            auto* p = reinterpret_cast<juce::PixelARGB*> (data.getPixelPointer (x, y));
            // Every channel is an average of premultiplied values, so it never exceeds alpha.
            p->setARGB (toByte (c[0]), toByte (c[1]), toByte (c[2]), toByte (c[3]));
        }
    }
}
} // namespace

void OrbSlideMenu::MenuPanel::paint (juce::Graphics& g)
{
    const auto w = getWidth();

    g.fillAll (colour);

    g.setColour (OrbColours::darkenedToFiveSevenths (colour));
    // The title band is darker and reaches 5 pixels below the header height.
    g.fillRect (0, 0, w, headerHeight + 5);

    g.setColour (juce::Colour (0xffffffff));
    g.setFont (juce::Font (0.9f * (float) headerHeight, juce::Font::plain));
    g.drawText (title, 5, 5, w - 5, headerHeight - 10, juce::Justification::left, true);
}

void OrbSlideMenu::BackgroundCover::setBackgroundPicture (const juce::Image& picture)
{
    backgroundPicture = picture;
    repaint();
}

void OrbSlideMenu::BackgroundCover::paint (juce::Graphics& g)
{
    if (backgroundPicture.isValid())
        g.drawImageAt (backgroundPicture, 0, 0);

    // Translucent black, drawn over the picture or over nothing, dims whatever lies beneath.
    g.fillAll (juce::Colour (0xa0000000));
}

OrbSlideMenu::MenuLabel::MenuLabel (const juce::String& text, int id, const juce::String& shortcutText)
    : juce::Label (text, text), shortcut (shortcutText)
{
    // The ID travels as text; mouseUp reads it back with getIntValue.
    setComponentID (juce::String (id));
}

void OrbSlideMenu::MenuLabel::paintOverChildren (juce::Graphics& g)
{
    if (shortcut.isEmpty())
        return;

    g.setColour (juce::Colour (0xffffffff));
    g.setFont (juce::Font (0.65f * (float) getHeight()));
    // The trailing space keeps the shortcut off the right edge.
    g.drawText (shortcut + " ", 0, 0, getWidth(), getHeight(), juce::Justification::right, true);
}

OrbSlideMenu::MenuSeparator::MenuSeparator (const juce::String& title, juce::Colour colour)
    : juce::Label ("-", title), lineColour (colour)
{
    // If a separator's release ever reached mouseUp, this ID would read as closed without a
    // choice.
    setComponentID ("-2");
    setJustificationType (juce::Justification::centred);
    setColour (juce::Label::textColourId, lineColour);
}

void OrbSlideMenu::MenuSeparator::paintOverChildren (juce::Graphics& g)
{
    const auto h = (float) getHeight();
    // A titled separator draws its line along the bottom edge under its text, and a plain one
    // draws it across the middle, one tenth of the height thick.
    const auto y = getText().isNotEmpty() ? h : h / 2.0f;

    g.setColour (lineColour);
    g.drawLine (0.0f, y, (float) getWidth(), y, 0.1f * h);
}

OrbSlideMenu::OrbSlideMenu (int width, int height, const juce::String& title, bool shouldBlur)
    : useBlur (shouldBlur)
{
    setSize (width, height);
    addKeyListener (this);
    // 30-pixel items with no spacing; the title band takes the same height.
    setItemHeight (30, 0);
    animationTime = 250;

    cover.setBounds (0, 0, width, height);
    // A release on the cover reaches mouseUp with no label as the event component, so it closes
    // the menu without a choice.
    cover.addMouseListener (this, false);
    addChildComponent (cover);

    panel.title = title;
    panel.addMouseListener (this, false);
    addChildComponent (panel);

    // setPanelSize also parks the panel off-screen and hides the whole menu.
    setPanelSize (200, height);
    animator.addChangeListener (this);

    // Escape reaches the menu through the keyboard focus, which showMenu takes.
    setWantsKeyboardFocus (true);
}

OrbSlideMenu::~OrbSlideMenu()
{
    animator.removeChangeListener (this);
    // false stops animations where they are, without moving components to their end positions.
    animator.cancelAllAnimations (false);
    removeKeyListener (this);
}

void OrbSlideMenu::setPanelSize (int width, int height)
{
    panelWidth = width;
    panelHeight = height;
    // The hidden panel lies just left of the menu's edge, so the slide brings it in from the left.
    hiddenBounds = { -width, 0, width, height };
    shownBounds = { 0, 0, width, height };
    panel.setBounds (hiddenBounds);
    setVisible (false);
    layOutItems();
}

void OrbSlideMenu::setItemHeight (int height, int spacingPercent)
{
    itemHeight = height;
    panel.headerHeight = height;
    // The spacing percentage is clamped to 0..50: height 30 at 20 percent gives 6 pixels.
    itemSpacing = (int) (height * juce::jmin (juce::jmax (spacingPercent, 0), 50) * 0.01);
    panel.repaint();
    layOutItems();
}

void OrbSlideMenu::setAnimationTime (int milliseconds)
{
    animationTime = milliseconds;
}

void OrbSlideMenu::setMenuColour (juce::Colour colour)
{
    menuColour = colour;
    panel.colour = colour;
    panel.repaint();
}

void OrbSlideMenu::addItem (const juce::String& text, int id, const juce::String& shortcut)
{
    juce::Label* item = nullptr;

    if (text.startsWith ("-"))
    {
        // Leading dashes are dropped and the rest becomes the separator's title, so "-" alone
        // gives a plain separator and "--Tools" a titled one. Only labels forward their hover and
        // release events to the menu.
        item = new MenuSeparator (text.trimCharactersAtStart ("-"), menuColour.contrasting (0.25f));
    }
    else
    {
        item = new MenuLabel (text, id, shortcut);
        item->addMouseListener (this, false);
    }

    items.add (item);
    panel.addAndMakeVisible (item);
    layOutItems();
}

void OrbSlideMenu::layOutItems()
{
    // Items fill the panel's width in a column under the title band, itemSpacing apart; a plain
    // separator takes half an item's height, a titled one a whole item's for its title.
    auto y = itemHeight + 5 + itemSpacing;

    for (auto* item : items)
    {
        // With height 30 and spacing 6, the first item starts at 30 + 5 + 6 = 41. A plain
        // separator there is 15 high, and the next item starts at 62.
        const auto isPlainSeparator = dynamic_cast<MenuSeparator*> (item) != nullptr && item->getText().isEmpty();
        const auto h = isPlainSeparator ? itemHeight / 2 : itemHeight;
        item->setBounds (0, y, panelWidth, h);
        y += h + itemSpacing;
    }
}

juce::Image OrbSlideMenu::pictureOfWhatLiesBeneath() const
{
    auto* parent = getParentComponent();

    if (parent == nullptr || getWidth() <= 0 || getHeight() <= 0)
        return {};

    // The menu is hidden while this runs, so the parent paints only what lies beneath it.
    const auto beneath = parent->createComponentSnapshot (getBounds(), true, 1.0f);
    auto small = beneath.rescaled (juce::jmax (1, getWidth() / blurReduction), juce::jmax (1, getHeight() / blurReduction),
                                   juce::Graphics::mediumResamplingQuality)
                     .convertedToFormat (juce::Image::ARGB);
    // Gives the blur its own pixel data, so it writes into no image shared with another.
    small.duplicateIfShared();
    blurInPlace (small, blurRadius, blurPasses);

    // Stretched back to the menu's full size with high-quality resampling, which softens the
    // enlarged blur further.
    juce::Image picture (juce::Image::ARGB, getWidth(), getHeight(), true);
    juce::Graphics g (picture);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImage (small, picture.getBounds().toFloat());
    return picture;
}

void OrbSlideMenu::showMenu()
{
    // A fresh opening has no choice yet, and clearing closing lets a release choose again.
    chosen = -1;
    closing = false;
    // Stops a closing slide where it is, so the panel can be placed at hiddenBounds below.
    animator.cancelAllAnimations (false);

    // Must come before the picture below, so the snapshot leaves the menu out.
    setVisible (false);
    cover.setBackgroundPicture (useBlur ? pictureOfWhatLiesBeneath() : juce::Image());
    layOutItems();

    for (auto* item : items)
        item->setColour (juce::Label::backgroundColourId, juce::Colour (0x00ffffff));

    toFront (false);
    setVisible (true);

    cover.setBounds (getLocalBounds());
    cover.setVisible (true);

    if (animationTime > 0)
    {
        cover.setAlpha (0.0f);
        // Start and end speeds of 1 give a steady fade. The panel's 0 and 0 below make a slide
        // that eases in and out.
        animator.animateComponent (&cover, cover.getBounds(), 1.0f, animationTime, false, 1.0, 1.0);
    }
    else
    {
        cover.setAlpha (1.0f);
    }

    panel.setAlpha (1.0f);
    panel.setBounds (hiddenBounds);
    panel.setVisible (true);
    animator.animateComponent (&panel, shownBounds, 1.0f, animationTime, false, 0.0, 0.0);

    // Escape works only through keyboard focus, and a component that is not showing cannot take
    // it.
    if (isShowing())
        grabKeyboardFocus();
}

void OrbSlideMenu::hideMenu()
{
    // -2 means closed without a choice; mouseUp overwrites it after this call when a label was
    // released.
    chosen = -2;
    closing = true;

    // The proxy image is made for a screen; a menu that is on none slides its panel itself.
    panel.setBounds (shownBounds);
    animator.animateComponent (&panel, hiddenBounds, 1.0f, animationTime, panel.isShowing(), 0.0, 0.0);

    if (cover.isShowing() && animationTime > 0)
        animator.animateComponent (&cover, cover.getBounds(), 0.0f, animationTime, true, 1.0, 1.0);

    cover.setVisible (false);
}

void OrbSlideMenu::resized()
{
    cover.setBounds (getLocalBounds());
}

void OrbSlideMenu::mouseMove (const juce::MouseEvent& e)
{
    // All highlights are cleared first, and only a label that forwarded this event is lit again.
    // Moves over the cover or the panel leave nothing lit.
    for (auto* item : items)
        item->setColour (juce::Label::backgroundColourId, juce::Colour (0x00ffffff));

    if (auto* label = dynamic_cast<juce::Label*> (e.eventComponent))
        label->setColour (juce::Label::backgroundColourId, OrbColours::twoSeventhsTowardsWhite (menuColour));
}

void OrbSlideMenu::mouseUp (const juce::MouseEvent& e)
{
    // A second click while the panel slides out (the other half of a double click) would
    // otherwise turn a choice into "closed without a choice".
    if (closing)
        return;

    hideMenu();

    if (auto* label = dynamic_cast<juce::Label*> (e.eventComponent))
    {
        // Labels store their ID as text. An ID that reads as -1 falls back to the label's position
        // in items.
        chosen = label->getComponentID().getIntValue();

        if (chosen == -1)
        {
            const auto index = items.indexOf (label);

            if (index >= 0)
                chosen = index;
        }
    }
}

bool OrbSlideMenu::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    const auto mods = key.getModifiers();

    // Only a plain Escape closes the menu. Every key is reported as used, so none passes further
    // while the menu has focus.
    if (! closing && key.getKeyCode() == juce::KeyPress::escapeKey
        && ! mods.isShiftDown() && ! mods.isCtrlDown() && ! mods.isAltDown())
        hideMenu();

    return true;
}

void OrbSlideMenu::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // The animator broadcasts as animations finish, so nothing happens until the last one has
    // ended.
    if (animator.isAnimating())
        return;

    if (chosen >= 0)
    {
        closing = false;
        // Hidden before the choice is reported, so the owner sees a closed menu.
        setVisible (false);

        // The owner may delete the menu from its choice function: call a copy, last.
        if (auto choice = onChoice)
            choice (chosen);
    }
    else if (chosen <= -2)
    {
        closing = false;
        setVisible (false);
    }
}
