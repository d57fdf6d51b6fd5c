#pragma once

#include <X11/Xlib.h>

#include <string>

// The mapped top-level window with this title (UTF-8 allowed) on the display; 0 when none.
Window findMappedTopLevelWindow (Display* display, const std::string& title);
