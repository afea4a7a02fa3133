#include "FrameworkCurl.h"

#include <curl/curl.h>

#include <algorithm>
#include <dlfcn.h>
#include <sys/socket.h>
#include <unistd.h>

namespace FrameworkCurl
{
namespace
{
thread_local const RequestOptions* currentOptions = nullptr;

curl_socket_t openSocket (void* sockets, curlsocktype, curl_sockaddr* address)
{
    const int s = static_cast<RequestSockets*> (sockets)->open (address->family, address->socktype, address->protocol);
    return s < 0 ? CURL_SOCKET_BAD : s;
}

int closeSocket (void* sockets, curl_socket_t s)
{
    return static_cast<RequestSockets*> (sockets)->close (s);
}

int transferProgress (void* abandon, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<const std::atomic<bool>*> (abandon)->load() ? 1 : 0;
}

// A name lookup left behind runs libcurl's code until it ends by itself, maybe after a host has
// unloaded the plug-in: libcurl stays loaded for the rest of the process.
bool keepLibcurlLoaded()
{
    Dl_info info {};
    return dladdr (reinterpret_cast<void*> (&curl_easy_init), &info) != 0 && info.dli_fname != nullptr
           && dlopen (info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE) != nullptr;
}
}

void RequestSockets::shutDownAll()
{
    const std::lock_guard<std::mutex> l (lock);
    for (int s : openSockets)
        ::shutdown (s, SHUT_RDWR);
}

int RequestSockets::open (int family, int type, int protocol)
{
    // Registered before curl sees it, and never inherited by a program this one starts.
    const int s = ::socket (family, type | SOCK_CLOEXEC, protocol);
    if (s >= 0)
    {
        const std::lock_guard<std::mutex> l (lock);
        openSockets.push_back (s);
    }
    return s;
}

int RequestSockets::close (int s)
{
    // Forgotten and closed under the lock, so shutDownAll never meets a number already reused.
    const std::lock_guard<std::mutex> l (lock);
    openSockets.erase (std::remove (openSockets.begin(), openSockets.end(), s), openSockets.end());
    return ::close (s);
}

ScopedRequestOptions::ScopedRequestOptions (const RequestOptions& options) : previous (currentOptions)
{
    currentOptions = &options;
}

ScopedRequestOptions::~ScopedRequestOptions()
{
    currentOptions = previous;
}
}

// Stands in for curl_easy_init inside the framework's web client (see FrameworkCurl.h).
extern "C" CURL* quarvoFrameworkCurlEasyInit()
{
    CURL* handle = curl_easy_init();
    if (handle == nullptr)
        return nullptr;

    static const bool libcurlKept = FrameworkCurl::keepLibcurlLoaded();
    (void) libcurlKept;
    // Without this, ending a request during its name lookup waits until the lookup ends by itself
    // (seconds, or far longer with a resolver that never answers).
    curl_easy_setopt (handle, CURLOPT_QUICK_EXIT, 1L);

    if (const auto* options = FrameworkCurl::currentOptions)
    {
        curl_easy_setopt (handle, CURLOPT_PROTOCOLS_STR, options->protocols);
        curl_easy_setopt (handle, CURLOPT_REDIR_PROTOCOLS_STR, options->protocols);
        if (options->postFields != nullptr)
        {
            curl_easy_setopt (handle, CURLOPT_POSTFIELDSIZE_LARGE, (curl_off_t) options->postFieldsSize);
            curl_easy_setopt (handle, CURLOPT_COPYPOSTFIELDS, options->postFields);
            curl_easy_setopt (handle, CURLOPT_POSTREDIR, (long) CURL_REDIR_POST_ALL);
        }
        if (options->timeLimitMs > 0)
            curl_easy_setopt (handle, CURLOPT_TIMEOUT_MS, options->timeLimitMs);
        if (options->sockets != nullptr)
        {
            curl_easy_setopt (handle, CURLOPT_OPENSOCKETFUNCTION, FrameworkCurl::openSocket);
            curl_easy_setopt (handle, CURLOPT_OPENSOCKETDATA, options->sockets);
            curl_easy_setopt (handle, CURLOPT_CLOSESOCKETFUNCTION, FrameworkCurl::closeSocket);
            curl_easy_setopt (handle, CURLOPT_CLOSESOCKETDATA, options->sockets);
        }
        if (options->abandon != nullptr)
        {
            // Called at every step of the transfer, also while the name lookup runs.
            curl_easy_setopt (handle, CURLOPT_XFERINFOFUNCTION, FrameworkCurl::transferProgress);
            curl_easy_setopt (handle, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*> (options->abandon));
            curl_easy_setopt (handle, CURLOPT_NOPROGRESS, 0L);
        }
    }
    return handle;
}
