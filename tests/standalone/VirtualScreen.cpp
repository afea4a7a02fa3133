#include "VirtualScreen.h"
#include "WindowCapture.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <cstdlib>

namespace standalonetest
{
namespace
{
Display* asDisplay (void* d) { return static_cast<Display*> (d); }
}

bool VirtualScreen::start (std::string& error)
{
    unsetenv ("DISPLAY");
    server = std::make_unique<VirtualDisplay>();
    if (! server->isReady())
    {
        error = server->getError();
        server = nullptr;
        return false;
    }

    display = XOpenDisplay (server->getName().c_str());
    if (display == nullptr)
    {
        error = "cannot connect to Xvfb at " + server->getName();
        server = nullptr;
        return false;
    }

    wakeAtom = XInternAtom (asDisplay (display), "QUARVO_TEST_WAKE", False);
    XSync (asDisplay (display), False);

    int event = 0, errorBase = 0, major = 0, minor = 0;
    if (! XTestQueryExtension (asDisplay (display), &event, &errorBase, &major, &minor))
    {
        error = "Xvfb offers no XTest extension";
        stop();
        return false;
    }
    return true;
}

void VirtualScreen::stop()
{
    if (display != nullptr)
        XCloseDisplay (asDisplay (display));
    display = nullptr;
    server = nullptr;
}

int VirtualScreen::getWidth() const
{
    return DisplayWidth (asDisplay (display), DefaultScreen (asDisplay (display)));
}

int VirtualScreen::getHeight() const
{
    return DisplayHeight (asDisplay (display), DefaultScreen (asDisplay (display)));
}

void VirtualScreen::flush()
{
    XSync (asDisplay (display), False);
}

void VirtualScreen::moveMouseTo (int x, int y)
{
    XTestFakeMotionEvent (asDisplay (display), -1, x, y, CurrentTime);
    flush();
}

void VirtualScreen::setLeftButton (bool down)
{
    XTestFakeButtonEvent (asDisplay (display), 1, down ? True : False, CurrentTime);
    flush();
}

void VirtualScreen::requestClose (unsigned long window)
{
    auto* d = asDisplay (display);
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom (d, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long> (XInternAtom (d, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent (d, window, False, NoEventMask, &event);
    flush();
}

void VirtualScreen::sendWake()
{
    if (display == nullptr || wakeTarget == 0)
        return;
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = wakeTarget;
    event.xclient.message_type = wakeAtom;
    event.xclient.format = 32;
    XSendEvent (asDisplay (display), wakeTarget, False, NoEventMask, &event);
    flush();
}

void VirtualScreen::moveWindow (unsigned long window, int x, int y)
{
    XMoveWindow (asDisplay (display), window, x, y);
    flush();
}

juce::Image VirtualScreen::capture (juce::Rectangle<int> area)
{
    auto* d = asDisplay (display);
    return captureXWindow (d, DefaultRootWindow (d), area.getIntersection ({ getWidth(), getHeight() }));
}
}
