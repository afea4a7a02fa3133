// The update check against a web server of the test's own on 127.0.0.1: every kind of reply the
// service may give or fail to give, the check time it leaves in the settings file, a stop while
// the server keeps silent, and a check that finishes while the MIDI map is being saved.
#include "LocalHttpServer.h"

#include "core/Constants.h"
#include "core/MIDIConfig.h"
#include "core/Settings.h"
#include "gui/CheckUpdateThread.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

using namespace QuarvoConstants;

namespace
{
// The framework reads a proxy from the environment; the tests talk to the loopback server only.
struct NoProxy : ::testing::Environment
{
    void SetUp() override
    {
        unsetenv ("http_proxy");
        unsetenv ("HTTP_PROXY");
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
        thread.startThread();
        const int result = recorder.waitForResult();
        thread.stopCheck();
        return result;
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
    struct Case { const char* what; int status; std::string body; bool declareLength; int expected; };
    const Case cases[] = {
        { "update with a download page", 200, R"({"code":1,"msg":"ok","data":{"download_url":"http://dl.zorvek.example/q","version_string":"1.2.0"}})", true, CheckUpdateResult::updateAvailable },
        { "string code and empty data object", 200, R"({"code":"1","data":{}})", true, CheckUpdateResult::updateAvailable },
        { "no data member", 200, R"({"code":1})", true, CheckUpdateResult::upToDate },
        { "null data", 200, R"({"code":1,"data":null})", true, CheckUpdateResult::upToDate },
        { "false data", 200, R"({"code":1,"data":false})", true, CheckUpdateResult::upToDate },
        { "code 0", 200, R"({"code":0,"msg":"unknown product"})", true, CheckUpdateResult::serverError },
        { "no code", 200, R"({"data":{"download_url":"http://dl.zorvek.example/"}})", true, CheckUpdateResult::serverError },
        { "array root", 200, "[1,2,3]", true, CheckUpdateResult::serverError },
        { "blanks only", 200, "  \r\n\t ", true, CheckUpdateResult::serverError },
        { "empty reply", 200, "", true, CheckUpdateResult::requestFailed },
        { "plain text", 200, "an update is available", true, CheckUpdateResult::requestFailed },
        { "broken JSON", 200, R"({"code":1,"data":)", true, CheckUpdateResult::requestFailed },
        { "HTML error page", 500, htmlErrorPage(), true, CheckUpdateResult::requestFailed },
        { "JSON under status 500 (the status is not judged)", 500, R"({"code":1})", true, CheckUpdateResult::upToDate },
        { "body without a declared length", 200, R"({"code":1,"data":{"version_string":"2.0"}})", false, CheckUpdateResult::updateAvailable },
        { "too long, declared", 200, R"({"code":1,"pad":")" + padding + "\"}", true, CheckUpdateResult::requestFailed },
        { "too long, undeclared", 200, R"({"code":1,"pad":")" + padding + padding + "\"}", false, CheckUpdateResult::requestFailed },
    };

    // One thread object for every case: a check can run again once it ended.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ASSERT_TRUE (writeSetting (CHECK_UPDATE_TIME_KEY, "0"));
        server.setReply (c.status, c.status == 500 && c.body[0] == '<' ? "text/html" : "application/json", c.body, c.declareLength);
        const auto before = juce::Time::currentTimeMillis();
        EXPECT_EQ (check(), c.expected);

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
    EXPECT_EQ (server.requestsSeen(), (int) std::size (cases));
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

TEST_F (UpdateCheck, StoppingACheckThatWaitsForASilentServerReturnsPromptly)
{
    server.setMode (LocalHttpServer::Mode::neverAnswer);
    thread.startThread();
    // The request has reached the server, which now keeps the connection open and says nothing.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (20);
    while (server.requestsSeen() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    ASSERT_EQ (server.requestsSeen(), 1);
    std::this_thread::sleep_for (std::chrono::milliseconds (100));

    const auto start = std::chrono::steady_clock::now();
    thread.stopCheck();
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT (took, std::chrono::seconds (3)); // the connection time-out alone is ten seconds
    EXPECT_FALSE (thread.isThreadRunning());
    ASSERT_EQ (recorder.results.size(), 1u);
    EXPECT_EQ (recorder.results[0], CheckUpdateResult::requestFailed);

    // A stop of a thread that is not running, and a destruction right after a start, return too.
    thread.stopCheck();
    {
        CheckUpdateThread another (&recorder);
        another.startThread();
    }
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
