/*
 * Opens its own X connection for each call, lists a window's children and returns the first
 * non-empty size the server reports for one, or an empty rectangle.
 */
#include "ChildWindowSize.h"

#include <X11/Xlib.h>

juce::Rectangle<int> firstChildWindowSize (unsigned long window)
{
    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return {};
    juce::Rectangle<int> size;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree (display, window, &root, &parent, &children, &count) != 0)
    {
        // A child with zero width or height leaves the size empty, so the search goes on to the
        // next child.
        for (unsigned int i = 0; i < count && size.isEmpty(); ++i)
        {
            int x = 0, y = 0;
            unsigned int w = 0, h = 0, border = 0, depth = 0;
            if (XGetGeometry (display, children[i], &root, &x, &y, &w, &h, &border, &depth) != 0)
                size.setSize (static_cast<int> (w), static_cast<int> (h));
        }
        if (children != nullptr)
            XFree (children);
    }
    XCloseDisplay (display);
    return size;
}
