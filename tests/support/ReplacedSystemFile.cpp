#include "ReplacedSystemFile.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <random>
#include <stdexcept>

namespace
{
// Moves the calling thread into a mount namespace of its own, once; empty on success.
const std::string& privateMountNamespace()
{
    static std::once_flag once;
    static std::string failure;
    std::call_once (once, []
    {
        if (geteuid() != 0)
            failure = "replacing system files needs root (a private mount namespace)";
        else if (unshare (CLONE_NEWNS) != 0)
            failure = std::string ("unshare (CLONE_NEWNS): ") + std::strerror (errno);
        // Nothing mounted here reaches the rest of the machine.
        else if (mount ("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            failure = std::string ("making / private: ") + std::strerror (errno);
    });
    return failure;
}
}

std::string ReplacedSystemFile::unavailableReason()
{
    return privateMountNamespace();
}

ReplacedSystemFile::ReplacedSystemFile (const std::string& path, const std::string& content) : target (path)
{
    if (! privateMountNamespace().empty())
        throw std::runtime_error (privateMountNamespace());
    // In the process's own temporary folder, which goes when the process ends.
    const char* temporary = std::getenv ("TMPDIR");
    std::string name = std::string (temporary != nullptr ? temporary : "/tmp") + "/system-file-XXXXXX";
    const int fd = mkstemp (name.data());
    if (fd < 0)
        throw std::runtime_error ("temporary file");
    replacement = name;
    const bool written = write (fd, content.data(), content.size()) == (ssize_t) content.size() && fchmod (fd, 0644) == 0;
    close (fd);
    if (! written || mount (replacement.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) != 0)
    {
        const std::string why = std::strerror (errno);
        unlink (replacement.c_str());
        throw std::runtime_error ("replacing " + target + ": " + why);
    }
}

ReplacedSystemFile::~ReplacedSystemFile()
{
    umount2 (target.c_str(), 0);
    unlink (replacement.c_str());
}

SilentNameServer::SilentNameServer()
{
    // A loopback address no other test process is likely to pick; a taken one is passed over.
    std::random_device random;
    for (int attempt = 0; attempt < 50 && socket < 0; ++attempt)
    {
        const unsigned host = 0x7f000000u | (1u + random() % 0xfffffdu);
        const int s = ::socket (AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in where {};
        where.sin_family = AF_INET;
        where.sin_addr.s_addr = htonl (host);
        where.sin_port = htons (53);
        if (bind (s, reinterpret_cast<sockaddr*> (&where), sizeof (where)) == 0)
        {
            socket = s;
            char text[INET_ADDRSTRLEN];
            address = inet_ntop (AF_INET, &where.sin_addr, text, sizeof (text));
        }
        else
        {
            const int error = errno;
            close (s);
            if (error != EADDRINUSE)
                throw std::runtime_error (std::string ("name server port: ") + std::strerror (error));
        }
    }
    if (socket < 0)
        throw std::runtime_error ("no free loopback address for the name server");
}

SilentNameServer::~SilentNameServer()
{
    close (socket);
}

std::string SilentNameServer::resolverConfiguration() const
{
    // Queries pile up unread in the socket: no answer, and no refusal either.
    return "nameserver " + address + "\noptions timeout:30 attempts:5\n";
}
