#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Counts heap allocations made by the calling thread between begin() and end(). The hooks
// replace malloc, its relatives and operator new for the whole process, the dlopen'ed
// plug-in included, and keep the call stack of the first few allocations so each one can be
// put down to the binary it came from.
namespace AllocationCounter
{
struct Allocation
{
    std::size_t size = 0;
    bool recorded = false;    // only the first few keep their stack
    std::vector<void*> stack; // return addresses, innermost first
};

void begin();
std::vector<Allocation> end();

// Whether any frame of the stack lies in the shared object at this path.
bool cameFrom (const Allocation& allocation, const std::string& sharedObjectPath);

// Whether the allocation is glibc setting up a dlopen'ed library's thread-local storage on
// the thread's first access to it (through __tls_get_addr).
bool isThreadLocalSetUp (const Allocation& allocation);

// One line per frame: object, symbol where known, offset inside the object (for addr2line).
std::string describe (const Allocation& allocation);
} // namespace AllocationCounter
