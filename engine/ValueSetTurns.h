#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

// Whole sets of parameter values (a program, a restored state, the defaults) are applied one
// set at a time, so that two sets never interleave value by value. Any thread but the audio
// thread waits for its turn; the audio thread only tries, and tries again in a later block.
// Every set taken is counted, so a hand-over tagged with the count can tell whether another
// set came after it.
class ValueSetTurns
{
public:
    // A thread that already has the turn (a set applied from within another) keeps it.
    void begin()
    {
        const auto self = std::this_thread::get_id();

        if (owner.load (std::memory_order_relaxed) != self)
        {
            while (busy.exchange (true, std::memory_order_acquire))
                std::this_thread::yield();

            owner.store (self, std::memory_order_relaxed);
        }

        ++depth;
        count.fetch_add (1, std::memory_order_relaxed);
    }

    bool tryBegin()
    {
        if (busy.exchange (true, std::memory_order_acquire))
            return false;

        owner.store (std::this_thread::get_id(), std::memory_order_relaxed);
        ++depth;
        count.fetch_add (1, std::memory_order_relaxed);
        return true;
    }

    void end()
    {
        if (--depth > 0)
            return;

        owner.store ({}, std::memory_order_relaxed);
        busy.store (false, std::memory_order_release);
    }

    // The number of sets begun so far.
    std::uint32_t getCount() const { return count.load (std::memory_order_relaxed); }

    // Holds the turn for a scope (any thread but the audio thread).
    struct Scoped
    {
        explicit Scoped (ValueSetTurns& t) : turns (t) { turns.begin(); }
        ~Scoped() { turns.end(); }
        Scoped (const Scoped&) = delete;
        Scoped& operator= (const Scoped&) = delete;
        ValueSetTurns& turns;
    };

private:
    std::atomic<bool> busy { false };
    std::atomic<std::thread::id> owner {};
    int depth = 0; // touched only by the thread that has the turn
    std::atomic<std::uint32_t> count { 0 };
};
