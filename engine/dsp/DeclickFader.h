#pragma once

#include "LockFreeQueue.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <optional>

// Fades the output to silence, runs the queued jobs there, and fades back in, so that a
// change that would click (the tremolo switch) happens unheard. Jobs may be added from
// any thread once it was prepared; they run on the audio thread. Its jobs all serve one
// target, so however many come, the newest runs last: while the queue is full, the newest
// job is kept aside in the place of an earlier one. A fade runs the jobs there were when it
// reached silence; those added meanwhile wait for the next fade.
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

    // Beyond this many queued jobs, only the newest is kept.
    static constexpr size_t queueCapacity = 1024;

    // While no block is processed; other threads may add jobs meanwhile.
    void prepare (float rate)
    {
        gain = 1.0f;
        step = 1.0f / (0.05f * rate);
        state = fadingInOrSteady;
        countdownReload.store ((int) (0.05f * rate), std::memory_order_relaxed);

        // Of this exchange and a concurrent addJob's, one comes second: this one, which then
        // sees that job and clears it below, or addJob's, which starts a countdown for it.
        countdown.exchange (0, std::memory_order_acq_rel);
        jobs.clear();
        keptAside.store (0, std::memory_order_relaxed);
    }

    // Never drops a job: one that finds the queue full waits aside, in place of an older one.
    void addJob (const Job& job)
    {
        if (size_t position; ! jobs.push (job, position))
            keepAside (job, position);

        countdown.exchange (countdownReload.load (std::memory_order_relaxed), std::memory_order_release);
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
    // The job kept aside: present bit, 31 bits of the queue position it would have taken (it
    // came after the queued jobs before that position and before the rest), and its value.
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

    void keepAside (const Job& job, size_t position)
    {
        // The one target's function and object: the same for every job.
        keptRun.store (job.run, std::memory_order_relaxed);
        keptTarget.store (job.target, std::memory_order_relaxed);

        const auto entry = pack (position, job.value);
        auto old = keptAside.load (std::memory_order_relaxed);

        // A job that found the queue full at an earlier position does not replace a later one.
        while ((old & present) == 0 || ! isBefore ((std::uint32_t) (position & positionMask), positionOf (old)))
            if (keptAside.compare_exchange_weak (old, entry, std::memory_order_release, std::memory_order_relaxed))
                break;
    }

    bool hasJobs() const { return ! jobs.empty() || (keptAside.load (std::memory_order_relaxed) & present) != 0; }

    bool runKeptAsideBefore (size_t limit);

    // Out of line: it runs once per fade, and inlined it would crowd the registers of the
    // per-sample loop that calls process.
    void runJobs();

    LockFreeQueue<Job, queueCapacity> jobs;
    std::atomic<std::uint64_t> keptAside { 0 };
    std::atomic<Job::Run> keptRun { nullptr };
    std::atomic<void*> keptTarget { nullptr };
    float gain = 1.0f;
    float step = 0.0f;
    int state = fadingInOrSteady;
    std::atomic<int> countdown { 0 };
    std::atomic<int> countdownReload { 0 };
};
