#include "QuitSignals.h"

#include <juce_events/juce_events.h>

#if JUCE_LINUX || JUCE_BSD
 #include <atomic>
 #include <cerrno>
 #include <csignal>
 #include <fcntl.h>
 #include <unistd.h>

namespace
{
constexpr int quitSignals[] = { SIGTERM, SIGHUP, SIGINT };
struct sigaction earlierActions[std::size (quitSignals)];

// The write end of the pipe, read by the handler: a lock-free atomic is safe there.
std::atomic<int> signalPipe { -1 };
static_assert (std::atomic<int>::is_always_lock_free);

extern "C" void handleQuitSignal (int)
{
    const auto savedErrno = errno;
    const char byte = 1;
    // A full pipe already holds a request that has not been taken: nothing is lost.
    [[maybe_unused]] const auto written = ::write (signalPipe.load (std::memory_order_relaxed), &byte, 1);
    errno = savedErrno;
}
}

QuitSignals::QuitSignals (std::function<void()> callback) : onQuitSignal (std::move (callback))
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (::pipe2 (pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0)
    {
        pipeEnds[0] = pipeEnds[1] = -1;
        return; // the signals keep their default: better than a handler that cannot be heard
    }

    signalPipe.store (pipeEnds[1], std::memory_order_relaxed);
    juce::LinuxEventLoop::registerFdCallback (pipeEnds[0], [this] (int) { drain(); });

    struct sigaction action {};
    action.sa_handler = handleQuitSignal;
    sigemptyset (&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size (quitSignals); ++i)
        sigaction (quitSignals[i], &action, &earlierActions[i]);
}

QuitSignals::~QuitSignals()
{
    if (pipeEnds[0] < 0)
        return;

    for (size_t i = 0; i < std::size (quitSignals); ++i)
        sigaction (quitSignals[i], &earlierActions[i], nullptr);
    signalPipe.store (-1, std::memory_order_relaxed);
    juce::LinuxEventLoop::unregisterFdCallback (pipeEnds[0]);
    ::close (pipeEnds[0]);
    ::close (pipeEnds[1]);
}

void QuitSignals::drain()
{
    char bytes[64];
    bool received = false;
    while (::read (pipeEnds[0], bytes, sizeof (bytes)) > 0)
        received = true;
    if (received && onQuitSignal)
        onQuitSignal();
}

#else
// Elsewhere the system asks a program to end through its windows, which the framework routes to
// the application's quit request already.
QuitSignals::QuitSignals (std::function<void()> callback) : onQuitSignal (std::move (callback)) {}
QuitSignals::~QuitSignals() = default;
void QuitSignals::drain() {}
#endif
