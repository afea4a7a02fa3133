/*
 * Runs a private jackd on the dummy driver, plus a JACK client that feeds a 220 Hz sine to the
 * program under test and records the peak of what returns. JackServer::start launches the server
 * through HelperProcess and polls with a probe client until the server accepts connections or its
 * process dies. SignalClient::open registers one output and one input port and activates the
 * process callback. That callback runs on JACK's thread and shares phase and receivedPeak with the
 * object. connectTo then wires the ports to the named client, and waitUntilGone polls until that
 * client's ports have disappeared.
 */
#include "JackSession.h"

#include <jack/jack.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <unistd.h>

namespace standalonetest
{
bool JackServer::start (std::string& error)
{
    if (! isInstalled ("jackd"))
    {
        error = "jackd is not installed (scripts/setup.sh installs jackd2)";
        return false;
    }

    // The pid in the name gives each concurrent test process on one machine its own server.
    name = "quarvo-test-" + std::to_string (getpid());
    // No real-time scheduling, no device reservation over D-Bus: neither exists in a container.
    // Clients get ten seconds (not half of one) to answer the server: a loaded CI machine is slow.
    if (! server.start ({ "jackd", "--no-realtime", "-t", "10000", "-n", name, "-d", "dummy",
                          "-r", std::to_string (sampleRate), "-p", std::to_string (blockSize),
                          "-C", "2", "-P", "2" },
                        -1, { { "JACK_NO_AUDIO_RESERVATION", "1" } }))
    {
        error = "cannot start jackd";
        return false;
    }

    // A probe client that opens is the readiness signal. Tries are 50 ms apart, and a server
    // process that has exited ends the wait early. On either failure the server is stopped before
    // start returns false.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (15);
    while (std::chrono::steady_clock::now() < deadline)
    {
        jack_status_t status {};
        if (auto* probe = jack_client_open ("quarvo-test-probe",
                                            static_cast<jack_options_t> (JackNoStartServer | JackServerName),
                                            &status, name.c_str()))
        {
            jack_client_close (probe);
            return true;
        }
        if (! server.isRunning())
            break;
        std::this_thread::sleep_for (std::chrono::milliseconds (50));
    }

    error = "jackd did not come up within 15 s";
    server.stop();
    return false;
}

void JackServer::stop()
{
    server.stop();
}

//==============================================================================
bool SignalClient::open (const std::string& serverName, std::string& error)
{
    jack_status_t status {};
    auto* c = jack_client_open ("quarvo-test-signal",
                                static_cast<jack_options_t> (JackNoStartServer | JackServerName), &status,
                                serverName.c_str());
    if (c == nullptr)
    {
        error = "cannot open a JACK client";
        return false;
    }
    client = c;
    // Both registrations are checked only after the callback is set. Any failure goes through
    // close, which also clears all three handles.
    output = jack_port_register (c, "out", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
    input = jack_port_register (c, "in", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    jack_set_process_callback (c, &SignalClient::process, this);
    if (output == nullptr || input == nullptr || jack_activate (c) != 0)
    {
        error = "cannot activate the JACK client";
        close();
        return false;
    }
    return true;
}

bool SignalClient::connectTo (const std::string& clientName)
{
    auto* c = static_cast<jack_client_t*> (client);
    const auto ownOut = jack_port_name (static_cast<jack_port_t*> (output));
    const auto ownIn = jack_port_name (static_cast<jack_port_t*> (input));
    const auto pattern = "^" + clientName + ":";

    int joinedIns = 0, joinedOuts = 0;
    // The "^name:" pattern matches only that client's ports, so "^prog:" excludes "prog2:". This
    // client's output feeds the program's inputs, and the program's outputs feed this client's
    // input. Successful connections, not ports found, decide the result.
    if (const char** ports = jack_get_ports (c, pattern.c_str(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput))
    {
        for (auto** p = ports; *p != nullptr; ++p)
            joinedIns += jack_connect (c, ownOut, *p) == 0 ? 1 : 0;
        jack_free (ports);
    }
    if (const char** ports = jack_get_ports (c, pattern.c_str(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput))
    {
        for (auto** p = ports; *p != nullptr; ++p)
            joinedOuts += jack_connect (c, *p, ownIn) == 0 ? 1 : 0;
        jack_free (ports);
    }
    return joinedIns > 0 && joinedOuts > 0;
}

bool SignalClient::waitUntilGone (const std::string& clientName, int timeoutMs)
{
    const auto pattern = "^" + clientName + ":";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);
    do
    {
        // A null list means no port of the client is left. The do-while checks at least once even
        // with a zero timeout, then polls every 20 ms.
        const char** ports = jack_get_ports (static_cast<jack_client_t*> (client), pattern.c_str(), nullptr, 0);
        if (ports == nullptr)
            return true;
        jack_free (ports);
        std::this_thread::sleep_for (std::chrono::milliseconds (20));
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

void SignalClient::close()
{
    if (client != nullptr)
        jack_client_close (static_cast<jack_client_t*> (client));
    client = output = input = nullptr;
}

int SignalClient::process (unsigned int frames, void* context)
{
    auto& self = *static_cast<SignalClient*> (context);

    auto* out = static_cast<float*> (jack_port_get_buffer (static_cast<jack_port_t*> (self.output), frames));
    // Phase advances by 2π·220/48000 ≈ 0.0288 rad per sample. fmod keeps it within [0, 2π), so it
    // never grows large enough to cost sine precision.
    const double step = 2.0 * M_PI * 220.0 / JackServer::sampleRate;
    for (unsigned int i = 0; i < frames; ++i)
    {
        out[i] = static_cast<float> (0.5 * std::sin (self.phase));
        self.phase = std::fmod (self.phase + step, 2.0 * M_PI);
    }

    const auto* in = static_cast<const float*> (jack_port_get_buffer (static_cast<jack_port_t*> (self.input), frames));
    // The peak accumulates across callbacks and only rises here. It returns to zero only when
    // resetReceivedPeak stores zero.
    float peak = self.receivedPeak.load (std::memory_order_relaxed);
    for (unsigned int i = 0; i < frames; ++i)
        peak = std::max (peak, std::abs (in[i]));
    self.receivedPeak.store (peak, std::memory_order_relaxed);
    return 0;
}
}
