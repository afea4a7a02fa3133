#pragma once

#include <juce_graphics/juce_graphics.h>

// An area of an X window's pixels as the X server has them (a screenshot), read through the
// given Xlib Display*; invalid when the server gives nothing.
juce::Image captureXWindow (void* display, unsigned long window, juce::Rectangle<int> area);

// Writes an image as a PNG file, replacing the file and creating its folder (nothing for an
// invalid image): screenshots kept for people to look at.
void writePng (const juce::Image& image, const juce::File& file);
