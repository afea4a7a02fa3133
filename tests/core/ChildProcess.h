#pragma once

// A scenario run in a forked copy of the test process, which may then change what only a process
// of its own should: its file-size limit (a full disk), its power to write past file permissions
// (a read-only folder, root included).

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace coretest
{
// What the child saw: each failed expectation comes back to the test as a failure of its own.
class ChildChecks
{
public:
    explicit ChildChecks (int fd) : out (fd) {}
    void expect (bool ok, const std::string& what) const
    {
        if (! ok)
            send ("FAIL " + what);
    }
    // The child cannot set up what the scenario needs: the test is skipped with this reason.
    void skip (const std::string& why) const { send ("SKIP " + why); }

private:
    void send (const std::string& text) const
    {
        const auto line = text + "\n";
        for (std::size_t done = 0; done < line.size();)
        {
            const auto n = ::write (out, line.data() + done, line.size() - done);
            if (n <= 0 && errno != EINTR)
                return;
            done += n > 0 ? static_cast<std::size_t> (n) : 0;
        }
    }
    int out;
};

// Runs scenario in a child process and waits for it. Returns false when the child asked to skip
// (the reason in skipReason).
inline bool runInChild (const std::function<void (const ChildChecks&)>& scenario, std::string& skipReason)
{
    int fds[2];
    if (::pipe (fds) != 0)
    {
        ADD_FAILURE() << "no pipe";
        return true;
    }
    const pid_t pid = ::fork();
    if (pid == 0)
    {
        ::close (fds[0]);
        scenario (ChildChecks (fds[1]));
        ::_exit (0); // no exit handlers: the parent's temporary folders stay
    }
    ::close (fds[1]);
    std::string text;
    char buffer[512];
    for (;;)
    {
        const auto n = ::read (fds[0], buffer, sizeof buffer);
        if (n > 0)
            text.append (buffer, static_cast<std::size_t> (n));
        else if (n == 0 || errno != EINTR)
            break;
    }
    ::close (fds[0]);
    int status = 0;
    EXPECT_EQ (::waitpid (pid, &status, 0), pid);
    EXPECT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == 0) << "the child process did not end normally";
    std::istringstream lines (text);
    for (std::string line; std::getline (lines, line);)
    {
        if (line.rfind ("SKIP ", 0) == 0)
        {
            skipReason = line.substr (5);
            return false;
        }
        ADD_FAILURE() << line.substr (5);
    }
    return true;
}
}
