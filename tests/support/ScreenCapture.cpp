/*
 * Reads a top-level window's pixels from the X server. findMappedTopLevelWindow looks through the
 * root window's direct children for a viewable window whose WM_NAME equals the title.
 * captureWindow opens its own connection on $DISPLAY, finds the window that way, grabs its whole
 * area as one ZPixmap image and copies it pixel by pixel into WindowCapture's row-major rgb.
 * countColours then counts the distinct values in that buffer.
 */
#include "ScreenCapture.h"
#include "X11Windows.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>
#include <unordered_set>

std::size_t WindowCapture::countColours() const
{
    // Duplicates collapse in the set, so a one-colour window gives 1 and an empty capture gives 0.
    return std::unordered_set<std::uint32_t> (rgb.begin(), rgb.end()).size();
}

Window findMappedTopLevelWindow (Display* display, const std::string& title)
{
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;

    // Only the root's direct children are searched, not their descendants; a failed query means no
    // window, so 0 is returned at once.
    if (XQueryTree (display, DefaultRootWindow (display), &root, &parent, &children, &count) == 0)
        return 0;

    Window found = 0;

    // The loop stops at the first match, in the order XQueryTree lists the children (bottom of the
    // stacking order first).
    for (unsigned int i = 0; i < count && found == 0; ++i)
    {
        // The title may be UTF-8, which XFetchName does not return.
        XTextProperty name {};

        if (XGetWMName (display, children[i], &name) == 0 || name.value == nullptr)
            continue;

        // name.nitems bounds the string, so the comparison is byte for byte and needs no
        // terminator.
        const bool matches = title == std::string (reinterpret_cast<const char*> (name.value), name.nitems);
        XFree (name.value);

        XWindowAttributes attributes {};

        // A window with the right title that is not viewable (unmapped, or with an unmapped
        // ancestor) is passed over, and the search goes on.
        if (matches && XGetWindowAttributes (display, children[i], &attributes) != 0 && attributes.map_state == IsViewable)
            found = children[i];
    }

    if (children != nullptr)
        XFree (children);

    return found;
}

std::optional<WindowCapture> captureWindow (const std::string& title)
{
    // The connection is closed by XCloseDisplay on every return path.
    std::unique_ptr<Display, int (*) (Display*)> display (XOpenDisplay (nullptr), XCloseDisplay);

    if (display == nullptr)
        return std::nullopt;

    const auto window = findMappedTopLevelWindow (display.get(), title);
    XWindowAttributes attributes {};

    if (window == 0 || XGetWindowAttributes (display.get(), window, &attributes) == 0)
        return std::nullopt;

    auto* image = XGetImage (display.get(), window, 0, 0, (unsigned) attributes.width, (unsigned) attributes.height, AllPlanes, ZPixmap);

    if (image == nullptr)
        return std::nullopt;

    WindowCapture capture;
    capture.width = attributes.width;
    capture.height = attributes.height;
    capture.rgb.reserve ((std::size_t) (capture.width * capture.height));

    for (int y = 0; y < capture.height; ++y)
        for (int x = 0; x < capture.width; ++x)
            capture.rgb.push_back ((std::uint32_t) XGetPixel (image, x, y) & 0xffffffu);

    XDestroyImage (image);
    return capture;
}
