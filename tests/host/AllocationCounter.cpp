/*
 * Replaces malloc and its relatives and every operator new form for the whole process, forwarding
 * each one to glibc's __libc_* entry points. While the calling thread counts, each hook notes the
 * size and takes a backtrace before allocating. begin() resets the shared count and turns counting
 * on for the calling thread. noteAllocation then fills a fixed table for the first 64 allocations,
 * and end() turns the table into Allocation values. Allocations beyond 64 come back marked
 * unrecorded, with no stack. cameFrom, isThreadLocalSetUp and describe resolve the kept return
 * addresses with dladdr.
 */
#include "AllocationCounter.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include <dlfcn.h>
#include <execinfo.h>
#include <malloc.h>

// glibc's own allocators, which the hooks call so that they never re-enter the replaced public
// names.
extern "C"
{
void* __libc_malloc (size_t);
void* __libc_calloc (size_t, size_t);
void* __libc_realloc (void*, size_t);
void* __libc_memalign (size_t, size_t);
void* __libc_valloc (size_t);
void* __libc_pvalloc (size_t);
}

namespace
{
// Only the first 64 allocations in a run keep a record; the count keeps rising past that.
constexpr int maxRecorded = 64;
constexpr int maxFrames = 48;

struct Record
{
    std::size_t size;
    int depth;
    void* frames[maxFrames];
};

// Only the thread that called begin() counts; the flag is cleared while a stack is taken,
// so the unwinder's own allocations are neither counted nor recursed into.
thread_local bool counting = false;
// Every hook increments it with fetch_add, and begin() resets it to zero before counting starts.
std::atomic<int> count { 0 };
Record records[maxRecorded];

void noteAllocation (std::size_t size) noexcept
{
    if (! counting)
        return;

    counting = false;
    // fetch_add returns the old value, so allocation n of the run takes slot n of the table.
    const int n = count.fetch_add (1, std::memory_order_relaxed);

    if (n < maxRecorded)
    {
        records[n].size = size;
        records[n].depth = backtrace (records[n].frames, maxFrames);
    }

    counting = true;
}

// glibc loads the unwinder on the first backtrace(); do that before anything is counted.
const int unwinderLoaded = [] {
    void* frame[1];
    return backtrace (frame, 1);
}();

// Zero is excluded; otherwise a power of two has a single bit set: 64 & 63 is 0, while 48 & 47 is
// 32.
bool isPowerOfTwo (std::size_t n) { return n != 0 && (n & (n - 1)) == 0; }

void* alignedNew (std::size_t size, std::align_val_t alignment) noexcept
{
    noteAllocation (size);
    // A zero-size request becomes 1 byte, so operator new still returns a pointer.
    return __libc_memalign ((std::size_t) alignment, size == 0 ? 1 : size);
}

void* plainNew (std::size_t size) noexcept
{
    noteAllocation (size);
    return __libc_malloc (size == 0 ? 1 : size);
}
} // namespace

extern "C"
{
void* malloc (size_t size) noexcept
{
    noteAllocation (size);
    return __libc_malloc (size);
}

void* calloc (size_t n, size_t size) noexcept
{
    noteAllocation (n * size);
    return __libc_calloc (n, size);
}

void* realloc (void* p, size_t size) noexcept
{
    noteAllocation (size);
    return __libc_realloc (p, size);
}

void* reallocarray (void* p, size_t n, size_t size) noexcept
{
    // A product that would exceed SIZE_MAX fails with ENOMEM before anything is counted or
    // allocated.
    if (size != 0 && n > SIZE_MAX / size)
    {
        errno = ENOMEM;
        return nullptr;
    }

    noteAllocation (n * size);
    return __libc_realloc (p, n * size);
}

int posix_memalign (void** out, size_t alignment, size_t size) noexcept
{
    // The alignment must be a power of two and a multiple of the pointer size: 64 passes, while 4
    // fails where pointers take 8 bytes; errors are returned, not put into errno, and *out is left
    // as it was.
    if (alignment % sizeof (void*) != 0 || ! isPowerOfTwo (alignment))
        return EINVAL;

    noteAllocation (size);
    void* p = __libc_memalign (alignment, size);

    if (p == nullptr)
        return ENOMEM;

    *out = p;
    return 0;
}

void* aligned_alloc (size_t alignment, size_t size) noexcept
{
    noteAllocation (size);
    return __libc_memalign (alignment, size);
}

void* memalign (size_t alignment, size_t size) noexcept
{
    noteAllocation (size);
    return __libc_memalign (alignment, size);
}

void* valloc (size_t size) noexcept
{
    noteAllocation (size);
    return __libc_valloc (size);
}

void* pvalloc (size_t size) noexcept
{
    noteAllocation (size);
    return __libc_pvalloc (size);
}
}

void* operator new (std::size_t size)
{
    if (auto* p = plainNew (size))
        return p;

    // The throwing forms turn a null result into bad_alloc; the nothrow forms below return the
    // null pointer as it is.
    throw std::bad_alloc();
}

void* operator new[] (std::size_t size)
{
    if (auto* p = plainNew (size))
        return p;

    throw std::bad_alloc();
}

void* operator new (std::size_t size, const std::nothrow_t&) noexcept { return plainNew (size); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return plainNew (size); }

void* operator new (std::size_t size, std::align_val_t alignment)
{
    if (auto* p = alignedNew (size, alignment))
        return p;

    throw std::bad_alloc();
}

void* operator new[] (std::size_t size, std::align_val_t alignment)
{
    if (auto* p = alignedNew (size, alignment))
        return p;

    throw std::bad_alloc();
}

void* operator new (std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return alignedNew (size, alignment);
}

void* operator new[] (std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return alignedNew (size, alignment);
}

namespace AllocationCounter
{
void begin()
{
    // The count is reset before the flag is set, so no allocation from an earlier run is added to
    // this one.
    count.store (0);
    counting = true;
}

std::vector<Allocation> end()
{
    counting = false;
    const int n = count.load();

    // Sized to the full count, so allocations past the 64 recorded ones still show up, with
    // recorded left false and an empty stack.
    std::vector<Allocation> result ((std::size_t) n);

    for (int i = 0; i < n && i < maxRecorded; ++i)
    {
        result[(std::size_t) i].size = records[i].size;
        result[(std::size_t) i].recorded = true;
        // Frame 0 lies inside the hooks.
        for (int f = 1; f < records[i].depth; ++f)
            result[(std::size_t) i].stack.push_back (records[i].frames[f]);
    }

    return result;
}

namespace
{
// Return addresses point just past the call; step back into it for the lookup.
bool lookUp (void* returnAddress, Dl_info& info)
{
    // Looking up the byte before the return address keeps a call that ends its function from
    // resolving to the next symbol; a frame with no object file counts as not found.
    return dladdr (static_cast<char*> (returnAddress) - 1, &info) != 0 && info.dli_fname != nullptr;
}

std::string canonical (const char* path)
{
    char resolved[PATH_MAX];
    // realpath resolves links and relative parts so two spellings of one path compare equal; when
    // it fails, the path is used as given.
    return realpath (path, resolved) != nullptr ? std::string (resolved) : std::string (path);
}
} // namespace

bool cameFrom (const Allocation& allocation, const std::string& sharedObjectPath)
{
    const auto wanted = canonical (sharedObjectPath.c_str());

    for (auto* frame : allocation.stack)
    {
        Dl_info info {};
        // True as soon as any frame of the stack resolves to the wanted object.
        if (lookUp (frame, info) && canonical (info.dli_fname) == wanted)
            return true;
    }

    return false;
}

bool isThreadLocalSetUp (const Allocation& allocation)
{
    for (auto* frame : allocation.stack)
    {
        Dl_info info {};
        if (lookUp (frame, info) && info.dli_sname != nullptr && std::strcmp (info.dli_sname, "__tls_get_addr") == 0)
            return true;
    }

    return false;
}

std::string describe (const Allocation& allocation)
{
    if (! allocation.recorded)
        return "an allocation past the recorded ones\n";

    std::string text = std::to_string (allocation.size) + " bytes\n";

    for (auto* frame : allocation.stack)
    {
        Dl_info info {};
        char line[512];

        if (lookUp (frame, info))
        {
            // The offset is measured from the object's load base, and the symbol name is left
            // empty when dladdr finds none.
            const auto offset = (std::uintptr_t) frame - (std::uintptr_t) info.dli_fbase;
            std::snprintf (line, sizeof (line), "    %s+0x%lx %s\n", info.dli_fname, (unsigned long) offset,
                           info.dli_sname != nullptr ? info.dli_sname : "");
        }
        else
        {
            std::snprintf (line, sizeof (line), "    %p\n", frame);
        }

        text += line;
    }

    return text;
}
} // namespace AllocationCounter
