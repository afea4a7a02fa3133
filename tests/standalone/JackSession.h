#pragma once

#include "ChildProcesses.h"

#include <atomic>
#include <string>

namespace standalonetest
{
// A JACK server of its own name on the dummy driver (a paced device with no hardware), which
// the program under test reaches through JACK_DEFAULT_SERVER.
class JackServer
{
public:
    ~JackServer() { stop(); }
    bool start (std::string& error);
    void stop();
    const std::string& getName() const { return name; }

    static constexpr int sampleRate = 48000;
    static constexpr int blockSize = 256;

private:
    HelperProcess server;
    std::string name;
};

// A JACK client beside the program: plays a sine into the program's inputs and measures what
// comes out of its outputs.
class SignalClient
{
public:
    ~SignalClient() { close(); }
    bool open (const std::string& serverName, std::string& error);
    // Connects to the ports of the named client (the program); true when at least one input and
    // one output were joined.
    bool connectTo (const std::string& clientName);
    // Waits (up to the timeout) until the server has no ports of the named client left.
    bool waitUntilGone (const std::string& clientName, int timeoutMs);
    void close();

    float getReceivedPeak() const { return receivedPeak.load (std::memory_order_relaxed); }
    void resetReceivedPeak() { receivedPeak.store (0.0f, std::memory_order_relaxed); }

private:
    static int process (unsigned int frames, void* self);

    void* client = nullptr; // jack_client_t*
    void* output = nullptr; // jack_port_t*
    void* input = nullptr;
    double phase = 0.0;
    std::atomic<float> receivedPeak { 0.0f };
};
}
