#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <optional>

// Bounded queue that any number of threads may push to and one thread pops from, with
// no locks and no allocation (sequence-numbered slots). A full queue refuses the push.
// Every item has a position, counting up from 0 in the order the pushes claimed them.
template <typename T, size_t Capacity>
class LockFreeQueue
{
    static_assert (Capacity >= 2 && (Capacity & (Capacity - 1)) == 0, "Capacity must be a power of two");

public:
    LockFreeQueue()
    {
        for (size_t i = 0; i < Capacity; ++i)
            slots[i].sequence.store (i, std::memory_order_relaxed);
    }

    bool push (const T& item)
    {
        size_t position;
        return push (item, position);
    }

    // Also gives the position the item took, or on refusal the one it would have taken:
    // every item pushed later gets that position or a higher one.
    bool push (const T& item, size_t& position)
    {
        size_t pos = tail.load (std::memory_order_relaxed);

        for (;;)
        {
            auto& slot = slots[pos & (Capacity - 1)];
            const size_t seq = slot.sequence.load (std::memory_order_acquire);
            const auto diff = (std::ptrdiff_t) seq - (std::ptrdiff_t) pos;

            if (diff == 0)
            {
                // Release: whoever reads a tail past this item sees what its pusher did before.
                if (tail.compare_exchange_weak (pos, pos + 1, std::memory_order_release, std::memory_order_relaxed))
                {
                    slot.item = item;
                    slot.sequence.store (pos + 1, std::memory_order_release);
                    position = pos;
                    return true;
                }
            }
            else if (diff < 0)
            {
                position = pos;
                return false;
            }
            else
            {
                pos = tail.load (std::memory_order_relaxed);
            }
        }
    }

    std::optional<T> pop()
    {
        auto& slot = slots[head & (Capacity - 1)];

        if (slot.sequence.load (std::memory_order_acquire) != head + 1)
            return std::nullopt;

        T item = slot.item;
        slot.sequence.store (head + Capacity, std::memory_order_release);
        ++head;
        return item;
    }

    // From the popping thread only: the position of the item pop takes next.
    size_t nextPosition() const { return head; }

    // The position the next push takes: every item pushed before has a lower one.
    size_t endPosition() const { return tail.load (std::memory_order_acquire); }

    // From the popping thread only.
    bool empty() const { return slots[head & (Capacity - 1)].sequence.load (std::memory_order_acquire) != head + 1; }

    void clear()
    {
        while (pop())
        {
        }
    }

private:
    struct Slot
    {
        std::atomic<size_t> sequence { 0 };
        T item {};
    };

    std::array<Slot, Capacity> slots;
    alignas (64) std::atomic<size_t> tail { 0 };
    alignas (64) size_t head = 0;
};
