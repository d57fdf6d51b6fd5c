#pragma once

#include <cstdint>
#include <string>

// The files of resources/, compiled into the program and found by resource name: the file
// name with every "." turned into "_" and then every "-" removed ("FactoryBank_xml").
// Each resource's bytes are followed by a zero byte that its size does not count.

// Returns the resource's bytes and sets size, or returns null and sets size to 0.
const char* getResourceByName (const char* resourceName, int& size);

// The lookup key: hash * 31 + byte over the name's bytes taken as signed 8-bit values,
// wrapping in 32 bits. Names are told apart by this hash alone.
inline std::uint32_t resourceNameHash (const char* name)
{
    std::uint32_t hash = 0;

    for (auto* p = name; *p != 0; ++p)
        hash = hash * 31u + (std::uint32_t) (std::int32_t) (std::int8_t) *p;

    return hash;
}

inline std::string toResourceName (std::string fileName)
{
    std::string result;

    for (char c : fileName)
        if (c != '-')
            result += (c == '.' ? '_' : c);

    return result;
}

struct EmbeddedResource
{
    std::uint32_t hash;
    const char* data;
    int size;
};

// The generated table, sorted by hash.
extern const EmbeddedResource embeddedResources[];
extern const int numEmbeddedResources;
