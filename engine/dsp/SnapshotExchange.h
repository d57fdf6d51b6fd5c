#pragma once

#include <atomic>
#include <memory>
#include <utility>

// Hands immutable snapshots to the audio thread without locks, waits or frees there. Any
// thread publishes; the one reader takes the newest at its next acquire, whatever else
// happened, and gives the one it used back, to be freed by the next publish or
// collectGarbage. Every hand-over is a single atomic operation, so each snapshot has
// exactly one owner at any time.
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
        collectGarbage();
        delete current;
    }

    // Replaces a snapshot the reader has not taken yet, and frees the ones it gave back.
    void publish (std::unique_ptr<T> snapshot)
    {
        collectGarbage();
        delete incoming.exchange (new Node { std::move (snapshot), nullptr }, std::memory_order_acq_rel);
    }

    // Frees the snapshots the reader gave back, if any.
    void collectGarbage()
    {
        for (auto* node = givenBack.exchange (nullptr, std::memory_order_acquire); node != nullptr;)
            delete std::exchange (node, node->next);
    }

    // The reader's side: the newest snapshot, or nullptr before the first publish. The
    // pointer stays valid until the next acquire.
    const T* acquire()
    {
        if (incoming.load (std::memory_order_relaxed) != nullptr)
        {
            if (auto* next = incoming.exchange (nullptr, std::memory_order_acquire))
            {
                if (current != nullptr)
                    giveBack (current);

                current = next;
            }
        }

        return current != nullptr ? current->snapshot.get() : nullptr;
    }

private:
    struct Node
    {
        std::unique_ptr<T> snapshot;
        Node* next;
    };

    // Onto the list of snapshots to free: a push that only a collector taking the whole list
    // can interrupt, never a wait.
    void giveBack (Node* node)
    {
        node->next = givenBack.load (std::memory_order_relaxed);

        while (! givenBack.compare_exchange_weak (node->next, node, std::memory_order_release, std::memory_order_relaxed))
        {
        }
    }

    std::atomic<Node*> incoming { nullptr };
    std::atomic<Node*> givenBack { nullptr };
    Node* current = nullptr; // the reader's own
};
