#include "VirtualScreen.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <cstdlib>
#include <poll.h>
#include <unistd.h>

namespace standalonetest
{
namespace
{
Display* asDisplay (void* d) { return static_cast<Display*> (d); }
}

bool VirtualScreen::start (std::string& error)
{
    if (! isInstalled ("Xvfb"))
    {
        error = "Xvfb is not installed (scripts/setup.sh installs it)";
        return false;
    }

    int fds[2];
    if (pipe (fds) != 0)
    {
        error = "no pipe";
        return false;
    }

    // -displayfd: the server takes the first free display number and writes it to the pipe, so
    // parallel test processes never race for one.
    const bool started = server.start ({ "Xvfb", "-displayfd", std::to_string (fds[1]), "-nolisten", "tcp",
                                         "-screen", "0", "1920x1080x24", "-noreset" },
                                       fds[1]);
    close (fds[1]);

    std::string number;
    pollfd p { fds[0], POLLIN, 0 };
    while (started && poll (&p, 1, 15000) > 0)
    {
        char c = 0;
        if (read (fds[0], &c, 1) != 1 || c == '\n')
            break;
        number += c;
    }
    close (fds[0]);

    if (number.empty())
    {
        error = "Xvfb did not report a display within 15 s";
        server.stop();
        return false;
    }

    const std::string name = ":" + number;
    setenv ("DISPLAY", name.c_str(), 1);
    display = XOpenDisplay (name.c_str());
    if (display == nullptr)
    {
        error = "cannot connect to Xvfb at " + name;
        server.stop();
        return false;
    }

    // A desktop's window manager creates these at its start; the framework only looks them up,
    // so without them it would not recognise a close request.
    XInternAtom (asDisplay (display), "WM_PROTOCOLS", False);
    XInternAtom (asDisplay (display), "WM_DELETE_WINDOW", False);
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
    server.stop();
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
}
