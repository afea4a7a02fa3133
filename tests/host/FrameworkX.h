#pragma once

// The X side of this process's own framework (the test host's, the same X11 code as the plug-in's),
// kept apart from the tests, whose headers clash with Xlib's macros.

// The framework's own connection to the X server (an Xlib Display*), opened once a window exists.
void* frameworkDisplay();

// A request of the framework's about one of its windows that waits for the server's answer (its
// geometry), made under one of the framework's X error traps. The answer also reads into the client
// library's queue whatever the server sent the framework before it.
void frameworkAsksAboutWindow (unsigned long window);
