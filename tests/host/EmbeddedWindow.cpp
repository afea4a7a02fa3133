#include "EmbeddedWindow.h"
#include "support/WindowCapture.h"

#include <X11/Xlib.h>

#include <functional>

namespace
{
// Calls use with the first child that has a size; false when there is none.
bool withFirstChild (unsigned long window, const std::function<void (Display*, Window, int w, int h)>& use)
{
    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return false;
    bool found = false;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree (display, window, &root, &parent, &children, &count) != 0)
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
        image = captureXWindow (display, child, { w, h });
    });
    return image;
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
