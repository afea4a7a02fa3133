#pragma once

#include <atomic>
#include <cstddef>

// Counts heap allocations and frees made by the current thread while armed: malloc, calloc,
// realloc, free, the aligned allocators and operator new and delete, whether called from our
// code, the framework or a C library such as FFTW. This test executable replaces them all.
// It also replaces the C library's calls that open or read files (open, openat, fopen, read,
// pread: what the framework's file streams, SQLite and the C++ streams use) and those that
// sleep (nanosleep, clock_nanosleep, usleep, sleep: what every sleep of the framework and the
// C++ library comes down to), and counts them the same way.
namespace alloccount
{
struct Counts
{
    std::size_t allocations = 0;
    std::size_t frees = 0;
    std::size_t bytes = 0;        // requested by the allocations
    std::size_t fileAccesses = 0; // opens and reads
    std::size_t sleeps = 0;
};

// Arms counting on this thread; the destructor disarms. Counts are read with get(). With a
// condition, only what happens while it holds counts (it must not allocate).
class Scope
{
public:
    Scope();
    Scope (bool (*condition) (const void*), const void* context);
    ~Scope();
    Counts get() const;
};
}
