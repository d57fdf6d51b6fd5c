#pragma once

#include <cstdint>
#include <string>

// Times how long the watched threads wait for mutexes that another thread holds. The hook
// replaces pthread_mutex_lock for the whole process (JUCE's CriticalSection and std::mutex
// lock through it): on a watched thread it tries the mutex first, and only a mutex that is
// already taken counts, with the time the real lock then waited.
namespace LockWaitProbe
{
struct Figures
{
    std::int64_t contended = 0;     // waits for a taken mutex
    std::int64_t longestNs = 0;     // the longest of them
    std::int64_t totalNs = 0;
    std::int64_t longerThan1ms = 0; // how many waited more than a millisecond
};

void watchThisThread();
void stopWatchingThisThread();

// The figures since the last call, for every watched thread together.
Figures take();

// Where the longest wait since the last take happened, one line per frame.
std::string describeLongestWait();
} // namespace LockWaitProbe
