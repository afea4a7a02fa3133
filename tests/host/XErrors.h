#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// X errors as a host's toolkit meets them, and a window that vanishes under the plug-in's feet.
// Kept apart from the tests, whose framework headers clash with Xlib's macros.

// A process-wide Xlib error handler that records every error reaching it, where a host's GTK
// would end the program. Installed for its lifetime; the handler before is put back after.
class RecordedXErrors
{
public:
    RecordedXErrors();
    ~RecordedXErrors();

    // One line for each error recorded so far ("BadWindow (3) on request 15, resource 0x..."),
    // cleared.
    std::vector<std::string> take();

private:
    void* handlerBefore = nullptr;
};

// Other code of the host process that uses the process's one X error handler as many plug-ins
// and GL set-ups do, each time on a thread of its own: it installs a handler of its own (keeping
// the one it found) and later puts back the one it found. Each call returns once it is done.
class HandlerSwappingThread
{
public:
    void installOwnHandler();
    void putBackTheHandlerItFound();

private:
    void* found = nullptr;
};

// Runs action once, right after the next request the given Xlib Display* makes, on the thread
// that makes it (the client library's after-function), for as long as this lives.
class AfterNextRequest
{
public:
    AfterNextRequest (void* display, std::function<void()> action);
    ~AfterNextRequest();

    bool ran() const;

private:
    void* display;
    void* functionBefore;
};

// Provokes an X error on a connection of its own (a request about a window it destroyed), on a
// thread of its own. True once the process's error handler has returned; false when it had not
// within timeoutMs (a handler that hands the error round for ever: the thread is left to it).
bool anErrorOnAnotherConnectionComesBack (int timeoutMs);

// Makes the plug-in's focus check meet a window that vanishes. Each round focuses the deepest of
// a fresh chain of nested windows and tells the plug-in's window, as an XEmbed socket does, that
// it lost the focus; the framework then asks for the focused window and walks up its parents.
// The moment the plug-in's connection asks the server about the focused window, a thread of the
// test's own (watching that connection through the server's RECORD extension) destroys the
// chain, so that the walk meets a window that is gone. The same watch counts the BadWindow
// errors the server sends the plug-in's connection: whether the race was met, trapped or not.
class VanishingFocus
{
public:
    static constexpr int chainDepth = 200;

    explicit VanishingFocus (unsigned long pluginWindow);
    ~VanishingFocus();

    bool ready() const { return error.empty(); }
    std::string error;

    // Sets up the chain, arms the watch and sends the focus-out; the host's loop must run for the
    // plug-in to read it.
    void startRound();
    // The watch destroyed this round's chain.
    bool chainDestroyed() const { return armed.load() == 0; }
    // Destroys the chain if the watch did not (the plug-in never walked from the focused window).
    void endRound();

    // BadWindow errors the server sent the plug-in's connection, since the start.
    int badWindowsSentToPlugin() const { return badWindows.load(); }

    // What the watch saw: a request the plug-in's connection made, or what the server sent it.
    void recorded (bool fromServer, const unsigned char* bytes, unsigned long length);

private:
    unsigned long pluginWindow;
    void* control = nullptr;  // the test's requests: the chain, the focus, the message
    void* destroyer = nullptr; // used by the watch's thread alone
    void* records = nullptr;   // the RECORD extension's data connection
    unsigned long context = 0;
    std::thread watch;

    std::atomic<unsigned long> chainTop { 0 }, armed { 0 };
    std::atomic<int> badWindows { 0 };
};
