// The update check against a web server of the test's own on 127.0.0.1: every kind of reply the
// service may give or fail to give, the check time it leaves in the settings file, the request as
// the service and a proxy receive it, stops wherever the check waits, the deadline of a check that
// never gets to its end, and a check that finishes while the MIDI map is being saved.
#include "LocalHttpServer.h"
#include "ReplacedSystemFile.h"
#include "TestCertificate.h"
#include "Timing.h"
#include "UpdateCheckDeadline.h"

#include "core/Constants.h"
#include "core/MIDIConfig.h"
#include "core/Settings.h"
#include "gui/CheckUpdateThread.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <chrono>
#include <csignal>
#include <pthread.h>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

using namespace QuarvoConstants;
using testsig::millisecondsOf;
using testsig::waitUntil;

namespace
{
// curl reads a proxy from the environment; the tests talk to the loopback server only, except
// where a test names a proxy itself.
struct NoProxy : ::testing::Environment
{
    void SetUp() override
    {
        for (const char* name : { "http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY" })
            unsetenv (name);
    }
};
const auto* const noProxy = ::testing::AddGlobalTestEnvironment (new NoProxy);

struct Recorder : CheckUpdateThread::Listener
{
    void checkUpdateFinished (int result, juce::var data) override
    {
        {
            const std::lock_guard<std::mutex> l (lock);
            results.push_back (result);
            lastData = data;
        }
        finished.signal();
    }
    // The one result of the run that was started last; 0 when none came within the time.
    int waitForResult()
    {
        if (! finished.wait (20000))
            return 0;
        const std::lock_guard<std::mutex> l (lock);
        return results.back();
    }
    std::mutex lock;
    std::vector<int> results;
    juce::var lastData;
    juce::WaitableEvent finished;
};

void pointServiceAt (const std::string& base)
{
    ASSERT_TRUE (writeSetting (UPDATE_SERVICE_KEY, juce::String (base)));
}

juce::String readSetting (const juce::String& key)
{
    auto settings = createSettingsFile();
    return settings->getUserSettings()->getValue (key, "absent");
}

class UpdateCheck : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (writeSetting (CHECK_UPDATE_TIME_KEY, "0"));
        pointServiceAt (server.baseUrl());
    }

    int check()
    {
        recorder.finished.reset(); // a result of a check that was stopped was never waited for
        thread.startThread();
        const int result = recorder.waitForResult();
        thread.stopCheck();
        return result;
    }

    // A check with a deadline of one and a half seconds fails at it: not before, and well before
    // the connection's time-out.
    void expectCheckToEndAtAShortDeadline()
    {
        const ScopedDeadline shortDeadline (1500);
        const auto took = millisecondsOf ([&] { EXPECT_EQ (check(), CheckUpdateResult::requestFailed); });
        EXPECT_GE (took, 1400);
        EXPECT_LT (took, wellBeforeACheckTimesOutMs);
    }

    juce::ScopedJuceInitialiser_GUI framework;
    LocalHttpServer server;
    Recorder recorder;
    CheckUpdateThread thread { &recorder };
};

std::string htmlErrorPage()
{
    return "<!DOCTYPE html><html><head><title>500 Internal Server Error</title></head>"
           "<body><h1>Internal Server Error</h1></body></html>";
}
}

TEST_F (UpdateCheck, EveryReplyGivesItsResultAndOnlyCodeOneRecordsTheCheckTime)
{
    const std::string padding (MAX_UPDATE_REPLY_BYTES, 'x');
    const auto json = [] (const std::string& body) { return LocalHttpServer::httpReply (200, "application/json", body); };
    const std::string complete = R"({"code":1,"data":{"download_url":"https://dl.example/"}})";
    // A complete JSON reply under a head that declares far more.
    const auto cutShort = LocalHttpServer::httpHead (200, "application/json", 5000);
    using Ending = LocalHttpServer::Ending;
    struct Case { const char* what; std::string reply; int expected; Ending ending = Ending::close; };
    const Case cases[] = {
        { "update with a download page", json (R"({"code":1,"msg":"ok","data":{"download_url":"http://dl.zorvek.example/q","version_string":"1.2.0"}})"), CheckUpdateResult::updateAvailable },
        { "string code and empty data object", json (R"({"code":"1","data":{}})"), CheckUpdateResult::updateAvailable },
        { "no data member", json (R"({"code":1})"), CheckUpdateResult::upToDate },
        { "null data", json (R"({"code":1,"data":null})"), CheckUpdateResult::upToDate },
        { "false data", json (R"({"code":1,"data":false})"), CheckUpdateResult::upToDate },
        { "code 0", json (R"({"code":0,"msg":"unknown product"})"), CheckUpdateResult::serverError },
        { "no code", json (R"({"data":{"download_url":"http://dl.zorvek.example/"}})"), CheckUpdateResult::serverError },
        { "array root", json ("[1,2,3]"), CheckUpdateResult::serverError },
        { "blanks only", json ("  \r\n\t "), CheckUpdateResult::serverError },
        { "empty reply", json (""), CheckUpdateResult::requestFailed },
        { "plain text", json ("an update is available"), CheckUpdateResult::requestFailed },
        { "broken JSON", json (R"({"code":1,"data":)"), CheckUpdateResult::requestFailed },
        { "HTML error page", LocalHttpServer::httpReply (500, "text/html", htmlErrorPage()), CheckUpdateResult::requestFailed },
        { "JSON under status 500 (the status is not judged)", LocalHttpServer::httpReply (500, "application/json", R"({"code":1})"), CheckUpdateResult::upToDate },
        { "body without a declared length", LocalHttpServer::httpReply (200, "application/json", R"({"code":1,"data":{"version_string":"2.0"}})", false), CheckUpdateResult::updateAvailable },
        { "too long, declared", json (R"({"code":1,"pad":")" + padding + "\"}"), CheckUpdateResult::requestFailed },
        { "too long, undeclared", LocalHttpServer::httpReply (200, "application/json", R"({"code":1,"pad":")" + padding + padding + "\"}", false), CheckUpdateResult::requestFailed },
        // A complete JSON reply that stops short of its declared length is not the reply.
        { "cut short", cutShort + complete, CheckUpdateResult::requestFailed },
        { "cut short a moment later", cutShort + complete, CheckUpdateResult::requestFailed, Ending::pauseThenClose },
        // The declared length ends the reply; the connection is not waited for.
        { "complete on a kept-alive connection", LocalHttpServer::httpHead (200, "application/json", complete.size(), false) + complete,
          CheckUpdateResult::updateAvailable, Ending::keepOpen },
        { "chunked, with chunk extensions", "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n"
                                            "b;name=value\r\n{\"code\":1,\"\r\n6;x\r\ndata\":\r\n5\r\nnull}\r\n0\r\n\r\n", CheckUpdateResult::upToDate },
        // The service moved: the request follows, still a POST with its fields.
        { "moved for now", LocalHttpServer::redirectReply (302, "/Api/v2/check_update"), CheckUpdateResult::updateAvailable },
        { "moved for good", LocalHttpServer::redirectReply (308, "/Api/v2/check_update"), CheckUpdateResult::updateAvailable },
    };
    server.setReplyForPath ("/Api/v2/check_update", json (R"({"code":1,"data":{"version_string":"2.0"}})"));

    // One thread object for every case: a check can run again once it ended.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ASSERT_TRUE (writeSetting (CHECK_UPDATE_TIME_KEY, "0"));
        server.setRawReply (c.reply, c.ending);
        const auto before = juce::Time::currentTimeMillis();
        EXPECT_EQ (check(), c.expected);
        // No case waits for a time-out.
        EXPECT_LT (juce::Time::currentTimeMillis() - before, wellBeforeACheckTimesOutMs);

        const auto recorded = readSetting (CHECK_UPDATE_TIME_KEY).getLargeIntValue();
        if (c.expected == CheckUpdateResult::upToDate || c.expected == CheckUpdateResult::updateAvailable)
        {
            EXPECT_GE (recorded, before);
            EXPECT_LE (recorded, juce::Time::currentTimeMillis());
        }
        else
        {
            EXPECT_EQ (recorded, 0);
        }
        EXPECT_EQ (recorder.lastData.isVoid(), c.expected != CheckUpdateResult::updateAvailable);
    }
    EXPECT_EQ (recorder.results.size(), std::size (cases));
    EXPECT_TRUE (juce::String (server.lastRequest()).startsWith ("POST /Api/v2/check_update HTTP/1.1\r\n"));
    EXPECT_TRUE (juce::String (server.lastRequest()).endsWith ("\r\n\r\nproductId=1&version_code=65792&platform=2"));
}

TEST_F (UpdateCheck, PostsTheProgramsIdentityAsFormFieldsToTheCheckPath)
{
    server.setReply (200, "application/json", R"({"code":1,"data":{"download_url":"http://dl.zorvek.example/q?v=1.2"}})");
    ASSERT_EQ (check(), CheckUpdateResult::updateAvailable);

    const auto request = server.lastRequest();
    EXPECT_EQ (request.rfind ("POST /Api/check_update HTTP/1.1\r\n", 0), 0u) << request;
    EXPECT_NE (request.find ("Content-Type: application/x-www-form-urlencoded"), std::string::npos) << request;
    const auto body = request.substr (request.find ("\r\n\r\n") + 4);
    EXPECT_EQ (body, "productId=1&version_code=65792&platform=2");

    EXPECT_EQ (getDownloadUrl (recorder.lastData), "http://dl.zorvek.example/q?v=1.2");
    EXPECT_EQ (getDownloadUrl (juce::JSON::parse (R"({"version_string":"1.2"})")), WEB_SITE_URL);
}

TEST_F (UpdateCheck, ConnectionsThatGiveNoReplyFail)
{
    server.setMode (LocalHttpServer::Mode::closeAfterAccept);
    EXPECT_EQ (check(), CheckUpdateResult::requestFailed);
    EXPECT_EQ (server.connectionsSeen(), 1);

    pointServiceAt ("http://127.0.0.1:" + std::to_string (LocalHttpServer::closedPort()) + "/");
    EXPECT_EQ (check(), CheckUpdateResult::requestFailed);

    // An empty service address turns the check off: it fails without asking anybody.
    pointServiceAt ("");
    EXPECT_EQ (check(), CheckUpdateResult::requestFailed);
    EXPECT_EQ (server.connectionsSeen(), 1);
    EXPECT_EQ (readSetting (CHECK_UPDATE_TIME_KEY), "0");
}

TEST_F (UpdateCheck, StoppingACheckReturnsPromptlyWhereverItWaits)
{
    // A server that takes the connection and never says a word: an https client waits in its TLS
    // handshake (for the ten seconds of the connection time-out, unless stopped).
    const TestCertificate certificate ({ "updates.quarvo.test" });
    LocalHttpServer tlsServer (&certificate);
    tlsServer.setMode (LocalHttpServer::Mode::silentAtOnce);
    server.setMode (LocalHttpServer::Mode::neverAnswer);
    const struct { const char* what; std::string service; std::function<bool()> waiting; } cases[] = {
        { "for the reply to its request", server.baseUrl(), [&] { return server.requestsSeen() == 1; } },
        { "in the TLS handshake", tlsServer.baseUrl(), [&] { return tlsServer.connectionsSeen() == 1; } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        pointServiceAt (c.service);
        const auto resultsBefore = recorder.results.size();
        thread.startThread();
        ASSERT_TRUE (waitUntil (c.waiting, 20000));
        std::this_thread::sleep_for (std::chrono::milliseconds (300));

        EXPECT_LT (millisecondsOf ([&] { thread.stopCheck(); }), wellBeforeACheckTimesOutMs);
        EXPECT_FALSE (thread.isThreadRunning());
        ASSERT_EQ (recorder.results.size(), resultsBefore + 1);
        EXPECT_EQ (recorder.results.back(), CheckUpdateResult::requestFailed);
    }

    // A stop of a thread that is not running, and a destruction right after a start, return too.
    thread.stopCheck();
    {
        CheckUpdateThread another (&recorder);
        another.startThread();
    }
}

TEST_F (UpdateCheck, ASignalThatReachesTheChecksThreadDoesNotHoldUpItsStop)
{
    // A host may have handlers for signals that reach any of its threads; a wait they interrupt
    // must not leave the check unable to stop.
    struct sigaction handler {}, previous {};
    handler.sa_handler = [] (int) {};
    sigemptyset (&handler.sa_mask);
    ASSERT_EQ (sigaction (SIGUSR1, &handler, &previous), 0);

    server.setMode (LocalHttpServer::Mode::neverAnswer);
    thread.startThread();
    waitUntil ([&] { return server.requestsSeen() != 0; }, 20000);
    ASSERT_EQ (server.requestsSeen(), 1);
    for (int i = 0; i < 5; ++i)
    {
        pthread_kill ((pthread_t) thread.getThreadId(), SIGUSR1);
        std::this_thread::sleep_for (std::chrono::milliseconds (20));
    }

    EXPECT_LT (millisecondsOf ([&] { thread.stopCheck(); }), wellBeforeACheckTimesOutMs);
    sigaction (SIGUSR1, &previous, nullptr);
    ASSERT_EQ (recorder.results.size(), 1u);
    EXPECT_EQ (recorder.results[0], CheckUpdateResult::requestFailed);
}

TEST_F (UpdateCheck, ACheckEndsAtItsDeadlineWhateverTheServerDoes)
{
    // The product's checks end within thirty seconds; this test's within one and a half.
    EXPECT_EQ (CheckUpdateThread::getRequestDeadlineMs(), 30000);

    // A byte every 100 ms keeps every per-byte time-out content for ever.
    server.setMode (LocalHttpServer::Mode::trickle);
    expectCheckToEndAtAShortDeadline();
    EXPECT_EQ (readSetting (CHECK_UPDATE_TIME_KEY), "0");
}

TEST_F (UpdateCheck, TheEnvironmentsProxyCarriesTheRequest)
{
    // The service's name is nowhere to be found on this machine: only the proxy knows it.
    server.setReply (200, "application/json", R"({"code":1})");
    pointServiceAt ("http://updates.quarvo.test/");
    setenv ("http_proxy", server.baseUrl().c_str(), 1);
    const int result = check();
    unsetenv ("http_proxy");
    EXPECT_EQ (result, CheckUpdateResult::upToDate);
    const auto request = server.lastRequest();
    EXPECT_EQ (request.rfind ("POST http://updates.quarvo.test/Api/check_update HTTP/1.1\r\n", 0), 0u) << request;
}

TEST_F (UpdateCheck, TheMidiMapSurvivesAChecksTimeBeingWrittenWhileItIsSaved)
{
    server.setReply (200, "application/json", R"({"code":1})");
    MIDIConfig::getInstance();
    for (int round = 1; round <= 20; ++round)
    {
        MIDIConfig::programChanges()[5].presetId = round;
        thread.startThread();
        // Saves go on for as long as the check runs, its own write of the check time included.
        do
            MIDIConfig::saveSettings();
        while (thread.isThreadRunning());
        ASSERT_EQ (recorder.waitForResult(), CheckUpdateResult::upToDate);

        auto settings = createSettingsFile();
        auto xml = settings->getUserSettings()->getXmlValue ("MIDISettings");
        ASSERT_NE (xml, nullptr);
        MIDIConfig::setDefaults();
        MIDIConfig::loadFromXml (*xml);
        ASSERT_EQ (MIDIConfig::programChanges()[5].presetId.load(), round);
        ASSERT_GT (settings->getUserSettings()->getValue (CHECK_UPDATE_TIME_KEY).getLargeIntValue(), 0);
        ASSERT_TRUE (writeSetting (CHECK_UPDATE_TIME_KEY, "0"));
    }
}

// The check as the system sees the network: https services of the test's own, trusted as the
// system's certificate bundle trusts them, found under their names through /etc/hosts, and a
// resolver that never answers. The test process gets its own copies of these files (root only).
class UpdateCheckOnOwnNetwork : public UpdateCheck
{
protected:
    void SetUp() override
    {
        if (const auto reason = ReplacedSystemFile::unavailableReason(); ! reason.empty())
            GTEST_SKIP() << reason;
        UpdateCheck::SetUp();
    }
};

TEST_F (UpdateCheckOnOwnNetwork, AnHttpsServiceIsAskedOnlyWithACertificateTheSystemTrustsForItsName)
{
    const TestCertificate trusted ({ "updates.quarvo.test" }), stranger ({ "updates.quarvo.test" });
    const ReplacedSystemFile hosts ("/etc/hosts", "127.0.0.1 localhost\n127.0.0.1 updates.quarvo.test\n");
    const ReplacedSystemFile bundle (systemCertificateBundle, trusted.pem());
    LocalHttpServer service (&trusted), impostor (&stranger), plain;
    const std::string update = LocalHttpServer::httpReply (200, "application/json", R"({"code":1,"data":{"download_url":"https://dl.example/"}})");
    for (auto* s : { &service, &impostor, &plain })
        s->setRawReply (update);
    service.setReplyForPath ("/moved/Api/check_update", LocalHttpServer::redirectReply (302, service.baseUrl ("updates.quarvo.test") + "Api/check_update"));
    service.setReplyForPath ("/downgraded/Api/check_update", LocalHttpServer::redirectReply (302, plain.baseUrl() + "Api/check_update"));

    const struct { const char* what; std::string address; int expected; LocalHttpServer& answers; int requests; } cases[] = {
        { "trusted certificate for the name", service.baseUrl ("updates.quarvo.test"), CheckUpdateResult::updateAvailable, service, 1 },
        { "trusted certificate, but for another name", service.baseUrl ("localhost"), CheckUpdateResult::requestFailed, service, 0 },
        { "certificate the system does not trust", impostor.baseUrl ("updates.quarvo.test"), CheckUpdateResult::requestFailed, impostor, 0 },
        { "redirected within https", service.baseUrl ("updates.quarvo.test") + "moved/", CheckUpdateResult::updateAvailable, service, 2 },
        { "redirected to plain http", service.baseUrl ("updates.quarvo.test") + "downgraded/", CheckUpdateResult::requestFailed, plain, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        pointServiceAt (c.address);
        const int before = c.answers.requestsSeen();
        EXPECT_EQ (check(), c.expected);
        EXPECT_EQ (c.answers.requestsSeen() - before, c.requests);
    }
    EXPECT_TRUE (juce::String (service.lastRequest()).endsWith ("\r\n\r\nproductId=1&version_code=65792&platform=2"));
}

TEST_F (UpdateCheckOnOwnNetwork, AResolverThatNeverAnswersHoldsUpNeitherAStopNorTheDeadline)
{
    const SilentNameServer nameServer;
    const ReplacedSystemFile resolver ("/etc/resolv.conf", nameServer.resolverConfiguration());
    pointServiceAt ("https://updates.quarvo.test/");

    thread.startThread();
    std::this_thread::sleep_for (std::chrono::milliseconds (500));
    ASSERT_TRUE (thread.isThreadRunning());
    EXPECT_LT (millisecondsOf ([&] { thread.stopCheck(); }), wellBeforeACheckTimesOutMs);
    ASSERT_EQ (recorder.results.size(), 1u);
    EXPECT_EQ (recorder.results[0], CheckUpdateResult::requestFailed);

    expectCheckToEndAtAShortDeadline();
}

// Two writers of different keys at the same moment, round after round: each round's values of
// both must be in the file afterwards (a writer that saved its stale copy of the other's key
// would put back the previous round's value).
TEST (SettingsFile, ConcurrentWritersOfDifferentKeysKeepEachOthersValues)
{
    juce::ScopedJuceInitialiser_GUI framework;
    MIDIConfig::getInstance();
    std::atomic<int> round { 0 };
    std::atomic<int> done { 0 };
    std::thread timeWriter ([&]
    {
        for (int r = 1; r <= 150; ++r)
        {
            while (round.load() < r) std::this_thread::yield();
            writeSetting (CHECK_UPDATE_TIME_KEY, juce::var ((juce::int64) r));
            ++done;
        }
    });
    for (int r = 1; r <= 150; ++r)
    {
        MIDIConfig::programChanges()[9].presetId = r;
        round = r;
        MIDIConfig::saveSettings();
        while (done.load() < r) std::this_thread::yield();

        auto settings = createSettingsFile();
        auto* file = settings->getUserSettings();
        auto xml = file->getXmlValue ("MIDISettings");
        if (xml != nullptr)
            MIDIConfig::loadFromXml (*xml);
        const bool bothKept = file->getValue (CHECK_UPDATE_TIME_KEY).getIntValue() == r && xml != nullptr
                              && MIDIConfig::programChanges()[9].presetId.load() == r;
        EXPECT_TRUE (bothKept) << "round " << r;
        if (! bothKept)
            break;
    }
    round = 1000; // lets the other writer finish after a failed round
    timeWriter.join();
}
