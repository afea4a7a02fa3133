// The browser launcher: only https addresses with a host (plain http ones where the caller allows
// them), no user name or password and a valid port are opened; they reach the browser program as
// one argument, with no shell between and none of this program's descriptors. A stand-in browser
// records every start in a file.
#include "core/Constants.h"
#include "gui/CheckUpdateThread.h"
#include "gui/WebLinks.h"
#include "support/FakeBrowser.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <sys/socket.h>
#include <unistd.h>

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
        // A user name or password can make one host read as another.
        "https://user@dl.zorvek.example/",
        "https://user:secret@dl.zorvek.example/",
        "https://dl.zorvek.example@evil.example/",
        "https://dl.zorvek.example:@evil.example/",
        "https://dl.zorvek.example:0/",
        "https://dl.zorvek.example:65536/",
        "https://dl.zorvek.example:99999/",
    };
    for (const auto& address : hostile)
        for (const bool allowPlainHttp : { false, true })
        {
            EXPECT_FALSE (WebLinks::isSafeWebAddress (address, allowPlainHttp)) << address;
            EXPECT_FALSE (WebLinks::openInBrowser (address, allowPlainHttp)) << address;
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
    const struct { juce::String address; bool onlyWithPlainHttp; } good[] = {
        { "https://dl.zorvek.example/", false },
        { "HTTPS://Dl.Zorvek.Example", false },
        { "https://[::1]:8443/a", false },
        { "https://dl.zorvek.example:65535/a(1)*,;=!~_.-?mail=a@b#c", false },
        { QuarvoConstants::WEB_SITE_URL, false },
        { QuarvoConstants::HELP_CENTER_URL, false },
        { "http://dl.zorvek.example/", true },
        { "http://127.0.0.1:8080/download?id=1&v=%20x", true },
    };
    for (const auto& c : good)
    {
        EXPECT_TRUE (WebLinks::isSafeWebAddress (c.address, true)) << c.address;
        EXPECT_EQ (WebLinks::isSafeWebAddress (c.address, false), ! c.onlyWithPlainHttp) << c.address;
    }

    FakeBrowser browser;
    const auto& plain = good[7].address;
    EXPECT_FALSE (WebLinks::openInBrowser (plain));
    ASSERT_TRUE (WebLinks::openInBrowser (plain, true));
    EXPECT_EQ (browser.recordedOnceItHolds (plain), "1\n" + plain + "\n");
}

TEST (WebLinks, TheBrowserInheritsNoDescriptorButTheStandardOnes)
{
    // Descriptors as a program holds them that forgot close-on-exec: a pipe and a socket.
    int leakedPipe[2];
    ASSERT_EQ (pipe (leakedPipe), 0);
    const int leakedSocket = socket (AF_INET, SOCK_STREAM, 0);
    ASSERT_GE (leakedSocket, 0);

    FakeBrowser browser ("ls /proc/$$/fd");
    const juce::String page { "https://dl.zorvek.example/QuarvoAmp" };
    ASSERT_TRUE (WebLinks::openInBrowser (page));
    // The descriptors the browser held, one a line, then its argument count and argument.
    const auto recorded = browser.recordedOnceItHolds (page + "\n");
    auto descriptors = juce::StringArray::fromLines (recorded.trimEnd());
    ASSERT_GE (descriptors.size(), 2);
    descriptors.removeRange (descriptors.size() - 2, 2);
    for (const int leaked : { leakedPipe[0], leakedPipe[1], leakedSocket })
        EXPECT_FALSE (descriptors.contains (juce::String (leaked))) << "descriptor " << leaked << " reached the browser: " << recorded;
    EXPECT_TRUE (descriptors.contains ("0") && descriptors.contains ("1") && descriptors.contains ("2")) << recorded;

    close (leakedPipe[0]);
    close (leakedPipe[1]);
    close (leakedSocket);
}
