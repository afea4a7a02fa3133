#pragma once

#include <atomic>
#include <cstddef>

// Counts heap allocations and frees made by the current thread while armed. The global
// allocation functions of this test executable are replaced to feed it.
namespace alloccount
{
struct Counts
{
    std::size_t allocations = 0;
    std::size_t frees = 0;
};

// Arms counting on this thread; the destructor disarms. Counts are read with get().
class Scope
{
public:
    Scope();
    ~Scope();
    Counts get() const;
};
}
