/*
 * Gives the host tests a way to see what the process's X error handler receives, and a way to make
 * a window vanish while the plug-in is asking about it. A process-wide handler appends formatted
 * lines to a mutex-guarded list that take() drains. Handler swaps and the after-function are
 * process- or connection-wide, so they live in file-scope state. VanishingFocus keeps three
 * connections of its own: the test's thread builds chains on control, the watch thread blocks on
 * records delivering RECORD data, and that thread's callback destroys chains on destroyer.
 */
#include "XErrors.h"
#include "support/WindowCapture.h"
#include "support/XErrorTrap.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/extensions/record.h>

#include <cstdio>
#include <chrono>
#include <cstring>
#include <future>
#include <mutex>
#include <utility>

namespace
{
// The handler runs on whichever thread's connection met the error, so the list is shared across
// threads and guarded.
std::mutex recordedLock;
std::vector<std::string> recordedErrors;

// Returning instead of exiting lets the program go on, so a test can check the recorded lines
// afterwards.
int recordError (Display* display, XErrorEvent* event)
{
    char name[80] = {};
    XGetErrorText (display, event->error_code, name, sizeof (name));
    char line[256] = {};
    // snprintf cuts the line at 255 characters, and the error name at 79.
    std::snprintf (line, sizeof (line), "%s (%d) on request %d.%d, resource 0x%lx", name, event->error_code,
                   event->request_code, event->minor_code, event->resourceid);
    const std::lock_guard<std::mutex> hold (recordedLock);
    recordedErrors.emplace_back (line);
    return 0;
}
}

// The previous handler is kept as void* so the header need not include Xlib.
RecordedXErrors::RecordedXErrors()
    : handlerBefore (reinterpret_cast<void*> (XSetErrorHandler (recordError)))
{
}

RecordedXErrors::~RecordedXErrors()
{
    XSetErrorHandler (reinterpret_cast<XErrorHandler> (handlerBefore));
}

std::vector<std::string> RecordedXErrors::take()
{
    const std::lock_guard<std::mutex> hold (recordedLock);
    // std::exchange hands back the list and leaves it empty, so each error is reported once.
    return std::exchange (recordedErrors, {});
}

namespace
{
int otherCodesHandler (Display*, XErrorEvent*)
{
    return 0;
}
}

void HandlerSwappingThread::installOwnHandler()
{
    // The swap runs on a fresh thread and is joined, so found is written before the call returns.
    std::thread ([this] { found = reinterpret_cast<void*> (XSetErrorHandler (otherCodesHandler)); }).join();
}

void HandlerSwappingThread::putBackTheHandlerItFound()
{
    std::thread ([this] { XSetErrorHandler (reinterpret_cast<XErrorHandler> (found)); }).join();
}

namespace
{
// One at a time: Xlib's after-function takes no data of its own.
std::function<void()> afterNextRequest;
std::atomic<bool> afterNextRequestRan { false };

int runAfterNextRequest (Display*)
{
    // Xlib calls the after-function after every request while it is set; the exchange lets only
    // the first call run the action.
    if (! afterNextRequestRan.exchange (true) && afterNextRequest)
        afterNextRequest();
    return 0;
}
}

AfterNextRequest::AfterNextRequest (void* d, std::function<void()> action)
    : display (d)
{
    // The action and flag are file-scope, so two live instances would overwrite each other; the
    // flag is reset before the function is installed.
    afterNextRequest = std::move (action);
    afterNextRequestRan = false;
    functionBefore = reinterpret_cast<void*> (XSetAfterFunction (static_cast<Display*> (display), runAfterNextRequest));
}

AfterNextRequest::~AfterNextRequest()
{
    XSetAfterFunction (static_cast<Display*> (display), reinterpret_cast<int (*) (Display*)> (functionBefore));
    afterNextRequest = nullptr;
}

bool AfterNextRequest::ran() const
{
    return afterNextRequestRan.load();
}

bool anErrorOnAnotherConnectionComesBack (int timeoutMs)
{
    // The promise is shared with a detached thread, so that thread may outlive this call when the
    // wait times out.
    auto done = std::make_shared<std::promise<void>>();
    auto returned = done->get_future();
    std::thread ([done]
    {
        if (auto* display = XOpenDisplay (nullptr))
        {
            const auto window = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 1, 1, 0, 0, 0);
            XDestroyWindow (display, window);
            // Mapping the window just destroyed draws a BadWindow, and XSync waits for it, so the
            // process's handler has run before XSync returns.
            XMapWindow (display, window);
            XSync (display, False);
            XCloseDisplay (display);
        }
        done->set_value();
    }).detach();
    return returned.wait_for (std::chrono::milliseconds (timeoutMs)) == std::future_status::ready;
}

namespace
{
Display* asDisplay (void* display)
{
    return static_cast<Display*> (display);
}

void onIntercepted (XPointer closure, XRecordInterceptData* data)
{
    if (data->category == XRecordFromClient || data->category == XRecordFromServer)
        reinterpret_cast<VanishingFocus*> (closure)->recorded (data->category == XRecordFromServer, data->data,
                                                               data->data_len * 4ul);
    XRecordFreeData (data);
}
}

VanishingFocus::VanishingFocus (unsigned long window)
    : pluginWindow (window)
{
    // Each thread uses a connection of its own: the watch blocks on records, its callback writes
    // on destroyer.
    control = XOpenDisplay (nullptr);
    destroyer = XOpenDisplay (nullptr);
    records = XOpenDisplay (nullptr);
    int major = 0, minor = 0;
    if (control == nullptr || destroyer == nullptr || records == nullptr)
    {
        error = "cannot connect to the X server";
        return;
    }
    if (XRecordQueryVersion (asDisplay (control), &major, &minor) == 0)
    {
        error = "the X server offers no RECORD extension";
        return;
    }

    // The plug-in's connection, named by its window: its tree queries, and the BadWindow errors
    // the server sends it.
    XRecordRange* range = XRecordAllocRange();
    range->core_requests.first = range->core_requests.last = X_QueryTree;
    range->errors.first = range->errors.last = BadWindow;
    XRecordClientSpec client = pluginWindow;
    {
        // The server refuses a window that is gone already.
        XErrorTrap trap (control);
        context = XRecordCreateContext (asDisplay (control), 0, &client, 1, &range, 1);
        if (trap.failed())
            context = 0;
    }
    XFree (range);
    if (context == 0)
    {
        error = "cannot watch the plug-in's connection";
        return;
    }
    watch = std::thread ([this] { XRecordEnableContext (asDisplay (records), context, onIntercepted, reinterpret_cast<XPointer> (this)); });
}

VanishingFocus::~VanishingFocus()
{
    if (watch.joinable())
    {
        // XRecordEnableContext on the watch thread returns only once the context is disabled, so
        // disabling must come before join or join waits for ever.
        XRecordDisableContext (asDisplay (control), context);
        XSync (asDisplay (control), False);
        watch.join();
    }
    if (context != 0)
        XRecordFreeContext (asDisplay (control), context);
    // Destroys a chain still standing if the test ended mid-round.
    endRound();
    for (auto* display : { control, destroyer, records })
        if (display != nullptr)
            XCloseDisplay (asDisplay (display));
}

void VanishingFocus::startRound()
{
    auto* display = asDisplay (control);
    const auto root = DefaultRootWindow (display);
    XSetWindowAttributes attributes {};
    attributes.override_redirect = True;
    // Out of the editor's way; nested windows of one pixel, each shown.
    auto parent = XCreateWindow (display, root, 1590, 990, 4, 4, 0, CopyFromParent, InputOutput, CopyFromParent,
                                 CWOverrideRedirect, &attributes);
    const auto top = parent;
    XMapWindow (display, top);
    // With 200 nested windows the parent walk needs many QueryTree round trips, leaving time for
    // the destroy to land during it.
    for (int i = 0; i < chainDepth; ++i)
    {
        parent = XCreateSimpleWindow (display, parent, 0, 0, 1, 1, 0, 0, 0);
        XMapWindow (display, parent);
    }
    XSync (display, False);
    XSetInputFocus (display, parent, RevertToParent, CurrentTime);
    XSync (display, False);

    // The watch is armed only after the focus is set and synced, so only a QueryTree on the
    // deepest window made after this triggers it.
    chainTop = top;
    armed = parent;

    // XEMBED_FOCUS_OUT, as the host's socket sends it when the editor's window loses the focus.
    sendClientMessage (pluginWindow, "_XEMBED", { CurrentTime, 5 }, display);
}

void VanishingFocus::endRound()
{
    armed = 0;
    // The exchange makes sure only one of endRound and recorded destroys a given chain.
    if (const auto top = chainTop.exchange (0); top != 0 && control != nullptr)
    {
        XDestroyWindow (asDisplay (control), top);
        XSync (asDisplay (control), False);
    }
}

void VanishingFocus::recorded (bool fromServer, const unsigned char* bytes, unsigned long length)
{
    if (fromServer)
    {
        // An error is a 32-byte packet whose first byte is 0 and second the error code.
        if (length >= 2 && bytes[0] == 0 && bytes[1] == BadWindow)
            ++badWindows;
        return;
    }
    // A QueryTree request carries its window id in bytes 4 to 7; anything shorter is ignored.
    if (length < 8 || bytes[0] != X_QueryTree)
        return;
    unsigned int window = 0;
    std::memcpy (&window, bytes + 4, sizeof (window));
    auto expected = armed.load();
    // compare_exchange fires once per round even if the window is queried again, and zeroing armed
    // makes chainDestroyed true.
    if (window != 0 && window == expected && armed.compare_exchange_strong (expected, 0))
    {
        // The walk has begun at the focused window: the whole chain goes now, while it climbs.
        if (const auto top = chainTop.exchange (0); top != 0)
        {
            // XFlush sends the destroy without waiting for a reply, so the watch thread goes
            // straight back to reading records.
            XDestroyWindow (asDisplay (destroyer), top);
            XFlush (asDisplay (destroyer));
        }
    }
}
