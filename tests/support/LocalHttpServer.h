#pragma once

// A small web server for the update-check tests: one thread, one listening socket on 127.0.0.1
// at a port the system picks, one canned reply per connection. It can also close a connection
// at once or hold it open without answering.

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class LocalHttpServer
{
public:
    enum class Mode
    {
        reply,            // read the request, send the canned reply, close
        closeAfterAccept, // close the connection without reading or answering
        neverAnswer       // read the request and keep the connection open, silent
    };

    LocalHttpServer();
    ~LocalHttpServer();

    int port() const { return listenPort; }
    // "http://127.0.0.1:<port>/"
    std::string baseUrl() const;

    void setMode (Mode);
    // The reply: status line code, content type, body; declared length or none (then the
    // connection's end marks the end of the body).
    void setReply (int status, const std::string& contentType, const std::string& body, bool declareLength = true);

    // Requests read so far (method line to the end of the body) and connections accepted.
    int requestsSeen() const { return requests.load(); }
    int connectionsSeen() const { return connections.load(); }
    std::string lastRequest() const;

    // A port on 127.0.0.1 where nothing listens (refused connections).
    static int closedPort();

private:
    void serve();
    void handle (int client);
    std::string readRequest (int client);

    int listenSocket = -1;
    int listenPort = 0;
    int wakePipe[2] { -1, -1 };
    std::thread thread;

    mutable std::mutex lock;
    Mode mode = Mode::reply;
    int status = 200;
    std::string contentType { "application/json" };
    std::string body;
    bool declareLength = true;
    std::string last;
    std::vector<int> heldOpen;
    std::atomic<int> requests { 0 }, connections { 0 };
};
