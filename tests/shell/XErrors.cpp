/*
 * Lets a test program continue past X protocol errors.
 */
#include "XErrors.h"

#include <X11/Xlib.h>

void ignoreXProtocolErrors()
{
    XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });
}
