#pragma once

#include <csignal>
#include <cstdlib>
#include <dlfcn.h>
#include <pthread.h>

// JUCE 7.0.5 gives a web view's process (a fork of the program that runs WebKit, with no new
// program of its own) a second and a half to quit when the view goes, then sends it SIGTERM
// and waits until it has exited; a process that the signal ends never has, and that wait
// spins for ever. A busy machine can take longer than that to close WebKit, so in the test
// programs such a process exits on SIGTERM. Forks that start another program (the X server,
// the standalone program) get the default back with it.
inline void letWebViewProcessesExitOnSigterm()
{
    [[maybe_unused]] static const auto registered = ::pthread_atfork (nullptr, nullptr, [] {
        std::signal (SIGTERM, [] (int) { std::_Exit (0); });
    });
}

// The web view's process, a fork of the program, unloads GTK and WebKit as it quits while
// WebKit's threads still run in them, and then dies of SIGSEGV; when that comes after
// JUCE's second and a half, JUCE waits for ever as above. Held loaded by the program
// before it forks, they stay loaded in the fork.
inline void holdWebKitLoaded()
{
    [[maybe_unused]] static const auto held = ::dlopen ("libgtk-3.so", RTLD_NOW | RTLD_LOCAL) != nullptr
                                              && ::dlopen ("libwebkit2gtk-4.0.so", RTLD_NOW | RTLD_LOCAL) != nullptr;
}

// WebKit on a bare virtual display without a graphics card: software drawing only, and
// nothing that could reach out (accessibility bus, settings daemon, session bus, proxy
// discovery). Call it before the first web view starts its process.
inline void keepWebKitQuiet()
{
    ::setenv ("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 1);
    ::setenv ("WEBKIT_DISABLE_DMABUF_RENDERER", "1", 1);
    ::setenv ("NO_AT_BRIDGE", "1", 1);
    ::setenv ("GSETTINGS_BACKEND", "memory", 1);
    ::setenv ("GIO_USE_PROXY_RESOLVER", "dummy", 1);
    ::setenv ("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/glockwave-test-bus", 1);
    letWebViewProcessesExitOnSigterm();
    holdWebKitLoaded();
}
