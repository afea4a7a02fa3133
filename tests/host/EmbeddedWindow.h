#pragma once

#include <juce_graphics/juce_graphics.h>

// The first child of an X window, as the X server has it: what a plug-in put into a host's
// embedding window. Kept apart from the tests, whose framework headers clash with Xlib's macros.

// Its size (empty when there is no child).
juce::Rectangle<int> firstChildWindowSize (unsigned long window);
// Its pixels as the screen shows them (invalid when there is no child or it is not shown yet).
juce::Image captureFirstChildWindow (unsigned long window);
// How many colours a picture shows (every second pixel of every second row): a window the plug-in
// drew its editor in shows many, an empty one few.
int countColours (const juce::Image& image);
// Its X window id and its top left corner on the screen (0 and the origin when there is none).
unsigned long firstChildWindow (unsigned long window);
juce::Point<int> firstChildWindowScreenPosition (unsigned long window);

// A plain top-level window, shown at the given place on the screen, as a host makes one to hold a
// plug-in's editor (0 when the display refuses); resized to an editor's size; destroyed.
unsigned long createTopLevelWindow (juce::Rectangle<int> bounds);
void resizeWindow (unsigned long window, int width, int height);
void destroyWindow (unsigned long window);

// Input as a user's desktop delivers it, through the X server's input extension (XTest).
namespace desktopinput
{
// False when the display offers no XTest extension.
bool available();
// Each character as a key press and release (letters, digits, space and "_").
void typeText (const juce::String& text);
// One key pressed and released, by its X key name ("Down", "Return", "Escape").
void pressKey (const char* keyName);
// What a click-to-focus window manager does as the user clicks into a window: the X focus goes
// to that top-level window, before the click reaches the program.
void focusTopLevelWindow (unsigned long window);
}
