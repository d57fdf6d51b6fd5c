#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A top-level window's pixels as the X server shows them.
struct WindowCapture
{
    int width = 0, height = 0;
    std::vector<std::uint32_t> rgb; // 0x00RRGGBB, row by row

    // How many different colours the picture holds: a window that has been painted shows
    // more than its background.
    std::size_t countColours() const;
};

// Captures the mapped top-level window with this title on the display of $DISPLAY.
std::optional<WindowCapture> captureWindow (const std::string& title);
