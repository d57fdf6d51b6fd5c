#include "LockWaitProbe.h"

#include <atomic>
#include <cerrno>
#include <ctime>

#include <cstdio>

#include <dlfcn.h>
#include <execinfo.h>
#include <pthread.h>

namespace
{
using LockFunction = int (*) (pthread_mutex_t*);

LockFunction findRealLock()
{
    return reinterpret_cast<LockFunction> (dlsym (RTLD_NEXT, "pthread_mutex_lock"));
}

// Looked up before main, so that the hook never calls dlsym while it times anything.
LockFunction realLock = findRealLock();

thread_local bool watching = false;

std::atomic<std::int64_t> contended { 0 }, longest { 0 }, total { 0 }, longerThan1ms { 0 };

// The stack of the longest wait; written by the thread that set a new longest.
constexpr int maxFrames = 32;
void* longestFrames[maxFrames];
std::atomic<int> longestDepth { 0 };

std::int64_t nowNs()
{
    timespec t {};
    clock_gettime (CLOCK_MONOTONIC, &t);
    return (std::int64_t) t.tv_sec * 1000000000 + t.tv_nsec;
}

void record (std::int64_t waited)
{
    contended.fetch_add (1, std::memory_order_relaxed);
    total.fetch_add (waited, std::memory_order_relaxed);

    if (waited > 1000000)
        longerThan1ms.fetch_add (1, std::memory_order_relaxed);

    auto seen = longest.load (std::memory_order_relaxed);

    while (waited > seen)
    {
        if (longest.compare_exchange_weak (seen, waited, std::memory_order_relaxed))
        {
            // The unwinder is loaded already (by the allocation counter), so this allocates nothing.
            longestDepth.store (backtrace (longestFrames, maxFrames), std::memory_order_relaxed);
            break;
        }
    }
}
} // namespace

extern "C" int pthread_mutex_lock (pthread_mutex_t* mutex) noexcept
{
    if (realLock == nullptr)
        realLock = findRealLock();

    if (! watching)
        return realLock (mutex);

    // A free mutex (or one this thread already holds, for a recursive one) is no wait.
    const auto tried = pthread_mutex_trylock (mutex);

    if (tried != EBUSY)
        return tried == 0 ? 0 : realLock (mutex);

    const auto start = nowNs();
    const auto result = realLock (mutex);
    record (nowNs() - start);
    return result;
}

namespace LockWaitProbe
{
void watchThisThread() { watching = true; }
void stopWatchingThisThread() { watching = false; }

Figures take()
{
    Figures f;
    f.contended = contended.exchange (0);
    f.longestNs = longest.exchange (0);
    f.totalNs = total.exchange (0);
    f.longerThan1ms = longerThan1ms.exchange (0);
    return f;
}

std::string describeLongestWait()
{
    std::string text;

    for (int i = 1; i < longestDepth.load(); ++i)
    {
        Dl_info info {};
        char line[512];

        // Return addresses point past the call; the offset inside the object is for addr2line.
        if (auto* frame = static_cast<char*> (longestFrames[i]) - 1; dladdr (frame, &info) != 0 && info.dli_fname != nullptr)
            std::snprintf (line, sizeof (line), "    %s+0x%lx %s\n", info.dli_fname,
                           (unsigned long) (frame - static_cast<char*> (info.dli_fbase)),
                           info.dli_sname != nullptr ? info.dli_sname : "");
        else
            std::snprintf (line, sizeof (line), "    %p\n", longestFrames[i]);

        text += line;
    }

    return text;
}
} // namespace LockWaitProbe
