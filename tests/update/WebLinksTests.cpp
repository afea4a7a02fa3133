// The browser launcher: only plain http and https addresses with a host are opened, and they
// reach the browser program as one argument, with no shell between. A stand-in browser records
// every start in a file.
#include "core/Constants.h"
#include "gui/CheckUpdateThread.h"
#include "gui/WebLinks.h"
#include "support/FakeBrowser.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

TEST (WebLinks, HostileAddressesAreRefusedAndNothingIsStarted)
{
    FakeBrowser browser;
    const auto trap = browser.trap.getFullPathName();
    const juce::String hostile[] = {
        "http://dl.zorvek.example/\"; touch " + trap + "; \"",
        "http://dl.zorvek.example/$(touch${IFS}" + trap + ")",
        "http://dl.zorvek.example/$(touch)",
        "http://$(touch).example/",
        "http://dl.zorvek.example/`touch`",
        "http://`touch`/",
        "http://dl.zorvek.example/'x'",
        "http://dl.zorvek.example/a\\b",
        "http://dl.zorvek.example/a b",
        "http://dl.zorvek.example/a\nb",
        "http://dl.zorvek.example/a\tb",
        juce::String ("http://dl.zorvek.example/a") + juce::String::charToString (0x7f),
        juce::String::fromUTF8 ("http://dl.zorvek.example/\xc3\xa9"),
        "http://dl.zorvek.example/a|b",
        "http://dl.zorvek.example/<script>",
        "file:///etc/passwd",
        "file://localhost/etc/passwd",
        "javascript:alert(1)",
        "ftp://dl.zorvek.example/",
        "--help",
        "-http://dl.zorvek.example/",
        "http://",
        "http:///path",
        "http://:80/",
        "http://user@/",
        "http://dl.zorvek.example:/",
        "http://dl.zorvek.example:80x/",
        "http:dl.zorvek.example",
        "",
    };
    for (const auto& address : hostile)
    {
        EXPECT_FALSE (WebLinks::isSafeWebAddress (address)) << address;
        EXPECT_FALSE (WebLinks::openInBrowser (address)) << address;
    }
    // A reply's download page goes through the same check.
    EXPECT_FALSE (WebLinks::openInBrowser (getDownloadUrl (juce::JSON::parse (R"({"download_url":"file:///bin/sh"})"))));

    // A good address started afterwards is the only start the stand-in saw.
    const juce::String good { "https://dl.zorvek.example/QuarvoAmp/1.2.0?os=linux&arch=x64#notes" };
    ASSERT_TRUE (WebLinks::openInBrowser (good));
    EXPECT_EQ (browser.recordedOnceItHolds (good), "1\n" + good + "\n");
    EXPECT_FALSE (browser.trap.exists());
}

TEST (WebLinks, PlainWebAddressesReachTheBrowserAsOneArgument)
{
    const juce::String good[] = {
        "http://dl.zorvek.example/",
        "HTTPS://Dl.Zorvek.Example",
        "http://127.0.0.1:8080/download?id=1&v=%20x",
        "https://[::1]:8443/a",
        "https://user@dl.zorvek.example/a(1)*,;=!~_.-",
        QuarvoConstants::WEB_SITE_URL,
        QuarvoConstants::HELP_CENTER_URL,
    };
    for (const auto& address : good)
        EXPECT_TRUE (WebLinks::isSafeWebAddress (address)) << address;

    FakeBrowser browser;
    ASSERT_TRUE (WebLinks::openInBrowser (good[2]));
    EXPECT_EQ (browser.recordedOnceItHolds (good[2]), "1\n" + good[2] + "\n");
}
