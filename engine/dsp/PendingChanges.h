#pragma once

#include <array>
#include <atomic>
#include <cstdint>

// The latest requested value of each change that rewrites many fields at once. Any thread
// posts; the audio thread applies them between samples, so they never overlap rendering.
class PendingChanges
{
public:
    enum Item : std::uint32_t
    {
        sustainPedal,
        concertPitch,
        micStereoSpread,
        harmonic4,
        harmonic9,
        ambienceSize,
        numItems
    };

    void post (Item item, float value)
    {
        values[item].store (value, std::memory_order_relaxed);
        dirty.fetch_or (1u << item, std::memory_order_release);
    }

    // Calls apply (item, value) for every posted item, in the order of the enum.
    template <typename Fn>
    void applyAll (Fn&& apply)
    {
        if (dirty.load (std::memory_order_relaxed) == 0)
            return;

        const auto bits = dirty.exchange (0, std::memory_order_acquire);

        for (std::uint32_t item = 0; item < numItems; ++item)
            if ((bits & (1u << item)) != 0)
                apply ((Item) item, values[item].load (std::memory_order_relaxed));
    }

    void clear() { dirty.store (0, std::memory_order_relaxed); }

private:
    std::atomic<std::uint32_t> dirty { 0 };
    std::array<std::atomic<float>, numItems> values {};
};
