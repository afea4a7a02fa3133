#pragma once

#include <juce_graphics/juce_graphics.h>

#include <initializer_list>

// An area of an X window's pixels as the X server has them (a screenshot), read through the
// given Xlib Display*; invalid when the server gives nothing (the window is gone, say).
juce::Image captureXWindow (void* display, unsigned long window, juce::Rectangle<int> area);

// Both valid, of one size, and equal in every pixel.
bool sameImages (const juce::Image& a, const juce::Image& b);

// The Standalone's framework reads its X connection only when the connection has news: an event
// that one of its own X calls already took into the client library's queue (a focus change, say)
// waits there until the next event arrives. Elsewhere (a plug-in, the GUI tests' editors) the
// framework handles such events itself: the host tests' pop-up test holds it to that. This sends
// such news, a message the program ignores, to one of its windows, through the given Xlib
// Display* (a connection of this file's own when null). A window that is gone takes nothing, and
// that is no error.
void sendWakeMessage (unsigned long window, void* display = nullptr);
// A client message of the named type with up to five 32-bit values to one window (as sendWakeMessage).
void sendClientMessage (unsigned long window, const char* type, std::initializer_list<long> values, void* display = nullptr);

// Writes an image as a PNG file, replacing the file at once (a reader, or another process
// writing the same name, never meets a part) and creating its folder (nothing for an invalid
// image): screenshots kept for people to look at.
void writePng (const juce::Image& image, const juce::File& file);
