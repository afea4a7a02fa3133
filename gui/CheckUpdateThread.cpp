#include "CheckUpdateThread.h"

#include "WebLinks.h"
#include "core/Constants.h"
#include "core/Settings.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace QuarvoConstants;

namespace
{
constexpr int connectionTimeoutMs = 10000;
constexpr int abortPollMs = 50;
// Room for the status line and headers in front of the body.
constexpr int maxHeaderBytes = 16384;

bool abandoned (const WebRequestHandle& request)
{
    return request.abortRequested.load() || juce::Thread::currentThreadShouldExit();
}

// The framework's own client on this platform (without curl) writes a stray blank line between a
// POST's headers and its form body, so the request is written here, on a plain socket whose every
// wait also watches the abort flag.
class Connection
{
public:
    explicit Connection (const WebRequestHandle& r) : request (r) {}
    ~Connection()
    {
        if (fd >= 0)
            ::close (fd);
    }

    bool open (const juce::String& host, int port)
    {
        addrinfo hints {};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        hints.ai_flags = AI_NUMERICSERV;
        addrinfo* found = nullptr;
        if (getaddrinfo (host.toRawUTF8(), juce::String (port).toRawUTF8(), &hints, &found) != 0 || found == nullptr)
            return false;
        bool connected = false;
        for (auto* a = found; a != nullptr && ! connected && ! abandoned (request); a = a->ai_next)
        {
            fd = ::socket (a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol);
            if (fd < 0)
                continue;
            if (::connect (fd, a->ai_addr, a->ai_addrlen) == 0)
                connected = true;
            else if (errno == EINPROGRESS && waitFor (POLLOUT))
            {
                int error = 0;
                socklen_t length = sizeof (error);
                connected = getsockopt (fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
            }
            if (! connected)
            {
                ::close (fd);
                fd = -1;
            }
        }
        freeaddrinfo (found);
        return connected;
    }

    bool sendAll (const juce::MemoryBlock& data)
    {
        size_t sent = 0;
        while (sent < data.getSize())
        {
            if (! waitFor (POLLOUT))
                return false;
            const auto n = ::send (fd, static_cast<const char*> (data.getData()) + sent, data.getSize() - sent, MSG_NOSIGNAL);
            if (n < 0 && (errno == EAGAIN || errno == EINTR))
                continue;
            if (n <= 0)
                return false;
            sent += (size_t) n;
        }
        return true;
    }

    // Up to size bytes; 0 at the end of the reply, -1 on failure, time-out or abort.
    int receive (char* buffer, int size)
    {
        for (;;)
        {
            if (! waitFor (POLLIN))
                return -1;
            const auto n = ::recv (fd, buffer, (size_t) size, 0);
            if (n < 0 && (errno == EAGAIN || errno == EINTR))
                continue;
            return (int) n;
        }
    }

private:
    // Waits for the socket in short slices, so that an abort is seen at once.
    bool waitFor (short events)
    {
        for (int waited = 0; waited < connectionTimeoutMs; waited += abortPollMs)
        {
            if (abandoned (request))
                return false;
            pollfd p { fd, events, 0 };
            const int ready = ::poll (&p, 1, abortPollMs);
            if (ready > 0)
                return true;
            if (ready < 0 && errno != EINTR)
                return false;
        }
        return false;
    }

    const WebRequestHandle& request;
    int fd = -1;
};

juce::String headerValue (const juce::StringArray& lines, const juce::String& name)
{
    for (const auto& line : lines)
        if (line.upToFirstOccurrenceOf (":", false, false).trim().equalsIgnoreCase (name))
            return line.fromFirstOccurrenceOf (":", false, false).trim();
    return {};
}

// The body of a chunked reply; false when it is malformed or longer than the limit.
bool decodeChunked (const char* data, size_t size, int maxBytes, juce::MemoryOutputStream& body)
{
    size_t at = 0;
    for (;;)
    {
        const auto* lineEnd = static_cast<const char*> (memchr (data + at, '\n', size - at));
        if (lineEnd == nullptr)
            return false;
        const auto chunk = juce::String (data + at, (size_t) (lineEnd - (data + at))).trim().getHexValue64();
        at = (size_t) (lineEnd - data) + 1;
        if (chunk <= 0)
            return chunk == 0;
        if ((juce::int64) body.getDataSize() + chunk > maxBytes || (juce::int64) (size - at) < chunk)
            return false;
        body.write (data + at, (size_t) chunk);
        at += (size_t) chunk;
        if (at + 2 <= size && data[at] == '\r')
            at += 2;
        else if (at < size && data[at] == '\n')
            at += 1;
    }
}
}

CheckUpdateThread::CheckUpdateThread (Listener* l) : juce::Thread ({}), listener (l) {}

CheckUpdateThread::~CheckUpdateThread()
{
    stopCheck();
}

void CheckUpdateThread::stopCheck()
{
    signalThreadShouldExit();
    request.abort();
    stopThread (-1);
}

bool CheckUpdateThread::checkUpdateProgress (void* context, int, int)
{
    return ! abandoned (*static_cast<WebRequestHandle*> (context));
}

WebResponse CheckUpdateThread::sendWebRequest (WebRequestHandle& request, const juce::String& url,
                                               const juce::StringPairArray& fields, int maxBodyBytes)
{
    WebResponse response;
    // Plain http only, as the framework's own client on this platform.
    if (! url.startsWithIgnoreCase ("http://"))
        return response;
    const juce::URL address (url);
    const auto host = address.getDomain();
    const int port = address.getPort() > 0 ? address.getPort() : 80;
    if (host.isEmpty())
        return response;

    juce::StringArray pairs;
    for (int i = 0; i < fields.size(); ++i)
        pairs.add (juce::URL::addEscapeChars (fields.getAllKeys()[i], true) + "="
                   + juce::URL::addEscapeChars (fields.getAllValues()[i], true));
    const auto form = pairs.joinIntoString ("&");

    juce::MemoryOutputStream head;
    head << "POST /" << address.getSubPath() << " HTTP/1.1\r\n"
         << "Host: " << host << (port != 80 ? ":" + juce::String (port) : juce::String()) << "\r\n"
         << "Content-Type: application/x-www-form-urlencoded\r\n"
         << "Content-Length: " << (int) form.getNumBytesAsUTF8() << "\r\n"
         << "Connection: close\r\n\r\n"
         << form;

    Connection connection (request);
    if (! connection.open (host, port) || ! checkUpdateProgress (&request, 0, (int) head.getDataSize())
        || ! connection.sendAll (head.getMemoryBlock()))
        return response;

    // The whole reply up to its declared end, the connection's end, or the limit.
    const auto limit = (size_t) maxHeaderBytes + (size_t) maxBodyBytes + 64;
    juce::MemoryBlock reply;
    size_t headerEnd = 0;
    juce::int64 declaredLength = -1;
    char buffer[2048];
    for (;;)
    {
        const int got = connection.receive (buffer, (int) sizeof (buffer));
        if (got < 0)
            return response; // failed, timed out or aborted: nothing usable arrived
        if (got == 0)
            break;
        reply.append (buffer, (size_t) got);
        if (reply.getSize() > limit)
            return response;
        const auto* data = static_cast<const char*> (reply.getData());
        if (headerEnd == 0)
            for (size_t i = 3; i < reply.getSize(); ++i)
                if (data[i - 3] == '\r' && data[i - 2] == '\n' && data[i - 1] == '\r' && data[i] == '\n')
                {
                    headerEnd = i + 1;
                    const auto lines = juce::StringArray::fromLines (juce::String (data, headerEnd));
                    if (const auto length = headerValue (lines, "Content-Length"); length.isNotEmpty())
                        declaredLength = length.getLargeIntValue();
                    if (declaredLength > maxBodyBytes)
                        return response;
                    break;
                }
        if (headerEnd > 0 && declaredLength >= 0 && reply.getSize() >= headerEnd + (size_t) declaredLength)
            break;
    }
    if (headerEnd == 0)
        return response;

    const auto* data = static_cast<const char*> (reply.getData());
    const auto lines = juce::StringArray::fromLines (juce::String (data, headerEnd).trimEnd());
    if (! lines[0].startsWithIgnoreCase ("HTTP/"))
        return response;
    response.statusCode = lines[0].fromFirstOccurrenceOf (" ", false, false).substring (0, 3).getIntValue();
    for (int i = 1; i < lines.size(); ++i)
        if (lines[i].containsChar (':'))
            response.headers.set (lines[i].upToFirstOccurrenceOf (":", false, false).trim(),
                                  lines[i].fromFirstOccurrenceOf (":", false, false).trim());

    juce::MemoryOutputStream body;
    const auto available = reply.getSize() - headerEnd;
    if (headerValue (lines, "Transfer-Encoding").equalsIgnoreCase ("chunked"))
    {
        if (! decodeChunked (data + headerEnd, available, maxBodyBytes, body))
            return response;
    }
    else
    {
        const auto length = declaredLength >= 0 ? juce::jmin ((size_t) declaredLength, available) : available;
        if (length > (size_t) maxBodyBytes)
            return response;
        body.write (data + headerEnd, length);
    }
    response.body = body.toString();
    return response;
}

juce::String CheckUpdateThread::getCheckUpdateUrl()
{
    auto base = WEB_SERVICE_BASE_URL;
    if (auto settings = createSettingsFile(); auto* file = settings->getUserSettings())
        if (file->containsKey (UPDATE_SERVICE_KEY))
            base = file->getValue (UPDATE_SERVICE_KEY).trim();
    if (base.isEmpty())
        return {};
    if (! base.endsWithChar ('/'))
        base << '/';
    return base + CHECK_UPDATE_PATH;
}

int CheckUpdateThread::evaluateReply (const juce::String& body, juce::var& data)
{
    data = juce::var();
    if (body.isEmpty())
        return CheckUpdateResult::requestFailed;
    juce::var root;
    if (juce::JSON::parse (body, root).failed())
        return CheckUpdateResult::requestFailed;
    // A root that is not an object (blanks only parse to void) has no code.
    if ((int) root.getProperty (JSON_KEY_CODE, 0) != 1)
        return CheckUpdateResult::serverError;
    const auto update = root.getProperty (JSON_KEY_DATA, juce::var());
    if (! (bool) update)
        return CheckUpdateResult::upToDate;
    data = update;
    return CheckUpdateResult::updateAvailable;
}

void CheckUpdateThread::run()
{
    request.abortRequested.store (false);
    juce::var data;
    int result = CheckUpdateResult::requestFailed;
    const auto url = getCheckUpdateUrl();
    if (url.isNotEmpty())
    {
        juce::StringPairArray fields;
        fields.set ("productId", PRODUCT_ID);
        fields.set ("version_code", VERSION_CODE);
        fields.set ("platform", PLATFORM_CODE);
        const auto response = sendWebRequest (request, url, fields, MAX_UPDATE_REPLY_BYTES);
        result = evaluateReply (response.body, data);
        if (result == CheckUpdateResult::upToDate || result == CheckUpdateResult::updateAvailable)
            writeSetting (CHECK_UPDATE_TIME_KEY, juce::var (juce::Time::currentTimeMillis()));
    }
    if (listener != nullptr)
        listener->checkUpdateFinished (result, data);
}

juce::String getDownloadUrl (const juce::var& updateData)
{
    if (const auto* url = updateData.getDynamicObject() != nullptr
                              ? updateData.getDynamicObject()->getProperties().getVarPointer ("download_url")
                              : nullptr)
        return url->toString();
    return WEB_SITE_URL;
}

void askToDownloadUpdate (const juce::var& updateData)
{
    const bool ok = juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::QuestionIcon, "Update Avaliable",
                                                        "New updates available. Download now?", {}, {}, nullptr, nullptr);
    if (ok)
        WebLinks::openInBrowser (getDownloadUrl (updateData));
}
