// The uses of Xlib by the GUI tests' harness (see GuiHarness.cpp).
#include <X11/Xlib.h>

void giveXInputFocus (unsigned long window)
{
    if (auto* display = XOpenDisplay (nullptr))
    {
        XSetInputFocus (display, (Window) window, RevertToParent, CurrentTime);
        XSync (display, False);
        XCloseDisplay (display);
    }
}

void warpXPointer (int screenX, int screenY)
{
    if (auto* display = XOpenDisplay (nullptr))
    {
        XWarpPointer (display, None, DefaultRootWindow (display), 0, 0, 0, 0, screenX, screenY);
        XSync (display, False);
        XCloseDisplay (display);
    }
}
