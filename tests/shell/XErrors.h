#pragma once

// JUCE installs its handler for X protocol errors only inside an application object; in a
// test program Xlib's default handler would end the process on the first error, such as
// JUCE asking for the window-manager state of a window on an Xvfb that runs no window
// manager, or a window that closes while the test reads the screen.
void ignoreXProtocolErrors();
