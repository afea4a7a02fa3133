#include "AllocationCounter.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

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
    condition = when;
    conditionContext = context;
    armed = true;
}
Scope::~Scope() { armed = false; condition = nullptr; }
Counts Scope::get() const { return { allocations, frees, bytes }; }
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
