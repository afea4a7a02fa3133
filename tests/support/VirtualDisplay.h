#pragma once

#include <string>
#include <sys/types.h>

// Gives a test process an X display. The one named by DISPLAY is used when it accepts a
// connection; otherwise a private Xvfb server is started (Xvfb picks a free display number
// itself and reports it once it accepts connections), DISPLAY is set to it, and the server is
// stopped when this object goes, or with this process if it dies first.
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
    void stop();

    bool ready = false;
    std::string name, error;
    pid_t server = -1;
};
