// The update question as the editor and the about box ask it: OK opens the reply's download page
// (or the maker's site when the reply names none) through the browser launcher, Cancel opens
// nothing, and a hostile download address is not opened even after OK.
#include "GuiHarness.h"

#include "core/Constants.h"
#include "gui/CheckUpdateThread.h"
#include "support/FakeBrowser.h"

#include <gtest/gtest.h>

using namespace guitest;

namespace
{
// Answers the question box once it shows, with the button of that name; records what it asked.
struct Answer : juce::Timer
{
    explicit Answer (juce::String buttonName) : button (std::move (buttonName)) { startTimer (20); }
    void timerCallback() override
    {
        if (auto* box = dynamic_cast<juce::AlertWindow*> (topModalComponent()))
        {
            stopTimer();
            title = box->getName();
            box->triggerButtonClick (button);
        }
    }
    juce::String button, title;
};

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
        Answer answer ("Cancel");
        askToDownloadUpdate (reply (R"j({"code":1,"data":{"download_url":"http://dl.zorvek.example/cancelled"}})j"));
        EXPECT_EQ (answer.title, "Update Avaliable");
    }
    {
        // The hostile page is refused after OK; the good one that follows is the only start.
        Answer answer ("OK");
        askToDownloadUpdate (reply (R"j({"code":1,"data":{"download_url":"http://dl.zorvek.example/$(touch x)"}})j"));
    }
    const juce::String good { "http://dl.zorvek.example/QuarvoAmp?v=1.2.0" };
    {
        Answer answer ("OK");
        askToDownloadUpdate (reply (R"j({"code":1,"data":{"download_url":"http://dl.zorvek.example/QuarvoAmp?v=1.2.0"}})j"));
    }
    EXPECT_EQ (browser.recordedOnceItHolds (good), "1\n" + good + "\n");

    // No download page in the reply: the maker's site.
    {
        Answer answer ("OK");
        askToDownloadUpdate (reply (R"j({"code":1,"data":{"version_string":"1.2.0"}})j"));
    }
    EXPECT_EQ (browser.recordedOnceItHolds (QuarvoConstants::WEB_SITE_URL),
               "1\n" + good + "\n1\n" + QuarvoConstants::WEB_SITE_URL + "\n");
}
