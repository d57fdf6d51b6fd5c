#include "AllocationCounter.h"
#include "LockWaitProbe.h"

// Stand-ins for the ThreadSanitizer build, which intercepts malloc and pthread_mutex_lock
// itself: nothing is counted, nothing is timed.
namespace AllocationCounter
{
void begin() {}
std::vector<Allocation> end() { return {}; }
bool cameFrom (const Allocation&, const std::string&) { return false; }
bool isThreadLocalSetUp (const Allocation&) { return false; }
std::string describe (const Allocation&) { return {}; }
} // namespace AllocationCounter

namespace LockWaitProbe
{
void watchThisThread() {}
void stopWatchingThisThread() {}
Figures take() { return {}; }
std::string describeLongestWait() { return {}; }
} // namespace LockWaitProbe
