#include "DeclickFader.h"

// Runs the jobs kept aside in the slots of `due` that came before queue position
// `limit`, oldest first, each slot's once; a slot whose job ran leaves `due`.
void DeclickFader::runKeptAsideBefore (size_t limit, std::uint32_t& due)
{
    const auto end = (std::uint32_t) (limit & positionMask);

    while (due != 0)
    {
        size_t oldest = keptAside.size();
        std::uint64_t oldestEntry = 0;

        for (size_t i = 0; i < keptAside.size(); ++i)
        {
            if ((due & (1u << i)) == 0)
                continue;

            const auto entry = keptAside[i].latest.load (std::memory_order_acquire);

            if ((entry & present) != 0 && ! isBefore (end, positionOf (entry))
                && (oldest == keptAside.size() || isBefore (positionOf (entry), positionOf (oldestEntry))))
            {
                oldest = i;
                oldestEntry = entry;
            }
        }

        if (oldest == keptAside.size())
            return;

        // Read while the job still holds the slot: once it is taken out, the slot may
        // be given to another target.
        auto& slot = keptAside[oldest];
        const auto run = slot.run.load (std::memory_order_relaxed);
        auto* const target = slot.target.load (std::memory_order_relaxed);

        // A newer job that took its place meanwhile is looked at again.
        if (slot.latest.compare_exchange_strong (oldestEntry, 0, std::memory_order_acq_rel))
        {
            due &= ~(1u << oldest);
            run (target, valueOf (oldestEntry));
        }
    }
}

// The jobs there were when the fade reached silence, in the order they were asked for:
// the queued ones, and before each of them the jobs kept aside while the queue was full
// before it was pushed. A producer that keeps adding cannot hold the audio thread here.
void DeclickFader::runJobs()
{
    // The end first: a job kept aside before a push below it is then seen kept aside.
    const size_t limit = jobs.endPosition();
    std::uint32_t due = 0;

    for (size_t i = 0; i < keptAside.size(); ++i)
        if ((keptAside[i].latest.load (std::memory_order_acquire) & present) != 0)
            due |= 1u << i;

    for (;;)
    {
        const size_t next = jobs.nextPosition();
        const auto job = next != limit ? jobs.pop() : std::nullopt;
        runKeptAsideBefore (next, due);

        if (! job)
            return;

        job->run (job->target, job->value);
    }
}
