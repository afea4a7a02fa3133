// The one use of Xlib by the GUI tests' harness (see GuiHarness.cpp).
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
