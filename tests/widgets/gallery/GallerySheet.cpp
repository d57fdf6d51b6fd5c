/*
 * Lays out a gallery sheet. Cells of caption and picture are collected into rows, and render
 * measures every row in one pass and paints them in a second. A cell is as wide as its picture
 * plus 8 pixels of padding on each side, or its longest caption line plus 8, whichever is wider. A
 * row's picture band is its tallest picture plus the same padding, with a fixed caption band below
 * it. Pictures are copied when added, so the components they came from may be destroyed
 * afterwards.
 */
#include "GallerySheet.h"

namespace
{
constexpr int margin = 16;
constexpr int gap = 14;
constexpr int titleHeight = 34;
constexpr int headingHeight = 24;
constexpr int captionHeight = 30;
constexpr int cellPadding = 8;

const juce::Colour sheetColour (0xff1b1d22);
const juce::Colour cellColour (0xff2b2e36);
const juce::Colour textColour (0xffd8dae0);
const juce::Colour captionColour (0xff9aa0ac);

juce::Font captionFont() { return juce::Font (12.0f); }

int cellWidth (const juce::String& caption, const juce::Image& picture)
{
    const auto lines = juce::StringArray::fromLines (caption);
    int textWidth = 0;

    for (const auto& line : lines)
        textWidth = juce::jmax (textWidth, captionFont().getStringWidth (line));

    // For example, a 200 x 20 slider snapshot needs 216 pixels, unless a caption line wider than
    // 208 pixels forces more.
    return juce::jmax (picture.getWidth() + 2 * cellPadding, textWidth + 8);
}

int cellPictureHeight (const std::vector<juce::Image>& pictures)
{
    int height = 0;

    for (const auto& p : pictures)
        height = juce::jmax (height, p.getHeight());

    return height + 2 * cellPadding;
}
} // namespace

GallerySheet::GallerySheet (juce::String sheetTitle) : title (std::move (sheetTitle)) {}

void GallerySheet::startRow (juce::String heading)
{
    rows.push_back ({ std::move (heading), {} });
}

void GallerySheet::add (juce::String caption, const juce::Image& picture)
{
    // Cells added before any startRow go into a row with an empty heading.
    if (rows.empty())
        startRow ({});

    rows.back().cells.push_back ({ std::move (caption), picture });
}

void GallerySheet::add (juce::String caption, juce::Component& component)
{
    add (std::move (caption), component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f));
}

void GallerySheet::addEnlarged (juce::String caption, juce::Component& component, juce::Rectangle<int> area, int factor)
{
    // The area is in the component's own coordinates and is captured at scale 1.
    const auto part = component.createComponentSnapshot (area, true, 1.0f);
    juce::Image enlarged (juce::Image::ARGB, part.getWidth() * factor, part.getHeight() * factor, true);

    {
        juce::Graphics g (enlarged);
        // Low-quality resampling takes the nearest source pixel, so each pixel becomes a sharp
        // factor x factor square.
        g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
        g.drawImageTransformed (part, juce::AffineTransform::scale ((float) factor));
    }

    add (std::move (caption), enlarged);
}

juce::Image GallerySheet::render() const
{
    // The sheet is never narrower than 480 pixels, however few cells its rows hold.
    int width = 480;
    int height = margin + titleHeight;

    for (const auto& row : rows)
    {
        int rowWidth = margin;
        std::vector<juce::Image> pictures;

        for (const auto& cell : row.cells)
        {
            rowWidth += cellWidth (cell.caption, cell.picture) + gap;
            pictures.push_back (cell.picture);
        }

        // The last cell's trailing gap is swapped for the right margin; three 216-pixel cells give
        // 16 + 3 x 230 - 14 + 16 = 708.
        width = juce::jmax (width, rowWidth - gap + margin);
        height += headingHeight + cellPictureHeight (pictures) + captionHeight + gap;
    }

    height += margin;

    // The sheet has no alpha channel, so transparent parts of pictures show the sheet or cell
    // colour beneath them.
    juce::Image sheet (juce::Image::RGB, width, height, true);
    juce::Graphics g (sheet);
    g.fillAll (sheetColour);

    g.setColour (textColour);
    g.setFont (juce::Font (20.0f, juce::Font::bold));
    g.drawText (title, margin, margin, width - 2 * margin, titleHeight - 8, juce::Justification::centredLeft);

    auto y = margin + titleHeight;

    for (const auto& row : rows)
    {
        g.setColour (textColour);
        g.setFont (juce::Font (14.0f, juce::Font::bold));
        g.drawText (row.heading, margin, y, width - 2 * margin, headingHeight - 4, juce::Justification::bottomLeft);
        y += headingHeight;

        std::vector<juce::Image> pictures;

        for (const auto& cell : row.cells)
            pictures.push_back (cell.picture);

        const auto pictureHeight = cellPictureHeight (pictures);
        auto x = margin;

        for (const auto& cell : row.cells)
        {
            const auto w = cellWidth (cell.caption, cell.picture);

            g.setColour (cellColour);
            g.fillRoundedRectangle ((float) x, (float) y, (float) w, (float) pictureHeight, 4.0f);
            // A smaller picture is centred in its cell horizontally and in the row's picture band
            // vertically.
            g.drawImageAt (cell.picture, x + (w - cell.picture.getWidth()) / 2, y + (pictureHeight - cell.picture.getHeight()) / 2);

            g.setColour (captionColour);
            g.setFont (captionFont());
            // Captions wrap to at most two lines, with no horizontal squashing.
            g.drawFittedText (cell.caption, x, y + pictureHeight + 2, w, captionHeight - 2, juce::Justification::centredTop, 2, 1.0f);

            x += w + gap;
        }

        y += pictureHeight + captionHeight + gap;
    }

    return sheet;
}
