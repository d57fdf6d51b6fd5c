#pragma once

#include <cstdlib>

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
}
