#pragma once

#include <atomic>
#include <memory>

// Hands immutable snapshots from a writer to the audio thread without locks, waits or
// frees on the audio thread. The writer (one thread at a time) publishes; the reader takes
// the newest at its next acquire and gives the one it used back to be freed by the writer.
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

    // Writer: replaces a snapshot the reader has not taken yet, and frees the one it gave back.
    void publish (std::unique_ptr<T> snapshot)
    {
        collectGarbage();
        delete incoming.exchange (snapshot.release(), std::memory_order_acq_rel);
    }

    // Writer: frees the snapshot the reader gave back, if any.
    void collectGarbage() { delete retired.exchange (nullptr, std::memory_order_acq_rel); }

    // Reader: the newest snapshot, or nullptr before the first publish. The pointer stays
    // valid until the reader's next acquire. While the writer has not collected the last
    // snapshot given back, the reader keeps the one it has.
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
