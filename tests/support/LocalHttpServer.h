#pragma once

// A small web server for the update-check tests: one thread, one listening socket on 127.0.0.1
// at a port the system picks, one reply per connection, plain http or https (with a certificate
// of TestCertificate.h). Besides canned replies it can close a connection at once, hold it open
// without a word, answer in a trickle that never ends, send any bytes as the reply, and answer
// one path differently (a redirect).

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class TestCertificate;

class LocalHttpServer
{
public:
    enum class Mode
    {
        reply,            // read the request, send the reply, close (or keep open: setRawReply)
        closeAfterAccept, // close the connection without reading or answering
        neverAnswer,      // read the request and keep the connection open, silent
        silentAtOnce,     // keep the connection open without reading a byte (an https client
                          // waits for the TLS handshake for ever)
        trickle           // read the request, send a reply head, then one body byte every 100 ms
                          // for as long as the client stays
    };

    // Plain http, or https with the certificate (which must outlive the server).
    explicit LocalHttpServer (const TestCertificate* certificate = nullptr);
    ~LocalHttpServer();

    int port() const { return listenPort; }
    // "http://127.0.0.1:<port>/" or "https://<host>:<port>/"
    std::string baseUrl (const std::string& host = "127.0.0.1") const;

    void setMode (Mode);
    // The reply: status line code, content type, body; declared length or none (then the
    // connection's end marks the end of the body).
    void setReply (int status, const std::string& contentType, const std::string& body, bool declareLength = true);
    // What becomes of a connection once the reply is sent.
    enum class Ending
    {
        close,
        pauseThenClose, // a moment after the reply, as when a server gives up half-way
        keepOpen        // as a server that keeps connections alive does
    };
    // The reply exactly as given (status line, headers, body).
    void setRawReply (const std::string& bytes, Ending ending = Ending::close);
    // Requests to this path get these bytes instead of the reply.
    void setReplyForPath (const std::string& path, const std::string& bytes);

    // Requests read so far (method line to the end of the body) and connections accepted.
    int requestsSeen() const { return requests.load(); }
    int connectionsSeen() const { return connections.load(); }
    std::string lastRequest() const;

    // A port on 127.0.0.1 where nothing listens (refused connections).
    static int closedPort();

    // A complete http reply: status line, content type, the length when declared, the body.
    static std::string httpReply (int status, const std::string& contentType, const std::string& body,
                                  bool declareLength = true);
    // The head of a reply (status line to the blank line) declaring this length, whatever body
    // follows; without "Connection: close" unless closing.
    static std::string httpHead (int status, const std::string& contentType, std::size_t declaredLength,
                                 bool closing = true);
    // A redirect (302, 308, ...) to location, without a body.
    static std::string redirectReply (int status, const std::string& location);

private:
    struct Connection;

    void serve();
    void handle (std::unique_ptr<Connection>);
    std::string readRequest (Connection&);
    void trickle (Connection&);

    const TestCertificate* const certificate;
    void* tlsContext = nullptr;  // SSL_CTX
    int listenSocket = -1;
    int listenPort = 0;
    int wakePipe[2] { -1, -1 };
    std::thread thread;

    mutable std::mutex lock;
    Mode mode = Mode::reply;
    std::string reply;
    Ending ending = Ending::close;
    std::map<std::string, std::string> pathReplies;
    std::string last;
    std::vector<std::unique_ptr<Connection>> heldOpen;
    std::atomic<int> requests { 0 }, connections { 0 };
};
