#pragma once

#include "standalone/VirtualScreen.h"

#include <string>

// The host tests' private X server (and their settings: no update checks). It exists before anything loads the plug-in, whose own
// framework connects to the X server once, when it is loaded (not when ctest only lists the
// tests). Always a private server: the tests move its pointer.
struct HostScreen
{
    standalonetest::VirtualScreen screen;
    bool ready = false;
    std::string error;
};

HostScreen& hostScreen();
