#include "DeclickFader.h"

// Runs the job kept aside when it came before queue position `limit`; returns whether it ran.
bool DeclickFader::runKeptAsideBefore (size_t limit)
{
    const auto end = (std::uint32_t) (limit & positionMask);

    for (auto entry = keptAside.load (std::memory_order_acquire);
         (entry & present) != 0 && ! isBefore (end, positionOf (entry));)
    {
        // A newer job that took its place meanwhile is looked at again.
        if (keptAside.compare_exchange_weak (entry, 0, std::memory_order_acq_rel, std::memory_order_acquire))
        {
            keptRun.load (std::memory_order_relaxed) (keptTarget.load (std::memory_order_relaxed), valueOf (entry));
            return true;
        }
    }

    return false;
}

// The jobs there were when the fade reached silence, in the order they were asked for: the
// queued ones, and before the first of them that was pushed after it, the job kept aside
// while the queue was full. A producer that keeps adding cannot hold the audio thread here.
void DeclickFader::runJobs()
{
    // The end first: a job kept aside before a push below it is then seen kept aside.
    const size_t limit = jobs.endPosition();
    bool keptRan = false;

    for (;;)
    {
        const size_t next = jobs.nextPosition();
        const auto job = next != limit ? jobs.pop() : std::nullopt;

        if (! keptRan)
            keptRan = runKeptAsideBefore (next);

        if (! job)
            return;

        job->run (job->target, job->value);
    }
}
