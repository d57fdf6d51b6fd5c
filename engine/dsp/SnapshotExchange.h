#pragma once

#include <atomic>
#include <memory>

// Hands immutable snapshots to the audio thread without locks, waits or frees there. Any
// thread publishes; the one reader takes the newest at its next acquire and gives the one
// it used back, to be freed by the next publish or collectGarbage. Every hand-over is a
// single atomic exchange, so each snapshot has exactly one owner at any time.
template <typename T>
class SnapshotExchange
{
public:
    SnapshotExchange() = default;
    SnapshotExchange (const SnapshotExchange&) = delete;
    SnapshotExchange& operator= (const SnapshotExchange&) = delete;

    ~SnapshotExchange()
    {
        delete incoming.load();
        delete retired.load();
        delete current;
    }

    // Replaces a snapshot the reader has not taken yet, and frees the one it gave back.
    void publish (std::unique_ptr<T> snapshot)
    {
        collectGarbage();
        delete incoming.exchange (snapshot.release(), std::memory_order_acq_rel);
    }

    // Frees the snapshot the reader gave back, if any.
    void collectGarbage() { delete retired.exchange (nullptr, std::memory_order_acq_rel); }

    // The reader's side: the newest snapshot, or nullptr before the first publish. The
    // pointer stays valid until the next acquire. Until the snapshot given back last has
    // been freed, the reader keeps the one it has.
    const T* acquire()
    {
        if (retired.load (std::memory_order_acquire) == nullptr)
        {
            if (auto* next = incoming.exchange (nullptr, std::memory_order_acq_rel))
            {
                if (current != nullptr)
                    retired.store (current, std::memory_order_release);

                current = next;
            }
        }

        return current;
    }

private:
    std::atomic<T*> incoming { nullptr };
    std::atomic<T*> retired { nullptr };
    T* current = nullptr; // the reader's own
};
