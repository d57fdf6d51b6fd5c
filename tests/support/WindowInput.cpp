#include "WindowInput.h"
#include "X11Windows.h"

#include <X11/extensions/XTest.h>

#include <memory>

namespace
{
using DisplayPointer = std::unique_ptr<Display, int (*) (Display*)>;

std::optional<WindowPosition> positionOf (Display* display, const std::string& title)
{
    const auto window = findMappedTopLevelWindow (display, title);
    int x = 0, y = 0;
    Window child = 0;

    if (window == 0 || XTranslateCoordinates (display, window, DefaultRootWindow (display), 0, 0, &x, &y, &child) == 0)
        return std::nullopt;

    return WindowPosition { x, y };
}

enum class Button
{
    down,
    up,
    unchanged
};

bool send (const std::string& title, int x, int y, Button button)
{
    DisplayPointer display (XOpenDisplay (nullptr), XCloseDisplay);
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;

    if (display == nullptr || ! XTestQueryExtension (display.get(), &eventBase, &errorBase, &major, &minor))
        return false;

    const auto window = positionOf (display.get(), title);

    if (! window.has_value())
        return false;

    XTestFakeMotionEvent (display.get(), DefaultScreen (display.get()), window->x + x, window->y + y, CurrentTime);

    if (button != Button::unchanged)
        XTestFakeButtonEvent (display.get(), 1, button == Button::down ? True : False, CurrentTime);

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
    return send (title, x, y, Button::down);
}

bool moveInWindow (const std::string& title, int x, int y)
{
    return send (title, x, y, Button::unchanged);
}

bool releaseInWindow (const std::string& title, int x, int y)
{
    return send (title, x, y, Button::up);
}
