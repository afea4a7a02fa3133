#include "XErrorTrap.h"

#include <X11/Xlib.h>

#include <mutex>

// Xlib has one error handler for the whole process: every trap shares this one, installed while
// any trap lives. Xlib calls it on whichever thread read the error from its connection.
struct XErrorTraps
{
    static int handle (Display* display, XErrorEvent* event)
    {
        XErrorHandler forwardTo = nullptr;
        {
            const std::lock_guard<std::mutex> hold (lock);
            bool trapped = false;
            for (auto* trap = alive; trap != nullptr; trap = trap->next)
                if (trap->display == display)
                {
                    trapped = true;
                    // Errors of requests made before the trap began are kept away too, but they
                    // are not the trap's own.
                    if (event->serial >= trap->firstRequest)
                        ++trap->errors;
                }
            if (trapped)
                return 0;
            // An error that comes back here went through a handler that forwards to this one
            // and was taken for the one before (see begin): it goes on to the one before then.
            forwardTo = forwarding == 0 ? before : forwarding == 1 ? under : nullptr;
        }
        if (forwardTo == nullptr || forwardTo == handle)
            return 0;
        ++forwarding;
        const auto result = forwardTo (display, event);
        --forwarding;
        return result;
    }

    static void begin (XErrorTrap& trap)
    {
        const std::lock_guard<std::mutex> hold (lock);
        trap.next = alive;
        alive = &trap;
        if (trap.next != nullptr)
            return;
        const auto current = XSetErrorHandler (handle);
        if (current == handle)
            return;
        // Another trap (the plug-in framework's, on its own thread) may have installed its handler
        // in front of this one and left it there when the last traps here ended. Then the handler
        // found now may forward to this one, which must not send errors back to it for ever: such
        // an error goes on to the handler that was before this one then.
        if (! maybeBehind)
            under = nullptr;
        else if (under == nullptr)
            under = before;
        before = current;
    }

    static void end (XErrorTrap& trap)
    {
        const std::lock_guard<std::mutex> hold (lock);
        for (auto** link = &alive; *link != nullptr; link = &(*link)->next)
            if (*link == &trap)
            {
                *link = trap.next;
                break;
            }
        if (alive != nullptr)
            return;
        const auto current = XSetErrorHandler (before);
        if (current != handle)
        {
            // A handler installed meanwhile stays; it may forward to this one, which forwards on.
            XSetErrorHandler (current);
            maybeBehind = true;
        }
        else
        {
            // The handler put back forwards to this one if it was found while this one was behind.
            maybeBehind = under != nullptr;
        }
    }

    static int errorsOf (const XErrorTrap& trap)
    {
        const std::lock_guard<std::mutex> hold (lock);
        return trap.errors;
    }

    static inline std::mutex lock;
    static inline XErrorTrap* alive = nullptr; // the latest first
    static inline XErrorHandler before = nullptr, under = nullptr;
    static inline bool maybeBehind = false;
    static inline thread_local int forwarding = 0;
};

namespace
{
// The answers (or errors) to every request made so far have arrived.
void waitForAnswers (Display* display)
{
    if (LastKnownRequestProcessed (display) != NextRequest (display) - 1)
        XSync (display, False);
}
}

XErrorTrap::XErrorTrap (void* d)
    : display (d)
{
    if (display == nullptr)
        return;
    firstRequest = NextRequest (static_cast<Display*> (display));
    XErrorTraps::begin (*this);
}

XErrorTrap::~XErrorTrap()
{
    if (display == nullptr)
        return;
    waitForAnswers (static_cast<Display*> (display));
    XErrorTraps::end (*this);
}

bool XErrorTrap::failed()
{
    if (display == nullptr)
        return true;
    waitForAnswers (static_cast<Display*> (display));
    return XErrorTraps::errorsOf (*this) > 0;
}
