#pragma once

// Requests about a window this process does not own (another program's, a plug-in's, a host's)
// can fail at any moment: the window may be destroyed between two requests, or its program may
// have crashed. Xlib's default error handler ends the process on such an error, where a test must
// report what it saw instead. While a trap lives, an error on its connection means only that a
// request failed: it reaches no error handler, and it is counted. Errors of every other connection
// never pass through a trap (a plug-in's errors reach a handler that records them), and the
// process's error handler is never touched. Requests still unanswered when the trap ends are
// waited for, so that their errors too arrive while it lives. Traps on several threads, each on a
// connection of its own, may overlap.
class XErrorTrap
{
public:
    // An Xlib Display*; a null one traps nothing (and no request on it can have succeeded).
    explicit XErrorTrap (void* display);
    ~XErrorTrap();

    XErrorTrap (const XErrorTrap&) = delete;
    XErrorTrap& operator= (const XErrorTrap&) = delete;

    // True when a request made on the connection since the trap began has failed (waits for the
    // answers still outstanding).
    bool failed();

private:
    friend struct XErrorTraps; // the hooked connections and the traps alive (XErrorTrap.cpp)

    void* display;
    unsigned long firstRequest = 0;
    int errors = 0;
    XErrorTrap* next = nullptr;
};
