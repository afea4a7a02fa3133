#include "EmbeddedWindow.h"
#include "support/WindowCapture.h"
#include "support/XErrorTrap.h"

#include <X11/Xlib.h>
#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <functional>
#include <set>

namespace
{
// Calls use with the first child that has a size; false when there is none. The windows are the
// plug-in's and the host's, which either may destroy between two requests: a request about one
// that is gone fails, as if it had never been there.
bool withFirstChild (unsigned long window, const std::function<void (Display*, Window, int w, int h)>& use)
{
    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return false;
    bool found = false;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (XErrorTrap trap (display); XQueryTree (display, window, &root, &parent, &children, &count) != 0)
    {
        for (unsigned int i = 0; i < count && ! found; ++i)
        {
            int x = 0, y = 0;
            unsigned int w = 0, h = 0, border = 0, depth = 0;
            if (XGetGeometry (display, children[i], &root, &x, &y, &w, &h, &border, &depth) != 0 && w > 0 && h > 0)
            {
                use (display, children[i], static_cast<int> (w), static_cast<int> (h));
                found = true;
            }
        }
        if (children != nullptr)
            XFree (children);
    }
    XCloseDisplay (display);
    return found;
}
}

juce::Rectangle<int> firstChildWindowSize (unsigned long window)
{
    juce::Rectangle<int> size;
    withFirstChild (window, [&] (Display*, Window, int w, int h) { size.setSize (w, h); });
    return size;
}

juce::Image captureFirstChildWindow (unsigned long window)
{
    juce::Image image;
    withFirstChild (window, [&] (Display* display, Window child, int w, int h)
    {
        // The server refuses (an X error) to read a window not yet shown.
        XWindowAttributes attributes {};
        if (XGetWindowAttributes (display, child, &attributes) != 0 && attributes.map_state == IsViewable)
            image = captureXWindow (display, child, { w, h });
    });
    return image;
}

int countColours (const juce::Image& image)
{
    std::set<juce::uint32> colours;
    for (int y = 0; y < image.getHeight(); y += 2)
        for (int x = 0; x < image.getWidth(); x += 2)
            colours.insert (image.getPixelAt (x, y).getARGB());
    return static_cast<int> (colours.size());
}

unsigned long firstChildWindow (unsigned long window)
{
    unsigned long found = 0;
    withFirstChild (window, [&] (Display*, Window child, int, int) { found = child; });
    return found;
}

juce::Point<int> firstChildWindowScreenPosition (unsigned long window)
{
    juce::Point<int> position;
    withFirstChild (window, [&] (Display* display, Window child, int, int)
    {
        int x = 0, y = 0;
        Window ignored = 0;
        if (XTranslateCoordinates (display, child, DefaultRootWindow (display), 0, 0, &x, &y, &ignored) != 0)
            position = { x, y };
    });
    return position;
}

namespace
{
// One connection for the test's own windows and input, kept open: the windows live as long as
// it does, and events from it arrive in the order sent.
Display* connection()
{
    static Display* const display = XOpenDisplay (nullptr);
    return display;
}
}

unsigned long createTopLevelWindow (juce::Rectangle<int> bounds)
{
    auto* display = connection();
    if (display == nullptr)
        return 0;
    const auto window = XCreateSimpleWindow (display, DefaultRootWindow (display), bounds.getX(), bounds.getY(),
                                             static_cast<unsigned int> (bounds.getWidth()), static_cast<unsigned int> (bounds.getHeight()),
                                             0, BlackPixel (display, DefaultScreen (display)), BlackPixel (display, DefaultScreen (display)));
    XMapRaised (display, window);
    XSync (display, False);
    return window;
}

void resizeWindow (unsigned long window, int width, int height)
{
    XResizeWindow (connection(), window, static_cast<unsigned int> (width), static_cast<unsigned int> (height));
    XSync (connection(), False);
}

void destroyWindow (unsigned long window)
{
    XDestroyWindow (connection(), window);
    XSync (connection(), False);
}

namespace desktopinput
{

bool available()
{
    int event = 0, error = 0, major = 0, minor = 0;
    return connection() != nullptr && XTestQueryExtension (connection(), &event, &error, &major, &minor);
}

void typeText (const juce::String& text)
{
    for (auto c : text)
    {
        const auto name = c == ' ' ? juce::String ("space") : c == '_' ? juce::String ("underscore") : juce::String::charToString (c);
        const KeySym sym = XStringToKeysym (name.toRawUTF8());
        const KeyCode code = XKeysymToKeycode (connection(), sym);
        if (code == 0)
            continue;
        // Capitals and "_" need Shift on the server's keyboard map.
        const bool shift = XkbKeycodeToKeysym (connection(), code, 0, 0) != sym;
        const KeyCode shiftCode = XKeysymToKeycode (connection(), XK_Shift_L);
        if (shift)
            XTestFakeKeyEvent (connection(), shiftCode, True, CurrentTime);
        XTestFakeKeyEvent (connection(), code, True, CurrentTime);
        XTestFakeKeyEvent (connection(), code, False, CurrentTime);
        if (shift)
            XTestFakeKeyEvent (connection(), shiftCode, False, CurrentTime);
    }
    XSync (connection(), False);
}

void pressKey (const char* keyName)
{
    const KeyCode code = XKeysymToKeycode (connection(), XStringToKeysym (keyName));
    if (code == 0)
        return;
    XTestFakeKeyEvent (connection(), code, True, CurrentTime);
    XTestFakeKeyEvent (connection(), code, False, CurrentTime);
    XSync (connection(), False);
}

void focusTopLevelWindow (unsigned long window)
{
    // The host's window, made on another connection, may be gone (or not shown yet, which the
    // server refuses too).
    XErrorTrap trap (connection());
    XSetInputFocus (connection(), window, RevertToParent, CurrentTime);
    XSync (connection(), False);
}
}
