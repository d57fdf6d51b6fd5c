/*
 * Lists every gallery sheet in the order main writes them, pairing the output file name with its
 * drawing function; main also uses that name as the command-line filter. The table is a
 * function-local static, built on the first call and returned by reference.
 */
#include "GallerySheets.h"

const std::vector<GallerySheetEntry>& allGallerySheets()
{
    static const std::vector<GallerySheetEntry> sheets {
        { "image-strip-controls", drawImageStripControlsSheet },
        { "drawn-slider-and-knob", drawDrawnSliderAndKnobSheet },
        { "meters-and-led", drawMetersAndLedSheet },
        { "dialogs-and-buttons", drawDialogsAndButtonsSheet },
        { "text-entry", drawTextEntrySheet },
        { "image-slide-selector", drawImageSlideSelectorSheet },
        { "drawn-buttons-and-rocker-switch", drawDrawnButtonsAndRockerSwitchSheet },
        { "roller-box-and-group-frame", drawRollerBoxAndGroupFrameSheet },
        { "combo-box", drawCustomComboBoxSheet },
        { "table-list", drawTableListSheet },
        { "slide-menu", drawSlideMenuSheet },
    };

    return sheets;
}
