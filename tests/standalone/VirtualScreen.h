#pragma once

#include "VirtualDisplay.h"

#include <juce_graphics/juce_graphics.h>

#include <memory>
#include <string>
#include <vector>

namespace standalonetest
{
// A private X server and real input through its XTest extension: the program sees the same
// pointer and window-manager events a user's desktop sends. The server is always a private one,
// even when DISPLAY names another: the pointer this moves must not reach anyone else's windows.
class VirtualScreen
{
public:
    ~VirtualScreen() { stop(); }

    // Starts the server and points DISPLAY at it. False (with a reason) when it cannot.
    bool start (std::string& error);
    void stop();

    // The screen's size in pixels.
    int getWidth() const;
    int getHeight() const;

    // Screen coordinates.
    void moveMouseTo (int x, int y);
    void setLeftButton (bool down);

    // What a window manager sends when the user clicks a window's close button.
    void requestClose (unsigned long window);
    // What a window manager does when the user drags a window.
    void moveWindow (unsigned long window, int x, int y);

    // The shown top-level windows (other processes' too), bottom to top.
    std::vector<unsigned long> shownWindows();
    // A shown top-level window of that title, or 0 when there is none.
    unsigned long findWindow (const std::string& title);
    // Where a top-level window is on the screen, as the server has it (empty once it is gone).
    juce::Rectangle<int> getWindowBounds (unsigned long window);

    // The screen's pixels in an area, as a user would see them (a screenshot).
    juce::Image capture (juce::Rectangle<int> area);

    // A live desktop always sends the program news; so does this while a test waits, with a
    // message the program ignores sent to the given window (0: none): see sendWakeMessage.
    void setWakeTarget (unsigned long window) { wakeTarget = window; }
    void sendWake();
    // The same at most every 40 ms, for loops that wait: often enough that nothing stalls.
    void sendWakeIfDue();

private:
    void flush();

    std::unique_ptr<VirtualDisplay> server;
    void* display = nullptr; // the test's own connection (an Xlib Display*)
    unsigned long wakeTarget = 0;
    juce::uint32 lastWake = 0;
};
}
