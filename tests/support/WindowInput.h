#pragma once

#include <optional>
#include <string>

// Mouse input for a top-level window of any process, through the X server's test extension,
// the way a user's mouse would give it: the pointer moves there and the button goes down or
// up. Positions are in the window's own coordinates.
struct WindowPosition
{
    int x = 0, y = 0;
};

// Where the mapped top-level window with this title lies on the screen.
std::optional<WindowPosition> findWindowOnScreen (const std::string& title);

bool pressInWindow (const std::string& title, int x, int y);
// Moves the pointer only; with the button down, that is a drag.
bool moveInWindow (const std::string& title, int x, int y);
bool releaseInWindow (const std::string& title, int x, int y);
// Presses and releases at once: JUCE takes a press held over 300 ms (by the X server's clock)
// for a long press or a drag, which a busy machine could make of a press and a later release.
bool clickInWindow (const std::string& title, int x, int y);

// Turns the wheel over the window's point by whole notches: positive towards the user, which
// scrolls a page down, negative away from the user.
bool turnWheelInWindow (const std::string& title, int x, int y, int notches);

// Presses and releases a key, named by its X keysym (XK_Next for Page Down), as the keyboard
// would; the X server gives it to the window that has the input focus.
bool typeKey (unsigned long keysym);
