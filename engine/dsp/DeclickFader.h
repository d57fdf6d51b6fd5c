#pragma once

#include "LockFreeQueue.h"

#include <atomic>

// Fades the output to silence, runs the queued jobs there, and fades back in, so that a
// change that would click (the tremolo switch) happens unheard. Jobs may be added from
// any thread; they run on the audio thread.
class DeclickFader
{
public:
    // A job is a plain function with its target and one value, so queueing it never allocates.
    struct Job
    {
        void (*run) (void* target, float value) = nullptr;
        void* target = nullptr;
        float value = 0.0f;
    };

    enum State { fadingInOrSteady = 0, fadingOut = 1 };

    void prepare (float rate)
    {
        jobs.clear();
        gain = 1.0f;
        step = 1.0f / (0.05f * rate);
        state = fadingInOrSteady;
        countdownReload = (int) (0.05f * rate);
        countdown.store (0, std::memory_order_relaxed);
    }

    // Returns false (and drops the job) only when the queue is full.
    bool addJob (const Job& job)
    {
        const bool queued = jobs.push (job);
        countdown.store (countdownReload, std::memory_order_release);
        return queued;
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

            while (auto job = jobs.pop())
                job->run (job->target, job->value);

            r.state = fadingInOrSteady;
        }

        const float applied = r.gain;

        if (int c = countdown.load (std::memory_order_acquire); c > 0)
        {
            // A job added meanwhile reloads the countdown; then this step is skipped.
            if (countdown.compare_exchange_strong (c, c - 1, std::memory_order_acq_rel) && c - 1 == 1 && ! jobs.empty())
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
    int getCountdownReload() const { return countdownReload; }

private:
    LockFreeQueue<Job, 1024> jobs;
    float gain = 1.0f;
    float step = 0.0f;
    int state = fadingInOrSteady;
    std::atomic<int> countdown { 0 };
    int countdownReload = 0;
};
