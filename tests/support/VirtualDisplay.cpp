#include "VirtualDisplay.h"

#include <X11/Xlib.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{
bool acceptsConnections (const std::string& displayName)
{
    if (displayName.empty())
        return false;
    if (Display* d = XOpenDisplay (displayName.c_str()))
    {
        XCloseDisplay (d);
        return true;
    }
    return false;
}

// A bare server knows only the predefined atoms; a desktop's window manager creates the window
// protocol atoms, and the framework sets window properties named by them without checking that
// they exist. The server keeps them for its life (it runs with -noreset). The pointer goes to the
// far corner, away from the test windows, so that it never enters one by itself.
bool prepareForTests (const std::string& displayName)
{
    static const char* names[] = {
        "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE", "WM_STATE",
        "_NET_WM_PING", "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_COMBO",
        "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_ABOVE",
        "_MOTIF_WM_HINTS", "_NET_WM_ALLOWED_ACTIONS", "_NET_FRAME_EXTENTS", "_NET_WORKAREA",
    };
    Display* d = XOpenDisplay (displayName.c_str());
    if (d == nullptr)
        return false;
    Atom atoms[sizeof (names) / sizeof (names[0])];
    const auto ok = XInternAtoms (d, const_cast<char**> (names), (int) (sizeof (names) / sizeof (names[0])), False, atoms);
    const int screen = DefaultScreen (d);
    XWarpPointer (d, None, RootWindow (d, screen), 0, 0, 0, 0,
                  DisplayWidth (d, screen) - 1, DisplayHeight (d, screen) - 1);
    XSync (d, False);
    XCloseDisplay (d);
    return ok != 0;
}

std::chrono::steady_clock::time_point deadlineIn (int ms)
{
    return std::chrono::steady_clock::now() + std::chrono::milliseconds (ms);
}

int msUntil (std::chrono::steady_clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds> (deadline - std::chrono::steady_clock::now());
    return left.count() > 0 ? (int) left.count() : 0;
}
}

VirtualDisplay::VirtualDisplay (int timeoutMs)
{
    if (const char* existing = std::getenv ("DISPLAY"); existing != nullptr && acceptsConnections (existing))
    {
        name = existing;
        ready = true;
        return;
    }
    ready = start (timeoutMs);
    if (ready)
        setenv ("DISPLAY", name.c_str(), 1);
    else
        stop();
}

VirtualDisplay::~VirtualDisplay()
{
    stop();
}

namespace
{
bool displayLooksTaken (int n)
{
    const auto lock = "/tmp/.X" + std::to_string (n) + "-lock";
    const auto socket = "/tmp/.X11-unix/X" + std::to_string (n);
    return access (lock.c_str(), F_OK) == 0 || access (socket.c_str(), F_OK) == 0;
}
}

bool VirtualDisplay::start (int timeoutMs)
{
    // Display numbers from 100 up, spread by process id: the framework connects to ":0.0" when
    // DISPLAY is unset, and a server of ours there would draw in other tests' windows (and take
    // their connections with it when it stops). Parallel test processes may still pick the
    // same free number; the server's own lock file decides, and the loser tries the next.
    const int base = 100 + (int) (getpid() % 400);
    const auto deadline = deadlineIn (timeoutMs);

    for (int attempt = 0; attempt < 64 && msUntil (deadline) > 0; ++attempt)
    {
        const int n = base + attempt;
        if (displayLooksTaken (n))
            continue;
        if (launch (n, deadline))
            return true;
        stop();
    }
    if (error.empty())
        error = "no free display number for Xvfb";
    return false;
}

bool VirtualDisplay::launch (int number, std::chrono::steady_clock::time_point deadline)
{
    int fds[2];
    if (pipe (fds) != 0)
    {
        error = "pipe failed";
        return false;
    }

    const pid_t parent = getpid();
    server = fork();
    if (server < 0)
    {
        close (fds[0]);
        close (fds[1]);
        error = "fork failed";
        return false;
    }

    if (server == 0)
    {
        // The server goes with this process, however it ends.
        prctl (PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent)
            _exit (1);
        close (fds[0]);
        const int devNull = open ("/dev/null", O_RDWR);
        if (devNull >= 0)
        {
            dup2 (devNull, STDIN_FILENO);
            dup2 (devNull, STDOUT_FILENO);
            dup2 (devNull, STDERR_FILENO);
        }
        const std::string display = ":" + std::to_string (number);
        const std::string fd = std::to_string (fds[1]);
        execlp ("Xvfb", "Xvfb", display.c_str(), "-displayfd", fd.c_str(), "-screen", "0", "1600x1000x24",
                "-nolisten", "tcp", "-noreset", (char*) nullptr);
        _exit (127);
    }

    close (fds[1]);

    // Xvfb writes the display number and a newline once it listens; a server that cannot have
    // the number exits, which ends the pipe without a word.
    std::string reported;
    for (;;)
    {
        pollfd p { fds[0], POLLIN, 0 };
        const int waitMs = msUntil (deadline);
        if (waitMs == 0 || poll (&p, 1, waitMs) <= 0)
            break;
        char c;
        const auto got = read (fds[0], &c, 1);
        if (got == 1 && c != '\n')
        {
            reported += c;
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        break;
    }
    close (fds[0]);

    if (reported != std::to_string (number))
    {
        int status = 0;
        if (waitpid (server, &status, WNOHANG) == server)
        {
            server = -1;
            if (WIFEXITED (status) && WEXITSTATUS (status) == 127)
                error = "Xvfb could not be started (is it installed?)";
        }
        return false;
    }

    name = ":" + reported;
    while (! acceptsConnections (name))
    {
        if (msUntil (deadline) == 0 || waitpid (server, nullptr, WNOHANG) == server)
        {
            error = "Xvfb on " + name + " accepts no connections";
            return false;
        }
        std::this_thread::sleep_for (std::chrono::milliseconds (20));
    }
    if (! prepareForTests (name))
    {
        error = "could not prepare " + name;
        return false;
    }
    return true;
}

void VirtualDisplay::stop()
{
    if (server <= 0)
        return;

    kill (server, SIGTERM);
    const auto deadline = deadlineIn (5000);
    while (waitpid (server, nullptr, WNOHANG) == 0)
    {
        if (msUntil (deadline) == 0)
        {
            kill (server, SIGKILL);
            waitpid (server, nullptr, 0);
            break;
        }
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }
    server = -1;
}
