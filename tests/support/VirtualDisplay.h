#pragma once

#include <chrono>
#include <string>
#include <sys/types.h>

// Gives a test process an X display. The one named by DISPLAY is used when it accepts a
// connection; otherwise a private Xvfb server is started on a free display number of 100 and
// above (never the ":0" that the framework falls back to without DISPLAY), DISPLAY is set to it
// once it accepts connections, and the server is stopped when this object goes, or with this
// process if it dies first.
class VirtualDisplay
{
public:
    // Waits at most timeoutMs for a started server to accept connections.
    explicit VirtualDisplay (int timeoutMs = 20000);
    ~VirtualDisplay();

    VirtualDisplay (const VirtualDisplay&) = delete;
    VirtualDisplay& operator= (const VirtualDisplay&) = delete;

    bool isReady() const { return ready; }
    const std::string& getName() const { return name; }
    // Why no display could be had (empty when ready).
    const std::string& getError() const { return error; }

private:
    bool start (int timeoutMs);
    bool launch (int displayNumber, std::chrono::steady_clock::time_point deadline);
    void stop();

    bool ready = false;
    std::string name, error;
    pid_t server = -1;
};
