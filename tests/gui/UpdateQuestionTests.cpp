// The update question as the editor and the about box ask it: OK opens the reply's download page
// (or the maker's site when the reply names none) through the browser launcher, Cancel opens
// nothing, and a hostile download address is not opened even after OK; a plain http page is opened
// only while the service itself is asked over plain http.
#include "GuiHarness.h"

#include "core/Constants.h"
#include "core/Settings.h"
#include "gui/CheckUpdateThread.h"
#include "support/FakeBrowser.h"
#include "support/UpdateChecksOff.h"

#include <gtest/gtest.h>

using namespace guitest;

namespace
{
juce::var reply (const char* json)
{
    return juce::JSON::parse (json)["data"];
}
}

TEST (UpdateQuestion, OkOpensTheDownloadPageAndCancelNothing)
{
    FakeBrowser browser;
    TestWindow window (200, 100);
    {
        MessageBoxAnswer answer ("Cancel");
        askToDownloadUpdate (reply (R"j({"code":1,"data":{"download_url":"https://dl.zorvek.example/cancelled"}})j"));
        EXPECT_EQ (answer.title, "Update Avaliable");
    }
    {
        // The hostile page is refused after OK; the good one that follows is the only start.
        MessageBoxAnswer answer ("OK");
        askToDownloadUpdate (reply (R"j({"code":1,"data":{"download_url":"https://dl.zorvek.example/$(touch x)"}})j"));
    }
    {
        // Plain http while the service is asked over https (or not at all, as here).
        MessageBoxAnswer answer ("OK");
        askToDownloadUpdate (reply (R"j({"code":1,"data":{"download_url":"http://dl.zorvek.example/QuarvoAmp"}})j"));
    }
    const juce::String good { "https://dl.zorvek.example/QuarvoAmp?v=1.2.0" };
    {
        MessageBoxAnswer answer ("OK");
        askToDownloadUpdate (reply (R"j({"code":1,"data":{"download_url":"https://dl.zorvek.example/QuarvoAmp?v=1.2.0"}})j"));
    }
    EXPECT_EQ (browser.recordedOnceItHolds (good), "1\n" + good + "\n");

    // No download page in the reply: the maker's site.
    {
        MessageBoxAnswer answer ("OK");
        askToDownloadUpdate (reply (R"j({"code":1,"data":{"version_string":"1.2.0"}})j"));
    }
    EXPECT_EQ (browser.recordedOnceItHolds (QuarvoConstants::WEB_SITE_URL),
               "1\n" + good + "\n1\n" + QuarvoConstants::WEB_SITE_URL + "\n");

    // A service on plain http (a test's own on the loopback address) may name a plain http page.
    ASSERT_TRUE (writeSetting (QuarvoConstants::UPDATE_SERVICE_KEY, juce::String ("http://127.0.0.1:9/")));
    const juce::String plain { "http://dl.zorvek.example/QuarvoAmp" };
    {
        MessageBoxAnswer answer ("OK");
        askToDownloadUpdate (reply (R"j({"code":1,"data":{"download_url":"http://dl.zorvek.example/QuarvoAmp"}})j"));
    }
    keepUpdateChecksOff();
    EXPECT_EQ (browser.recordedOnceItHolds (plain),
               "1\n" + good + "\n1\n" + QuarvoConstants::WEB_SITE_URL + "\n1\n" + plain + "\n");
}
