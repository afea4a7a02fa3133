#pragma once

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace standalonetest
{
// A helper program (the JACK server, the standalone program itself) that this test process
// starts and stops itself. It dies with the test process even when the test crashes.
class HelperProcess
{
public:
    HelperProcess() = default;
    ~HelperProcess() { stop(); }
    HelperProcess (const HelperProcess&) = delete;
    HelperProcess& operator= (const HelperProcess&) = delete;

    // Starts args[0] (found on PATH) with its output discarded; keepFd stays open in the child.
    // extraEnv is added to this process's environment, replacing variables of the same name.
    bool start (const std::vector<std::string>& args, int keepFd = -1,
                const std::vector<std::pair<std::string, std::string>>& extraEnv = {});
    bool isRunning();
    bool sendSignal (int signal);
    // Its wait status (see WIFEXITED and the like) once it has ended, or none when it is still
    // running after timeoutMs (or was never started).
    std::optional<int> waitForExit (int timeoutMs);
    // SIGTERM, then SIGKILL if it has not gone within two seconds.
    void stop();

private:
    pid_t pid = -1;
    // The wait status of the last program once reaped.
    std::optional<int> exitStatus;
};

// Is the program on PATH?
bool isInstalled (const std::string& program);
}
