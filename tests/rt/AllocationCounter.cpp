// The C library's checked variants of open and read (_FORTIFY_SOURCE) are inline wrappers in its
// headers, which the replacements below could not be defined beside.
#undef _FORTIFY_SOURCE
#include "AllocationCounter.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

// glibc's own allocator entry points: the replacements below count and then forward to them.
extern "C"
{
void* __libc_malloc (std::size_t);
void* __libc_calloc (std::size_t, std::size_t);
void* __libc_realloc (void*, std::size_t);
void* __libc_memalign (std::size_t, std::size_t);
void __libc_free (void*);
}

namespace
{
// Plain thread-locals of the executable (static TLS): touching them never allocates.
thread_local bool armed = false;
thread_local std::size_t allocations = 0;
thread_local std::size_t frees = 0;
thread_local std::size_t bytes = 0;
thread_local std::size_t fileAccesses = 0;
thread_local std::size_t sleeps = 0;
thread_local bool (*condition) (const void*) = nullptr;
thread_local const void* conditionContext = nullptr;

inline bool counting() noexcept { return armed && (condition == nullptr || condition (conditionContext)); }

inline void countAllocation (std::size_t n) noexcept
{
    if (counting())
    {
        ++allocations;
        bytes += n;
    }
}
inline void countFree (void* p) noexcept { if (p != nullptr && counting()) ++frees; }
inline void countFileAccess() noexcept { if (counting()) ++fileAccesses; }
inline void countSleep() noexcept { if (counting()) ++sleeps; }

// The mode argument of open and openat, present when the flags create a file.
mode_t modeOf (int flags, va_list args)
{
    return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE ? static_cast<mode_t> (va_arg (args, int)) : 0;
}

long sleepFor (const timespec* duration, timespec* remaining)
{
    return syscall (SYS_nanosleep, duration, remaining);
}

void* allocateOrThrow (std::size_t size, std::size_t alignment)
{
    if (size == 0) size = 1;
    void* p = alignment > alignof (std::max_align_t) ? aligned_alloc (alignment, (size + alignment - 1) / alignment * alignment)
                                                     : std::malloc (size);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}
}

namespace alloccount
{
Scope::Scope() : Scope (nullptr, nullptr) {}
Scope::Scope (bool (*when) (const void*), const void* context)
{
    allocations = 0;
    frees = 0;
    bytes = 0;
    fileAccesses = 0;
    sleeps = 0;
    condition = when;
    conditionContext = context;
    armed = true;
}
Scope::~Scope() { armed = false; condition = nullptr; }
Counts Scope::get() const { return { allocations, frees, bytes, fileAccesses, sleeps }; }
}

// The C allocator itself is replaced, so that heap use inside C libraries (FFTW, the C
// library) counts as well as operator new and delete, which come through here.
extern "C"
{
void* malloc (std::size_t n) { countAllocation (n); return __libc_malloc (n); }
void* calloc (std::size_t n, std::size_t size) { countAllocation (n * size); return __libc_calloc (n, size); }
void* realloc (void* p, std::size_t n)
{
    // A realloc both frees and allocates (or only one of the two at its ends).
    if (p != nullptr && n == 0) countFree (p);
    else countAllocation (n);
    if (p != nullptr && n != 0) countFree (p);
    return __libc_realloc (p, n);
}
void free (void* p) { countFree (p); __libc_free (p); }
void* memalign (std::size_t alignment, std::size_t n) { countAllocation (n); return __libc_memalign (alignment, n); }
void* aligned_alloc (std::size_t alignment, std::size_t n) { countAllocation (n); return __libc_memalign (alignment, n); }
int posix_memalign (void** out, std::size_t alignment, std::size_t n)
{
    if (alignment < sizeof (void*) || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    countAllocation (n);
    void* p = __libc_memalign (alignment, n);
    if (p == nullptr && n != 0)
        return ENOMEM;
    *out = p;
    return 0;
}
}

// Files and sleeps: each call is counted, then made as the C library makes it (the system call
// itself; fopen, which has no such call, through the C library's own).
extern "C"
{
int openat (int dir, const char* path, int flags, ...)
{
    va_list args;
    va_start (args, flags);
    const auto mode = modeOf (flags, args);
    va_end (args);
    countFileAccess();
    return static_cast<int> (syscall (SYS_openat, dir, path, flags, mode));
}
int open (const char* path, int flags, ...)
{
    va_list args;
    va_start (args, flags);
    const auto mode = modeOf (flags, args);
    va_end (args);
    return openat (AT_FDCWD, path, flags, mode);
}
// What open becomes in code built with _FORTIFY_SOURCE (flags that create no file).
int __openat_2 (int dir, const char* path, int flags) { return openat (dir, path, flags, 0); }
int __open_2 (const char* path, int flags) { return openat (AT_FDCWD, path, flags, 0); }
// The 64-bit file-offset names are the same calls on this platform.
int open64 (const char*, int, ...) __attribute__ ((alias ("open")));
int openat64 (int, const char*, int, ...) __attribute__ ((alias ("openat")));
int __open64_2 (const char*, int) __attribute__ ((alias ("__open_2")));
int __openat64_2 (int, const char*, int) __attribute__ ((alias ("__openat_2")));
FILE* fopen (const char* path, const char* mode)
{
    static const auto next = reinterpret_cast<FILE* (*) (const char*, const char*)> (dlsym (RTLD_NEXT, "fopen"));
    countFileAccess();
    return next (path, mode);
}
FILE* fopen64 (const char* path, const char* mode)
{
    static const auto next = reinterpret_cast<FILE* (*) (const char*, const char*)> (dlsym (RTLD_NEXT, "fopen64"));
    countFileAccess();
    return next (path, mode);
}
ssize_t read (int fd, void* buffer, std::size_t n) { countFileAccess(); return syscall (SYS_read, fd, buffer, n); }
ssize_t pread (int fd, void* buffer, std::size_t n, off_t at) { countFileAccess(); return syscall (SYS_pread64, fd, buffer, n, at); }
ssize_t pread64 (int fd, void* buffer, std::size_t n, off64_t at) { countFileAccess(); return syscall (SYS_pread64, fd, buffer, n, at); }

int nanosleep (const timespec* duration, timespec* remaining)
{
    countSleep();
    return static_cast<int> (sleepFor (duration, remaining));
}
int clock_nanosleep (clockid_t clock, int flags, const timespec* until, timespec* remaining)
{
    countSleep();
    // Answers with the error number and leaves errno alone.
    const int saved = errno;
    const int error = syscall (SYS_clock_nanosleep, clock, flags, until, remaining) == 0 ? 0 : errno;
    errno = saved;
    return error;
}
int usleep (useconds_t microseconds)
{
    countSleep();
    const timespec duration { static_cast<time_t> (microseconds / 1000000), static_cast<long> (microseconds % 1000000) * 1000 };
    return sleepFor (&duration, nullptr) == 0 ? 0 : -1;
}
unsigned int sleep (unsigned int seconds)
{
    countSleep();
    const timespec duration { static_cast<time_t> (seconds), 0 };
    timespec remaining {};
    return sleepFor (&duration, &remaining) == 0 ? 0 : static_cast<unsigned int> (remaining.tv_sec);
}
}

void* operator new (std::size_t n) { return allocateOrThrow (n, 0); }
void* operator new[] (std::size_t n) { return allocateOrThrow (n, 0); }
void* operator new (std::size_t n, std::align_val_t a) { return allocateOrThrow (n, static_cast<std::size_t> (a)); }
void* operator new[] (std::size_t n, std::align_val_t a) { return allocateOrThrow (n, static_cast<std::size_t> (a)); }
void* operator new (std::size_t n, const std::nothrow_t&) noexcept { try { return allocateOrThrow (n, 0); } catch (...) { return nullptr; } }
void* operator new[] (std::size_t n, const std::nothrow_t&) noexcept { try { return allocateOrThrow (n, 0); } catch (...) { return nullptr; } }
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
