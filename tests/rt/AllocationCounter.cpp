#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace
{
thread_local bool armed = false;
thread_local std::size_t allocations = 0;
thread_local std::size_t frees = 0;

void* allocate (std::size_t size, std::size_t alignment)
{
    if (armed) ++allocations;
    if (size == 0) size = 1;
    void* p = nullptr;
    if (alignment > alignof (std::max_align_t))
    {
        if (posix_memalign (&p, alignment, size) != 0) p = nullptr;
    }
    else
    {
        p = std::malloc (size);
    }
    if (p == nullptr) throw std::bad_alloc();
    return p;
}

void release (void* p) noexcept
{
    if (p == nullptr) return;
    if (armed) ++frees;
    std::free (p);
}
}

namespace alloccount
{
Scope::Scope() { allocations = 0; frees = 0; armed = true; }
Scope::~Scope() { armed = false; }
Counts Scope::get() const { return { allocations, frees }; }
}

void* operator new (std::size_t n) { return allocate (n, 0); }
void* operator new[] (std::size_t n) { return allocate (n, 0); }
void* operator new (std::size_t n, std::align_val_t a) { return allocate (n, static_cast<std::size_t> (a)); }
void* operator new[] (std::size_t n, std::align_val_t a) { return allocate (n, static_cast<std::size_t> (a)); }
void* operator new (std::size_t n, const std::nothrow_t&) noexcept { try { return allocate (n, 0); } catch (...) { return nullptr; } }
void* operator new[] (std::size_t n, const std::nothrow_t&) noexcept { try { return allocate (n, 0); } catch (...) { return nullptr; } }
void operator delete (void* p) noexcept { release (p); }
void operator delete[] (void* p) noexcept { release (p); }
void operator delete (void* p, std::size_t) noexcept { release (p); }
void operator delete[] (void* p, std::size_t) noexcept { release (p); }
void operator delete (void* p, std::align_val_t) noexcept { release (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { release (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { release (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { release (p); }
