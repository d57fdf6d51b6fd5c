#pragma once

#include "LockFreeQueue.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>

// Fades the output to silence, runs the queued jobs there, and fades back in, so that a
// change that would click (the tremolo switch) happens unheard. Jobs may be added from
// any thread; they run on the audio thread. However many come, the newest job of each
// target runs last: while the queue is full, a job is kept aside in the place of its
// target's earlier one.
class DeclickFader
{
public:
    // A job is a plain function with its target and one value, so queueing it never allocates.
    struct Job
    {
        using Run = void (*) (void* target, float value);

        Run run = nullptr;
        void* target = nullptr;
        float value = 0.0f;
    };

    enum State { fadingInOrSteady = 0, fadingOut = 1 };

    // Beyond this many queued jobs, only the newest of each target is kept.
    static constexpr size_t queueCapacity = 1024;
    // How many targets (function and target pair) can have a job kept aside at once.
    static constexpr size_t maxTargetsKeptAside = 8;

    // While no block is processed; other threads may add jobs meanwhile.
    void prepare (float rate)
    {
        gain = 1.0f;
        step = 1.0f / (0.05f * rate);
        state = fadingInOrSteady;
        countdownReload.store ((int) (0.05f * rate), std::memory_order_relaxed);
        countdown.store (0, std::memory_order_relaxed);
        // After the countdown: a job added from here on keeps the countdown it sets.
        jobs.clear();

        for (auto& slot : keptAside)
            slot.latest.store (0, std::memory_order_relaxed);
    }

    // Never drops a job unless the queue is full and maxTargetsKeptAside other targets
    // have a job kept aside already; then it returns false.
    bool addJob (const Job& job)
    {
        size_t position;
        const bool kept = jobs.push (job, position) || keepAside (job, position);
        countdown.store (countdownReload.load (std::memory_order_relaxed), std::memory_order_release);
        return kept;
    }

    // The per-sample state, kept in locals (registers) while a block runs.
    struct Running
    {
        float gain;
        int state;
    };

    Running begin() const { return { gain, state }; }

    void end (const Running& r)
    {
        gain = r.gain;
        state = r.state;
    }

    // One output sample: returns the gain to apply to it.
    float process (Running& r)
    {
        if (r.state == fadingInOrSteady)
        {
            if (r.gain < 1.0f)
                r.gain = r.gain + step;
        }
        else if (r.gain > 0.0f)
        {
            r.gain = r.gain - step;
        }
        else
        {
            r.gain = 0.0f;
            runJobs();
            r.state = fadingInOrSteady;
        }

        const float applied = r.gain;

        if (int c = countdown.load (std::memory_order_acquire); c > 0)
        {
            // A job added meanwhile reloads the countdown; then this step is skipped.
            if (countdown.compare_exchange_strong (c, c - 1, std::memory_order_acq_rel) && c - 1 == 1 && hasJobs())
                r.state = fadingOut;
        }

        return applied;
    }

    float process()
    {
        auto r = begin();
        const float applied = process (r);
        end (r);
        return applied;
    }

    float getGain() const { return gain; }
    int getState() const { return state; }
    int getCountdown() const { return countdown.load (std::memory_order_relaxed); }
    int getCountdownReload() const { return countdownReload.load (std::memory_order_relaxed); }

private:
    // A target's newest job that found the queue full, with the queue position it would
    // have taken: it came after the queued jobs before that position and before the rest.
    struct KeptAside
    {
        enum Claim { unclaimed, claiming, claimed };

        std::atomic<int> claim { unclaimed }; // a slot keeps its target once claimed
        std::atomic<Job::Run> run { nullptr };
        std::atomic<void*> target { nullptr };
        std::atomic<std::uint64_t> latest { 0 }; // present bit, 31 bits of position, value
    };

    static constexpr std::uint64_t present = std::uint64_t { 1 } << 63;
    static constexpr std::uint32_t positionMask = 0x7fffffffu;

    static std::uint64_t pack (size_t position, float value)
    {
        std::uint32_t bits;
        std::memcpy (&bits, &value, sizeof bits);
        return present | ((std::uint64_t) (position & positionMask) << 32) | bits;
    }

    static std::uint32_t positionOf (std::uint64_t entry) { return (std::uint32_t) (entry >> 32) & positionMask; }

    static float valueOf (std::uint64_t entry)
    {
        const auto bits = (std::uint32_t) entry;
        float value;
        std::memcpy (&value, &bits, sizeof value);
        return value;
    }

    // Positions wrap at 31 bits; those compared lie far less than 2^30 apart.
    static bool isBefore (std::uint32_t a, std::uint32_t b)
    {
        const auto d = (b - a) & positionMask;
        return d != 0 && d < (positionMask >> 1);
    }

    KeptAside* slotFor (const Job& job)
    {
        for (auto& slot : keptAside)
            if (slot.claim.load (std::memory_order_acquire) == KeptAside::claimed
                && slot.run.load (std::memory_order_relaxed) == job.run
                && slot.target.load (std::memory_order_relaxed) == job.target)
                return &slot;

        // Two threads may claim a slot each for one target: the positions still order them.
        for (auto& slot : keptAside)
        {
            int expected = KeptAside::unclaimed;

            if (slot.claim.compare_exchange_strong (expected, KeptAside::claiming, std::memory_order_acq_rel))
            {
                slot.run.store (job.run, std::memory_order_relaxed);
                slot.target.store (job.target, std::memory_order_relaxed);
                slot.claim.store (KeptAside::claimed, std::memory_order_release);
                return &slot;
            }
        }

        return nullptr;
    }

    bool keepAside (const Job& job, size_t position)
    {
        auto* slot = slotFor (job);

        if (slot == nullptr)
            return false;

        const auto entry = pack (position, job.value);
        auto old = slot->latest.load (std::memory_order_relaxed);

        // A job that found the queue full at an earlier position does not replace a later one.
        while ((old & present) == 0 || ! isBefore ((std::uint32_t) (position & positionMask), positionOf (old)))
            if (slot->latest.compare_exchange_weak (old, entry, std::memory_order_release, std::memory_order_relaxed))
                break;

        return true;
    }

    bool hasJobs() const
    {
        if (! jobs.empty())
            return true;

        for (const auto& slot : keptAside)
            if ((slot.latest.load (std::memory_order_relaxed) & present) != 0)
                return true;

        return false;
    }

    // Runs the jobs kept aside that came before queue position `limit`, oldest first.
    void runKeptAsideBefore (size_t limit)
    {
        const auto end = (std::uint32_t) (limit & positionMask);

        for (;;)
        {
            KeptAside* oldest = nullptr;
            std::uint64_t oldestEntry = 0;

            for (auto& slot : keptAside)
            {
                const auto entry = slot.latest.load (std::memory_order_acquire);

                if ((entry & present) != 0 && ! isBefore (end, positionOf (entry))
                    && (oldest == nullptr || isBefore (positionOf (entry), positionOf (oldestEntry))))
                {
                    oldest = &slot;
                    oldestEntry = entry;
                }
            }

            if (oldest == nullptr)
                return;

            // A newer job that took its place meanwhile is looked at again.
            if (oldest->latest.compare_exchange_strong (oldestEntry, 0, std::memory_order_acq_rel))
                oldest->run.load (std::memory_order_relaxed) (oldest->target.load (std::memory_order_relaxed), valueOf (oldestEntry));
        }
    }

    // Every job in the order they were asked for: the queued ones, and before each of them
    // the jobs kept aside while the queue was full before it was pushed.
    void runJobs()
    {
        for (;;)
        {
            const size_t next = jobs.nextPosition();
            const auto job = jobs.pop();
            runKeptAsideBefore (next);

            if (! job)
                return;

            job->run (job->target, job->value);
        }
    }

    LockFreeQueue<Job, queueCapacity> jobs;
    std::array<KeptAside, maxTargetsKeptAside> keptAside;
    float gain = 1.0f;
    float step = 0.0f;
    int state = fadingInOrSteady;
    std::atomic<int> countdown { 0 };
    std::atomic<int> countdownReload { 0 };
};
