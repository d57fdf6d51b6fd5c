/*
 * Finds a compiled-in resource by hashing its name and binary-searching the hash-sorted table;
 * null or empty names and unmatched hashes give null with size 0.
 */
#include "EmbeddedResources.h"

#include <algorithm>

const char* getResourceByName (const char* resourceName, int& size)
{
    size = 0;

    if (resourceName == nullptr || resourceName[0] == 0)
        return nullptr;

    const auto hash = resourceNameHash (resourceName);
    const auto* end = embeddedResources + numEmbeddedResources;
    const auto* found = std::lower_bound (embeddedResources, end, hash,
                                          [] (const EmbeddedResource& r, std::uint32_t h) { return r.hash < h; });

    if (found == end || found->hash != hash)
        return nullptr;

    size = found->size;
    return found->data;
}
