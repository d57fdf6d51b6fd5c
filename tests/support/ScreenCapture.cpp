#include "ScreenCapture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>
#include <unordered_set>

std::size_t WindowCapture::countColours() const
{
    return std::unordered_set<std::uint32_t> (rgb.begin(), rgb.end()).size();
}

namespace
{
std::optional<WindowCapture> captureIfTitled (Display* display, Window window, const std::string& title)
{
    // The title may be UTF-8, which XFetchName does not return.
    XTextProperty name {};

    if (XGetWMName (display, window, &name) == 0 || name.value == nullptr)
        return std::nullopt;

    const bool matches = title == std::string (reinterpret_cast<const char*> (name.value), name.nitems);
    XFree (name.value);

    XWindowAttributes attributes {};

    if (! matches || XGetWindowAttributes (display, window, &attributes) == 0 || attributes.map_state != IsViewable)
        return std::nullopt;

    auto* image = XGetImage (display, window, 0, 0, (unsigned) attributes.width, (unsigned) attributes.height, AllPlanes, ZPixmap);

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
} // namespace

std::optional<WindowCapture> captureWindow (const std::string& title)
{
    std::unique_ptr<Display, int (*) (Display*)> display (XOpenDisplay (nullptr), XCloseDisplay);

    if (display == nullptr)
        return std::nullopt;

    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;

    if (XQueryTree (display.get(), DefaultRootWindow (display.get()), &root, &parent, &children, &count) == 0)
        return std::nullopt;

    std::optional<WindowCapture> result;

    for (unsigned int i = 0; i < count && ! result.has_value(); ++i)
        result = captureIfTitled (display.get(), children[i], title);

    if (children != nullptr)
        XFree (children);

    return result;
}
