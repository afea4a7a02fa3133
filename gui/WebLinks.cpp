#include "WebLinks.h"

#include <mutex>

#if JUCE_LINUX || JUCE_BSD
 #include <cerrno>
 #include <string>
 #include <sys/types.h>
 #include <sys/wait.h>
 #include <unistd.h>
#endif

namespace WebLinks
{
namespace
{
constexpr int maxAddressLength = 2048;

std::mutex programLock;
juce::String browserProgram; // empty: the desktop's launcher

bool isAsciiAlphanumeric (juce::juce_wchar c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// RFC 3986 characters less those a shell or a launcher script could give a meaning to.
bool isAddressCharacter (juce::juce_wchar c)
{
    return isAsciiAlphanumeric (c) || juce::String ("-._~:/?#[]@!&()*+,;=%").containsChar (c);
}

bool isValidHost (const juce::String& hostAndPort)
{
    auto host = hostAndPort;
    juce::String port;
    if (host.startsWithChar ('['))
    {
        const int close = host.indexOfChar (']');
        if (close < 2)
            return false;
        port = host.substring (close + 1);
        if (! host.substring (1, close).containsOnly ("0123456789abcdefABCDEF:."))
            return false;
        if (port.isNotEmpty() && ! port.startsWithChar (':'))
            return false;
        port = port.substring (1);
        host = "ipv6";
    }
    else if (const int colon = host.indexOfChar (':'); colon >= 0)
    {
        port = host.substring (colon + 1);
        host = host.substring (0, colon);
        if (port.isEmpty())
            return false;
    }
    if (port.isNotEmpty() && (! port.containsOnly ("0123456789") || port.length() > 5
                              || port.getIntValue() < 1 || port.getIntValue() > 65535))
        return false;
    if (host.isEmpty() || host.startsWithChar ('.') || host.startsWithChar ('-'))
        return false;
    for (auto c : host)
        if (! (isAsciiAlphanumeric (c) || c == '-' || c == '.'))
            return false;
    return true;
}

#if JUCE_LINUX || JUCE_BSD
// The launcher runs in a grandchild, so that nobody has to wait for the browser; the child ends
// at once and is reaped here. No shell is involved: the address is argv[1] as it stands.
bool startProgram (const juce::String& program, const juce::String& argument)
{
    std::string prog = program.toStdString();
    std::string arg = argument.toStdString();
    char* argv[] = { prog.data(), arg.data(), nullptr };
    // Worked out before fork: only async-signal-safe calls may follow it in the child.
    const long maxDescriptor = sysconf (_SC_OPEN_MAX);

    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0)
    {
        const pid_t grandchild = fork();
        if (grandchild == 0)
        {
            // The browser gets none of this program's descriptors (sockets, pipes, files) but
            // standard input, output and error.
            if (close_range (3, ~0U, 0) != 0)
                for (long fd = 3; fd < (maxDescriptor > 0 ? maxDescriptor : 65536); ++fd)
                    close ((int) fd);
            setsid();
            execvp (argv[0], argv);
            _exit (127);
        }
        _exit (grandchild < 0 ? 1 : 0);
    }
    int status = 0;
    while (waitpid (child, &status, 0) < 0)
        if (errno != EINTR)
            return false;
    return WIFEXITED (status) && WEXITSTATUS (status) == 0;
}
#endif
}

bool isSafeWebAddress (const juce::String& address, bool allowPlainHttp)
{
    if (address.isEmpty() || address.length() > maxAddressLength)
        return false;
    for (auto c : address)
        if (! isAddressCharacter (c))
            return false;

    const auto lower = address.toLowerCase();
    int schemeLength = 0;
    if (lower.startsWith ("http://") && allowPlainHttp)
        schemeLength = 7;
    else if (lower.startsWith ("https://"))
        schemeLength = 8;
    else
        return false;

    auto authority = address.substring (schemeLength);
    const int end = authority.indexOfAnyOf ("/?#");
    if (end >= 0)
        authority = authority.substring (0, end);
    // A user name or password before the host ("https://user:pass@host/") can dress one host up
    // as another in the browser's address bar: refused.
    return ! authority.containsChar ('@') && isValidHost (authority);
}

bool openInBrowser (const juce::String& address, bool allowPlainHttp)
{
    if (! isSafeWebAddress (address, allowPlainHttp))
        return false;
    juce::String program;
    {
        const std::lock_guard<std::mutex> lock (programLock);
        program = browserProgram;
    }
#if JUCE_LINUX || JUCE_BSD
    // The framework's launcher hands the address to /bin/sh on this platform.
    return startProgram (program.isNotEmpty() ? program : juce::String ("xdg-open"), address);
#else
    if (program.isNotEmpty())
        return juce::ChildProcess().start (juce::StringArray { program, address }, 0);
    return juce::URL (address).launchInDefaultBrowser();
#endif
}

void setBrowserProgramForTesting (const juce::String& program)
{
    const std::lock_guard<std::mutex> lock (programLock);
    browserProgram = program;
}
}
