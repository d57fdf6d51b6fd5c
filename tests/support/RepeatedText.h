#pragma once

#include <cstdint>
#include <string>

// A text made of n copies of s: the long inputs of the parser tests and benchmarks.
inline std::string repeated (const std::string& s, int64_t n)
{
    std::string result;
    result.reserve (s.size() * (size_t) n);

    for (int64_t i = 0; i < n; ++i)
        result += s;

    return result;
}
