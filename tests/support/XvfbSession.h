#pragma once

#include <functional>
#include <string>
#include <sys/types.h>

// A virtual X display for tests that need real windows (showing, focus, mouse events on a
// peer). When the environment has no DISPLAY it starts Xvfb on a free display number from
// 100 up, waits until the server accepts connections and sets DISPLAY; the server stops with
// the session, and also when the process that started it dies. With a DISPLAY already set it
// does nothing.
// Start it before JUCE is initialised: it forks.
class XvfbSession
{
public:
    XvfbSession();
    ~XvfbSession();

    XvfbSession (const XvfbSession&) = delete;
    XvfbSession& operator= (const XvfbSession&) = delete;

    // True when a display is available, ours or the caller's.
    bool hasDisplay() const noexcept { return available; }

    // Why no display could be started; empty otherwise.
    const std::string& getError() const noexcept { return error; }

    // The display name in use, such as ":3".
    const std::string& getDisplayName() const noexcept { return displayName; }

private:
    bool start();
    bool startOn (int displayNumber);
    int stop(); // the server's exit status, or -1

    pid_t serverPid = -1;
    bool available = false;
    std::string displayName;
    std::string error;
};

// Makes X protocol errors non-fatal, as JUCE does for its own applications but not inside
// a host. A bare virtual display has no window manager, so atoms that JUCE expects one to
// have made are missing, and Xlib's default handler would end the test on the first window.
void tolerateX11Errors();

// For the main of a test program that shows windows: runs `tests` with a display and
// tolerant X error handling (no display when the program only lists its tests). Returns
// what `tests` returns, or 1 when no display could be started.
int withTestDisplay (int argc, char** argv, const std::function<int()>& tests);
