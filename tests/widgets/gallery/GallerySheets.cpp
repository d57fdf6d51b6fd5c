#include "GallerySheets.h"

const std::vector<GallerySheetEntry>& allGallerySheets()
{
    static const std::vector<GallerySheetEntry> sheets {
        { "image-strip-controls", drawImageStripControlsSheet },
        { "drawn-slider-and-knob", drawDrawnSliderAndKnobSheet },
        { "meters-and-led", drawMetersAndLedSheet },
    };

    return sheets;
}
