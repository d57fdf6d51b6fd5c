#include "HeldClock.h"

#include <cassert>
#include <ctime>

extern "C" int __real_clock_gettime (clockid_t clock, struct timespec* time);

namespace
{
thread_local const HeldClock* heldOnThisThread = nullptr;

constexpr long long nanosecondsPerMillisecond = 1000000;
constexpr long long nanosecondsPerSecond = 1000000000;
} // namespace

// Every call of the program's own code and of JUCE's comes here (--wrap=clock_gettime);
// the system's libraries keep calling the real one.
extern "C" int __wrap_clock_gettime (clockid_t clock, struct timespec* time)
{
    if (heldOnThisThread != nullptr && clock == CLOCK_MONOTONIC && time != nullptr)
    {
        const auto now = heldOnThisThread->nanoseconds();
        time->tv_sec = (time_t) (now / nanosecondsPerSecond);
        time->tv_nsec = (long) (now % nanosecondsPerSecond);
        return 0;
    }

    return __real_clock_gettime (clock, time);
}

HeldClock::HeldClock()
{
    assert (heldOnThisThread == nullptr);

    timespec now {};
    __real_clock_gettime (CLOCK_MONOTONIC, &now);

    // On a whole millisecond, so that JUCE's millisecond counter moves by exactly the steps given.
    startNanoseconds = ((long long) now.tv_sec * nanosecondsPerSecond + now.tv_nsec)
                       / nanosecondsPerMillisecond * nanosecondsPerMillisecond;
    heldOnThisThread = this;
}

HeldClock::~HeldClock()
{
    heldOnThisThread = nullptr;
}

void HeldClock::advanceTo (int milliseconds)
{
    assert (milliseconds >= elapsedMilliseconds);

    if (milliseconds > elapsedMilliseconds)
        elapsedMilliseconds = milliseconds;
}

long long HeldClock::nanoseconds() const noexcept
{
    return startNanoseconds + elapsedMilliseconds * nanosecondsPerMillisecond;
}
