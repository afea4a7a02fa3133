#pragma once

#include <juce_graphics/juce_graphics.h>

// The size of the first child of an X window that the X server reports (empty when it has
// none): what a plug-in put into a host's embedding window. Kept apart from the tests, whose
// framework headers clash with Xlib's macros.
juce::Rectangle<int> firstChildWindowSize (unsigned long window);
