/*
 * Starts helper programs with fork and execvpe, polls and reaps them without blocking, and ends
 * them with SIGTERM and then SIGKILL. start builds argv and a merged environment in the parent.
 * The child then ties its life to the parent, points its standard streams at /dev/null and closes
 * every other descriptor below 1024 except keepFd. isRunning, waitForExit and stop share pid and
 * exitStatus: reaping a child sets pid to -1 and records its wait status. isInstalled looks for an
 * executable of the given name in each PATH directory.
 */
#include "ChildProcesses.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace standalonetest
{
bool HelperProcess::start (const std::vector<std::string>& args, int keepFd,
                           const std::vector<std::pair<std::string, std::string>>& extraEnv)
{
    // Stopping any earlier child first keeps one process per object. Resetting the status means
    // waitForExit reports only on this run.
    stop();
    exitStatus.reset();

    // Everything the child needs is built before fork: only async-signal-safe calls follow it.
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back (const_cast<char*> (a.c_str()));
    argv.push_back (nullptr);

    std::vector<std::string> envStrings;
    for (char** e = environ; *e != nullptr; ++e)
    {
        const std::string entry (*e);
        bool replaced = false;
        for (const auto& extra : extraEnv)
            replaced = replaced || entry.rfind (extra.first + "=", 0) == 0;
        if (! replaced)
            envStrings.push_back (entry);
    }
    for (const auto& [name, value] : extraEnv)
        envStrings.push_back (name + "=" + value);
    std::vector<char*> envp;
    for (auto& e : envStrings)
        envp.push_back (e.data());
    envp.push_back (nullptr);

    // The parent's pid is taken before fork. That way the child, once PR_SET_PDEATHSIG is armed,
    // can see that the parent already exited in between (getppid differs) and quit with 127.
    const pid_t parent = getpid();
    pid = fork();
    if (pid < 0)
        return false;

    if (pid == 0)
    {
        // SIGTERM: the JACK server then removes its files from /dev/shm before it goes.
        prctl (PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent)
            _exit (127);
        const int devNull = open ("/dev/null", O_RDWR);
        dup2 (devNull, STDIN_FILENO);
        dup2 (devNull, STDOUT_FILENO);
        dup2 (devNull, STDERR_FILENO);
        for (int fd = 3; fd < 1024; ++fd)
            if (fd != keepFd)
                close (fd);
        // execvpe returns only on failure. _exit then ends the child without running the parent's
        // atexit handlers or flushing its stdio buffers.
        execvpe (argv[0], argv.data(), envp.data());
        _exit (127);
    }
    return true;
}

bool HelperProcess::isRunning()
{
    if (pid <= 0)
        return false;
    int status = 0;
    if (waitpid (pid, &status, WNOHANG) == pid)
    {
        pid = -1;
        exitStatus = status;
        return false;
    }
    return true;
}

bool HelperProcess::sendSignal (int signal)
{
    return pid > 0 && kill (pid, signal) == 0;
}

std::optional<int> HelperProcess::waitForExit (int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);
    while (pid > 0)
    {
        int status = 0;
        if (waitpid (pid, &status, WNOHANG) == pid)
        {
            pid = -1;
            exitStatus = status;
            break;
        }
        if (std::chrono::steady_clock::now() > end)
            break;
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }
    return exitStatus;
}

void HelperProcess::stop()
{
    if (pid <= 0)
        return;

    kill (pid, SIGTERM);
    // waitForExit returns a value only once the child has been reaped within the two seconds.
    // Otherwise SIGKILL follows and a blocking waitpid collects the child.
    if (waitForExit (2000))
        return;
    kill (pid, SIGKILL);
    waitpid (pid, nullptr, 0);
    pid = -1;
}

bool isInstalled (const std::string& program)
{
    const char* path = std::getenv ("PATH");
    std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
    size_t start = 0;
    // Each segment between colons is one directory. An empty one, as from "::", is skipped, and
    // the loop ends after the segment where find returns npos.
    while (start <= dirs.size())
    {
        const auto end = dirs.find (':', start);
        const auto dir = dirs.substr (start, end == std::string::npos ? std::string::npos : end - start);
        if (! dir.empty() && access ((dir + "/" + program).c_str(), X_OK) == 0)
            return true;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return false;
}
}
