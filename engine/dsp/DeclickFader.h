#pragma once

#include "LockFreeQueue.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <optional>

// Fades the output to silence, runs the queued jobs there, and fades back in, so that a
// change that would click (the tremolo switch) happens unheard. Jobs may be added from
// any thread once it was prepared; they run on the audio thread. However many come, the
// newest job of each target runs last: while the queue is full, a job is kept aside in the
// place of its target's earlier one. A fade runs the jobs there were when it reached
// silence; those added meanwhile wait for the next fade.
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
    // How many targets (function and target pair) can have a job kept aside at once; a
    // place is free for any target again once its job has run.
    static constexpr size_t maxTargetsKeptAside = 8;
    static_assert (maxTargetsKeptAside <= 32, "a drain marks the places with a job in 32 bits");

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

        for (auto& slot : keptAside)
            slot.latest.store (0, std::memory_order_relaxed);
    }

    // Never drops a job unless the queue is full and each of the maxTargetsKeptAside places
    // for a kept job is held by another target, by its waiting job or by a thread keeping
    // one there at that moment; then it returns false.
    bool addJob (const Job& job)
    {
        size_t position;
        const bool kept = jobs.push (job, position) || keepAside (job, position);
        countdown.exchange (countdownReload.load (std::memory_order_relaxed), std::memory_order_release);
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
    // While a thread is inside the slot, the slot keeps its target; once none is and its
    // job has run, a thread may give it another.
    struct KeptAside
    {
        std::atomic<std::uint64_t> use { 0 }; // giving bit, threads inside, visits
        std::atomic<Job::Run> run { nullptr };
        std::atomic<void*> target { nullptr };
        std::atomic<std::uint64_t> latest { 0 }; // present bit, 31 bits of position, value
    };

    // In `use`: a thread is giving the slot a target; bits 1-20 count the threads inside;
    // the rest counts every entry, so a slot entered and left again never looks untouched.
    static constexpr std::uint64_t giving = 1;
    static constexpr std::uint64_t oneInside = 2;
    static constexpr std::uint64_t insideMask = ((std::uint64_t { 1 } << 20) - 1) << 1;
    static constexpr std::uint64_t oneVisit = std::uint64_t { 1 } << 21;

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

    static bool keeps (const KeptAside& slot, const Job& job)
    {
        return slot.run.load (std::memory_order_relaxed) == job.run && slot.target.load (std::memory_order_relaxed) == job.target;
    }

    // Enters the slot when it keeps the job's target.
    static bool enterIfItKeeps (KeptAside& slot, const Job& job)
    {
        if (! keeps (slot, job))
            return false;

        auto use = slot.use.load (std::memory_order_relaxed);

        do
        {
            if ((use & giving) != 0)
                return false;
        } while (! slot.use.compare_exchange_weak (use, use + oneInside + oneVisit, std::memory_order_acquire, std::memory_order_relaxed));

        // Inside, the target can no longer change: look again.
        if (keeps (slot, job))
            return true;

        leave (slot);
        return false;
    }

    // Enters the slot and gives it the job's target, when nobody is inside and no job waits there.
    bool enterToGive (KeptAside& slot, const Job& job)
    {
        auto use = slot.use.load (std::memory_order_acquire);

        if ((use & (giving | insideMask)) != 0 || (slot.latest.load (std::memory_order_acquire) & present) != 0)
            return false;

        // A thread that entered since the look above counted a visit, and this fails.
        const auto inside = use + oneInside + oneVisit;

        if (! slot.use.compare_exchange_strong (use, inside | giving, std::memory_order_acquire, std::memory_order_relaxed))
            return false;

        slot.run.store (job.run, std::memory_order_relaxed);
        slot.target.store (job.target, std::memory_order_relaxed);
        slot.use.store (inside, std::memory_order_release);
        return true;
    }

    static void leave (KeptAside& slot) { slot.use.fetch_sub (oneInside, std::memory_order_release); }

    KeptAside* enterSlotFor (const Job& job)
    {
        for (auto& slot : keptAside)
            if (enterIfItKeeps (slot, job))
                return &slot;

        // Two threads may give a slot each to one target: the positions still order them.
        for (auto& slot : keptAside)
            if (enterToGive (slot, job))
                return &slot;

        return nullptr;
    }

    bool keepAside (const Job& job, size_t position)
    {
        auto* slot = enterSlotFor (job);

        if (slot == nullptr)
            return false;

        const auto entry = pack (position, job.value);
        auto old = slot->latest.load (std::memory_order_relaxed);

        // A job that found the queue full at an earlier position does not replace a later one.
        while ((old & present) == 0 || ! isBefore ((std::uint32_t) (position & positionMask), positionOf (old)))
            if (slot->latest.compare_exchange_weak (old, entry, std::memory_order_release, std::memory_order_relaxed))
                break;

        leave (*slot);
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

    void runKeptAsideBefore (size_t limit, std::uint32_t& due);

    // Out of line: it runs once per fade, and inlined it would crowd the registers of the
    // per-sample loop that calls process.
    void runJobs();

    LockFreeQueue<Job, queueCapacity> jobs;
    std::array<KeptAside, maxTargetsKeptAside> keptAside;
    float gain = 1.0f;
    float step = 0.0f;
    int state = fadingInOrSteady;
    std::atomic<int> countdown { 0 };
    std::atomic<int> countdownReload { 0 };
};
