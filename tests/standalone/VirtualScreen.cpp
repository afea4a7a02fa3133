/*
 * Runs a private X server and drives it as a user would: it opens the test's own Xlib connection
 * to that server, fakes pointer input through XTest, sends the close request a window manager
 * sends, moves windows, lists and finds shown top-level windows, and captures the screen's pixels.
 * Each input call ends with an XSync, so the server has handled it before the test looks at the
 * result. Calls that touch other programs' windows run under an XErrorTrap, since those windows
 * may vanish between requests. All methods but stop and sendWake use the connection unchecked, so
 * they expect start to have returned true.
 */
#include "VirtualScreen.h"
#include "WindowCapture.h"
#include "XErrorTrap.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <cstdlib>

namespace standalonetest
{
namespace
{
// The connection is kept untyped in the class; every Xlib call converts it here.
Display* asDisplay (void* d) { return static_cast<Display*> (d); }
}

bool VirtualScreen::start (std::string& error)
{
    // Cleared first, so no inherited value can steer anything in this process to another server's
    // desktop.
    unsetenv ("DISPLAY");
    server = std::make_unique<VirtualDisplay>();
    if (! server->isReady())
    {
        error = server->getError();
        // Dropping the server on failure leaves the object as if never started, so stop and the
        // destructor find nothing to undo.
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

    // A round trip proves the connection works before the extension is asked for.
    XSync (asDisplay (display), False);

    int event = 0, errorBase = 0, major = 0, minor = 0;
    if (! XTestQueryExtension (asDisplay (display), &event, &errorBase, &major, &minor))
    {
        error = "Xvfb offers no XTest extension";
        // Closes the connection and the server, which would be of no use without faked input.
        stop();
        return false;
    }
    return true;
}

void VirtualScreen::stop()
{
    // A null connection is skipped, so stop may run again, as the destructor does after an
    // explicit stop.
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
    // Screen -1 means the screen the pointer is on; CurrentTime means no delay before the event.
    XTestFakeMotionEvent (asDisplay (display), -1, x, y, CurrentTime);
    flush();
}

void VirtualScreen::setLeftButton (bool down)
{
    // Button 1 is the left button; True presses it, False releases it.
    XTestFakeButtonEvent (asDisplay (display), 1, down ? True : False, CurrentTime);
    flush();
}

void VirtualScreen::requestClose (unsigned long window)
{
    auto* d = asDisplay (display);
    // Zero-initialised, so fields the message does not set go out as zeros.
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom (d, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long> (XInternAtom (d, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // The program may have ended meanwhile (or crashed): then nothing was asked.
    XErrorTrap trap (d);
    // With an empty event mask the message goes to the client that created the window, as a window
    // manager's would.
    XSendEvent (d, window, False, NoEventMask, &event);
    flush();
}

void VirtualScreen::sendWake()
{
    if (display != nullptr)
        sendWakeMessage (wakeTarget, display);
    // Stamped even without a connection, so sendWakeIfDue keeps its 40 ms rhythm either way.
    lastWake = juce::Time::getMillisecondCounter();
}

void VirtualScreen::sendWakeIfDue()
{
    // Unsigned subtraction stays right across the counter's wrap: last 4294967290, now 34 gives
    // 40, so a wake is sent.
    if (juce::Time::getMillisecondCounter() - lastWake >= 40)
        sendWake();
}

void VirtualScreen::moveWindow (unsigned long window, int x, int y)
{
    // Often another program's window, which may be gone.
    XErrorTrap trap (display);
    XMoveWindow (asDisplay (display), window, x, y);
    flush();
}

std::vector<unsigned long> VirtualScreen::shownWindows()
{
    auto* d = asDisplay (display);
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    std::vector<unsigned long> shown;
    // Other programs' windows, some of which live a few milliseconds (the framework re-creates a
    // window as it sets it up): one listed here may be gone at the next request, and is skipped.
    XErrorTrap trap (d);
    // The children come in stacking order, bottom first; a failed query gives an empty list.
    if (XQueryTree (d, DefaultRootWindow (d), &root, &parent, &children, &count) == 0)
        return shown;
    for (unsigned int i = 0; i < count; ++i)
    {
        XWindowAttributes attributes {};
        // IsViewable means the window and all its ancestors are mapped; a window gone by now fails
        // the call under the trap and is skipped.
        if (XGetWindowAttributes (d, children[i], &attributes) != 0 && attributes.map_state == IsViewable)
            shown.push_back (children[i]);
    }
    if (children != nullptr)
        XFree (children);
    return shown;
}

unsigned long VirtualScreen::findWindow (const std::string& title)
{
    auto* d = asDisplay (display);
    // A window may go between two requests: its name is then not found.
    XErrorTrap trap (d);
    for (const auto window : shownWindows())
    {
        // The framework sets the title as UTF-8 text, which XFetchName does not hand out.
        XTextProperty name {};
        // The raw property bytes are compared, nitems bytes long for 8-bit text, whatever encoding
        // the title carries.
        if (XGetWMName (d, window, &name) == 0 || name.value == nullptr)
            continue;
        const bool same = std::string (reinterpret_cast<const char*> (name.value), name.nitems) == title;
        XFree (name.value);
        // The first match in bottom-to-top order wins, so of two windows with one title the lower
        // is returned.
        if (same)
            return window;
    }
    return 0;
}

juce::Rectangle<int> VirtualScreen::getWindowBounds (unsigned long window)
{
    XWindowAttributes attributes {};
    XErrorTrap trap (display);
    // A gone window fails here and gives an empty rectangle; a top-level window's position is
    // relative to the root, so to the screen.
    if (XGetWindowAttributes (asDisplay (display), window, &attributes) == 0)
        return {};
    return { attributes.x, attributes.y, attributes.width, attributes.height };
}

juce::Image VirtualScreen::capture (juce::Rectangle<int> area)
{
    auto* d = asDisplay (display);
    // The area is clipped to the screen first: (-10, -10, 50, 50) becomes (0, 0, 40, 40).
    return captureXWindow (d, DefaultRootWindow (d), area.getIntersection ({ getWidth(), getHeight() }));
}
}
