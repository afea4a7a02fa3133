#include "LocalHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace
{
int boundLoopbackSocket (int& port)
{
    const int s = socket (AF_INET, SOCK_STREAM, 0);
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

void sendAll (int s, const std::string& data)
{
    size_t sent = 0;
    while (sent < data.size())
    {
        // A client that stops reading (a reply too long for it) must not end the test process.
        const auto n = send (s, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return;
        sent += (size_t) n;
    }
}

const char* reasonOf (int status)
{
    return status == 200 ? "OK" : status == 500 ? "Internal Server Error" : "Status";
}
}

LocalHttpServer::LocalHttpServer()
{
    listenSocket = boundLoopbackSocket (listenPort);
    listen (listenSocket, 8);
    if (pipe (wakePipe) != 0)
        throw std::runtime_error ("pipe");
    thread = std::thread ([this] { serve(); });
}

LocalHttpServer::~LocalHttpServer()
{
    (void) ! write (wakePipe[1], "x", 1);
    thread.join();
    for (int s : heldOpen)
        close (s);
    close (listenSocket);
    close (wakePipe[0]);
    close (wakePipe[1]);
}

std::string LocalHttpServer::baseUrl() const
{
    return "http://127.0.0.1:" + std::to_string (listenPort) + "/";
}

void LocalHttpServer::setMode (Mode m)
{
    const std::lock_guard<std::mutex> l (lock);
    mode = m;
}

void LocalHttpServer::setReply (int s, const std::string& type, const std::string& b, bool declare)
{
    const std::lock_guard<std::mutex> l (lock);
    status = s;
    contentType = type;
    body = b;
    declareLength = declare;
}

std::string LocalHttpServer::lastRequest() const
{
    const std::lock_guard<std::mutex> l (lock);
    return last;
}

int LocalHttpServer::closedPort()
{
    int port = 0;
    close (boundLoopbackSocket (port));
    return port;
}

void LocalHttpServer::serve()
{
    for (;;)
    {
        pollfd fds[2] { { listenSocket, POLLIN, 0 }, { wakePipe[0], POLLIN, 0 } };
        if (poll (fds, 2, -1) < 0)
            continue;
        if (fds[1].revents != 0)
            return;
        if ((fds[0].revents & POLLIN) != 0)
            if (const int client = accept (listenSocket, nullptr, nullptr); client >= 0)
                handle (client);
    }
}

std::string LocalHttpServer::readRequest (int client)
{
    std::string data;
    size_t wanted = std::string::npos;
    char buffer[2048];
    while (wanted == std::string::npos || data.size() < wanted)
    {
        pollfd fd { client, POLLIN, 0 };
        if (poll (&fd, 1, 5000) <= 0)
            break;
        const auto n = recv (client, buffer, sizeof (buffer), 0);
        if (n <= 0)
            break;
        data.append (buffer, (size_t) n);
        const auto headerEnd = data.find ("\r\n\r\n");
        if (wanted == std::string::npos && headerEnd != std::string::npos)
        {
            size_t length = 0;
            const auto at = data.find ("Content-Length: ");
            if (at != std::string::npos && at < headerEnd)
                length = (size_t) std::strtoul (data.c_str() + at + 16, nullptr, 10);
            wanted = headerEnd + 4 + length;
        }
    }
    return data;
}

void LocalHttpServer::handle (int client)
{
    ++connections;
    Mode m;
    {
        const std::lock_guard<std::mutex> l (lock);
        m = mode;
    }
    if (m == Mode::closeAfterAccept)
    {
        close (client);
        return;
    }

    const auto request = readRequest (client);
    std::string reply;
    {
        const std::lock_guard<std::mutex> l (lock);
        last = request;
        reply = "HTTP/1.1 " + std::to_string (status) + " " + reasonOf (status) + "\r\n"
                + "Content-Type: " + contentType + "\r\n"
                + (declareLength ? "Content-Length: " + std::to_string (body.size()) + "\r\n" : std::string())
                + "Connection: close\r\n\r\n" + body;
    }
    ++requests;

    if (m == Mode::neverAnswer)
    {
        heldOpen.push_back (client);
        return;
    }
    sendAll (client, reply);
    shutdown (client, SHUT_WR);
    close (client);
}
