#include "CheckUpdateThread.h"

#include "WebLinks.h"
#include "core/Constants.h"
#include "core/Settings.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <csignal>
#include <pthread.h>

using namespace QuarvoConstants;

namespace
{
std::atomic<int> deadlineForTesting { 0 };

bool abandoned (const WebRequestHandle& request)
{
    return request.abortRequested.load() || juce::Thread::currentThreadShouldExit();
}

// curl's protocol list for a service address: https only, or http and https for a plain http
// address (a service on loopback); nothing for any other address. Redirects keep to it, so an
// https service is never left for plain http.
const char* allowedProtocols (const juce::String& url)
{
    if (url.startsWithIgnoreCase ("https://"))
        return "https";
    if (url.startsWithIgnoreCase ("http://"))
        return "http,https";
    return nullptr;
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

int CheckUpdateThread::getRequestDeadlineMs()
{
    const int forTesting = deadlineForTesting.load();
    return forTesting > 0 ? forTesting : requestDeadlineMs;
}

void CheckUpdateThread::setRequestDeadlineForTesting (int ms)
{
    deadlineForTesting.store (ms);
}

WebResponse CheckUpdateThread::sendWebRequest (WebRequestHandle& request, const juce::String& url,
                                               const juce::StringPairArray& fields, int maxBodyBytes, int timeLimitMs)
{
    WebResponse response;
    const auto* protocols = allowedProtocols (url);
    if (protocols == nullptr || abandoned (request))
        return response;

    auto address = juce::URL (url);
    for (int i = 0; i < fields.size(); ++i)
        address = address.withParameter (fields.getAllKeys()[i], fields.getAllValues()[i]);

    // What the framework's client leaves out, for the connection opened below: the abort that
    // reaches every wait, the deadline, the protocols, and a form that survives a redirect
    // (FrameworkCurl.h). The form is the one the client writes: the URL's parameters, encoded.
    const auto form = address.withAnchor ({}).getQueryString().substring (1).toStdString();
    FrameworkCurl::RequestOptions options;
    options.postFields = form.c_str();
    options.postFieldsSize = (long) form.size();
    options.abandon = &request.abortRequested;
    options.sockets = &request.sockets;
    options.timeLimitMs = timeLimitMs;
    options.protocols = protocols;
    const FrameworkCurl::ScopedRequestOptions scopedOptions (options);

    auto stream = address.createInputStream (
        juce::URL::InputStreamOptions (juce::URL::ParameterHandling::inPostData)
            .withProgressCallback ([&request] (int sent, int total) { return checkUpdateProgress (&request, sent, total); })
            .withConnectionTimeoutMs (connectionTimeoutMs)
            .withResponseHeaders (&response.headers)
            .withStatusCode (&response.statusCode));
    response.statusCode = juce::jmax (0, response.statusCode);
    if (stream == nullptr)
        return response;

    juce::MemoryOutputStream body;
    char buffer[2048];
    for (;;)
    {
        const int got = stream->read (buffer, (int) sizeof (buffer));
        if (got <= 0)
            break;
        if ((juce::int64) body.getDataSize() + got > maxBodyBytes)
            return response;
        body.write (buffer, (size_t) got);
    }
    // The client ends reading at the connection's end without saying why: a reply cut short, a
    // time-out or an abort is only seen as its error.
    const auto* web = dynamic_cast<juce::WebInputStream*> (stream.get());
    if (web == nullptr || web->isError() || abandoned (request))
        return response;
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
    // Signals are left to other threads: the framework's client never ends a wait of its own
    // that a signal interrupted, it tries again at once, for ever.
    sigset_t all;
    sigfillset (&all);
    pthread_sigmask (SIG_BLOCK, &all, nullptr);

    // A stop asked for before this point has also told the thread to exit, which the request
    // checks before it opens a connection.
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
        const auto response = sendWebRequest (request, url, fields, MAX_UPDATE_REPLY_BYTES, getRequestDeadlineMs());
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
        WebLinks::openInBrowser (getDownloadUrl (updateData), CheckUpdateThread::getCheckUpdateUrl().startsWithIgnoreCase ("http://"));
}
