#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

// The gallery's sheets. A widget family adds its drawing function here and one line to the
// table in GallerySheets.cpp; the gallery writes each sheet as <fileName>.png.
struct GallerySheetEntry
{
    const char* fileName;
    juce::Image (*draw)();
};

const std::vector<GallerySheetEntry>& allGallerySheets();

juce::Image drawImageStripControlsSheet();
juce::Image drawDrawnSliderAndKnobSheet();
juce::Image drawMetersAndLedSheet();
juce::Image drawDialogsAndButtonsSheet();
juce::Image drawTextEntrySheet();
juce::Image drawImageSlideSelectorSheet();
juce::Image drawDrawnButtonsAndRockerSwitchSheet();
juce::Image drawRollerBoxAndGroupFrameSheet();
juce::Image drawCustomComboBoxSheet();
juce::Image drawTableListSheet();
juce::Image drawSlideMenuSheet();
