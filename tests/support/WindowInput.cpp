/*
 * Fakes mouse and keyboard input through the XTEST extension, for windows of any process. Each
 * public call opens a fresh display connection and positionOf finds the window's origin in root
 * coordinates. sendButtons adds the window-local point to that origin, moves the pointer there and
 * sends the button events in the order given. It calls XSync before the connection closes, so the
 * server has taken the events. The mouse calls differ only in the button number and the
 * press/release list they pass to sendButtons.
 */
#include "WindowInput.h"
#include "X11Windows.h"

#include <X11/extensions/XTest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
using DisplayPointer = std::unique_ptr<Display, int (*) (Display*)>;

std::optional<WindowPosition> positionOf (Display* display, const std::string& title)
{
    const auto window = findMappedTopLevelWindow (display, title);
    int x = 0, y = 0;
    Window child = 0;

    // Translating the window's (0, 0) to the root window gives its origin on the screen.
    if (window == 0 || XTranslateCoordinates (display, window, DefaultRootWindow (display), 0, 0, &x, &y, &child) == 0)
        return std::nullopt;

    return WindowPosition { x, y };
}

DisplayPointer openTestDisplay()
{
    DisplayPointer display (XOpenDisplay (nullptr), XCloseDisplay);
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;

    // A server without XTEST cannot fake input, so such a connection counts as none; resetting the
    // pointer closes it.
    if (display != nullptr && ! XTestQueryExtension (display.get(), &eventBase, &errorBase, &major, &minor))
        display = nullptr;

    return display;
}

// Moves the pointer to the window's point, then presses or releases each button in turn.
bool sendButtons (const std::string& title, int x, int y, unsigned int button, const std::vector<bool>& downs)
{
    const auto display = openTestDisplay();

    if (display == nullptr)
        return false;

    const auto window = positionOf (display.get(), title);

    if (! window.has_value())
        return false;

    // Window at (200, 100), point (10, 5): the pointer goes to (210, 105) on the screen.
    XTestFakeMotionEvent (display.get(), DefaultScreen (display.get()), window->x + x, window->y + y, CurrentTime);

    // An empty list only moves the pointer; { true, false } sends a press and a release back to
    // back, with nothing between them.
    for (const auto down : downs)
        XTestFakeButtonEvent (display.get(), button, down ? True : False, CurrentTime);

    // Waits until the server has processed the events, before the connection closes on return.
    XSync (display.get(), False);
    return true;
}
} // namespace

std::optional<WindowPosition> findWindowOnScreen (const std::string& title)
{
    DisplayPointer display (XOpenDisplay (nullptr), XCloseDisplay);
    return display != nullptr ? positionOf (display.get(), title) : std::nullopt;
}

bool pressInWindow (const std::string& title, int x, int y)
{
    return sendButtons (title, x, y, 1, { true });
}

bool moveInWindow (const std::string& title, int x, int y)
{
    return sendButtons (title, x, y, 1, {});
}

bool releaseInWindow (const std::string& title, int x, int y)
{
    return sendButtons (title, x, y, 1, { false });
}

bool clickInWindow (const std::string& title, int x, int y)
{
    return sendButtons (title, x, y, 1, { true, false });
}

bool turnWheelInWindow (const std::string& title, int x, int y, int notches)
{
    // X reports each notch as a click of button 4 (away from the user) or 5 (towards).
    std::vector<bool> clicks;

    // Each notch is a press and a release: 3 notches give six events. With 0 notches the list
    // stays empty, and only the pointer moves.
    for (int i = 0; i < std::abs (notches); ++i)
        clicks.insert (clicks.end(), { true, false });

    return sendButtons (title, x, y, notches > 0 ? 5 : 4, clicks);
}

bool typeKey (unsigned long keysym)
{
    const auto display = openTestDisplay();

    if (display == nullptr)
        return false;

    // 0 means that no key of the current keyboard mapping gives this keysym.
    const auto keycode = XKeysymToKeycode (display.get(), (KeySym) keysym);

    if (keycode == 0)
        return false;

    XTestFakeKeyEvent (display.get(), keycode, True, CurrentTime);
    XTestFakeKeyEvent (display.get(), keycode, False, CurrentTime);
    XSync (display.get(), False);
    return true;
}
