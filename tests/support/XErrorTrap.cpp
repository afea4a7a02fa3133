#include "XErrorTrap.h"

#include <array>
#include <map>
#include <mutex>

#include <X11/Xlib.h>
#include <X11/Xlibint.h> // XESetWireToError; it also defines min and max
#undef min
#undef max

// Xlib turns each error it reads into an event through a step of the connection's own
// (XESetWireToError) before it calls the process's one error handler, and an error that step
// drops reaches no handler. The traps hook that step on their own connection while any of them
// lives there, and never touch the process's handler, which other code of the process (a
// plug-in's framework, a host's toolkit, a test that records errors) installs and puts back as it
// pleases, on any thread.
struct XErrorTraps
{
    using Converter = Bool (*) (Display*, XErrorEvent*, xError*);
    static constexpr int numErrorCodes = 256;

    struct Connection
    {
        XErrorTrap* alive = nullptr; // the latest first
        std::array<Converter, numErrorCodes> before {};
    };

    // Xlib calls this with the connection locked, on whichever thread read the error.
    static Bool convert (Display* display, XErrorEvent* event, xError* wire)
    {
        Converter before = nullptr;
        bool trapped = false;
        {
            const std::lock_guard<std::mutex> hold (lock);
            const auto found = connections.find (display);
            if (found == connections.end())
                return True;
            before = found->second.before[event->error_code];
            for (auto* trap = found->second.alive; trap != nullptr; trap = trap->next)
            {
                trapped = true;
                // Errors of requests made before the trap began are kept away too, but they are
                // not the trap's own.
                if (event->serial >= trap->firstRequest)
                    ++trap->errors;
            }
        }
        const bool report = before == nullptr || before (display, event, wire);
        return report && ! trapped ? True : False;
    }

    static void begin (XErrorTrap& trap)
    {
        auto* display = static_cast<Display*> (trap.display);
        const std::lock_guard<std::mutex> hooking (hookLock);
        bool first = false;
        {
            const std::lock_guard<std::mutex> hold (lock);
            auto& connection = connections[display];
            first = connection.alive == nullptr;
            trap.next = connection.alive;
            connection.alive = &trap;
        }
        if (! first)
            return;
        for (int code = 1; code < numErrorCodes; ++code)
        {
            const auto before = XESetWireToError (display, code, convert);
            const std::lock_guard<std::mutex> hold (lock);
            connections[display].before[static_cast<std::size_t> (code)] = before;
        }
    }

    static void end (XErrorTrap& trap)
    {
        auto* display = static_cast<Display*> (trap.display);
        const std::lock_guard<std::mutex> hooking (hookLock);
        std::array<Converter, numErrorCodes> before {};
        {
            const std::lock_guard<std::mutex> hold (lock);
            auto& connection = connections[display];
            for (auto** link = &connection.alive; *link != nullptr; link = &(*link)->next)
                if (*link == &trap)
                {
                    *link = trap.next;
                    break;
                }
            if (connection.alive != nullptr)
                return;
            before = connection.before;
        }
        for (int code = 1; code < numErrorCodes; ++code)
            XESetWireToError (display, code, before[static_cast<std::size_t> (code)]);
        const std::lock_guard<std::mutex> hold (lock);
        connections.erase (display);
    }

    static int errorsOf (const XErrorTrap& trap)
    {
        const std::lock_guard<std::mutex> hold (lock);
        return trap.errors;
    }

    // hookLock is held while a connection's step is hooked or put back (which locks the
    // connection); lock, which convert takes with the connection locked, never while Xlib is called.
    static inline std::mutex hookLock, lock;
    static inline std::map<Display*, Connection> connections;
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
