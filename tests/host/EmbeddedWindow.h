#pragma once

#include <juce_graphics/juce_graphics.h>

// The first child of an X window, as the X server has it: what a plug-in put into a host's
// embedding window. Kept apart from the tests, whose framework headers clash with Xlib's macros.

// Its size (empty when there is no child).
juce::Rectangle<int> firstChildWindowSize (unsigned long window);
// Its pixels as the screen shows them (invalid when there is no child).
juce::Image captureFirstChildWindow (unsigned long window);
// Its X window id and its top left corner on the screen (0 and the origin when there is none).
unsigned long firstChildWindow (unsigned long window);
juce::Point<int> firstChildWindowScreenPosition (unsigned long window);
