#pragma once

// Tests that change the machine's view of the network for themselves alone: a file of the system
// (/etc/resolv.conf, /etc/hosts, the certificate bundle) replaced for this test process and the
// programs it starts, nobody else. The process moves into a mount namespace of its own (this needs
// root), where the replacement is bind-mounted over the system's file. The namespace belongs to
// the thread that made the first replacement and to the threads and programs started after it:
// make replacements on the test's main thread before starting whatever reads the files.

#include <string>

class ReplacedSystemFile
{
public:
    // Empty when files can be replaced here; otherwise why not (for GTEST_SKIP).
    static std::string unavailableReason();

    ReplacedSystemFile (const std::string& path, const std::string& content);
    // The system's file again.
    ~ReplacedSystemFile();

    ReplacedSystemFile (const ReplacedSystemFile&) = delete;
    ReplacedSystemFile& operator= (const ReplacedSystemFile&) = delete;

private:
    std::string target, replacement;
};

// The certificate bundle through which libcurl trusts servers on this system (Debian's).
inline constexpr const char* systemCertificateBundle = "/etc/ssl/certs/ca-certificates.crt";

// A name server on a loopback address of its own that takes every query and never answers, and
// the resolver configuration that sends every lookup to it (and waits for it as long as the
// resolver allows). Binding the name server's port needs root.
class SilentNameServer
{
public:
    SilentNameServer();
    ~SilentNameServer();

    SilentNameServer (const SilentNameServer&) = delete;
    SilentNameServer& operator= (const SilentNameServer&) = delete;

    std::string resolverConfiguration() const;

private:
    int socket = -1;
    std::string address;
};
