#pragma once

#include <juce_core/juce_core.h>

#include "core/FrameworkCurl.h"

#include <atomic>

// The result codes of an update check.
namespace CheckUpdateResult
{
    constexpr int requestFailed = 4096;   // no reply text (no connection, time-out, abort, cut short, too long) or not JSON
    constexpr int serverError = 4097;     // JSON whose "code" is not 1
    constexpr int upToDate = 4098;        // "code" 1 without update data
    constexpr int updateAvailable = 4099; // "code" 1 with update data (passed to the listener)
}

// The request in flight, shared by the update thread and whoever stops it. The connection itself
// belongs to the thread that opened it; another thread only asks it to end (abort).
struct WebRequestHandle
{
    std::atomic<bool> abortRequested { false };
    FrameworkCurl::RequestSockets sockets;

    // Any thread: the request ends promptly wherever it waits (name lookup, connect, TLS
    // handshake, reply), and one about to start does not start.
    void abort()
    {
        abortRequested.store (true);
        sockets.shutDownAll();
    }
};

struct WebResponse
{
    int statusCode = 0;          // HTTP status; 0 when no reply arrived
    juce::StringPairArray headers;
    juce::String body;           // the whole reply; empty when none arrived, it was cut short or too long
};

// Asks the update service whether a newer version exists: one POST of the program's identity, one
// JSON reply, one result for the listener. The owner starts it with startThread (a running check
// is not started twice) and may start it again once it ended.
class CheckUpdateThread : public juce::Thread
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        // Once per run, on the update thread. data is the reply's "data" for updateAvailable, else void.
        virtual void checkUpdateFinished (int result, juce::var data) = 0;
    };

    explicit CheckUpdateThread (Listener* listener);
    // Stops a running check first (stopCheck).
    ~CheckUpdateThread() override;

    void run() override;

    // Ends a running check: the connection is abandoned wherever it is (being opened, waiting for
    // the reply or reading it) and the thread is waited for, never killed. Message thread.
    void stopCheck();

    // The connection's progress callback: false (abandon) once the request's abort was asked for.
    static bool checkUpdateProgress (void* context, int bytesSent, int totalBytes);

    // One POST with the fields as form data, through the framework's web client (https checked
    // against the system's certificates; plain http only for a plain http address; redirects and
    // the environment's proxy followed). Blocks until the reply was read, the connection failed or
    // timed out (10 s to connect or without progress, timeLimitMs in all), or the request was
    // aborted. A reply that ended in an error, or whose body is longer than maxBodyBytes, gives an
    // empty body.
    static WebResponse sendWebRequest (WebRequestHandle& request, const juce::String& url,
                                       const juce::StringPairArray& fields, int maxBodyBytes, int timeLimitMs);

    // A connection that is not made (the name lookup included), or that goes without a byte,
    // for this long fails.
    static constexpr int connectionTimeoutMs = 10000;
    // One check never takes longer than this, whatever the server or the network does.
    static constexpr int requestDeadlineMs = 30000;
    // The deadline the checks started from now on use: requestDeadlineMs, or the one a test set
    // (0 restores the default).
    static int getRequestDeadlineMs();
    static void setRequestDeadlineForTesting (int ms);

    // The address the check posts to: the settings file's service address, else the built-in
    // one, followed by the request path. Empty when the settings turn the check off.
    static juce::String getCheckUpdateUrl();

    // Turns a reply body into a result code; data receives the update information for updateAvailable.
    static int evaluateReply (const juce::String& body, juce::var& data);

private:
    Listener* const listener;
    WebRequestHandle request;

    JUCE_DECLARE_NON_COPYABLE (CheckUpdateThread)
};

// The download page named by the update information ("download_url"), or the maker's site when
// it names none.
juce::String getDownloadUrl (const juce::var& updateData);

// The update question on the message thread: "New updates available. Download now?"; OK opens
// the download page when its address is a plain https address (http too while the service
// address itself is plain http); nothing happens otherwise.
void askToDownloadUpdate (const juce::var& updateData);
