// The about box opened from the editor's top bar in a real window: what it shows, its links
// through the browser launcher, its close button, its own update check against the test's web
// server (a message for every outcome, the dialog blocked while the check runs, freed at the
// check's deadline), and closing it and the editor while the service keeps silent or while no
// name server answers.
#include "EditorWindow.h"
#include "UpdateService.h"

#include "ReplacedSystemFile.h"
#include "Timing.h"
#include "UpdateCheckDeadline.h"

#include "core/Constants.h"
#include "gui/CheckUpdateThread.h"
#include "gui/dialogs/AppInfoComponent.h"
#include "support/FakeBrowser.h"

#include <gtest/gtest.h>

#include <functional>

using namespace guitest;
using namespace QuarvoConstants;
using testsig::millisecondsOf;

namespace
{
using AboutBox = UpdateServiceTest;

AppInfoComponent* openAboutBox (EditorWindow& w) { return w.openDialog<AppInfoComponent> (ID_BTN_INFO); }

const juce::String networkError { "Error. Network error. Please check the network connection and try again." };
}

TEST_F (AboutBox, ShowsTheVersionOpensItsLinksAndCloses)
{
    FakeBrowser browser;
    EditorWindow w;
    juce::Component::SafePointer<AppInfoComponent> box (openAboutBox (w));
    ASSERT_NE (box, nullptr);
    EXPECT_TRUE (w.editor->getMask().isVisible());
    EXPECT_EQ (box->getBounds(), juce::Rectangle<int> (600 - 262, 310 - 150, 525, 300));
    EXPECT_EQ (box->getVersionLabel().getText(), "Version :1.1.0");
    EXPECT_FALSE (box->getBusyOverlay().isVisible());
    for (float scale : { 1.0f, 2.0f })
        w.window.snapshot (scale, scale == 1.0f ? "about-box@1x" : "about-box@2x");

    w.mouse.click (box->getHelpCenterButton());
    EXPECT_EQ (browser.recordedOnceItHolds (HELP_CENTER_URL), "1\n" + HELP_CENTER_URL + "\n");
    w.mouse.click (box->getLearnMoreButton());
    // (The help page's address begins with the site's: wait for the second start.)
    EXPECT_EQ (browser.recordedOnceItHolds ("\n1\n" + WEB_SITE_URL + "\n"), "1\n" + HELP_CENTER_URL + "\n1\n" + WEB_SITE_URL + "\n");

    w.mouse.click (box->getCloseButton());
    pump (30);
    EXPECT_EQ (box, nullptr);
    EXPECT_FALSE (w.editor->getMask().isVisible());
    // The top bar takes clicks again; a second click builds a new box.
    EXPECT_NE (openAboutBox (w), nullptr);
}

TEST_F (AboutBox, CheckUpdateBlocksTheBoxThenTellsEveryOutcome)
{
    FakeBrowser browser;
    EditorWindow w;
    juce::Component::SafePointer<AppInfoComponent> box (openAboutBox (w));
    ASSERT_NE (box, nullptr);

    const juce::String download { "http://dl.zorvek.example/QuarvoAmp-1.2.0" };
    const std::string updateReply = R"j({"code":1,"data":{"download_url":")j" + download.toStdString() + R"j("}})j";
    const struct
    {
        const char* what;
        int status;
        std::string body;
        bool refused;
        juce::String said, button;
        bool writesCheckTime;
    } cases[] = {
        { "up to date", 200, R"j({"code":1})j", false, "Info. Your application is up to date.", "OK", true },
        { "service error", 200, R"j({"code":0,"msg":"busy"})j", false, networkError, "OK", false },
        { "HTML error page", 500, "<html><body>Internal Server Error</body></html>", false, networkError, "OK", false },
        { "refused port", 200, {}, true, networkError, "OK", false },
        { "update, Cancel", 200, updateReply, false, "Update Avaliable. New updates available. Download now?", "Cancel", true },
        { "update, OK", 200, updateReply, false, "Update Avaliable. New updates available. Download now?", "OK", true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        setLastCheck (0);
        useService (c.refused ? "http://127.0.0.1:" + std::to_string (LocalHttpServer::closedPort()) + "/" : server.baseUrl());
        server.setReply (c.status, c.status == 200 ? "application/json" : "text/html", c.body);

        MessageBoxAnswer answer (c.button);
        w.mouse.click (box->getCheckUpdateButton());
        // Busy until the result arrives through the message loop: the ring covers the box.
        EXPECT_TRUE (box->getBusyOverlay().isVisible());
        ASSERT_TRUE (pumpUntil ([&] { return answer.answered(); }, 15000));
        EXPECT_EQ (answer.said, c.said);
        ASSERT_TRUE (pumpUntil ([] { return topModalComponent() == nullptr; }));
        // The box stays open and idle.
        ASSERT_NE (box, nullptr);
        EXPECT_FALSE (box->getBusyOverlay().isVisible());
        if (c.writesCheckTime)
            EXPECT_NEAR ((double) lastCheck(), (double) juce::Time::currentTimeMillis(), 60000.0);
        else
            EXPECT_EQ (lastCheck(), 0);
    }
    // Only the OK of the last question opened the download page.
    EXPECT_EQ (browser.recordedOnceItHolds (download), "1\n" + download + "\n");
}

TEST_F (AboutBox, ACheckThatNeverGetsAnAnswerFreesTheBoxAtItsDeadline)
{
    const ScopedDeadline shortDeadline (1500);
    server.setMode (LocalHttpServer::Mode::neverAnswer);
    EditorWindow w;
    juce::Component::SafePointer<AppInfoComponent> box (openAboutBox (w));
    ASSERT_NE (box, nullptr);

    MessageBoxAnswer answer ("OK");
    w.mouse.click (box->getCheckUpdateButton());
    ASSERT_TRUE (pumpUntil ([&] { return server.requestsSeen() == 1; }));
    EXPECT_TRUE (box->getBusyOverlay().isVisible());
    // The service never answers; the check gives up at its deadline and says so (well before the
    // connection's ten seconds without a byte).
    ASSERT_TRUE (pumpUntil ([&] { return answer.answered(); }, 6000));
    EXPECT_EQ (answer.said, networkError);
    ASSERT_TRUE (pumpUntil ([] { return topModalComponent() == nullptr; }));
    EXPECT_FALSE (box->getBusyOverlay().isVisible());
    w.mouse.click (box->getCloseButton());
    pump (30);
    EXPECT_EQ (box, nullptr);
}

namespace
{
// Opens the editor with its weekly check due and the about box's check started, waits until both
// wait where `waiting` says, then closes the box and the editor: each returns without sitting out
// a time-out of its check.
void closeBoxAndEditorWhileBothChecksWait (const std::function<bool()>& waiting)
{
    EditorWindow w;
    ASSERT_TRUE (w.editor->getUpdateThread().isThreadRunning());
    juce::Component::SafePointer<AppInfoComponent> box (openAboutBox (w));
    ASSERT_NE (box, nullptr);
    w.mouse.click (box->getCheckUpdateButton());
    ASSERT_TRUE (pumpUntil (waiting));
    pump (300);
    w.window.snapshot (1.0f, "about-box-checking");

    // While the check runs the cover takes every click, the close button's included.
    w.mouse.click (box->getCloseButton());
    pump (30);
    ASSERT_NE (box, nullptr);
    EXPECT_TRUE (box->getBusyOverlay().isVisible());

    EXPECT_LT (millisecondsOf ([&] { w.editor->getMask().dismiss(); }), wellBeforeACheckTimesOutMs);
    EXPECT_EQ (box, nullptr);
    EXPECT_LT (millisecondsOf ([&] { w.editor.reset(); }), wellBeforeACheckTimesOutMs);
    pump (50);
}
}

TEST_F (AboutBox, ClosingItAndTheEditorWhileTheServiceKeepsSilentReturnsAtOnce)
{
    server.setMode (LocalHttpServer::Mode::neverAnswer);
    setLastCheck (0);   // the editor's weekly check is due and hangs too
    closeBoxAndEditorWhileBothChecksWait ([&] { return server.requestsSeen() == 2; });
}

TEST_F (AboutBox, ClosingItAndTheEditorWhileNoNameServerAnswersReturnsAtOnce)
{
    if (const auto reason = ReplacedSystemFile::unavailableReason(); ! reason.empty())
        GTEST_SKIP() << reason;
    const SilentNameServer nameServer;
    const ReplacedSystemFile resolver ("/etc/resolv.conf", nameServer.resolverConfiguration());
    useService ("https://updates.quarvo.test/");
    setLastCheck (0);
    // Both checks are still looking up the service's name after half a second.
    const auto start = juce::Time::getMillisecondCounter();
    closeBoxAndEditorWhileBothChecksWait ([&] { return juce::Time::getMillisecondCounter() - start > 500; });
}
