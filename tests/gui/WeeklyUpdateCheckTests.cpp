// The editor's automatic update check: due only when the last successful check is more than a
// week old, silent unless an update is offered, and then the question, whose OK opens the
// download page. Against the test's own web server in a real window.
#include "EditorWindow.h"
#include "UpdateService.h"

#include "support/FakeBrowser.h"

#include <gtest/gtest.h>

using namespace guitest;

namespace
{
using WeeklyUpdateCheck = UpdateServiceTest;
constexpr juce::int64 week = 604800000;
}

TEST (WeeklyUpdateCheckDue, OnlyWhenTheLastCheckIsMoreThanAWeekOld)
{
    const juce::int64 now = 1765000000000;
    const struct { juce::String stored; bool due; } cases[] = {
        { juce::String (now - week), false },       // exactly a week: not yet
        { juce::String (now - week - 1), true },
        { juce::String (now - 1000), false },
        { juce::String (now + 5000), false },        // a clock set back: wait
        { "0", true },                               // no check yet (also a missing key)
        { "", true },
        { "  " + juce::String (now - 1000), false }, // leading blanks are read
        { juce::String (now - 1000) + "ms", false }, // reading stops at the first other character
        { "-5", true },
        { "never", true },                           // no digits: 0
        { "-9223372036854775807", true },            // extremes of the file's number
        { "9223372036854775807", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (ZorvekAmpPluginAudioProcessorEditor::isUpdateCheckDue (c.stored, now), c.due) << c.stored;
}

TEST_F (WeeklyUpdateCheck, ARecentCheckAsksNothing)
{
    answer (R"j({"code":1,"data":{"download_url":"http://dl.zorvek.example/x"}})j");
    setLastCheck (juce::Time::currentTimeMillis() - week + 60000);
    EditorWindow w;
    EXPECT_FALSE (w.editor->getUpdateThread().isThreadRunning());
    pump (200);
    EXPECT_EQ (server.connectionsSeen(), 0);
}

TEST_F (WeeklyUpdateCheck, ADueCheckIsSilentUnlessAnUpdateIsOffered)
{
    FakeBrowser browser;
    const juce::String download { "http://dl.zorvek.example/QuarvoAmp-1.2.0" };
    const struct
    {
        const char* what;
        std::string reply;
        bool asks, writesCheckTime;
    } cases[] = {
        { "up to date", R"j({"code":1,"data":null})j", false, true },
        { "service error", R"j({"code":0})j", false, false },
        { "not JSON", "Service Unavailable", false, false },
        { "update", R"j({"code":1,"data":{"version_string":"1.2.0","download_url":")j" + download.toStdString() + R"j("}})j", true, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        answer (c.reply);
        const auto stale = juce::Time::currentTimeMillis() - week - 1000;
        setLastCheck (stale);
        const int before = server.requestsSeen();
        MessageBoxAnswer question ("OK");
        EditorWindow w;
        ASSERT_TRUE (pumpUntil ([&] { return ! w.editor->getUpdateThread().isThreadRunning(); }, 15000));
        EXPECT_EQ (server.requestsSeen(), before + 1);
        EXPECT_TRUE (juce::String (server.lastRequest()).endsWith ("productId=1&version_code=65792&platform=2"));
        // The question comes as a command through the message loop; nothing else shows.
        EXPECT_EQ (pumpUntil ([&] { return question.answered(); }, c.asks ? 5000 : 300), c.asks);
        if (c.asks)
            EXPECT_EQ (question.said, "Update Avaliable. New updates available. Download now?");
        if (c.writesCheckTime)
            EXPECT_GT (lastCheck(), stale);
        else
            EXPECT_EQ (lastCheck(), stale);
    }
    EXPECT_EQ (browser.recordedOnceItHolds (download), "1\n" + download + "\n");
}
