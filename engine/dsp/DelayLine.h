#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

// A circular delay of whole samples. The buffer keeps its capacity when the length
// shrinks, so re-sizing within what was reserved never allocates.
struct DelayLine
{
    int writeIndex = 0;
    int size = 0;
    int length = 1;
    std::vector<float> buffer;

    void reserve (int maxSize) { buffer.reserve ((size_t) std::max (maxSize, 1) + 1); }

    void setSize (int n)
    {
        size = std::max (n, 1);
        buffer.resize ((size_t) size + 1);
        setLength (n);
    }

    void setLength (int n)
    {
        length = std::clamp (n, 1, size);
        std::fill (buffer.begin() + (size - length), buffer.begin() + size, 0.0f);
        writeIndex = 0;
    }

    void setLengthFraction (float x) { setLength ((int) ((float) size * x)); }

    void clear() { std::fill (buffer.begin(), buffer.end(), 0.0f); }

    // Within the capacity reserved, so it never allocates when both were reserved alike.
    void copyFrom (const DelayLine& other)
    {
        writeIndex = other.writeIndex;
        size = other.size;
        length = other.length;
        buffer.assign (other.buffer.begin(), other.buffer.end());
    }

    bool isBelow (float floor) const
    {
        return std::all_of (buffer.begin(), buffer.end(), [floor] (float x) { return std::abs (x) < floor; });
    }

    void release()
    {
        writeIndex = 0;
        buffer.clear();
        buffer.shrink_to_fit();
    }

    // Writes one sample and returns the one written length - 1 samples ago.
    float process (float in)
    {
        buffer[(size_t) writeIndex] = in;
        if (++writeIndex >= length)
            writeIndex = 0;
        return buffer[(size_t) writeIndex];
    }
};
