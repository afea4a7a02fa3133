#include "WindowCapture.h"
#include "XErrorTrap.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace
{
juce::uint8 channel (unsigned long pixel, unsigned long mask)
{
    if (mask == 0)
        return 0;
    int shift = 0;
    while (((mask >> shift) & 1) == 0)
        ++shift;
    return static_cast<juce::uint8> (((pixel & mask) >> shift) * 255 / (mask >> shift));
}
}

juce::Image captureXWindow (void* displayHandle, unsigned long window, juce::Rectangle<int> area)
{
    auto* display = static_cast<Display*> (displayHandle);
    if (display == nullptr || area.isEmpty())
        return {};
    XSync (display, False);
    XImage* shot = nullptr;
    {
        // The window may be another program's, gone or no longer shown: then there is no image.
        XErrorTrap trap (display);
        shot = XGetImage (display, window, area.getX(), area.getY(), static_cast<unsigned int> (area.getWidth()),
                          static_cast<unsigned int> (area.getHeight()), AllPlanes, ZPixmap);
    }
    if (shot == nullptr)
        return {};
    juce::Image image (juce::Image::RGB, area.getWidth(), area.getHeight(), false);
    for (int y = 0; y < area.getHeight(); ++y)
        for (int x = 0; x < area.getWidth(); ++x)
        {
            const auto pixel = XGetPixel (shot, x, y);
            image.setPixelAt (x, y, juce::Colour (channel (pixel, shot->red_mask), channel (pixel, shot->green_mask),
                                                  channel (pixel, shot->blue_mask)));
        }
    XDestroyImage (shot);
    return image;
}

bool sameImages (const juce::Image& a, const juce::Image& b)
{
    if (! a.isValid() || ! b.isValid() || a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

void sendWakeMessage (unsigned long window, void* display)
{
    sendClientMessage (window, "QUARVO_TEST_WAKE", {}, display);
}

void sendClientMessage (unsigned long window, const char* type, std::initializer_list<long> values, void* displayHandle)
{
    static Display* own = nullptr; // the test's main thread only
    if (displayHandle == nullptr && own == nullptr)
        own = XOpenDisplay (nullptr);
    auto* display = displayHandle != nullptr ? static_cast<Display*> (displayHandle) : own;
    if (display == nullptr || window == 0 || values.size() > 5)
        return;
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom (display, type, False);
    event.xclient.format = 32;
    std::copy (values.begin(), values.end(), event.xclient.data.l);
    // The window's program may have ended or destroyed it: then the message goes nowhere. The
    // trap's end waits for the server to have taken it.
    XErrorTrap trap (display);
    XSendEvent (display, window, False, NoEventMask, &event);
}

void writePng (const juce::Image& image, const juce::File& file)
{
    if (! image.isValid())
        return;
    juce::MemoryOutputStream png;
    if (! juce::PNGImageFormat().writeImageToStream (image, png))
        return;
    // Test processes that run at the same time share the folder and may write a picture of the
    // same name: each writes a file under a name of its own and renames it into place, so the
    // folder always holds one whole picture.
    file.getParentDirectory().createDirectory();
    auto partial = file.getFullPathName().toStdString() + ".XXXXXX";
    const int fd = mkstemp (partial.data());
    if (fd < 0)
        return;
    bool written = fchmod (fd, 0644) == 0;
    const auto* bytes = static_cast<const char*> (png.getData());
    for (std::size_t done = 0; written && done < png.getDataSize();)
    {
        const auto n = ::write (fd, bytes + done, png.getDataSize() - done);
        if (n > 0)
            done += static_cast<std::size_t> (n);
        else if (n < 0 && errno != EINTR)
            written = false;
    }
    written = ::close (fd) == 0 && written;
    if (! written || std::rename (partial.c_str(), file.getFullPathName().toRawUTF8()) != 0)
        ::unlink (partial.c_str());
}
