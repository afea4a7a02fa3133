#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "FrameworkX.h"

#include <juce_gui_basics/juce_gui_basics.h>

void* frameworkDisplay()
{
    return juce::XWindowSystem::getInstance()->getDisplay();
}

void frameworkAsksAboutWindow (unsigned long window)
{
    juce::XWindowSystem::getInstance()->contains (static_cast<::Window> (window), {});
}

void askWindowToClose (unsigned long window)
{
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return;
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom (display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long> (XInternAtom (display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent (display, window, False, NoEventMask, &event);
    XSync (display, False);
    XCloseDisplay (display);
}
