/*
 * Serves HTTP, or HTTPS when given a certificate, on a loopback port for tests, one connection at
 * a time on a background thread. The test thread sets the reply bytes, how a reply ends, per-path
 * replies and a misbehaviour mode under the mutex; the serving thread reads them once per
 * connection and records the last request. A wake pipe ends the serving loop when the server is
 * destroyed and cuts short the waits of trickling and lingering replies. Connections kept open on
 * purpose sit in heldOpen until destruction.
 */
#include "LocalHttpServer.h"

#include "TestCertificate.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace
{
// Port 0 lets the kernel choose a free port, which getsockname then reads back; only loopback
// clients can reach it.
int boundLoopbackSocket (int& port)
{
    const int s = socket (AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0)
        throw std::runtime_error ("socket");
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
    address.sin_port = 0;
    if (bind (s, reinterpret_cast<sockaddr*> (&address), sizeof (address)) != 0)
        throw std::runtime_error ("bind");
    socklen_t length = sizeof (address);
    getsockname (s, reinterpret_cast<sockaddr*> (&address), &length);
    port = ntohs (address.sin_port);
    return s;
}

// Codes not listed get the generic reason "Status".
const char* reasonOf (int status)
{
    switch (status)
    {
        case 200: return "OK";
        case 302: return "Found";
        case 308: return "Permanent Redirect";
        case 500: return "Internal Server Error";
        default:  return "Status";
    }
}

std::string statusLine (int status)
{
    return "HTTP/1.1 " + std::to_string (status) + " " + reasonOf (status) + "\r\n";
}

// The value of a header in a request head, whatever the case of its name; -1 when absent.
long contentLengthOf (const std::string& head)
{
    // The search starts after each CRLF, so the request line itself is never taken for a header;
    // strtol skips the space after the colon and gives 0 for a non-number.
    size_t at = 0;
    while ((at = head.find ("\r\n", at)) != std::string::npos)
    {
        at += 2;
        if (strncasecmp (head.c_str() + at, "Content-Length:", 15) == 0)
            return std::strtol (head.c_str() + at + 15, nullptr, 10);
    }
    return -1;
}
}

// One accepted connection, plain or TLS. Reads and writes wait at most 5 s each.
struct LocalHttpServer::Connection
{
    int socket = -1;
    SSL* tls = nullptr;

    ~Connection()
    {
        if (tls != nullptr)
            SSL_free (tls);
        if (socket >= 0)
            close (socket);
    }

    // Returns -1 after 5 s with nothing to read and 0 when the peer closed; TLS data already
    // decrypted into SSL's buffer does not show on the socket, so poll is skipped while any is
    // pending.
    int receive (char* buffer, int size)
    {
        pollfd fd { socket, POLLIN, 0 };
        if ((tls == nullptr || SSL_pending (tls) == 0) && poll (&fd, 1, 5000) <= 0)
            return -1;
        return tls != nullptr ? SSL_read (tls, buffer, size) : (int) recv (socket, buffer, (size_t) size, 0);
    }

    // Loops over partial writes; false on the first failed or zero write.
    bool sendAll (const std::string& data)
    {
        size_t sent = 0;
        while (sent < data.size())
        {
            // A client that stops reading (a reply too long for it, a request it gave up) must
            // not end the test process.
            const int n = tls != nullptr ? SSL_write (tls, data.data() + sent, (int) (data.size() - sent))
                                         : (int) send (socket, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            sent += (size_t) n;
        }
        return true;
    }

    // SHUT_WR sends the end of the stream, which marks the end of a reply without a declared
    // length; the socket itself closes when the Connection is destroyed.
    void finish()
    {
        if (tls != nullptr)
            SSL_shutdown (tls);
        shutdown (socket, SHUT_WR);
    }
};

// The default reply is a 200 with an empty JSON body and Content-Length 0; the thread starts last,
// so every member it reads is set by then.
LocalHttpServer::LocalHttpServer (const TestCertificate* cert) : certificate (cert)
{
    if (certificate != nullptr)
    {
        auto* context = SSL_CTX_new (TLS_server_method());
        if (context == nullptr
            || SSL_CTX_use_certificate (context, static_cast<X509*> (certificate->x509())) != 1
            || SSL_CTX_use_PrivateKey (context, static_cast<EVP_PKEY*> (certificate->privateKey())) != 1)
            throw std::runtime_error ("TLS context");
        tlsContext = context;
    }
    reply = httpReply (200, "application/json", {});
    listenSocket = boundLoopbackSocket (listenPort);
    listen (listenSocket, 8);
    if (pipe2 (wakePipe, O_CLOEXEC) != 0)
        throw std::runtime_error ("pipe");
    thread = std::thread ([this] { serve(); });
}

LocalHttpServer::~LocalHttpServer()
{
    (void) ! write (wakePipe[1], "x", 1);
    // Joined before heldOpen is cleared, as the serving thread pushes into it.
    thread.join();
    heldOpen.clear();
    close (listenSocket);
    close (wakePipe[0]);
    close (wakePipe[1]);
    if (tlsContext != nullptr)
        SSL_CTX_free (static_cast<SSL_CTX*> (tlsContext));
}

std::string LocalHttpServer::baseUrl (const std::string& host) const
{
    return (certificate != nullptr ? "https://" : "http://") + host + ":" + std::to_string (listenPort) + "/";
}

// Without a declared length the client can only tell the body's end by the connection closing,
// hence Connection: close.
std::string LocalHttpServer::httpReply (int status, const std::string& contentType, const std::string& body, bool declareLength)
{
    if (declareLength)
        return httpHead (status, contentType, body.size()) + body;
    return statusLine (status) + "Content-Type: " + contentType + "\r\nConnection: close\r\n\r\n" + body;
}

std::string LocalHttpServer::httpHead (int status, const std::string& contentType, std::size_t declaredLength, bool closing)
{
    return statusLine (status) + "Content-Type: " + contentType + "\r\n"
           + "Content-Length: " + std::to_string (declaredLength) + "\r\n"
           + (closing ? "Connection: close\r\n" : "") + "\r\n";
}

std::string LocalHttpServer::redirectReply (int status, const std::string& location)
{
    return statusLine (status) + "Location: " + location + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
}

void LocalHttpServer::setMode (Mode m)
{
    const std::lock_guard<std::mutex> l (lock);
    mode = m;
}

void LocalHttpServer::setReply (int status, const std::string& type, const std::string& body, bool declare)
{
    setRawReply (httpReply (status, type, body, declare));
}

void LocalHttpServer::setRawReply (const std::string& bytes, Ending e)
{
    const std::lock_guard<std::mutex> l (lock);
    reply = bytes;
    ending = e;
}

void LocalHttpServer::setReplyForPath (const std::string& path, const std::string& bytes)
{
    const std::lock_guard<std::mutex> l (lock);
    pathReplies[path] = bytes;
}

std::string LocalHttpServer::lastRequest() const
{
    const std::lock_guard<std::mutex> l (lock);
    return last;
}

// Binds a loopback port and closes it at once, giving a port with no listener behind it right
// afterwards.
int LocalHttpServer::closedPort()
{
    int port = 0;
    close (boundLoopbackSocket (port));
    return port;
}

void LocalHttpServer::serve()
{
    // A client that goes away mid-reply gives a failed write here, not the end of the test process
    // (TLS writes cannot ask for that themselves).
    sigset_t pipeSignal;
    sigemptyset (&pipeSignal);
    sigaddset (&pipeSignal, SIGPIPE);
    // Blocked for this thread only, so plain and TLS writes fail with an error instead of raising
    // the signal.
    pthread_sigmask (SIG_BLOCK, &pipeSignal, nullptr);
    for (;;)
    {
        pollfd fds[2] { { listenSocket, POLLIN, 0 }, { wakePipe[0], POLLIN, 0 } };
        // A failed poll, such as one interrupted by a signal, is simply retried.
        if (poll (fds, 2, -1) < 0)
            continue;
        // The wake pipe is checked before the listening socket, so shutdown wins over a waiting
        // client.
        if (fds[1].revents != 0)
            return;
        if ((fds[0].revents & POLLIN) == 0)
            continue;
        auto connection = std::make_unique<Connection>();
        connection->socket = accept4 (listenSocket, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection->socket >= 0)
            handle (std::move (connection));
    }
}

// Reads until the head plus its Content-Length bytes have come, or the client stops or stays
// silent for 5 s; what came is returned either way. A head ending at index 40 with Content-Length:
// 12 gives wanted = 40 + 4 + 12 = 56 bytes; no Content-Length gives just the head's 44.
std::string LocalHttpServer::readRequest (Connection& connection)
{
    std::string data;
    size_t wanted = std::string::npos;
    char buffer[2048];
    while (wanted == std::string::npos || data.size() < wanted)
    {
        const int n = connection.receive (buffer, (int) sizeof (buffer));
        if (n <= 0)
            break;
        data.append (buffer, (size_t) n);
        const auto headerEnd = data.find ("\r\n\r\n");
        if (wanted == std::string::npos && headerEnd != std::string::npos)
            wanted = headerEnd + 4 + (size_t) std::max (0L, contentLengthOf (data.substr (0, headerEnd + 2)));
    }
    return data;
}

// Declares 100000 bytes and then sends a single space every 100 ms, never finishing the body; it
// stops when the server is destroyed or a write fails.
void LocalHttpServer::trickle (Connection& connection)
{
    if (! connection.sendAll ("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 100000\r\n\r\n"))
        return;
    for (;;)
    {
        pollfd wake { wakePipe[0], POLLIN, 0 };
        if (poll (&wake, 1, 100) != 0 || ! connection.sendAll (" "))
            return;
    }
}

// Runs on the serving thread, so a trickling or lingering reply holds up the next accept.
// connections counts every accepted socket, requests only those whose request was read; returning
// early destroys the connection and closes its socket.
void LocalHttpServer::handle (std::unique_ptr<Connection> connection)
{
    ++connections;
    Mode m;
    {
        const std::lock_guard<std::mutex> l (lock);
        m = mode;
    }
    if (m == Mode::closeAfterAccept)
        return;
    if (m == Mode::silentAtOnce)
    {
        // Kept open with no TLS handshake and nothing read.
        heldOpen.push_back (std::move (connection));
        return;
    }
    if (tlsContext != nullptr)
    {
        connection->tls = SSL_new (static_cast<SSL_CTX*> (tlsContext));
        SSL_set_fd (connection->tls, connection->socket);
        pollfd fd { connection->socket, POLLIN, 0 };
        // A client that refuses the certificate ends the handshake; one that stays silent is left.
        if (poll (&fd, 1, 5000) <= 0 || SSL_accept (connection->tls) != 1)
            return;
    }

    const auto request = readRequest (*connection);
    if (request.empty())
        return; // the client gave up before it asked anything (a certificate it refused)
    const auto lineEnd = request.find (' ');
    // The path is the text between the first two spaces: "GET /a/b HTTP/1.1" gives "/a/b".
    const auto path = lineEnd == std::string::npos ? std::string() : request.substr (lineEnd + 1, request.find (' ', lineEnd + 1) - lineEnd - 1);
    std::string bytes;
    Ending end = Ending::close;
    {
        const std::lock_guard<std::mutex> l (lock);
        last = request;
        const auto special = pathReplies.find (path);
        bytes = special != pathReplies.end() ? special->second : reply;
        // A per-path reply always ends by closing, whatever the ending set for the general reply.
        end = special != pathReplies.end() ? Ending::close : ending;
    }
    ++requests;

    // Read but never answered, kept open until the server is destroyed.
    if (m == Mode::neverAnswer)
        heldOpen.push_back (std::move (connection));
    else if (m == Mode::trickle)
        trickle (*connection);
    else if (! connection->sendAll (bytes) || end == Ending::close)
        connection->finish();
    else if (end == Ending::keepOpen)
        heldOpen.push_back (std::move (connection));
    else
    {
        // The remaining ending: the connection stays open up to 300 ms after the reply, less if
        // the server is being destroyed, before it is finished.
        pollfd wake { wakePipe[0], POLLIN, 0 };
        poll (&wake, 1, 300);
        connection->finish();
    }
}
