// Lets the framework header bring in Xlib's declarations, which both functions need to reach the
// framework's X window system, its display and a blocking window query.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "FrameworkX.h"

#include <juce_gui_basics/juce_gui_basics.h>

void* frameworkDisplay()
{
    return juce::XWindowSystem::getInstance()->getDisplay();
}

void frameworkAsksAboutWindow (unsigned long window)
{
    juce::XWindowSystem::getInstance()->contains (static_cast<::Window> (window), {});
}
