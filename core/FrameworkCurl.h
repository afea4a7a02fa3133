#pragma once

// The framework's web client (juce::URL, juce::WebInputStream) runs on libcurl but keeps its curl
// handles to itself. Every handle it creates comes from FrameworkCurl.cpp instead (the framework's
// source is built with curl_easy_init renamed, see CMakeLists.txt), which adds what the client
// leaves out:
// - a name lookup that is still running when a request ends is left behind instead of waited
//   for (curl's lookup runs on a thread of its own, which the client would otherwise join);
// - for the requests a thread opens inside a ScopedRequestOptions: an overall deadline, the
//   protocols allowed (for the request and every redirect), an abort that reaches the transfer
//   wherever it waits (name lookup, connect, TLS handshake, reply), and a POST that redirects
//   do not break (the client hands curl its form through a callback that cannot start over,
//   and keeps its own Content-Length header on every hop).

#include <atomic>
#include <mutex>
#include <vector>

namespace FrameworkCurl
{
// The sockets of one request while curl holds them open. shutDownAll wakes every wait on them at
// once (a socket closed by another thread would not end a wait that is already under way).
class RequestSockets
{
public:
    // Any thread.
    void shutDownAll();

    // curl's socket callbacks (FrameworkCurl.cpp).
    int open (int family, int type, int protocol);
    int close (int socket);

private:
    std::mutex lock;
    std::vector<int> openSockets;
};

struct RequestOptions
{
    // While it holds true, the transfer ends at its next step with an error.
    const std::atomic<bool>* abandon = nullptr;
    RequestSockets* sockets = nullptr;
    // The longest the whole transfer may take, name lookup and redirects included; 0: no limit.
    long timeLimitMs = 0;
    // curl's protocol list, for the request and for every redirect ("https" or "http,https").
    const char* protocols = "https";
    // The POST body, byte for byte the one the client sends (its URL-encoded form); curl then
    // sends it again after a redirect, as a POST whatever the redirect's status.
    const char* postFields = nullptr;
    long postFieldsSize = 0;
};

// The options apply to every request the calling thread opens while this object lives. The
// pointed-to objects must outlive those requests.
class ScopedRequestOptions
{
public:
    explicit ScopedRequestOptions (const RequestOptions& options);
    ~ScopedRequestOptions();

    ScopedRequestOptions (const ScopedRequestOptions&) = delete;
    ScopedRequestOptions& operator= (const ScopedRequestOptions&) = delete;

private:
    const RequestOptions* const previous;
};
}
